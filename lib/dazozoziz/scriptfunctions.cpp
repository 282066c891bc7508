#include <dazozoziz/scriptfunctions.h>

#include <dazozoziz/class.h>
#include <dazozoziz/core.h>
#include <dazozoziz/corecontext.h>
#include <dazozoziz/handleregistry.h>
#include <dazozoziz/leaf.h>
#include <dazozoziz/logserver.h>
#include <dazozoziz/parameterlist.h>
#include <dazozoziz/scriptserver.h>

#include <boost/any.hpp>
#include <boost/shared_ptr.hpp>

#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <limits>
#include <pthread.h>
#include <ruby.h>
#include <string>

// Every function below that the interpreter calls first converts its arguments with calls that
// may raise, while its frame holds no C++ object with a destructor; everything after that runs
// inside CallSafely, which the interpreter can neither unwind nor be unwound into.
//
// The interpreter raises with __builtin_longjmp, which AddressSanitizer does not see: a frame it
// leaves that way would keep its stack poisoned. So the frames that may be left by a raise are
// not instrumented ([[gnu::no_sanitize_address]]).
namespace dazozoziz
{

namespace
{

// Raises a script error for an args value that cannot become a parameter list: not an Array, an
// Integer outside the int range, a String with an embedded NUL.
[[gnu::no_sanitize_address]] void CheckArguments(VALUE args)
{
    Check_Type(args, T_ARRAY);
    for (long i = 0; i < RARRAY_LEN(args); ++i)
    {
        VALUE element = rb_ary_entry(args, i);
        if (FIXNUM_P(element))
        {
            static_cast<void>(NUM2INT(element));
        }
        else if (RB_TYPE_P(element, T_STRING))
        {
            StringValueCStr(element);
        }
    }
}

// One element per script value; nil, Symbols, Bignums, Arrays and other objects are empty
// elements. Strings are not copied: they stay valid while the call runs. Only after
// CheckArguments.
ParameterList ConvertArguments(VALUE args)
{
    ParameterList parameter;
    for (long i = 0; i < RARRAY_LEN(args); ++i)
    {
        const VALUE element = rb_ary_entry(args, i);
        if (FIXNUM_P(element))
        {
            parameter.AddValue(static_cast<int>(FIX2LONG(element)));
        }
        else if (element == Qtrue || element == Qfalse)
        {
            parameter.AddValue(element == Qtrue);
        }
        else if (RB_FLOAT_TYPE_P(element))
        {
            parameter.AddValue(static_cast<float>(RFLOAT_VALUE(element)));
        }
        else if (RB_TYPE_P(element, T_STRING))
        {
            parameter.AddValue(RSTRING_PTR(element));
        }
        else
        {
            parameter.AddValue(boost::any());
        }
    }
    return parameter;
}

boost::shared_ptr<LogServer> GetLogServer()
{
    return gMyPrivateContext ? gMyPrivateContext->GetCore()->GetLogServer()
                             : boost::shared_ptr<LogServer>();
}

void LogError(const std::string& text)
{
    boost::shared_ptr<LogServer> log = GetLogServer();
    if (log)
    {
        log->Error() << text << std::endl;
    }
    else
    {
        std::cerr << text << std::endl;
    }
}

// Runs body on the scripts' context: nil without one, and nil with an error line when body
// throws.
template <class TBody> VALUE CallSafely(const char* function, TBody body) noexcept
{
    std::string failure;
    try
    {
        boost::shared_ptr<CoreContext> context = gMyPrivateContext;
        if (!context)
        {
            return Qnil;
        }
        return body(*context);
    }
    catch (const std::exception& exception)
    {
        failure = exception.what();
    }
    catch (...)
    {
        failure = "unknown exception";
    }
    try
    {
        LogError("(ScriptServer) ERROR: '" + std::string(function) + "' failed: " + failure);
    }
    catch (...)
    {
        // Nothing may leave towards the interpreter, not even a failed report.
    }
    return Qnil;
}

VALUE Handle(const boost::shared_ptr<Leaf>& object)
{
    return ScriptServer::GetDazozozizObject(object).Get();
}

// Calls the script function named function of object with args; nil for no object.
VALUE Dispatch(const boost::shared_ptr<Leaf>& object, const std::string& function, VALUE args)
{
    if (!object)
    {
        return Qnil;
    }
    const ParameterList parameter = ConvertArguments(args);
    boost::shared_ptr<Class> objectClass = object->GetClass();
    Class::TCmdProc proc = objectClass ? objectClass->GetCmdProc(function) : nullptr;
    if (proc == nullptr)
    {
        LogError("(ScriptServer) ERROR: Unknown function '" + function + "'");
        return Qnil;
    }
    return proc(object.get(), parameter).Get();
}

[[gnu::no_sanitize_address]] VALUE selectObject(VALUE /*self*/, VALUE path)
{
    const char* pathText = StringValueCStr(path);
    return CallSafely("selectObject", [pathText](CoreContext& context)
                      { return Handle(context.Select(pathText)); });
}

[[gnu::no_sanitize_address]] VALUE selectCall(VALUE /*self*/, VALUE function, VALUE args)
{
    const char* name = StringValueCStr(function);
    CheckArguments(args);
    return CallSafely("selectCall", [name, args](CoreContext& context)
                      { return Dispatch(context.GetSelection(), name, args); });
}

[[gnu::no_sanitize_address]] VALUE thisCall(VALUE /*self*/, VALUE handle, VALUE function,
                                            VALUE args)
{
    const HandleRegistry::THandle number = NUM2ULL(handle);
    const char* name = StringValueCStr(function);
    CheckArguments(args);
    return CallSafely("thisCall",
                      [number, name, args](CoreContext& context)
                      {
                          const boost::shared_ptr<Leaf> root = context.GetCore()->GetRoot();
                          return Dispatch(HandleRegistry::Instance().Find(number, root), name,
                                          args);
                      });
}

[[gnu::no_sanitize_address]] VALUE importBundle(VALUE /*self*/, VALUE path)
{
    const char* name = StringValueCStr(path);
    return CallSafely("importBundle",
                      [name](CoreContext& context)
                      {
                          context.GetCore()->ImportBundle(name);
                          return Qnil;
                      });
}

// A nested run takes machine stack that the interpreter does not weigh before it calls run (the
// file's reading, compiling and evaluation): a script that runs itself would overflow the stack
// long before the interpreter's own limit. So a run is refused, as the interpreter refuses a call
// too deep, once less than this is left: room for the scripts still running to report the error
// and go on.
const std::size_t kNestedRunRoom = std::size_t(256) * 1024; // bytes

// The lowest address of this thread's own stack, when here lies on it (for the main thread the
// system takes the stack size limit in force now).
bool ThreadStackLowest(std::uintptr_t here, std::uintptr_t& lowest)
{
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
    {
        return false;
    }
    void* base = nullptr;
    std::size_t size = 0;
    const bool known = pthread_attr_getstack(&attributes, &base, &size) == 0;
    pthread_attr_destroy(&attributes);
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(base);
    if (!known || here < start || here - start >= size)
    {
        return false;
    }
    lowest = start;
    return true;
}

// The start of the memory mapping that holds here. A fiber (Fiber, Enumerator#next) runs on a
// stack that the interpreter maps apart from the thread's, with an inaccessible guard page below
// it, so that stack ends where its mapping does.
bool MappingLowest(std::uintptr_t here, std::uintptr_t& lowest)
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
    {
        std::uintptr_t start = 0;
        std::uintptr_t end = 0;
        if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR, &start, &end) == 2 &&
            start <= here && here < end)
        {
            lowest = start;
            return true;
        }
    }
    return false;
}

// The bytes between this frame and the lowest address to which the stack that holds it may grow,
// whichever stack that is; unbounded when the system does not tell.
std::size_t MachineStackRoom()
{
    const std::uintptr_t here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    std::uintptr_t lowest = 0;
    if (!ThreadStackLowest(here, lowest) && !MappingLowest(here, lowest))
    {
        return std::numeric_limits<std::size_t>::max();
    }
    return here - lowest;
}

// Left by the interpreter's longjmp when it raises.
[[gnu::no_sanitize_address]] void CheckRoomForNestedRun()
{
    if (MachineStackRoom() < kNestedRunRoom)
    {
        rb_raise(rb_eSysStackError, "stack level too deep");
    }
}

[[gnu::no_sanitize_address]] VALUE run(VALUE /*self*/, VALUE file)
{
    const char* fileName = StringValueCStr(file);
    CheckRoomForNestedRun();
    return CallSafely("run",
                      [fileName](CoreContext& context)
                      {
                          const boost::shared_ptr<ScriptServer> server =
                              context.GetCore()->GetScriptServer();
                          if (server)
                          {
                              server->Run(fileName);
                          }
                          return Qnil;
                      });
}

[[gnu::no_sanitize_address]] VALUE newObject(VALUE /*self*/, VALUE className, VALUE path)
{
    const char* classPath = StringValueCStr(className);
    const char* pathText = StringValueCStr(path);
    return CallSafely("new", [classPath, pathText](CoreContext& context)
                      { return Handle(context.New(classPath, pathText)); });
}

[[gnu::no_sanitize_address]] VALUE deleteObject(VALUE /*self*/, VALUE path)
{
    const char* pathText = StringValueCStr(path);
    return CallSafely("delete",
                      [pathText](CoreContext& context)
                      {
                          context.Delete(pathText);
                          return Qnil;
                      });
}

[[gnu::no_sanitize_address]] VALUE get(VALUE /*self*/, VALUE path)
{
    const char* pathText = StringValueCStr(path);
    return CallSafely("get",
                      [pathText](CoreContext& context) { return Handle(context.Get(pathText)); });
}

[[gnu::no_sanitize_address]] VALUE ls(VALUE /*self*/)
{
    return CallSafely("ls",
                      [](CoreContext& context)
                      {
                          context.ListObjects();
                          return Qnil;
                      });
}

[[gnu::no_sanitize_address]] VALUE pushd(VALUE /*self*/)
{
    return CallSafely("pushd",
                      [](CoreContext& context)
                      {
                          context.Push();
                          return Qnil;
                      });
}

[[gnu::no_sanitize_address]] VALUE popd(VALUE /*self*/)
{
    return CallSafely("popd",
                      [](CoreContext& context)
                      {
                          context.Pop();
                          return Qnil;
                      });
}

[[gnu::no_sanitize_address]] VALUE dirs(VALUE /*self*/)
{
    return CallSafely("dirs",
                      [](CoreContext& context)
                      {
                          context.Dir();
                          return Qnil;
                      });
}

} // namespace

// Run under protection; a raise leaves it by the interpreter's longjmp (see rubywrapper.cpp).
[[gnu::no_sanitize_address]] void DefineScriptFunctions()
{
    rb_define_global_function("selectObject", selectObject, 1);
    rb_define_global_function("selectCall", selectCall, 2);
    rb_define_global_function("thisCall", thisCall, 3);
    rb_define_global_function("importBundle", importBundle, 1);
    rb_define_global_function("run", run, 1);
    rb_define_global_function("new", newObject, 2);
    rb_define_global_function("delete", deleteObject, 1);
    rb_define_global_function("get", get, 1);
    rb_define_global_function("ls", ls, 0);
    rb_define_global_function("pushd", pushd, 0);
    rb_define_global_function("popd", popd, 0);
    rb_define_global_function("dirs", dirs, 0);
}

} // namespace dazozoziz

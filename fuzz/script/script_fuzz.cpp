// Drives the script server's entry points with values decoded from the input, never with script
// text: typed variable reads by name, and the global script functions with handle numbers, paths
// and argument arrays of every kind (Integers in and out of the int range, Bignums, NaN and
// infinite Floats, Strings with NUL bytes, nil, Symbols, nested Arrays). Each input works on a
// fresh core. Function names come from a fixed list: some script functions open or create files
// by name, which no input may reach.
#include "../support/fuzzcore.h"

#include <dazozoziz/core.h>
#include <dazozoziz/corecontext.h>
#include <dazozoziz/scriptserver.h>

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <ruby.h>
#include <string>
#include <unistd.h>

namespace
{

// The input as the decoders see it. A plain struct: it lives across interpreter calls that may
// leave with a longjmp.
struct Input
{
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos;
};

const int kMaxOperations = 48;
const int kMaxDepth = 4;
const long kMaxElements = 8;

const char* const kFunctions[] = {
    "getName",   "setName",        "getFullPath",          "isLeaf",         "seed",   "uniformRND",
    "normalRND", "exponentialRND", "updateCachedAllNodes", "unlinkChildren", "nosuch", ""};
const char* const kClasses[] = {"dazozoziz/Node",       "dazozoziz/Leaf", "dazozoziz/RandomServer",
                                "dazozoziz/ClassClass", "dazozoziz",      "nosuch/Class"};

template <class T, std::size_t N> constexpr std::size_t Count(T (&)[N])
{
    return N;
}

// The interpreter raises with __builtin_longjmp, which AddressSanitizer does not see: every frame
// between a protected call and a raise is left uninstrumented so that none stays poisoned.

[[gnu::no_sanitize_address]] std::uint8_t Byte(Input& input)
{
    return input.pos < input.size ? input.data[input.pos++] : 0;
}

[[gnu::no_sanitize_address]] std::uint64_t Word(Input& input)
{
    std::uint64_t word = 0;
    for (int i = 0; i < 8; ++i)
    {
        word = (word << 8) | Byte(input);
    }
    return word;
}

// Up to 15 raw bytes, NULs included.
[[gnu::no_sanitize_address]] VALUE Bytes(Input& input)
{
    const std::size_t wanted = Byte(input) % 16;
    const std::size_t length = wanted < input.size - input.pos ? wanted : input.size - input.pos;
    const VALUE text = rb_str_new(reinterpret_cast<const char*>(input.data + input.pos),
                                  static_cast<long>(length));
    input.pos += length;
    return text;
}

[[gnu::no_sanitize_address]] VALUE Value(Input& input, int depth)
{
    const std::uint64_t word = Word(input);
    switch (Byte(input) % 9)
    {
    case 0:
        return LL2NUM(static_cast<std::int32_t>(word));
    case 1:
        return LL2NUM(static_cast<long long>(word));
    case 2:
        return rb_big_lshift(rb_int2big(static_cast<long>(word)), INT2FIX(word % 90));
    case 3:
    {
        double number = 0.0;
        memcpy(&number, &word, sizeof number);
        return DBL2NUM(number);
    }
    case 4:
        return Bytes(input);
    case 5:
        return Qnil;
    case 6:
        return rb_str_intern(Bytes(input));
    case 7:
        return (word & 1) != 0 ? Qtrue : Qfalse;
    default:
    {
        const VALUE array = rb_ary_new();
        const long elements = depth < kMaxDepth ? static_cast<long>(word % kMaxElements) : 0;
        for (long i = 0; i < elements; ++i)
        {
            rb_ary_push(array, Value(input, depth + 1));
        }
        return array;
    }
    }
}

// Mostly Arrays: anything else is a wrong argument to the caller.
[[gnu::no_sanitize_address]] VALUE Arguments(Input& input)
{
    if (Byte(input) % 8 == 0)
    {
        return Value(input, 0);
    }
    const VALUE array = rb_ary_new();
    const long elements = static_cast<long>(Byte(input) % kMaxElements);
    for (long i = 0; i < elements; ++i)
    {
        rb_ary_push(array, Value(input, 1));
    }
    return array;
}

// Mostly the handles handed out so far (serial numbers start at 1), sometimes any value.
[[gnu::no_sanitize_address]] VALUE HandleNumber(Input& input)
{
    const std::uint8_t kind = Byte(input);
    return kind < 192 ? INT2FIX(kind % 64) : Value(input, kMaxDepth);
}

[[gnu::no_sanitize_address]] VALUE Path(Input& input)
{
    const std::uint8_t kind = Byte(input);
    if (kind < 224)
    {
        return Bytes(input);
    }
    return Value(input, kMaxDepth);
}

[[gnu::no_sanitize_address]] VALUE Name(const char* const* names, std::size_t count, Input& input)
{
    return rb_str_new_cstr(names[Byte(input) % count]);
}

[[gnu::no_sanitize_address]] VALUE Call(const char* function, int argc, const VALUE* argv)
{
    return rb_funcallv(rb_mKernel, rb_intern(function), argc, argv);
}

// One call of a global script function with decoded arguments.
[[gnu::no_sanitize_address]] VALUE ScriptCall(VALUE address)
{
    Input& input = *reinterpret_cast<Input*>(address);
    VALUE argv[3];
    switch (Byte(input) % 10)
    {
    case 0:
        argv[0] = Name(kFunctions, Count(kFunctions), input);
        argv[1] = Arguments(input);
        return Call("selectCall", 2, argv);
    case 1:
        argv[0] = HandleNumber(input);
        argv[1] = Name(kFunctions, Count(kFunctions), input);
        argv[2] = Arguments(input);
        return Call("thisCall", 3, argv);
    case 2:
        argv[0] = Path(input);
        return Call("get", 1, argv);
    case 3:
        argv[0] = Path(input);
        return Call("selectObject", 1, argv);
    case 4:
        argv[0] = Byte(input) < 240 ? Name(kClasses, Count(kClasses), input) : Path(input);
        argv[1] = Path(input);
        return Call("new", 2, argv);
    case 5:
        argv[0] = Path(input);
        return Call("delete", 1, argv);
    case 6:
        return Call("pushd", 0, argv);
    case 7:
        return Call("popd", 0, argv);
    case 8:
        return Call("ls", 0, argv);
    default:
        return Call("dirs", 0, argv);
    }
}

// A variable name from raw bytes, with dots and capitals likely.
std::string VariableName(Input& input)
{
    std::string name;
    const std::size_t length = Byte(input) % 24;
    for (std::size_t i = 0; i < length && input.pos < input.size; ++i)
    {
        const std::uint8_t byte = Byte(input);
        name += byte < 32   ? '.'
                : byte < 64 ? static_cast<char>('A' + byte % 26)
                            : static_cast<char>(byte);
    }
    return name;
}

void ReadVariable(dazozoziz::ScriptServer& script, Input& input)
{
    const std::string name = VariableName(input);
    int i = 0;
    float f = 0.0f;
    bool b = false;
    std::string s;
    script.GetVariable(name, i);
    script.GetVariable(name, f);
    script.GetVariable(name, b);
    script.GetVariable(name, s);
    script.ExistsVariable(name);
}

} // namespace

void fuzzcore::SetUp()
{
    // Script errors and listings are printed on standard output; nobody reads them here.
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0)
    {
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    int error = 0;
    rb_eval_string_protect("load '" TESMAR_PROJECT_SCRIPT "'", &error);
    if (error != 0)
    {
        std::fprintf(stderr, "cannot load %s\n", TESMAR_PROJECT_SCRIPT);
        std::abort();
    }
    // Some variables to find.
    rb_eval_string_protect("module Fuzz; def self.Int; 3100; end; def self.Text; 'a'; end; "
                           "def self.Raise; raise 'x'; end; def self.Nan; Float::NAN; end; end; "
                           "Nothing = nil",
                           &error);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    boost::shared_ptr<dazozoziz::Core> core = fuzzcore::MakeQuietCore();
    const boost::shared_ptr<dazozoziz::ScriptServer> script = core->GetScriptServer();

    Input input = {data, size, 0};
    for (int operation = 0; operation < kMaxOperations && input.pos < input.size; ++operation)
    {
        if (Byte(input) % 4 == 0)
        {
            ReadVariable(*script, input);
            continue;
        }
        int error = 0;
        rb_protect(ScriptCall, reinterpret_cast<VALUE>(&input), &error);
        if (error != 0)
        {
            rb_set_errinfo(Qnil);
        }
    }

    dazozoziz::gMyPrivateContext.reset();
    core->Desctruct();
    return 0;
}

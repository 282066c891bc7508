#include <dazozoziz/object.h>

#include <dazozoziz/class.h>
#include <dazozoziz/core.h>
#include <dazozoziz/leaf.h>

#include <cstdlib>
#include <iostream>

namespace dazozoziz
{

Object::Object() = default;

Object::~Object()
{
    if (mClass)
    {
        // mSelf has expired by now, so this also sweeps every other dead entry of the class.
        mClass->DetachInstance(mSelf);
    }
}

bool Object::Construct(const boost::shared_ptr<Object>& self,
                       const boost::shared_ptr<Class>& creator)
{
    mSelf = self;
    mClass = creator;
    return ConstructInternal();
}

bool Object::ConstructInternal()
{
    return true;
}

// Names the object the way the error lines do: "for '<name>' installed at '<full path>'" for a
// leaf, nothing for any other object.
std::string Object::DescribeForError() const
{
    const Leaf* leaf = dynamic_cast<const Leaf*>(this);
    if (leaf == nullptr)
    {
        return "";
    }
    return "for '" + leaf->GetName() + "' installed at '" + leaf->GetFullPath() + "'";
}

boost::shared_ptr<Class> Object::GetClass() const
{
    if (mClass)
    {
        return mClass;
    }
    const Leaf* leaf = dynamic_cast<const Leaf*>(this);
    if (leaf == nullptr)
    {
        std::cerr << "(Object) ERROR: failed to get Class object for unknown" << std::endl;
    }
    else if (leaf->GetFullPath() != "ClassClass")
    {
        // The class of classes is classless until the core installs it; that is not an error.
        std::cerr << "(Object) ERROR: failed to get Class object " << DescribeForError()
                  << std::endl;
    }
    return mClass;
}

void Object::RequireClass(const char* operation) const
{
    if (mClass)
    {
        return;
    }
    std::cerr << "(Object) FATAL: " << operation << " called on an object without a class object "
              << DescribeForError() << std::endl;
    std::abort();
}

boost::shared_ptr<Core> Object::RequireCore(const char* operation) const
{
    RequireClass(operation);
    boost::shared_ptr<Core> core = GetCore();
    if (!core)
    {
        std::cerr << "(Object) FATAL: " << operation << " needs a live core " << DescribeForError()
                  << std::endl;
        std::abort();
    }
    return core;
}

boost::shared_ptr<Core> Object::GetCore() const
{
    RequireClass("GetCore");
    if (!mClass->GetCore())
    {
        std::cout << "(Object) ERROR: failed to get dazozoziz core " << DescribeForError()
                  << std::endl;
    }
    // Asking again repeats the class's own report, as callers have always seen it.
    return mClass->GetCore();
}

// The servers are members of the core, which outlives the reference while anything else owns it.
const boost::shared_ptr<FileServer>& Object::GetFile() const
{
    return RequireCore("GetFile")->GetFileServer();
}

const boost::shared_ptr<LogServer>& Object::GetLog() const
{
    return RequireCore("GetLog")->GetLogServer();
}

const boost::shared_ptr<ScriptServer>& Object::GetScript() const
{
    return RequireCore("GetScript")->GetScriptServer();
}

void Object::Invoke(const std::string& function, const ParameterList& parameter)
{
    RequireClass("Invoke");
    Class::TCmdProc proc = mClass->GetCmdProc(function);
    if (proc == nullptr)
    {
        return;
    }
    // The function may unlink or release this object; the lock keeps it alive for the call.
    boost::shared_ptr<Object> self = mSelf.lock();
    if (!self)
    {
        return;
    }
    proc(this, parameter);
}

void Object::Dump() const
{
    std::cout << "Object: " << static_cast<const void*>(this) << " ";
    {
        boost::shared_ptr<Object> self = mSelf.lock();
        if (self)
        {
            std::cout << static_cast<const void*>(self.get());
        }
        else
        {
            std::cout << "(expired)";
        }
    }
    std::cout << " - use count = " << mSelf.use_count() << std::endl;
}

} // namespace dazozoziz

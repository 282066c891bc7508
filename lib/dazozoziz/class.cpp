/*
 * Class objects make instances, resolve script functions and answer class tests. Create asks the
 * derived CreateInstance for a raw object, constructs it with this class object as its class, and
 * tracks it weakly. GetCmdProc and SupportsClass first check this class's own table or name. Then
 * they reach the core through the weak pointer set by AttachTo and follow the base class paths
 * below "/classes", depth first. Until AttachTo has run, only the class's own entries are found.
 */
#include <dazozoziz/class.h>

#include <dazozoziz/core.h>

#include <iostream>

namespace dazozoziz
{

Class::Class(const std::string& name) : Leaf(name) {}

Class::~Class()
{
    // An entry stays listed until DetachInstance removes it, so instances that are already dead
    // are counted here too.
    if (mInstances.empty())
    {
        return;
    }
    std::cout << "(Class) Leaked " << mInstances.size() << " instances..." << std::endl;
    for (TObjectList::const_iterator i = mInstances.begin(); i != mInstances.end(); ++i)
    {
        boost::shared_ptr<Object> instance = i->lock();
        if (instance)
        {
            std::cout << "    " << static_cast<const void*>(instance.get()) << std::endl;
        }
        else
        {
            std::cout << "    (expired)" << std::endl;
        }
    }
}

Object* Class::CreateInstance() const
{
    return nullptr;
}

boost::shared_ptr<Object> Class::Create()
{
    boost::shared_ptr<Object> instance(CreateInstance());
    if (!instance)
    {
        return instance;
    }
    // Create expects the class object to hold a weak pointer to itself, as Core::BindClass
    // arranges by constructing it with itself. The static cast relies on that pointer naming this
    // Class.
    boost::shared_ptr<Class> self = boost::static_pointer_cast<Class>(GetSelf().lock());
    if (!instance->Construct(instance, self))
    {
        // The returned empty pointer was the only owner, so a failed instance is deleted here and
        // is never tracked.
        return boost::shared_ptr<Object>();
    }
    // Tracked only weakly, so the class object never keeps its instances alive.
    AttachInstance(instance);
    return instance;
}

boost::shared_ptr<Core> Class::GetCore() const
{
    boost::shared_ptr<Core> core = mCore.lock();
    if (!core)
    {
        // The message goes to standard error rather than the log server, because the core, and so
        // its log server, cannot be reached.
        std::cerr << "(Class) ERROR: failed to get dazozoziz Core for class '" << GetName() << "'"
                  << std::endl;
    }
    return core;
}

void Class::AttachTo(const boost::weak_ptr<Core>& core)
{
    mCore = core;
}

void Class::SetBundle(const boost::shared_ptr<zoro::SharedLibrary>& bundle)
{
    mBundle = bundle;
}

boost::shared_ptr<zoro::SharedLibrary> Class::GetBundle() const
{
    return mBundle;
}

// Bases are looked up afresh at every call: class objects may be registered at any time.
Class::TCmdProc Class::GetCmdProc(const std::string& functionName) const
{
    TCommandMap::const_iterator own = mFunctions.find(functionName);
    if (own != mFunctions.end())
    {
        return own->second;
    }
    boost::shared_ptr<Core> core = GetCore();
    if (!core)
    {
        return nullptr;
    }
    // Base paths are relative to "/classes", so "dazozoziz/Leaf" resolves to
    // "/classes/dazozoziz/Leaf".
    boost::shared_ptr<Leaf> classes = core->Get("/classes");
    for (TStringList::const_iterator entry = mBaseClasses.begin(); entry != mBaseClasses.end();
         ++entry)
    {
        boost::shared_ptr<Class> base =
            boost::dynamic_pointer_cast<Class>(core->Get(*entry, classes));
        if (!base)
        {
            continue;
        }
        // An entry in an earlier base hides one of the same name in a later base.
        TCmdProc proc = base->GetCmdProc(functionName);
        if (proc != nullptr)
        {
            return proc;
        }
    }
    return nullptr;
}

bool Class::SupportsCommand(const std::string& functionName) const
{
    return GetCmdProc(functionName) != nullptr;
}

bool Class::SupportsClass(const std::string& className) const
{
    // With a base path "rizivu/BaseNode", only "BaseNode" matches here.
    if (className == GetName())
    {
        return true;
    }
    boost::shared_ptr<Core> core = GetCore();
    if (!core)
    {
        return false;
    }
    boost::shared_ptr<Leaf> classes = core->Get("/classes");
    for (TStringList::const_iterator entry = mBaseClasses.begin(); entry != mBaseClasses.end();
         ++entry)
    {
        boost::shared_ptr<Class> base =
            boost::dynamic_pointer_cast<Class>(core->Get(*entry, classes));
        if (!base)
        {
            std::cout << "(Class) WARNING: Illegal BaseClass '" << *entry << "' in Class '"
                      << GetName() << "'" << std::endl;
            continue;
        }
        if (base->SupportsClass(className))
        {
            return true;
        }
    }
    return false;
}

void Class::AttachInstance(const boost::weak_ptr<Object>& instance)
{
    mInstances.push_back(instance);
}

// Entries compare by the object they lock to, so a dead instance matches every expired entry.
void Class::DetachInstance(const boost::weak_ptr<Object>& instance)
{
    boost::shared_ptr<Object> target = instance.lock();
    for (TObjectList::iterator i = mInstances.begin(); i != mInstances.end();)
    {
        if (i->lock() == target)
        {
            // erase returns the following entry, so this branch must not advance i.
            i = mInstances.erase(i);
        }
        else
        {
            ++i;
        }
    }
}

Class_Class::Class_Class() : Class("ClassClass")
{
    DefineClass();
}

void Class_Class::DefineClass()
{
    // Every class object is therefore a Leaf, so SupportsClass("Leaf") holds for each one that
    // reaches its core.
    DefineBaseClass("dazozoziz/Leaf");
}

} // namespace dazozoziz

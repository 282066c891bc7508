#pragma once
// dazozoziz::Class: the class object of a class: its factory, its table of script-callable
// functions and the class paths of its bases. Class objects are leaves below "/classes/"; each
// class X has one, an instance of Class_X (classobject.h has the declaration pattern). Class_Class
// is the class of classes: every registered class object, itself included, has it as its class.
// Each instance holds its class object; class objects hold their core only weakly.
#include <dazozoziz/gcvalue.h>
#include <dazozoziz/leaf.h>
#include <dazozoziz/parameterlist.h>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <list>
#include <map>
#include <string>

namespace zoro
{
class SharedLibrary;
}

namespace dazozoziz
{

class Core;

// Maps a script-callable function of X, GCValue(X*, const ParameterList&), to its X.
template <class TFunction> struct ScriptFunctionTraits;

template <class X> struct ScriptFunctionTraits<GCValue (*)(X*, const ParameterList&)>
{
    typedef X Type;
};

// The entry that a function table holds for a script function of X: it calls the function only
// on an object that really is an X, and answers nil otherwise.
template <auto Function> GCValue ScriptFunctionEntry(Object* object, const ParameterList& parameter)
{
    typedef typename ScriptFunctionTraits<decltype(Function)>::Type X;
    X* self = dynamic_cast<X*>(object);
    if (self == nullptr)
    {
        return GCValue();
    }
    return Function(self, parameter);
}

class Class : public Leaf
{
public:
    typedef GCValue (*TCmdProc)(Object* object, const ParameterList& parameter);
    typedef std::map<std::string, TCmdProc> TCommandMap;
    typedef std::list<std::string> TStringList;
    typedef std::list<boost::weak_ptr<Object>> TObjectList;

    explicit Class(const std::string& name);
    ~Class() override;

    // Owned by the caller; null for a class that makes no instances.
    virtual Object* CreateInstance() const;
    virtual void DefineClass() = 0;

    // A new, constructed instance that is not yet in the tree; empty on failure.
    boost::shared_ptr<Object> Create();

    boost::shared_ptr<Core> GetCore() const;
    void AttachTo(const boost::weak_ptr<Core>& core);
    void SetBundle(const boost::shared_ptr<zoro::SharedLibrary>& bundle);
    boost::shared_ptr<zoro::SharedLibrary> GetBundle() const;

    // Own table first, then the base classes in order, depth first.
    TCmdProc GetCmdProc(const std::string& functionName) const;
    bool SupportsCommand(const std::string& functionName) const;
    // Compares class names, never class paths.
    bool SupportsClass(const std::string& className) const;

    const TCommandMap& GetCommandMap() const { return mFunctions; }
    const TStringList& GetBaseClasses() const { return mBaseClasses; }

    void AttachInstance(const boost::weak_ptr<Object>& instance);
    void DetachInstance(const boost::weak_ptr<Object>& instance);

protected:
    // For DefineClass: enters a script function of X, GCValue(X*, const ParameterList&).
    template <auto Function> void DefineFunction(const std::string& scriptName)
    {
        mFunctions[scriptName] = &ScriptFunctionEntry<Function>;
    }
    void DefineBaseClass(const std::string& classPath) { mBaseClasses.push_back(classPath); }

    TCommandMap mFunctions;
    TStringList mBaseClasses;
    boost::weak_ptr<Core> mCore;
    boost::shared_ptr<zoro::SharedLibrary> mBundle;
    TObjectList mInstances;
};

// The class of classes: makes no instances.
class Class_Class : public Class
{
public:
    Class_Class();
    void DefineClass() override;
};

// Leaf's class object lives here rather than beside Leaf, since Class itself derives from Leaf;
// it is defined in leaf.cpp with Leaf's script functions.
class Class_Leaf : public Class
{
public:
    Class_Leaf();
    Object* CreateInstance() const override;
    void DefineClass() override;
};

} // namespace dazozoziz

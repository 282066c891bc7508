#pragma once
// dazozoziz::Object: the root of every framework object. An object is owned through shared
// pointers only; it knows the class object that made it and keeps a weak pointer to itself, so it
// can hand out shared pointers to itself and reach the core through its class.
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <string>

namespace dazozoziz
{

class Class;
class Core;
class FileServer;
class LogServer;
class ParameterList;
class ScriptServer;

class Object
{
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    virtual void Dump() const;
    // Runs once at the end of Construct, when self pointer and class are set; false makes
    // Class::Create discard the object.
    virtual bool ConstructInternal();

    bool Construct(const boost::shared_ptr<Object>& self, const boost::shared_ptr<Class>& creator);

    boost::shared_ptr<Class> GetClass() const;
    boost::weak_ptr<Object>& GetSelf() { return mSelf; }
    const boost::weak_ptr<Object>& GetSelf() const { return mSelf; }

    // The object must have a class; the server accessors also need that class bound to a live
    // core. Both are programming errors that stop the program.
    boost::shared_ptr<Core> GetCore() const;
    const boost::shared_ptr<FileServer>& GetFile() const;
    const boost::shared_ptr<LogServer>& GetLog() const;
    const boost::shared_ptr<ScriptServer>& GetScript() const;

    void Invoke(const std::string& function, const ParameterList& parameter);

protected:
    boost::shared_ptr<Class> mClass;
    boost::weak_ptr<Object> mSelf;

private:
    // The core releases the class of classes' hold on itself when it drops that class object.
    friend class Core;

    void RequireClass(const char* operation) const;
    boost::shared_ptr<Core> RequireCore(const char* operation) const;
    std::string DescribeForError() const;
};

} // namespace dazozoziz

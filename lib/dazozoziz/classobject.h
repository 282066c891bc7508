#pragma once
// The class-object pattern: each class X that is created by class path has a class object
// Class_X, declared beside X, named "X", whose constructor runs its DefineClass. The macros below
// only spell out that constructor; the behaviour lives in the templates and in Class.
//
//   class Transform : public BaseNode { ... };
//   DECLARE_CLASS(Transform);              // in the header, in Transform's namespace
//
//   void Class_Transform::DefineClass()     // beside Transform's script functions
//   {
//       DefineBaseClass("rizivu/BaseNode");
//       DefineFunction<&setLocalPos>("setLocalPos");
//   }
//
// DECLARE_ABSTRACTCLASS(X) declares a Class_X that makes no instances (abstract bases).
#include <dazozoziz/class.h>

#include <string>

namespace dazozoziz
{

// Base of a class object whose instances are made with X's default constructor.
template <class X> class ConcreteClass : public Class
{
public:
    Object* CreateInstance() const override { return new X(); }

protected:
    explicit ConcreteClass(const std::string& name) : Class(name) {}
};

} // namespace dazozoziz

#define DECLARE_CLASS(X)                                                                           \
    class Class_##X : public ::dazozoziz::ConcreteClass<X>                                         \
    {                                                                                              \
    public:                                                                                        \
        Class_##X() : ::dazozoziz::ConcreteClass<X>(#X) { DefineClass(); }                         \
        void DefineClass() override;                                                               \
    }

#define DECLARE_ABSTRACTCLASS(X)                                                                   \
    class Class_##X : public ::dazozoziz::Class                                                    \
    {                                                                                              \
    public:                                                                                        \
        Class_##X() : ::dazozoziz::Class(#X) { DefineClass(); }                                    \
        void DefineClass() override;                                                               \
    }

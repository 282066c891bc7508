#pragma once
// rizivu::JointEffector<T>: an effector bound to the nearest joint of type T above it (derived
// types count). The binding is made at every link and every refresh of cached data, and released
// at unlink. Holding the joint keeps that ancestor alive, so a tree with bound effectors is taken
// apart by unlinking, never by dropping it.
#include <dazozoziz/class.h>
#include <dazozoziz/logserver.h>
#include <rizivu/agentaspect/effector.h>

#include <boost/shared_ptr.hpp>

#include <ostream>
#include <string>

namespace rizivu
{

template <class T> class JointEffector : public Effector
{
public:
    explicit JointEffector(const std::string& name) { SetName(name); }

    void UpdateCached() override
    {
        Effector::UpdateCached();
        mJoint = FindParentSupportingClass<T>().lock();
        if (!mJoint)
        {
            GetLog()->Error() << "(" << GetClass()->GetName() << ") ERROR: found no Joint parent"
                              << std::endl;
        }
    }

    void OnLink() override
    {
        Effector::OnLink();
        UpdateCached();
    }

    void OnUnlink() override
    {
        Effector::OnUnlink();
        mJoint.reset();
    }

protected:
    boost::shared_ptr<T> mJoint; // empty while unbound
};

} // namespace rizivu

#pragma once
// rizivu::JointPerceptor<T>: a perceptor bound to the nearest joint of type T above it (derived
// types count). The binding is made at every link and every refresh of cached data, and released
// at unlink. Holding the joint keeps that ancestor alive, so a tree with bound perceptors is taken
// apart by unlinking, never by dropping it.
#include <dazozoziz/class.h>
#include <dazozoziz/logserver.h>
#include <rizivu/agentaspect/perceptor.h>

#include <boost/shared_ptr.hpp>

#include <ostream>

namespace rizivu
{

template <class T> class JointPerceptor : public Perceptor
{
public:
    JointPerceptor() = default;

    void UpdateCached() override
    {
        Perceptor::UpdateCached();
        mJoint = FindParentSupportingClass<T>().lock();
        if (!mJoint)
        {
            GetLog()->Error() << "(" << GetClass()->GetName() << ") ERROR: found no Joint parent"
                              << std::endl;
        }
    }

    void OnLink() override
    {
        Perceptor::OnLink();
        UpdateCached();
    }

    void OnUnlink() override
    {
        Perceptor::OnUnlink();
        mJoint.reset();
    }

protected:
    boost::shared_ptr<T> mJoint; // empty while unbound
};

} // namespace rizivu

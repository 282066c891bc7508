#pragma once
// ForceResistancePerceptor: the foot pressure sensor. A TouchPerceptorHandler hands it one record
// per contact joint it makes; the world step writes the joint's forces into the record, and the
// perceptor reports (FRP (n <name>) (c <x> <y> <z>) (f <x> <y> <z>)): the force-weighted centre
// of the contact points and the total force on the part, both in the frame of its transform.
#include <dazozoziz/classobject.h>
#include <rizivu/agentaspect/perceptor.h>
#include <rizivu/gamecontrolserver/predicate.h>
#include <rizivu/sceneserver/transform.h>
#include <zoro/vector3.h>

#include <ode/ode.h>

#include <boost/shared_ptr.hpp>

#include <list>
#include <utility>

class ForceResistancePerceptor : public rizivu::Perceptor
{
public:
    // Newest first. A list, so that a record's address stays fixed while ODE writes into it.
    typedef std::list<std::pair<dContactGeom, dJointFeedback>> TContactList;

    ForceResistancePerceptor();
    ~ForceResistancePerceptor() override;

    // False, with nothing added, without a transform or without records; contacts that carry
    // no force report the last values again.
    bool Percept(boost::shared_ptr<rizivu::PredicateList> predList) override;
    void OnLink() override;
    void OnUnlink() override;
    // A new step forgets the records of the last one. The contact joints that wrote into them
    // are gone by then: the space empties its contact group before each collision pass.
    void PrePhysicsUpdateInternal(float deltaTime) override;

    // A new record with the contact's geometry and zeroed forces; the feedback part, for ODE to
    // write the contact joint's forces into, stays valid until the next pre-physics pass.
    dJointFeedback* AddTouchInfo(const dContact& contact);

protected:
    // Both from the records: the force-weighted mean of the contact points and the total force
    // on the part, in world coordinates; false when the records carry no force.
    bool SumContacts(zoro::Vector3f& center, zoro::Vector3f& force) const;

    TContactList mContactList;
    boost::shared_ptr<rizivu::Transform> mBody; // nearest transform above, empty until linked
    zoro::Vector3f mLastForce;                  // N, in mBody's frame
    zoro::Vector3f mLastCenter;                 // m, in mBody's frame
};

DECLARE_CLASS(ForceResistancePerceptor);

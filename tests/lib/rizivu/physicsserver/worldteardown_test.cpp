// A world that goes before its joints: without a space nothing else releases the engine joints,
// and the world takes them with it, so their nodes must let go first.
#include "jointfixture.h"

#include <rizivu/physicsserver/hingejoint.h>

#include <gtest/gtest.h>

namespace
{

class WorldTeardownTest : public JointFixture
{
};

TEST_F(WorldTeardownTest, UnlinkingTheWorldOfASceneWithoutSpaceReleasesItsJoints)
{
    boost::shared_ptr<rizivu::Scene> scene = AddScene("/usr/nospace");
    boost::shared_ptr<rizivu::World> world = Add<rizivu::World>(scene, "rizivu/World", "world");
    boost::shared_ptr<rizivu::Body> first = Add<rizivu::Body>(
        AddTransform("first", zoro::Vector3f(0, 0, 1), zoro::Vector3f(0, 0, 0), scene),
        "rizivu/Body", "body");
    boost::shared_ptr<rizivu::Body> second = Add<rizivu::Body>(
        AddTransform("second", zoro::Vector3f(0, 0, 2), zoro::Vector3f(0, 0, 0), scene),
        "rizivu/Body", "body");
    boost::shared_ptr<rizivu::HingeJoint> hinge =
        AddJoint<rizivu::HingeJoint>("HingeJoint", scene->GetChild("first"));
    hinge->Attach(first, second);
    ASSERT_TRUE(hinge->GetODEJoint());
    ForgetLog();

    world->Unlink();
    EXPECT_FALSE(hinge->GetODEJoint());
    EXPECT_FALSE(first->GetODEBody());

    // The later unlinks find nothing left to release (under ASan a stale handle would show).
    hinge->Unlink();
    scene->UnlinkChildren();
    TakeErrors();
}

} // namespace

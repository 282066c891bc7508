// Collision dispatch: which pairs make contacts, how many, in which order the two colliders hear
// of them, and the space's teardown.
#include "physicstest.h"

#include <dazozoziz/classobject.h>
#include <rizivu/physicsserver/boxcollider.h>
#include <rizivu/physicsserver/collider.h>
#include <rizivu/physicsserver/spherecollider.h>

#include <gtest/gtest.h>

#include <ode/ode.h>

#include <algorithm>
#include <string>
#include <vector>

using rizivu::Collider;
using rizivu::Space;
using zoro::Vector3f;

namespace physicstest
{

// Who heard of a contact, from whom, and on which side.
struct Dispatch
{
    std::string collider;
    std::string collidee;
    Collider::ECollisionType type;
};

// A function-local static shared by every RecordingBox. It outlives each test, so each SpaceTest
// clears it.
std::vector<Dispatch>& Dispatches()
{
    static std::vector<Dispatch> dispatches;
    return dispatches;
}

class RecordingBox : public rizivu::BoxCollider
{
public:
    void OnCollision(boost::shared_ptr<Collider> collidee, dContact& contact,
                     ECollisionType type) override
    {
        // Records the dispatch before forwarding it, so the base collider still handles the
        // contact as usual.
        Dispatches().push_back(Dispatch{GetName(), collidee->GetName(), type});
        BoxCollider::OnCollision(collidee, contact, type);
    }
};

DECLARE_CLASS(RecordingBox);

void Class_RecordingBox::DefineClass()
{
    // Derives from the registered box collider, so a RecordingBox created by name behaves like a
    // BoxCollider.
    DefineBaseClass("rizivu/BoxCollider");
}

} // namespace physicstest

namespace
{

using physicstest::Dispatches;

class SpaceTest : public PhysicsTest
{
protected:
    SpaceTest()
    {
        // Registered as "RecordingBox" without the rizivu/ prefix, the name AddBox and the tests
        // use.
        RegisterTestClass(new physicstest::Class_RecordingBox());
        Dispatches().clear();
    }

    // A static unit box at pos, directly below parent.
    boost::shared_ptr<Collider> AddBox(const boost::shared_ptr<dazozoziz::Leaf>& parent,
                                       const std::string& name, const Vector3f& pos)
    {
        boost::shared_ptr<Collider> box = Add<Collider>(parent, "RecordingBox", name);
        box->SetPosition(pos);
        return box;
    }

    // The pairs that made contacts in one collision pass, as "first-second", once per pair.
    std::vector<std::string> CollidingPairs()
    {
        // Clears the record first, so only this pass counts.
        Dispatches().clear();
        mSpace->Collide();
        std::vector<std::string> pairs;
        for (const physicstest::Dispatch& dispatch : Dispatches())
        {
            const std::string pair = dispatch.collider + "-" + dispatch.collidee;
            // Only direct dispatches count, and a repeat is dropped only if it directly follows
            // the same pair. For example, a-b direct, b-a symmetric, a-b direct gives ["a-b"],
            // while a-b, a-c, a-b would list a-b twice.
            if (dispatch.type == Collider::CT_DIRECT && (pairs.empty() || pairs.back() != pair))
            {
                pairs.push_back(pair);
            }
        }
        return pairs;
    }

    // The contacts between a and b, either way round, of one collision pass.
    int CountDirect(const std::string& a, const std::string& b)
    {
        Dispatches().clear();
        mSpace->Collide();
        int count = 0;
        for (const physicstest::Dispatch& dispatch : Dispatches())
        {
            const bool pair = (dispatch.collider == a && dispatch.collidee == b) ||
                              (dispatch.collider == b && dispatch.collidee == a);
            // Counts every direct contact of the pair, so a pair touching at three points gives 3.
            count += pair && dispatch.type == Collider::CT_DIRECT ? 1 : 0;
        }
        return count;
    }

    // Puts the two names of each pair in order, splitting at the first dash, and then sorts the
    // list. "b-a" becomes "a-b", which makes results independent of dispatch order.
    static std::vector<std::string> Sorted(std::vector<std::string> pairs)
    {
        for (std::string& pair : pairs)
        {
            const std::string::size_type dash = pair.find('-');
            const std::string a = pair.substr(0, dash);
            const std::string b = pair.substr(dash + 1);
            pair = a < b ? a + "-" + b : b + "-" + a;
        }
        std::sort(pairs.begin(), pairs.end());
        return pairs;
    }
};

TEST_F(SpaceTest, EachContactReachesTheFirstColliderDirectThenTheSecondSymmetric)
{
    AddBox(mScene, "a", Vector3f(0, 0, 0));
    AddBox(mScene, "b", Vector3f(0.2f, 0.1f, 0.5f));
    mSpace->Collide();
    const std::vector<physicstest::Dispatch>& dispatches = Dispatches();
    ASSERT_FALSE(dispatches.empty());
    // Between one and eight dispatches, in pairs, so at most four contacts. Each contact's direct
    // dispatch is followed at once by the symmetric one, with the roles swapped.
    ASSERT_LE(dispatches.size(), 8u);
    ASSERT_EQ(0u, dispatches.size() % 2);
    for (std::size_t i = 0; i < dispatches.size(); i += 2)
    {
        EXPECT_EQ(Collider::CT_DIRECT, dispatches[i].type);
        EXPECT_EQ(Collider::CT_SYMMETRIC, dispatches[i + 1].type);
        EXPECT_EQ(dispatches[i].collider, dispatches[i + 1].collidee);
        EXPECT_EQ(dispatches[i].collidee, dispatches[i + 1].collider);
    }
}

TEST_F(SpaceTest, BodiesJoinedByAJointNeverCollide)
{
    boost::shared_ptr<rizivu::Transform> first = AddTransform(mScene, Vector3f(0, 0, 0), "first");
    boost::shared_ptr<rizivu::Transform> second =
        AddTransform(mScene, Vector3f(0, 0, 0.5f), "second");
    boost::shared_ptr<rizivu::Body> b1 = Add<rizivu::Body>(first, "rizivu/Body");
    boost::shared_ptr<rizivu::Body> b2 = Add<rizivu::Body>(second, "rizivu/Body");
    Add<Collider>(first, "RecordingBox", "a");
    Add<Collider>(second, "RecordingBox", "b");
    // Without a joint the overlapping boxes collide once as a pair.
    EXPECT_EQ(std::vector<std::string>{"a-b"}, Sorted(CollidingPairs()));

    // A hinge made straight in ODE, outside any joint group, is enough to keep the two bodies from
    // colliding. It is destroyed at the end.
    dJointID hinge = dJointCreateHinge(mWorld->GetODEWorld(), nullptr);
    dJointAttach(hinge, b1->GetODEBody(), b2->GetODEBody());
    EXPECT_TRUE(CollidingPairs().empty());
    dJointDestroy(hinge);
}

TEST_F(SpaceTest, ASpaceCanKeepItsMembersApart)
{
    boost::shared_ptr<Space> inner = Add<Space>(mScene, "rizivu/Space", "inner");
    AddBox(inner, "a", Vector3f(0, 0, 0));
    AddBox(inner, "b", Vector3f(0, 0, 0.5f));
    AddBox(mScene, "outside", Vector3f(0, 0.5f, 0.2f));
    EXPECT_TRUE(IsTrue(Call(*inner, "disableInnerCollision", {true})));
    EXPECT_TRUE(inner->GetDisableInnerCollision());
    // With inner collision disabled, a and b no longer meet, but each still meets outside, which
    // overlaps both.
    EXPECT_EQ((std::vector<std::string>{"a-outside", "b-outside"}), Sorted(CollidingPairs()));

    // Missing or non-boolean arguments are refused, and the setting stays on.
    EXPECT_TRUE(IsFalse(Call(*inner, "disableInnerCollision", {})));
    EXPECT_TRUE(IsFalse(Call(*inner, "disableInnerCollision", {1.0f})));
    EXPECT_TRUE(inner->GetDisableInnerCollision());
}

TEST_F(SpaceTest, ARequestBeforeLinkingAppliesAtTheLink)
{
    boost::shared_ptr<Space> inner = New<Space>("rizivu/Space");
    inner->DisableInnerCollision(true);
    // Before linking the space only keeps the request; linking applies it.
    EXPECT_FALSE(inner->GetDisableInnerCollision());
    mScene->AddChildReference(inner);
    EXPECT_TRUE(inner->GetDisableInnerCollision());
    // The ODE handle is taken before unlinking, because unlinking must remove that handle from the
    // shared set of spaces with inner collision disabled.
    const dSpaceID handle = inner->GetODESpace();
    inner->Unlink();
    EXPECT_EQ(0u, Space::gDisabledInnerCollisionSet.count(handle));
}

TEST_F(SpaceTest, ASpaceLinkedAgainCollidesAgain)
{
    boost::shared_ptr<Space> inner = Add<Space>(mScene, "rizivu/Space", "inner");
    inner->Unlink();
    // Unlinking drops the contact joint group; linking again creates both a space and a group.
    EXPECT_FALSE(inner->GetODEJointGroup());
    mScene->AddChildReference(inner);
    EXPECT_TRUE(inner->GetODESpace());
    EXPECT_TRUE(inner->GetODEJointGroup());
    AddBox(inner, "a", Vector3f(0, 0, 0));
    AddBox(mScene, "b", Vector3f(0, 0, 0.5f));
    EXPECT_EQ(std::vector<std::string>{"a-b"}, Sorted(CollidingPairs()));
}

TEST_F(SpaceTest, ASpaceLinkedAgainForgetsThatItKeptItsMembersApart)
{
    boost::shared_ptr<Space> inner = Add<Space>(mScene, "rizivu/Space", "inner");
    inner->DisableInnerCollision(true);
    inner->Unlink();
    mScene->AddChildReference(inner);
    // The earlier disable request is gone after unlink and relink, so all three pairs collide.
    EXPECT_FALSE(inner->GetDisableInnerCollision());
    AddBox(inner, "a", Vector3f(0, 0, 0));
    AddBox(inner, "b", Vector3f(0, 0, 0.5f));
    AddBox(mScene, "outside", Vector3f(0, 0.5f, 0.2f));
    EXPECT_EQ((std::vector<std::string>{"a-b", "a-outside", "b-outside"}),
              Sorted(CollidingPairs()));
}

TEST_F(SpaceTest, NamesKeepCollidersApartOnlyWithinOneSpace)
{
    boost::shared_ptr<Collider> a = AddBox(mScene, "a", Vector3f(0, 0, 0));
    AddBox(mScene, "b", Vector3f(0, 0, 0.5f));
    // Adding "b" twice keeps one entry, and "x" with false is not added. A call without the
    // boolean is refused.
    EXPECT_TRUE(IsTrue(Call(*a, "addNotCollideWithColliderName", {std::string("b"), true})));
    EXPECT_TRUE(IsTrue(Call(*a, "addNotCollideWithColliderName", {std::string("b"), true})));
    EXPECT_TRUE(IsTrue(Call(*a, "addNotCollideWithColliderName", {std::string("x"), false})));
    EXPECT_EQ(1u, a->GetNotCollideWithSet().size());
    EXPECT_TRUE(IsFalse(Call(*a, "addNotCollideWithColliderName", {std::string("b")})));
    EXPECT_TRUE(CollidingPairs().empty());

    boost::shared_ptr<Space> inner = Add<Space>(mScene, "rizivu/Space", "inner");
    boost::shared_ptr<Collider> c = AddBox(inner, "c", Vector3f(0, 0, -0.6f));
    // c lies in another space and overlaps a, so its name rule does not keep them apart. b at 0.5
    // lies 1.1 from c and never touches it.
    c->AddNotCollideWithColliderName("a", true);
    EXPECT_EQ(std::vector<std::string>{"a-c"}, Sorted(CollidingPairs()));
}

TEST_F(SpaceTest, ASubspaceIsExaminedOncePerPairItTakesPartIn)
{
    boost::shared_ptr<Space> inner = Add<Space>(mScene, "rizivu/Space", "inner");
    AddBox(inner, "m1", Vector3f(10, 0, 0));
    AddBox(inner, "m2", Vector3f(10, 0, 0.5f));
    // A long member widens the subspace's box across y without touching the others.
    boost::shared_ptr<Collider> wide = AddBox(inner, "wide", Vector3f(10, 0, 5));
    boost::dynamic_pointer_cast<rizivu::BoxCollider>(wide)->SetBoxLengths(
        Vector3f(0.1f, 6.2f, 0.1f));

    // Nothing at the top level overlaps the subspace: its members are not even tested.
    EXPECT_EQ(0, CountDirect("m1", "m2"));
    // g1 at y 3 overlaps only the subspace's bounds, not any member. Yet that overlap is enough
    // for m1 and m2 to be tested against each other once.
    AddBox(mScene, "g1", Vector3f(10, 3, 0));
    const int once = CountDirect("m1", "m2");
    EXPECT_GT(once, 0);
    // g2 at y -3 is a second overlapping pair, so the subspace is examined twice and the count
    // doubles.
    AddBox(mScene, "g2", Vector3f(10, -3, 0));
    EXPECT_EQ(2 * once, CountDirect("m1", "m2"));
}

TEST_F(SpaceTest, AGeometryWithoutColliderMakesNoContact)
{
    AddBox(mScene, "a", Vector3f(0, 0, 0));
    // A geometry in the space with no collider behind it overlaps a. The error goes to stderr,
    // which is captured to check it.
    dGeomID orphan = dCreateSphere(mSpace->GetODESpace(), 1);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(CollidingPairs().empty());
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(0u, errors.find("ERROR: (Collider) no Collider found for dGeomID 0x")) << errors;
    dGeomDestroy(orphan);
}

TEST_F(SpaceTest, AGeometryThatLeftTheCollisionRangeLeavesItsSpace)
{
    boost::shared_ptr<Collider> far = AddBox(mScene, "far", Vector3f(0, 0, 0));
    // 5e8 m lies beyond the stated range of 2^28 m, about 2.7e8.
    far->SetPosition(Vector3f(5e8f, 0, 0));
    AddBox(mScene, "near", Vector3f(0, 0, 0));
    ForgetLog();
    EXPECT_TRUE(CollidingPairs().empty());
    EXPECT_EQ("(RecordingBox) ERROR: a geometry left the collision range of +-2^28 m and leaves "
              "its space at '/usr/scene/far/'\n",
              TakeErrors());
    // After leaving its space, the far box takes part in no later pass and logs nothing more.
    EXPECT_FALSE(far->GetParentSpaceID());
    EXPECT_TRUE(CollidingPairs().empty());
    EXPECT_EQ("", TakeErrors());
}

TEST_F(SpaceTest, ContactJointsLiveForOneStep)
{
    boost::shared_ptr<rizivu::Body> body = AddSphereBody(Vector3f(0, 0, 0), 1, 0.1f);
    boost::shared_ptr<rizivu::Body> other = AddSphereBody(Vector3f(0, 0, 0.15f), 1, 0.1f, "other");
    mServer->PrePhysicsUpdate(0.02f); // the colliders get their contact joint handlers
    mSpace->Collide();
    // The overlapping spheres, 0.15 apart with radius 0.1 each, get at least one contact joint. A
    // second pass still leaves at most four.
    EXPECT_GE(dBodyGetNumJoints(body->GetODEBody()), 1);
    mSpace->Collide();
    EXPECT_LE(dBodyGetNumJoints(body->GetODEBody()), 4);
    mSpace->PostPhysicsUpdateInternal();
    // Post-physics clears every contact joint made by the passes, leaving the body with none.
    EXPECT_EQ(0, dBodyGetNumJoints(body->GetODEBody()));
}

} // namespace

// Collision handlers: the combined contact surface, the handler's script functions and their
// limits, which pairs make contact joints, and what the recorder remembers.
#include "physicstest.h"

#include <rizivu/physicsserver/body.h>
#include <rizivu/physicsserver/boxcollider.h>
#include <rizivu/physicsserver/ccylindercollider.h>
#include <rizivu/physicsserver/collider.h>
#include <rizivu/physicsserver/contactjointhandler.h>
#include <rizivu/physicsserver/planecollider.h>
#include <rizivu/physicsserver/recorderhandler.h>
#include <rizivu/physicsserver/spherecollider.h>

#include <gtest/gtest.h>

#include <ode/ode.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

using rizivu::Body;
using rizivu::Collider;
using rizivu::ContactJointHandler;
using rizivu::RecorderHandler;
using zoro::Vector3f;

namespace
{

class HandlerTest : public PhysicsTest
{
protected:
    HandlerTest()
    {
        // Both handlers are made with New and hang under no scene node, so Combined works on them
        // directly; only the refusal test and the cache test link mOwn into the scene.
        mOwn = New<ContactJointHandler>("rizivu/ContactJointHandler");
        mOther = New<ContactJointHandler>("rizivu/ContactJointHandler");
    }

    // Mixes mOwn's surface with mOther's through CalcSurfaceParam, with mOwn as the side that does
    // the work and mOther giving only its surface parameters, and returns the result by value.
    dSurfaceParameters Combined()
    {
        dSurfaceParameters surface;
        // Zeroing first means any field CalcSurfaceParam leaves untouched reads 0; the first test
        // relies on this when it expects soft_erp 0 with soft ERP off on both sides.
        std::memset(&surface, 0, sizeof(surface));
        mOwn->CalcSurfaceParam(surface, mOther->GetSurfaceParameter());
        return surface;
    }

    // A sphere collider of radius 0.1 at pos; with a body unless it is static.
    boost::shared_ptr<Collider> AddBall(const std::string& name, const Vector3f& pos, bool withBody)
    {
        // The ball's transform sits directly under mScene at pos; a static ball gets no Body, so
        // JointsOf reports 0 for it.
        boost::shared_ptr<rizivu::Transform> part = AddTransform(mScene, pos, name);
        if (withBody)
        {
            Add<Body>(part, "rizivu/Body", "body");
        }
        boost::shared_ptr<Collider> ball = Add<Collider>(part, "rizivu/SphereCollider", "geometry");
        // The cast assumes the class name above made a SphereCollider; any other class would give
        // a null pointer here.
        boost::dynamic_pointer_cast<rizivu::SphereCollider>(ball)->SetRadius(0.1f);
        return ball;
    }

    // Reaches the body through the collider's ODE geom; a geom with no body answers 0 instead of
    // passing a null body to dBodyGetNumJoints.
    static int JointsOf(const boost::shared_ptr<Collider>& collider)
    {
        dBodyID body = dGeomGetBody(collider->GetODEGeom());
        return body ? dBodyGetNumJoints(body) : 0;
    }

    boost::shared_ptr<ContactJointHandler> mOwn;
    boost::shared_ptr<ContactJointHandler> mOther;
};

TEST_F(HandlerTest, TwoDefaultSurfacesCombineToInfiniteFrictionAndABounce)
{
    const dSurfaceParameters surface = Combined();
    // With both sides at their defaults, only bounce is set in the mode; mu is infinite, bounce is
    // 0.8 and bounce_vel is 2.0.
    EXPECT_EQ(dContactBounce, surface.mode);
    EXPECT_TRUE(std::isinf(surface.mu));
    EXPECT_FLOAT_EQ(0.8f, static_cast<float>(surface.bounce));
    EXPECT_FLOAT_EQ(2.0f, static_cast<float>(surface.bounce_vel));
    // Neither side has soft ERP on, so this field keeps the zero Combined wrote into it.
    EXPECT_EQ(0, surface.soft_erp);
}

TEST_F(HandlerTest, OptionalPropertiesComeFromWhicheverSideHasThem)
{
    // Soft ERP on only in mOwn: the flag and mOwn's 0.2 pass unchanged.
    mOwn->SetContactSoftERPMode(true);
    mOwn->SetContactSoftERP(0.2f);
    dSurfaceParameters surface = Combined();
    EXPECT_EQ(dContactBounce | dContactSoftERP, surface.mode);
    EXPECT_FLOAT_EQ(0.2f, static_cast<float>(surface.soft_erp));
    mOther->SetContactSoftERPMode(true);
    mOther->SetContactSoftERP(0.6f);
    // Once both sides have soft ERP on, the values are averaged: (0.2 + 0.6) / 2 = 0.4.
    EXPECT_FLOAT_EQ(0.4f, static_cast<float>(Combined().soft_erp));

    // Bounce turned off on mOwn alone keeps the flag because mOther still has it, and the values
    // 0.5 and 1 come from mOther alone.
    mOwn->SetContactBounceMode(false);
    mOther->SetBounceValue(0.5f);
    mOther->SetMinBounceVel(1);
    surface = Combined();
    EXPECT_TRUE(surface.mode & dContactBounce);
    EXPECT_FLOAT_EQ(0.5f, static_cast<float>(surface.bounce));
    EXPECT_FLOAT_EQ(1.0f, static_cast<float>(surface.bounce_vel));
    mOther->SetContactBounceMode(false);
    // With bounce off on both sides, the flag is gone.
    EXPECT_FALSE(Combined().mode & dContactBounce);

    mOwn->SetContactMu(1);
    mOther->SetContactMu(3);
    // mu is averaged like soft ERP: (1 + 3) / 2 = 2.
    EXPECT_FLOAT_EQ(2.0f, static_cast<float>(Combined().mu));

    // Slip values wait for the slip mode; the second friction direction never passes.
    mOther->SetContactMode(dContactMu2 | dContactSlip1 | dContactSlip2, true);
    // By now bounce is off on both sides and soft ERP is on, so the mode holds soft ERP and the
    // two slip flags but not dContactMu2; slip2 carries the default 0.005, the same slip value the
    // refusal test reads from a fresh handler.
    surface = Combined();
    EXPECT_EQ(dContactSoftERP | dContactSlip1 | dContactSlip2, surface.mode);
    EXPECT_FLOAT_EQ(0.005f, static_cast<float>(surface.slip2));
}

TEST_F(HandlerTest, ScriptValuesAreLimitedAsTheSurfaceNeedsThem)
{
    // One row per script call: the function name, the single number it gets, the getter that reads
    // the result back, and the value expected to be stored.
    struct Case
    {
        const char* function;
        double value;
        // A pointer to a const member function of the handler, invoked through .* below.
        float (ContactJointHandler::*getter)() const;
        float stored;
    };
    // Soft ERP is clamped into [0, 1] (1.5 gives 1, -0.2 gives 0); bounce, minimal bounce velocity
    // and soft CFM clamp negatives to 0; slip keeps -1, and the two slip rows show that one
    // setContactSlip call sets both directions.
    for (const Case& value :
         {Case{"setContactSoftERP", 1.5, &ContactJointHandler::GetContactSoftERP, 1},
          Case{"setContactSoftERP", -0.2, &ContactJointHandler::GetContactSoftERP, 0},
          Case{"setContactBounceValue", -1, &ContactJointHandler::GetBounceValue, 0},
          Case{"setMinBounceVel", -1, &ContactJointHandler::GetMinBounceVel, 0},
          Case{"setContactSoftCFM", -1, &ContactJointHandler::GetContactSoftCFM, 0},
          Case{"setContactSlip", -1, &ContactJointHandler::GetContactSlip1, -1},
          Case{"setContactSlip", -1, &ContactJointHandler::GetContactSlip2, -1},
          Case{"setContactMu", 0.25, &ContactJointHandler::GetContactMu, 0.25f}})
    {
        EXPECT_TRUE(IsTrue(Call(*mOwn, value.function, {value.value}))) << value.function;
        EXPECT_EQ(value.stored, ((*mOwn).*value.getter)()) << value.function;
    }
    // The string "inf" is accepted for mu and gives an infinite mu; the refusal test below refuses
    // "-inf" and "nan" for the same function.
    EXPECT_TRUE(IsTrue(Call(*mOwn, "setContactMu", {std::string("inf")})));
    EXPECT_TRUE(std::isinf(mOwn->GetContactMu()));

    // Each mode setter takes exactly one argument: one true is accepted, and two arguments are
    // refused.
    for (const char* flag : {"setContactBounceMode", "setContactSoftERPMode",
                             "setContactSoftCFMMode", "setContactSlipMode"})
    {
        EXPECT_TRUE(IsTrue(Call(*mOwn, flag, {true}))) << flag;
        EXPECT_TRUE(IsFalse(Call(*mOwn, flag, {true, true}))) << flag;
    }
    // All four mode setters have left their bits on; the slip mode alone turns on both Slip1 and
    // Slip2.
    EXPECT_EQ(dContactBounce | dContactSoftERP | dContactSoftCFM | dContactSlip1 | dContactSlip2,
              mOwn->GetContactMode());
    // setContactSlip is refused with no argument and with a bool. None of the refusals in this
    // test writes an error line.
    EXPECT_TRUE(IsFalse(Call(*mOwn, "setContactSlip", {})));
    EXPECT_TRUE(IsFalse(Call(*mOwn, "setContactSlip", {true})));
    EXPECT_EQ("", TakeErrors());
}

TEST_F(HandlerTest, SurfaceValuesODEWouldAbortOnAreRefused)
{
    // mOwn has no name, so linked under part its path ends in '<Unnamed>/'; that path appears in
    // each expected error line.
    Add<rizivu::Transform>(mScene, "rizivu/Transform", "part")->AddChildReference(mOwn);
    struct Case
    {
        const char* function;
        const char* value;
        const char* what;
    };
    // An infinite bounce aborts ODE's step; a double too large for a float is infinite here.
    for (const Case& bad :
         {Case{"setContactBounceValue", "inf", "bounce"},
          Case{"setContactBounceValue", "1e300", "bounce"},
          Case{"setMinBounceVel", "nan", "minimal bounce velocity"},
          Case{"setContactSoftERP", "inf", "soft ERP"},
          Case{"setContactSoftCFM", "nan", "soft CFM"}, Case{"setContactSlip", "-inf", "slip"},
          Case{"setContactMu", "nan", "mu"}, Case{"setContactMu", "-inf", "mu"}})
    {
        // Each value is passed as a string. A refusal answers false and writes exactly one line
        // naming the quantity, with the same finite, +-1e9 rule for every case.
        EXPECT_TRUE(IsFalse(Call(*mOwn, bad.function, {std::string(bad.value)}))) << bad.function;
        EXPECT_EQ(std::string("(ContactJointHandler) ERROR: ") + bad.what +
                      " must be finite and within +-1e9 at '/usr/scene/part/<Unnamed>/'\n",
                  TakeErrors());
    }
    // The stored values are still the defaults, so no refused call changed anything: bounce 0.8,
    // minimal velocity 2.0, slip 0.005 and an infinite mu.
    EXPECT_FLOAT_EQ(0.8f, mOwn->GetBounceValue());
    EXPECT_FLOAT_EQ(2.0f, mOwn->GetMinBounceVel());
    EXPECT_FLOAT_EQ(0.005f, mOwn->GetContactSlip1());
    EXPECT_TRUE(std::isinf(mOwn->GetContactMu()));
}

// Colliders that reach far beyond what their body's inertia can carry, as scene files and scripts
// can make them: ODE's step would abort on their contacts with the ground (from 1e8 m, within a
// few steps). Such contacts are dropped with one line; bodies whose mass matches their shape keep
// their contacts at any accepted size.
TEST_F(HandlerTest, ContactsThatWouldAbortTheStepAreDroppedWithOneLine)
{
    // The three prefixes an expected line may start with: a dropped contact from the handler, or a
    // geometry leaving the collision range, reported by the box or by the ground plane.
    const std::string dropped = "(ContactJointHandler) ERROR: contact at (";
    const std::string runaway = "(BoxCollider) ERROR: a geometry left the collision range";
    const std::string groundRunaway = "(PlaneCollider) ERROR: a geometry left the collision range";
    // One row per scene: a ground plane at groundHeight under one body with one collider, stepped
    // ten times.
    const struct
    {
        const char* what;
        float groundHeight;    // m
        Vector3f position;     // m, of the body
        const char* kind;      // of the collider
        Vector3f size;         // m: box lengths; radius and length; radius
        bool matchingMass;     // 1 kg spread over the collider's shape, else the body's default
        // When empty, no error may appear and the body must stay near its start; otherwise the
        // errors must be exactly one line that starts with this text.
        std::string firstLine; // the start of the one error line; empty for none
    } cases[] = {
        {"long box", 0, {0, 0, 0.5f}, "BoxCollider", {0.5f, 2e8f, 1}, false, dropped},
        {"box with a 1e7 m edge",
         0,
         {0, 0, 5e6f},
         "BoxCollider",
         {1e7f, 1e7f, 1e7f},
         false,
         dropped},
        {"largest box", 0, {0, 0, 0}, "BoxCollider", {1e9f, 1e9f, 1e9f}, false, runaway},
        {"largest box below the collision range",
         0,
         {0, 0, 1e8f},
         "BoxCollider",
         {2e8f, 2e8f, 2e8f},
         false,
         dropped},
        {"large sphere", 0, {0, 0, 1e8f}, "SphereCollider", {1e8f, 0, 0}, false, dropped},
        {"long capsule on its end",
         0,
         {0, 0, 5e7f + 0.5f},
         "CCylinderCollider",
         {0.5f, 1e8f, 0},
         false,
         dropped},
        {"small box above the lowest ground",
         -1e9f,
         {0, 0, 0.05f},
         "BoxCollider",
         {0.1f, 0.1f, 0.1f},
         true,
         groundRunaway},
        {"small box deep below the highest ground",
         1e9f,
         {0, 0, 0},
         "BoxCollider",
         {0.1f, 0.1f, 0.1f},
         true,
         groundRunaway},
        {"long box of matching mass", 0, {0, 0, 0.5f}, "BoxCollider", {0.5f, 2e8f, 1}, true, ""},
        {"large sphere of matching mass",
         0,
         {0, 0, 1e8f},
         "SphereCollider",
         {1e8f, 0, 0},
         true,
         ""},
        {"robot foot", 0, {0, 0, 0.01f}, "BoxCollider", {0.16f, 0.08f, 0.02f}, true, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case builds its own ground and part and unlinks them at the end, so no case sees
        // geoms left over from an earlier one.
        boost::shared_ptr<rizivu::PlaneCollider> ground =
            Add<rizivu::PlaneCollider>(mScene, "rizivu/PlaneCollider", "ground");
        // Normal (0, 0, 1) with offset groundHeight makes a horizontal ground at that height.
        ASSERT_TRUE(ground->SetParams(0, 0, 1, c.groundHeight));
        boost::shared_ptr<rizivu::Transform> part = AddTransform(mScene, c.position, "part");
        boost::shared_ptr<Body> body = Add<Body>(part, "rizivu/Body", "body");
        // The collider's class comes from c.kind, and it is added without a name.
        boost::shared_ptr<Collider> collider = Add<Collider>(part, std::string("rizivu/") + c.kind);
        bool sized = false;
        // c.size is read as the three box lengths, as the radius in [0], or as the radius and
        // length in [0] and [1]. With matchingMass the body gets 1 kg spread over the same shape;
        // && skips the mass call once sizing fails, and sized then stays false.
        if (auto box = boost::dynamic_pointer_cast<rizivu::BoxCollider>(collider))
        {
            sized = box->SetBoxLengths(c.size) && (!c.matchingMass || body->SetBoxTotal(1, c.size));
        }
        else if (auto sphere = boost::dynamic_pointer_cast<rizivu::SphereCollider>(collider))
        {
            sized = sphere->SetRadius(c.size[0]) &&
                    (!c.matchingMass || body->SetSphereTotal(1, c.size[0]));
        }
        else if (auto capsule = boost::dynamic_pointer_cast<rizivu::CCylinderCollider>(collider))
        {
            sized = capsule->SetParams(c.size[0], c.size[1]) &&
                    (!c.matchingMass || body->SetCappedCylinderTotal(1, c.size[0], c.size[1]));
        }
        ASSERT_TRUE(sized);
        // Drops the lines from building the case, so only lines from the steps below are checked.
        ForgetLog();

        // Ten steps of 0.02 s each, 0.2 s of simulated time.
        for (int step = 0; step < 10; ++step)
        {
            mServer->Update(0.02f);
        }
        const std::string errors = TakeErrors();
        if (c.firstLine.empty())
        {
            EXPECT_EQ("", errors);
            // The tolerance is 1% of the starting height: 1e6 m for the sphere at 1e8 m, 0.005 m
            // for the long box at 0.5 m, and 1e-4 m for the foot at 0.01 m.
            EXPECT_NEAR(c.position[2], body->GetPosition()[2], 0.01f * std::fabs(c.position[2]));
        }
        else
        {
            // rfind with position 0 returning 0 means the text starts with firstLine; the first
            // newline being the last character means there is exactly one line.
            EXPECT_EQ(0u, errors.rfind(c.firstLine, 0)) << errors;
            EXPECT_EQ(errors.size() - 1, errors.find('\n')) << errors;
        }
        // The part's children go first, then the part and the ground, leaving mScene as it was for
        // the next case.
        part->UnlinkChildren();
        part->Unlink();
        ground->Unlink();
    }
}

TEST_F(HandlerTest, OneContactOfTwoHandledCollidersMakesOneJoint)
{
    // Two balls of radius 0.1 whose centres are 0.15 apart overlap by 0.05 and touch once.
    boost::shared_ptr<Collider> a = AddBall("a", Vector3f(0, 0, 0), true);
    boost::shared_ptr<Collider> b = AddBall("b", Vector3f(0, 0, 0.15f), true);
    mServer->PrePhysicsUpdate(0.02f);
    mSpace->Collide();
    // One contact between two handled colliders is expected to give a single joint on each body,
    // not one joint per collider.
    EXPECT_EQ(1, JointsOf(a));
    EXPECT_EQ(1, JointsOf(b));

    // Each contact joint handler of the first collider makes its own joint.
    a->AddCollisionHandler("rizivu/ContactJointHandler");
    // a now has two contact joint handlers; the count of 2 below matches them, as the comment
    // above states.
    b->AddCollisionHandler("rizivu/ContactJointHandler");
    mSpace->Collide();
    EXPECT_EQ(2, JointsOf(a));
}

TEST_F(HandlerTest, ARecorderMakesNoJointsButRemembersItsColliders)
{
    boost::shared_ptr<Collider> ball = AddBall("ball", Vector3f(0, 0, 0), true);
    // The recorder is added under the ball's collider; the ball has a body, while foot and hand
    // below have none.
    boost::shared_ptr<RecorderHandler> recorder =
        Add<RecorderHandler>(ball, "rizivu/RecorderHandler", "recorder");
    boost::shared_ptr<rizivu::Transform> agent = AddTransform(mScene, Vector3f(0, 0, 0), "agent");
    boost::shared_ptr<Collider> foot = Add<Collider>(
        AddTransform(agent, Vector3f(0, 0, 0.15f), "foot"), "rizivu/SphereCollider", "geometry");
    boost::shared_ptr<Collider> hand = Add<Collider>(
        AddTransform(agent, Vector3f(0, 0.15f, 0), "hand"), "rizivu/SphereCollider", "geometry");
    // Three rounds with the same two touching colliders leave the set at 2 and not 6, so a
    // collider recorded again is not counted twice.
    for (int step = 0; step < 3; ++step)
    {
        mServer->PrePhysicsUpdate(0.02f);
        mSpace->Collide();
        // No joint is expected on the ball in any round.
        EXPECT_EQ(0, JointsOf(ball));
        mServer->PostPhysicsUpdate();
    }
    EXPECT_EQ(2u, recorder->GetCollisionSet().size());

    RecorderHandler::TParentList agents;
    // One parent per recorded collider, the foot's transform first.
    recorder->GetParentsSupportingClass("Transform", agents);
    ASSERT_EQ(2u, agents.size());
    EXPECT_EQ(foot->GetParent().lock(), agents.front().lock());
    agents.clear();
    // Both recorded colliders lie under mScene, yet the list still holds 2 entries: one per
    // collider, not one per distinct scene.
    recorder->FindParentsSupportingClass<rizivu::Scene>(agents);
    EXPECT_EQ(2u, agents.size());

    // Once the hand's transform is emptied and the test drops its own pointer, only the foot still
    // leads to a Scene; Clear then empties the recorded set.
    hand->GetParent().lock()->UnlinkChildren();
    hand.reset();
    agents.clear();
    recorder->FindParentsSupportingClass<rizivu::Scene>(agents);
    EXPECT_EQ(1u, agents.size());
    recorder->Clear();
    EXPECT_TRUE(recorder->GetCollisionSet().empty());
}

TEST_F(HandlerTest, AHandlerFindsItsColliderWorldAndSpace)
{
    boost::shared_ptr<rizivu::Transform> part = AddTransform(mScene, Vector3f(0, 0, 0), "part");
    // part is a plain transform, so linking the handler there logs that no Collider parent was
    // found.
    part->AddChildReference(mOwn);
    EXPECT_EQ("(CollisionHandler) found no parent Collider node\n", TakeDebug());
    mSpace->Unlink();
    // With the space unlinked, a cache refresh reports the missing Space first and then the
    // missing Collider again.
    mOwn->UpdateCached();
    EXPECT_EQ("(CollisionHandler) found no Space node\n"
              "(CollisionHandler) found no parent Collider node\n",
              TakeDebug());
}

} // namespace

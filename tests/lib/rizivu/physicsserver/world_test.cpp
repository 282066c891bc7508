// The world: its defaults and script functions, the lookups of world and space by every physics
// node, the rotation conversions, the guarded step and the world's teardown.
#include "physicstest.h"

#include <rizivu/physicsserver/body.h>
#include <rizivu/physicsserver/collider.h>
#include <rizivu/physicsserver/odeobject.h>
#include <rizivu/physicsserver/spherecollider.h>

#include <gtest/gtest.h>

#include <ode/ode.h>

#include <cmath>
#include <limits>
#include <string>

using rizivu::Body;
using rizivu::Space;
using rizivu::World;
using zoro::Vector3f;

namespace
{

class WorldTest : public PhysicsTest
{
};

// Each value except gravity is read back through its script getter, so both the stored default and
// the way the getter returns it are checked.
TEST_F(WorldTest, ANewWorldCarriesTheDocumentedDefaults)
{
    EXPECT_FLOAT_EQ(0.2f, FloatOf(Call(*mWorld, "getERP", {})));
    EXPECT_FLOAT_EQ(1e-5f, FloatOf(Call(*mWorld, "getCFM", {})));
    EXPECT_TRUE(IsFalse(Call(*mWorld, "getAutoDisableFlag", {})));
    EXPECT_FLOAT_EQ(0.0f, FloatOf(Call(*mWorld, "getContactSurfaceLayer", {})));
    ExpectNear(Vector3f(0, 0, 0), mWorld->GetGravity());
}

TEST_F(WorldTest, SettersTakeExactlyOneValueOfTheirType)
{
    struct Case
    {
        const char* function;
        std::initializer_list<boost::any> arguments;
    };
    // Each case has a wrong count or a type the setter cannot take: two floats, a bool or nothing
    // for setERP, a string that parses as NaN for setCFM, a float where setAutoDisableFlag takes a
    // bool, two values for the single surface layer and only two for the three-part gravity.
    for (const Case& bad :
         {Case{"setERP", {0.5f, 0.5f}}, Case{"setERP", {true}}, Case{"setERP", {}},
          Case{"setCFM", {std::string("nan")}}, Case{"setAutoDisableFlag", {1.0f}},
          Case{"setContactSurfaceLayer", {0.1f, 0.1f}}, Case{"setGravity", {0.0f, 0.0f}}})
    {
        EXPECT_TRUE(IsFalse(Call(*mWorld, bad.function, bad.arguments))) << bad.function;
    }
    // The refused calls must leave the defaults untouched, and the NaN line checked below is the
    // only one logged for the whole batch.
    EXPECT_FLOAT_EQ(0.2f, mWorld->GetERP());
    EXPECT_FLOAT_EQ(1e-5f, mWorld->GetCFM());
    // nan is refused with a line; the others are plain bad arguments.
    EXPECT_EQ("(World) ERROR: CFM must be finite and within +-1e9 at '/usr/scene/world/'\n",
              TakeErrors());
    // Hard constraints leave ODE's solver with singular systems.
    EXPECT_TRUE(IsFalse(Call(*mWorld, "setCFM", {0.0f})));
    EXPECT_EQ("(World) ERROR: CFM must be at least 1e-10 at '/usr/scene/world/'\n", TakeErrors());

    // A numeric string is accepted where a float is wanted, and gravity takes an int, a float and
    // a string in one call, so conversion covers all three kinds.
    EXPECT_TRUE(IsTrue(Call(*mWorld, "setERP", {std::string("0.5")})));
    EXPECT_TRUE(IsTrue(Call(*mWorld, "setCFM", {0.001f})));
    EXPECT_TRUE(IsTrue(Call(*mWorld, "setAutoDisableFlag", {true})));
    EXPECT_TRUE(IsTrue(Call(*mWorld, "setContactSurfaceLayer", {0.01f})));
    EXPECT_TRUE(IsTrue(Call(*mWorld, "setGravity", {0, 0.0f, std::string("-9.81")})));
    EXPECT_FLOAT_EQ(0.5f, FloatOf(Call(*mWorld, "getERP", {})));
    EXPECT_FLOAT_EQ(0.001f, FloatOf(Call(*mWorld, "getCFM", {})));
    EXPECT_TRUE(IsTrue(Call(*mWorld, "getAutoDisableFlag", {})));
    EXPECT_FLOAT_EQ(0.01f, FloatOf(Call(*mWorld, "getContactSurfaceLayer", {})));
    ExpectNear(Vector3f(0, 0, -9.81f), mWorld->GetGravity());
}

// The second world gets gravity -10 on z, but the body still binds to mWorld, whose gravity stays
// zero, so one 0.02 update leaves the body at z 1.
TEST_F(WorldTest, EveryNodeUsesTheScenesFirstWorld)
{
    boost::shared_ptr<World> second = Add<World>(mScene, "rizivu/World", "second");
    Call(*second, "setGravity", {0.0f, 0.0f, -10.0f});
    boost::shared_ptr<Body> body = AddSphereBody(Vector3f(0, 0, 1), 1, 0.1f);
    EXPECT_EQ(mWorld->GetODEWorld(), dBodyGetWorld(body->GetODEBody()));
    EXPECT_EQ(mWorld, body->GetWorld());
    mServer->Update(0.02f);
    ExpectNear(Vector3f(0, 0, 1), body->GetPosition());
}

TEST_F(WorldTest, AWorldBelowATransformIsNotFound)
{
    // With mWorld unlinked, the scene has no World as a direct child, so the lookup must not
    // descend into the transform where the nested world sits.
    boost::shared_ptr<rizivu::Transform> holder = AddTransform(mScene, Vector3f(0, 0, 0), "holder");
    mWorld->Unlink();
    Add<World>(holder, "rizivu/World", "nested");
    ForgetLog();
    // The body gets no engine body, and the failed lookup is the only line logged after the log
    // was cleared.
    boost::shared_ptr<Body> body = Add<Body>(holder, "rizivu/Body", "body");
    EXPECT_FALSE(body->GetODEBody());
    EXPECT_EQ("(ODEObject) ERROR: found no World node\n", TakeErrors());
}

TEST_F(WorldTest, TheFirstSpaceOfASceneFindsItself)
{
    // The global space resolves to itself; a second space finds the first, takes its engine space
    // as parent and is therefore not global.
    EXPECT_EQ(mSpace, mSpace->GetSpace());
    EXPECT_TRUE(mSpace->IsGlobalSpace());
    boost::shared_ptr<Space> inner = Add<Space>(mScene, "rizivu/Space", "inner");
    EXPECT_EQ(mSpace, inner->GetSpace());
    EXPECT_EQ(mSpace->GetODESpace(), inner->GetParentSpaceID());
    EXPECT_FALSE(inner->IsGlobalSpace());
}

TEST_F(WorldTest, ARotationConvertsToTheEngineAndBack)
{
    zoro::Matrix rotation;
    rotation.RotationX(0.3f);
    rotation.RotateZ(-1.1f);
    rotation.Pos() = Vector3f(4, 5, 6);
    // dMatrix3 holds three rows of four values, so row r, column c sits at r * 4 + c and every
    // fourth entry is padding.
    dMatrix3 engine;
    mWorld->ConvertRotationMatrix(rotation, engine);
    // The first row's padding must be zero rather than the translation, which has no place in the
    // engine layout.
    EXPECT_EQ(0, engine[3]);
    EXPECT_DOUBLE_EQ(rotation(1, 2), engine[1 * 4 + 2]);
    zoro::Matrix back;
    // Converting back must restore each rotation entry exactly, reset the translation to zero and
    // set the homogeneous corner to 1.
    mWorld->ConvertRotationMatrix(engine, back);
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            EXPECT_EQ(rotation(row, column), back(row, column));
        }
    }
    ExpectNear(Vector3f(0, 0, 0), back.Pos());
    EXPECT_EQ(1.0f, back(3, 3));
}

TEST_F(WorldTest, StepsThatAreNotPositiveAreRefusedAndSurvived)
{
    boost::shared_ptr<Body> body = AddSphereBody(Vector3f(0, 0, 1), 1, 0.1f);
    Call(*mWorld, "setGravity", {0.0f, 0.0f, -10.0f});
    // Zero, negative, NaN and infinite steps each log an error and must not advance the
    // simulation, so the body stays at z 1.
    for (float step : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                       std::numeric_limits<float>::infinity()})
    {
        mWorld->Step(step);
        EXPECT_NE("", TakeErrors()) << step;
    }
    ExpectNear(Vector3f(0, 0, 1), body->GetPosition());
    // A normal update afterwards still applies gravity and logs nothing, so the refused steps left
    // the world usable.
    mServer->Update(0.02f);
    EXPECT_LT(body->GetPosition()[2], 1.0f);
    EXPECT_EQ("", TakeErrors());
}

TEST_F(WorldTest, AWorldDestroyedTwiceReleasesItsEngineWorldOnce)
{
    // The space goes first, then the world is unlinked, re-added by reference and unlinked again;
    // the engine handle must stay null both times instead of being released twice.
    mSpace->Unlink();
    mWorld->Unlink();
    EXPECT_FALSE(mWorld->GetODEWorld());
    mScene->AddChildReference(mWorld);
    mWorld->Unlink();
    EXPECT_FALSE(mWorld->GetODEWorld());

    // A later world still releases its own engine world.
    boost::shared_ptr<World> other = Add<World>(mScene, "rizivu/World", "other");
    EXPECT_TRUE(other->GetODEWorld());
    // With the global space gone, the new world's unlink logs one failed space lookup, and
    // stepping the released mWorld is refused with its own error.
    ForgetLog();
    other->Unlink();
    EXPECT_FALSE(other->GetODEWorld());
    EXPECT_EQ("(ODEObject) ERROR: found no Space node\n", TakeErrors());
    mWorld->Step(0.02f);
    EXPECT_EQ("(World) ERROR: no ODE world to step at 'world/'\n", TakeErrors());
}

TEST_F(WorldTest, UnlinkingTheWorldOfASceneWithoutSpaceReleasesItsBodiesFirst)
{
    // Without a space, nothing else frees the body, so the world's unlink must release it before
    // the engine world goes; the failed space lookup is the only line logged.
    mSpace->Unlink();
    boost::shared_ptr<Body> body = AddSphereBody(Vector3f(0, 0, 1), 1, 0.1f);
    ForgetLog();
    mWorld->Unlink();
    EXPECT_FALSE(body->GetODEBody());
    EXPECT_EQ("(ODEObject) ERROR: found no Space node\n", TakeErrors());
}

TEST_F(WorldTest, UnlinkingTheGlobalSpaceReleasesTheWholeScene)
{
    boost::shared_ptr<Body> body = AddSphereBody(Vector3f(0, 0, 1), 1, 0.1f);
    // The sphere body's collider is fetched from the body's parent node by the name geometry.
    boost::shared_ptr<rizivu::Collider> geometry = boost::dynamic_pointer_cast<rizivu::Collider>(
        body->GetParent().lock()->GetChild("geometry"));
    boost::shared_ptr<Space> inner = Add<Space>(mScene, "rizivu/Space", "inner");
    boost::shared_ptr<rizivu::SphereCollider> loose =
        Add<rizivu::SphereCollider>(inner, "rizivu/SphereCollider", "loose");
    // Unlinking only the global space must release the world, the body, both colliders and the
    // nested space.
    mSpace->Unlink();
    EXPECT_FALSE(mSpace->GetODESpace());
    EXPECT_FALSE(mWorld->GetODEWorld());
    EXPECT_FALSE(body->GetODEBody());
    EXPECT_FALSE(geometry->GetODEGeom());
    EXPECT_FALSE(inner->GetODESpace());
    EXPECT_FALSE(loose->GetODEGeom());
    // Later unlinks find nothing left to release.
    mScene->UnlinkChildren();
    EXPECT_EQ("", TakeErrors());
}

TEST_F(WorldTest, DroppingAPhysicsServerLeavesTheEngineRunning)
{
    {
        // The extra server is created in an inner scope and dropped at its end, while mServer
        // keeps running.
        boost::shared_ptr<dazozoziz::Object> server = mCore->New("rizivu/PhysicsServer");
        EXPECT_TRUE(server);
    }
    boost::shared_ptr<rizivu::SphereCollider> collider =
        Add<rizivu::SphereCollider>(mScene, "rizivu/SphereCollider", "ball");
    // Naming a class that is not a collision handler is refused with the error shown, so no
    // handler is built from the server class.
    EXPECT_TRUE(
        IsFalse(Call(*collider, "addCollisionHandler", {std::string("rizivu/PhysicsServer")})));
    EXPECT_EQ("ERROR: (Collider) Cannot create CollisionHandler rizivu/PhysicsServer\n",
              TakeErrors());
    // Two updates with a body in the scene must log nothing after the extra server is gone.
    AddSphereBody(Vector3f(0, 0, 0.05f), 1, 0.1f);
    mServer->Update(0.02f);
    mServer->Update(0.02f);
    EXPECT_EQ("", TakeErrors());
}

} // namespace

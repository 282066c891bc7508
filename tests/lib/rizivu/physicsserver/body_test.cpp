// Rigid bodies: placement at link, pose write-back, mass records and their composition with the
// correction of the parent's subtree, the script functions and the guards in front of ODE.
#include "physicstest.h"

#include <rizivu/physicsserver/body.h>
#include <rizivu/physicsserver/odegateway.h>
#include <rizivu/physicsserver/spherecollider.h>
#include <rizivu/physicsserver/transformcollider.h>

#include <gtest/gtest.h>

#include <ode/ode.h>

#include <string>

using rizivu::Body;
using rizivu::Transform;
using zoro::Matrix;
using zoro::Vector3f;

namespace
{

// A translation along x, as the adders take it.
Matrix Translation(float x)
{
    Matrix m;
    // Identity clears the rotation, so the matrix is a pure offset along x.
    m.Identity();
    m.Pos() = Vector3f(x, 0, 0);
    return m;
}

// A whole vector value, as the parameter lists of the system store one.
boost::any VectorValue(float x, float y, float z)
{
    // Stored as one TVector value rather than three numbers, so a script function sees a single
    // vector argument.
    zoro::TVector<float, 3, Vector3f> v;
    v[0] = x;
    v[1] = y;
    v[2] = z;
    return v;
}

// The part transform sits at the origin under the scene, with the body below it. This gives the
// path /usr/scene/part/body/ that the error messages show.
class BodyTest : public PhysicsTest
{
protected:
    BodyTest()
    {
        mPart = AddTransform(mScene, Vector3f(0, 0, 0), "part");
        mBody = Add<Body>(mPart, "rizivu/Body", "body");
    }

    dMass MassOf(const Body& body) const
    {
        // Reads the ODE mass record the body holds, including its centre c and inertia I.
        dMass mass;
        body.GetMassParameters(mass);
        return mass;
    }

    boost::shared_ptr<Transform> mPart;
    boost::shared_ptr<Body> mBody;
};

TEST_F(BodyTest, ABodyStartsAtItsParentsPoseAndWritesItsPoseBack)
{
    boost::shared_ptr<Transform> part = AddTransform(mScene, Vector3f(1, 2, 3), "turned");
    part->SetLocalRotationDeg(Vector3f(0, 0, 90));
    boost::shared_ptr<Body> body = Add<Body>(part, "rizivu/Body");
    // A body created under a transform takes its world pose: (1,2,3), rotated 90° about z so that
    // x maps to y.
    ExpectNear(Vector3f(1, 2, 3), body->GetPosition());
    ExpectNear(Vector3f(0, 1, 0), body->GetRotation().Rotate(Vector3f(1, 0, 0)));
    // GetBody maps the engine's body id back to the node.
    EXPECT_EQ(body, Body::GetBody(body->GetODEBody()));

    body->SetPosition(Vector3f(4, 5, 6));
    body->SetVelocity(Vector3f(1, 0, 0));
    // Moving at 1 m/s along x for 0.5 s gives x = 4.5. The update writes the body's pose back into
    // the parent transform, rotation included.
    mServer->Update(0.5f);
    ExpectNear(Vector3f(4.5f, 5, 6), part->GetWorldTransform().Pos());
    ExpectNear(Vector3f(0, 1, 0), part->GetWorldTransform().Rotate(Vector3f(1, 0, 0)));
}

TEST_F(BodyTest, ARotationComesBackAsItWasSet)
{
    Matrix rotation;
    rotation.RotationY(0.7f);
    rotation.RotateX(-0.2f);
    // The translation part is set to show that GetRotation returns only the 3×3 part, with the
    // position zeroed.
    rotation.Pos() = Vector3f(9, 9, 9);
    mBody->SetRotation(rotation);
    const Matrix back = mBody->GetRotation();
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            EXPECT_NEAR(rotation(row, column), back(row, column), 1e-6f);
        }
    }
    ExpectNear(Vector3f(0, 0, 0), back.Pos());
}

// A 1 kg sphere added 0.2 m off a new 1 kg body: the body moves to the common centre, and before
// the next step the parent's other content moves back by the same amount.
TEST_F(BodyTest, AddedMassMovesTheBodyAndTheSubtreeFollowsAtThePrePhysicsPass)
{
    boost::shared_ptr<Transform> sibling = AddTransform(mPart, Vector3f(0, 0, 0), "sibling");
    boost::shared_ptr<rizivu::TransformCollider> wrapper =
        Add<rizivu::TransformCollider>(mPart, "rizivu/TransformCollider", "wrapper");
    boost::shared_ptr<rizivu::SphereCollider> wrapped =
        Add<rizivu::SphereCollider>(wrapper, "rizivu/SphereCollider", "wrapped");

    // After mass and radius, the six numbers form the shape's transform, and the first of them
    // offsets it by 0.2 along x. The new body already weighs 1 kg, so the centre is (1·0 + 1·0.2)
    // / 2 = 0.1.
    EXPECT_TRUE(IsTrue(Call(*mBody, "addSphereTotal", {1, 0.05f, 0.2f, 0, 0, 0, 0, 0})));
    EXPECT_FLOAT_EQ(2.0f, FloatOf(Call(*mBody, "getMass", {})));
    ExpectNear(Vector3f(0.1f, 0, 0), mBody->GetPosition());
    // The mass translation records the -0.1 that the parent's other content must move to stay in
    // place.
    ExpectNear(Vector3f(-0.1f, 0, 0), mBody->GetMassTrans());
    const dMass mass = MassOf(*mBody);
    // The ODE record's centre stays at the body origin, because the body itself moved instead.
    ExpectNear(Vector3f(0, 0, 0), rizivu::ODEGateway::ToVector3f(mass.c));

    // The pre-physics pass applies the stored correction to the sibling transform and to the
    // collider inside the wrapper, then clears it.
    mServer->PrePhysicsUpdate(0.02f);
    ExpectNear(Vector3f(-0.1f, 0, 0), sibling->GetLocalPos());
    ExpectNear(Vector3f(-0.1f, 0, 0), wrapped->GetPosition());
    ExpectNear(Vector3f(0, 0, 0), mBody->GetMassTrans());
    EXPECT_FALSE(mBody->IsMassTransformed());

    mServer->PhysicsUpdate(0.02f);
    mServer->PostPhysicsUpdate();
    ExpectNear(Vector3f(0.1f, 0, 0), mPart->GetWorldTransform().Pos());
    // The part is written back at 0.1 and the sibling sits at -0.1 in it, so the sibling stays at
    // the world origin.
    ExpectNear(Vector3f(0, 0, 0), sibling->GetWorldTransform().Pos());
    EXPECT_EQ("", TakeErrors());
}

TEST_F(BodyTest, CorrectionsAccumulateUntilThePass)
{
    mBody->AddSphereTotal(1, 0.05f, Translation(0.2f));
    // The second shape is placed relative to the parent, where the body no longer is.
    mBody->AddSphereTotal(2, 0.05f, Translation(0.2f));
    EXPECT_FLOAT_EQ(4.0f, mBody->GetMass());
    // Centre of 1 kg at 0, 1 kg at 0.2 and 2 kg at 0.2.
    ExpectNear(Vector3f(0.15f, 0, 0), mBody->GetPosition());
    // Corrections add up: -0.1 from the first sphere and -0.05 from the second give -0.15.
    ExpectNear(Vector3f(-0.15f, 0, 0), mBody->GetMassTrans());

    // Setting the mass replaces the record but neither the position nor the correction.
    mBody->SetSphereTotal(1, 0.1f);
    EXPECT_FLOAT_EQ(1.0f, mBody->GetMass());
    ExpectNear(Vector3f(0.15f, 0, 0), mBody->GetPosition());
    EXPECT_TRUE(mBody->IsMassTransformed());
}

TEST_F(BodyTest, ShapesGiveTheEnginesMasses)
{
    // Density 1000, radius 0.05, length 0.2: π·0.05²·0.2 + 4/3·π·0.05³ = 0.0020944 m³, which is
    // 2.0944 kg.
    EXPECT_TRUE(IsTrue(Call(*mBody, "setCappedCylinder", {1000, 0.05f, 0.2f})));
    EXPECT_NEAR(2.0944f, mBody->GetMass(), 1e-4f);
    struct Case
    {
        const char* function;
        std::initializer_list<boost::any> arguments;
        float mass;
    };
    for (const Case& shape :
         {Case{"setSphere", {1000, 0.1f}, 4.18879f}, Case{"setSphereTotal", {3, 0.1f}, 3},
          Case{"setBox", {1000, 0.1f, 0.2f, 0.3f}, 6},
          Case{"setBoxTotal", {2, 0.1f, 0.2f, 0.3f}, 2},
          Case{"setCylinder", {1000, 0.1f, 0.2f}, 6.28319f},
          Case{"setCylinderTotal", {5, 0.1f, 0.2f}, 5},
          Case{"setCappedCylinderTotal", {7, 0.1f, 0.2f}, 7}, Case{"setMass", {8}, 8}})
    {
        EXPECT_TRUE(IsTrue(Call(*mBody, shape.function, shape.arguments))) << shape.function;
        EXPECT_NEAR(shape.mass, mBody->GetMass(), 1e-4f) << shape.function;
    }
    // Cylinders lie along the body's z axis.
    mBody->SetCylinderTotal(1, 0.1f, 2);
    const dMass mass = MassOf(*mBody);
    // ODE stores the 3×3 inertia with a row stride of four, so I[0] and I[10] are the xx and zz
    // entries. A thin cylinder along z has the smaller moment about z.
    EXPECT_LT(mass.I[10], mass.I[0]);
}

TEST_F(BodyTest, AddersTakeTheirTransformRightAfterTheirNumbers)
{
    // With only its two numbers the sphere sits at the origin, and the body does not move.
    EXPECT_TRUE(IsTrue(Call(*mBody, "addSphere", {1000, 0.1f})));
    ExpectNear(Vector3f(0, 0, 0), mBody->GetPosition());
    // The box size is one vector value, and the third transform number puts it 0.5 up along z.
    // This lifts the common centre to 0.5·1 / 6.19 ≈ 0.08.
    EXPECT_TRUE(IsTrue(
        Call(*mBody, "addBoxTotal", {1, VectorValue(0.1f, 0.1f, 0.1f), 0, 0, 0.5f, 0, 0, 0})));
    EXPECT_GT(mBody->GetPosition()[2], 0.05f);
    // The bool after the numbers does not make the call fail.
    EXPECT_TRUE(IsTrue(Call(*mBody, "addCappedCylinderTotal", {1, 0.1f, 0.2f, true})));
    // Too few or too many numbers make the call return false without logging an error.
    EXPECT_TRUE(IsFalse(Call(*mBody, "addSphere", {1000})));
    EXPECT_TRUE(IsFalse(Call(*mBody, "addCylinder", {1000, 0.1f})));
    EXPECT_TRUE(IsFalse(Call(*mBody, "setSphere", {1000, 0.1f, 0.2f})));
    EXPECT_TRUE(IsFalse(Call(*mBody, "setCylinder", {1000, 0.1f})));
    EXPECT_TRUE(IsFalse(Call(*mBody, "setBox", {1000})));
    EXPECT_EQ("", TakeErrors());
}

TEST_F(BodyTest, MotionScriptsReadOneVector)
{
    EXPECT_TRUE(IsTrue(Call(*mBody, "setVelocity", {VectorValue(1, 2, 3)})));
    ExpectNear(Vector3f(1, 2, 3), mBody->GetVelocity());
    EXPECT_TRUE(IsTrue(Call(*mBody, "setVelocity", {4, 5, 6})));
    ExpectNear(Vector3f(4, 5, 6), mBody->GetVelocity());
    // A single vector value is refused here, unlike everywhere else.
    EXPECT_TRUE(IsFalse(Call(*mBody, "setAngularVelocity", {VectorValue(1, 2, 3)})));
    ExpectNear(Vector3f(0, 0, 0), mBody->GetAngularVelocity());
    EXPECT_TRUE(IsTrue(Call(*mBody, "setAngularVelocity", {1, 2, 3})));
    ExpectNear(Vector3f(1, 2, 3), mBody->GetAngularVelocity());
    EXPECT_TRUE(IsTrue(Call(*mBody, "setPosition", {0, 0, 2})));
    ExpectNear(Vector3f(0, 0, 2), mBody->GetPosition());
    EXPECT_TRUE(IsTrue(Call(*mBody, "addForce", {1, 0, 0})));
    EXPECT_TRUE(IsTrue(Call(*mBody, "addTorque", {0, 1, 0})));
    EXPECT_TRUE(IsFalse(Call(*mBody, "addForce", {})));
    EXPECT_TRUE(IsTrue(Call(*mBody, "disable", {})));
    EXPECT_TRUE(IsFalse(Call(*mBody, "isEnabled", {})));
    // An extra argument to enable is not refused.
    EXPECT_TRUE(IsTrue(Call(*mBody, "enable", {7})));
    EXPECT_TRUE(IsTrue(Call(*mBody, "isEnabled", {})));
    EXPECT_TRUE(IsTrue(Call(*mBody, "useGravity", {false})));
    EXPECT_FALSE(mBody->UsesGravity());
    // Two values are refused where useGravity expects one.
    EXPECT_TRUE(IsFalse(Call(*mBody, "useGravity", {false, true})));
}

TEST_F(BodyTest, MassParametersFillTheInertiaRowByRow)
{
    // Thirteen numbers: the mass, three for the centre, then the nine inertia entries row by row.
    // The diagonal lands at I[0], I[5] and I[10] because of ODE's row stride of four.
    EXPECT_TRUE(IsTrue(
        Call(*mBody, "setMassParameters", {1, 0, 0, 0, 0.1f, 0, 0, 0, 0.2f, 0, 0, 0, 0.3f})));
    const dMass mass = MassOf(*mBody);
    EXPECT_FLOAT_EQ(0.1f, static_cast<float>(mass.I[0]));
    EXPECT_FLOAT_EQ(0.2f, static_cast<float>(mass.I[5]));
    EXPECT_FLOAT_EQ(0.3f, static_cast<float>(mass.I[10]));
    EXPECT_EQ(0, mass.I[1]);
    // Ten numbers are too few, and the call is refused.
    EXPECT_TRUE(IsFalse(Call(*mBody, "setMassParameters", {1, 0, 0, 0, 0.1f, 0, 0, 0, 0.2f, 0})));
}

TEST_F(BodyTest, MassesODEWouldAbortOnAreRefused)
{
    const std::string at = " at '/usr/scene/part/body/'\n";
    struct Case
    {
        const char* function;
        std::initializer_list<boost::any> arguments;
        std::string error;
    };
    // The warnings are gathered across all cases, since ODE's complaint comes from only one of
    // them.
    std::string warnings;
    for (const Case& bad :
         {Case{"setMass", {0}, "(Body) ERROR: mass must be at least 1e-9 and within +-1e9" + at},
          Case{"setSphere",
               {1000, 0},
               "(Body) ERROR: sphere: density or mass and sizes must be > 0 "
               "and within +-1e9" +
                   at},
          Case{"setBoxTotal",
               {1, -1, 1, 1},
               "(Body) ERROR: box: density or mass and sizes must be > "
               "0 and within +-1e9" +
                   at},
          Case{"setMassParameters",
               {1, 0, 0, 0, 1, 0, 0, 0, -1, 0, 0, 0, 1},
               "(Body) ERROR: mass parameters are no valid mass record" + at},
          Case{"setMassParameters",
               {1e-12f, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1},
               "(Body) ERROR: mass parameters are no valid mass record" + at},
          Case{"setPosition",
               {std::string("nan"), 0, 0},
               "(Body) ERROR: position must be finite and within +-1e9" + at},
          Case{"addForce",
               {1e30f, 0, 0},
               "(Body) ERROR: force must be finite and within +-1e9" + at}})
    {
        ForgetLog();
        EXPECT_TRUE(IsFalse(Call(*mBody, bad.function, bad.arguments))) << bad.function;
        EXPECT_EQ(bad.error, TakeErrors()) << bad.function;
        warnings += TakeWarnings();
    }
    // ODE's own complaint about a record goes to the log as a warning.
    EXPECT_NE(std::string::npos,
              warnings.find("(ODE) message 2: inertia must be positive definite in dMassCheck()"))
        << warnings;
    // Every refused call leaves the body's 1 kg record and its position as they were, and a step
    // still runs without errors.
    EXPECT_FLOAT_EQ(1.0f, mBody->GetMass());
    ExpectNear(Vector3f(0, 0, 0), mBody->GetPosition());
    mServer->Update(0.02f);
    EXPECT_EQ("", TakeErrors());
}

TEST_F(BodyTest, AMassCentreOffTheOriginIsMovedThereWithAWarning)
{
    EXPECT_TRUE(IsTrue(Call(*mBody, "translateMass", {0.1f, 0, 0})));
    dMass mass = MassOf(*mBody);
    ExpectNear(Vector3f(0, 0, 0), rizivu::ODEGateway::ToVector3f(mass.c));
    // The translated inertia stays: 1 + 1 kg × (0.1 m)² about y.
    EXPECT_NEAR(1.01, mass.I[5], 1e-6);
    EXPECT_EQ("(Body) WARNING: centre of mass (0.1, 0, 0) set to the body origin at "
              "'/usr/scene/part/body/'\n",
              TakeWarnings());
    EXPECT_TRUE(
        IsTrue(Call(*mBody, "setMassParameters", {2, 0, 0.01f, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1})));
    EXPECT_FLOAT_EQ(2.0f, mBody->GetMass());
    EXPECT_NE("", TakeWarnings());
    mServer->Update(0.02f);
    EXPECT_EQ("", TakeErrors());
}

TEST_F(BodyTest, ABodyWhoseStateLeftThePhysicalRangeLeavesTheSimulation)
{
    boost::shared_ptr<Body> other = AddSphereBody(Vector3f(0, 0, 3), 1, 0.1f, "other");
    // 1e9 N on 2e-9 kg is an acceleration of 5e17 m/s², and three one-second steps push the state
    // out of range.
    mBody->SetMass(2e-9f);
    for (int i = 0; i < 3; ++i)
    {
        mBody->AddForce(Vector3f(1e9f, 0, 0));
        mServer->Update(1.0f);
    }
    // The engine body is removed, while the other body keeps its own.
    EXPECT_FALSE(mBody->GetODEBody());
    EXPECT_EQ("(Body) ERROR: state left the physical range; the body leaves the simulation at "
              "'/usr/scene/part/body/'\n",
              TakeErrors());
    EXPECT_TRUE(other->GetODEBody());
}

TEST_F(BodyTest, ABodyWithoutWorldDoesNothing)
{
    // The world is unlinked before the body is created, so the body finds no World node and gets
    // no engine body.
    mWorld->Unlink();
    boost::shared_ptr<Transform> part = AddTransform(mScene, Vector3f(1, 1, 1), "late");
    ForgetLog();
    boost::shared_ptr<Body> body = Add<Body>(part, "rizivu/Body", "body");
    EXPECT_EQ("(ODEObject) ERROR: found no World node\n", TakeErrors());
    EXPECT_FALSE(body->GetODEBody());
    // Without an engine body the setters and adders still return true but change nothing: the mass
    // stays 0 and the body is not enabled.
    EXPECT_TRUE(body->SetSphereTotal(1, 0.1f));
    EXPECT_TRUE(body->AddSphereTotal(1, 0.1f, Translation(1)));
    EXPECT_EQ(0.0f, body->GetMass());
    ExpectNear(Vector3f(0, 0, 0), body->GetPosition());
    EXPECT_FALSE(body->IsEnabled());
    mServer->Update(0.02f);
    // An update leaves the part where it was placed.
    ExpectNear(Vector3f(1, 1, 1), part->GetWorldTransform().Pos());
}

TEST_F(BodyTest, AnEngineBodyOutlivingItsNodeNoLongerPointsBack)
{
    boost::shared_ptr<Body> body = New<Body>("rizivu/Body");
    // Added by reference only, so the body is not unlinked when it is removed again.
    mPart->AddChildReference(body);
    const dBodyID id = body->GetODEBody();
    // Dropped without unlinking: the engine body stays, its node is gone.
    mPart->RemoveChildReference(body);
    body.reset();
    // GetBody reports the unknown id on stderr, and the captured text must begin with that error.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Body::GetBody(id));
    EXPECT_EQ(0u, testing::internal::GetCapturedStderr().find(
                      "ERROR: (Body) no body found for dBodyID 0x"));
    mServer->Update(0.02f);
    // The engine body is still in the world after its node is gone, so the test frees it with ODE
    // directly.
    dBodyDestroy(id);
}

} // namespace

// Colliders: binding to a sibling body or static placement, wrapping by transform colliders, the
// default contact handler, the kinds' parameters and getters, and the guards in front of ODE.
#include "physicstest.h"

#include <rizivu/physicsserver/body.h>
#include <rizivu/physicsserver/boxcollider.h>
#include <rizivu/physicsserver/ccylindercollider.h>
#include <rizivu/physicsserver/collider.h>
#include <rizivu/physicsserver/collisionhandler.h>
#include <rizivu/physicsserver/contactjointhandler.h>
#include <rizivu/physicsserver/odegateway.h>
#include <rizivu/physicsserver/planecollider.h>
#include <rizivu/physicsserver/raycollider.h>
#include <rizivu/physicsserver/recorderhandler.h>
#include <rizivu/physicsserver/spherecollider.h>
#include <rizivu/physicsserver/transformcollider.h>
#include <zoro/matrix.h>

#include <gtest/gtest.h>

#include <boost/weak_ptr.hpp>

#include <ode/ode.h>
#include <ruby.h>

#include <limits>
#include <string>

using rizivu::Body;
using rizivu::Collider;
using rizivu::Transform;
using zoro::Vector3f;

namespace
{

// Used as an input that the guarded setters must refuse.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The geometry transform is deprecated in ODE 0.16, and the colliders' only way to wrap.
dGeomID WrappedGeom(dGeomID transform)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // Returns the geometry held inside an ODE geometry transform, or null when it holds none.
    return dGeomTransformGetGeom(transform);
#pragma GCC diagnostic pop
}

// Tells apart the Ruby Integer that a script getter returns for a refused argument.
bool IsInteger(const dazozoziz::GCValue& value)
{
    return FIXNUM_P(value.Get());
}
// True for a Ruby Float, the type the getters return for accepted arguments.
bool IsFloat(const dazozoziz::GCValue& value)
{
    return RB_FLOAT_TYPE_P(value.Get());
}

// Each test's colliders are added under the transform "part" at (1, 2, 3). That is why the error
// paths read '/usr/scene/part/<name>/'.
class ColliderTest : public PhysicsTest
{
protected:
    ColliderTest() { mPart = AddTransform(mScene, Vector3f(1, 2, 3), "part"); }

    // Prefixes the kind with "rizivu/" to form the class name. The default name "geometry" is the
    // one that appears in the expected error paths.
    template <class T>
    boost::shared_ptr<T> AddCollider(const std::string& kind, const std::string& name = "geometry")
    {
        return Add<T>(mPart, "rizivu/" + kind, name);
    }

    // Reads the geometry's world position straight from ODE.
    static Vector3f GeomPosition(dGeomID geom)
    {
        return rizivu::ODEGateway::ToVector3f(dGeomGetPosition(geom));
    }

    // Counts only children that are collision handlers, so other kinds of child do not change the
    // count.
    int HandlerCount(const Collider& collider)
    {
        int count = 0;
        for (const boost::shared_ptr<dazozoziz::Leaf>& child : collider)
        {
            count += boost::dynamic_pointer_cast<rizivu::CollisionHandler>(child) ? 1 : 0;
        }
        return count;
    }

    boost::shared_ptr<Transform> mPart;
};

TEST_F(ColliderTest, AColliderBesideABodyFollowsIt)
{
    boost::shared_ptr<Body> body = Add<Body>(mPart, "rizivu/Body", "body");
    boost::shared_ptr<Collider> box = AddCollider<Collider>("BoxCollider");
    // A body on the same node makes the collider attach its geometry to that body. The geometry
    // goes into the test space and maps back to its collider.
    EXPECT_EQ(body->GetODEBody(), dGeomGetBody(box->GetODEGeom()));
    EXPECT_EQ(mSpace->GetODESpace(), box->GetParentSpaceID());
    EXPECT_EQ(box, Collider::GetCollider(box->GetODEGeom()));
    // Moving the body carries the geometry along with it.
    body->SetPosition(Vector3f(5, 0, 0));
    ExpectNear(Vector3f(5, 0, 0), box->GetPosition());
}

TEST_F(ColliderTest, AColliderWithoutSiblingBodyStaysWhereItWasLinked)
{
    // A body one level further down is not the collider's body.
    boost::shared_ptr<Transform> child = AddTransform(mPart, Vector3f(0, 0, 0), "child");
    // The body sits under "child", so it is not a sibling of the collider added next.
    Add<Body>(child, "rizivu/Body", "body");
    // The rotation is set before the collider is linked, so its static placement takes in the 90
    // degree turn about z.
    mPart->SetLocalRotationDeg(Vector3f(0, 0, 90));
    boost::shared_ptr<Collider> box = AddCollider<Collider>("BoxCollider");
    EXPECT_FALSE(dGeomGetBody(box->GetODEGeom()));
    ExpectNear(Vector3f(1, 2, 3), box->GetPosition());
    zoro::Matrix rotation;
    // The ODE rotation is converted to a zoro matrix; after the turn, the x axis maps to y.
    box->ConvertRotationMatrix(dGeomGetRotation(box->GetODEGeom()), rotation);
    ExpectNear(Vector3f(0, 1, 0), rotation.Rotate(Vector3f(1, 0, 0)));

    // The node moves after linking, but a static geometry keeps its linked pose even across an
    // update.
    mPart->SetLocalPos(Vector3f(7, 7, 7));
    mServer->Update(0.02f);
    ExpectNear(Vector3f(1, 2, 3), box->GetPosition());
}

TEST_F(ColliderTest, PositionsAreGivenInTheNodesFrameOrUnchanged)
{
    boost::shared_ptr<Collider> sphere = AddCollider<Collider>("SphereCollider");
    // setPosition is relative to the node at (1, 2, 3), so (1, 0, 0) lands at (2, 2, 3).
    EXPECT_TRUE(IsTrue(Call(*sphere, "setPosition", {1, 0, 0})));
    ExpectNear(Vector3f(2, 2, 3), sphere->GetPosition());
    // setLocalPosition writes the value as given, so the geometry ends up at (1, 0, 0).
    EXPECT_TRUE(IsTrue(Call(*sphere, "setLocalPosition", {1, 0, 0})));
    ExpectNear(Vector3f(1, 0, 0), sphere->GetPosition());
    EXPECT_TRUE(IsTrue(Call(*sphere, "setRotation", {0, 0, 0, 0, 0, 90})));
    // A call with no arguments is refused.
    EXPECT_TRUE(IsFalse(Call(*sphere, "setPosition", {})));

    ForgetLog();
    // A NaN rotation is refused, and the error names the collider's path.
    EXPECT_TRUE(IsFalse(Call(*sphere, "setRotation", {0, 0, 0, kNaN, 0, 0})));
    EXPECT_EQ("(SphereCollider) ERROR: rotation must be finite, within +-1e9 and not degenerate at "
              "'/usr/scene/part/geometry/'\n",
              TakeErrors());
    // A NaN position is also refused, and the geometry stays at (1, 0, 0).
    EXPECT_TRUE(IsFalse(Call(*sphere, "setPosition", {kNaN, 0, 0})));
    EXPECT_NE("", TakeErrors());
    ExpectNear(Vector3f(1, 0, 0), sphere->GetPosition());
}

TEST_F(ColliderTest, ATransformColliderWrapsItsLastChildsGeometry)
{
    boost::shared_ptr<rizivu::TransformCollider> wrapper =
        AddCollider<rizivu::TransformCollider>("TransformCollider", "wrapper");
    // Of the two children, the transform collider wraps the one linked last, which is "second".
    boost::shared_ptr<Collider> first = Add<Collider>(wrapper, "rizivu/BoxCollider", "first");
    boost::shared_ptr<Collider> second = Add<Collider>(wrapper, "rizivu/SphereCollider", "second");
    EXPECT_EQ(second->GetODEGeom(), WrappedGeom(wrapper->GetODEGeom()));
    // The wrapped geometry is kept out of every space; only the wrapper sits in the test space.
    EXPECT_FALSE(second->GetParentSpaceID());
    EXPECT_EQ(mSpace->GetODESpace(), wrapper->GetParentSpaceID());

    // Contacts name the transform collider.
    boost::shared_ptr<rizivu::RecorderHandler> recorder =
        Add<rizivu::RecorderHandler>(wrapper, "rizivu/RecorderHandler", "recorder");
    // The second box overlaps the wrapped sphere at the same spot, so a single Collide records
    // exactly one collision on the wrapper.
    AddCollider<Collider>("BoxCollider", "other");
    mSpace->Collide();
    EXPECT_EQ(1u, recorder->GetCollisionSet().size());

    // Unlinking the wrapped collider leaves the transform wrapping nothing.
    second->Unlink();
    // Unlinking "second" leaves the wrapper holding no geometry.
    EXPECT_FALSE(WrappedGeom(wrapper->GetODEGeom()));
    // An update with the empty wrapper runs without any errors.
    mServer->Update(0.02f);
    EXPECT_EQ("", TakeErrors());
}

TEST_F(ColliderTest, PlanesHaveNoPose)
{
    // A sibling body would normally bind a collider, but the plane refuses it.
    Add<Body>(mPart, "rizivu/Body", "body");
    ForgetLog();
    boost::shared_ptr<rizivu::PlaneCollider> plane =
        AddCollider<rizivu::PlaneCollider>("PlaneCollider");
    EXPECT_EQ(
        "(PlaneCollider) ERROR: a plane cannot be bound to a body at '/usr/scene/part/geometry/'\n",
        TakeErrors());
    EXPECT_FALSE(dGeomGetBody(plane->GetODEGeom()));
    // Both position setters report success, yet the plane's position stays at zero.
    for (const char* function : {"setPosition", "setLocalPosition"})
    {
        EXPECT_TRUE(IsTrue(Call(*plane, function, {1, 2, 3}))) << function;
    }
    EXPECT_TRUE(IsTrue(Call(*plane, "setRotation", {0, 0, 0, 0, 90, 0})));
    ExpectNear(Vector3f(0, 0, 0), plane->GetPosition());

    boost::shared_ptr<rizivu::TransformCollider> wrapper =
        AddCollider<rizivu::TransformCollider>("TransformCollider", "wrapper");
    ForgetLog();
    // A plane cannot be wrapped either, so the wrapper holds nothing and an error is logged.
    boost::shared_ptr<Collider> wrapped = Add<Collider>(wrapper, "rizivu/PlaneCollider", "wrapped");
    EXPECT_FALSE(WrappedGeom(wrapper->GetODEGeom()));
    EXPECT_NE("", TakeErrors());
    mServer->Update(0.02f);
    EXPECT_EQ("", TakeErrors());
}

TEST_F(ColliderTest, PlaneParametersAreNormalized)
{
    boost::shared_ptr<rizivu::PlaneCollider> plane =
        AddCollider<rizivu::PlaneCollider>("PlaneCollider");
    // Reads the plane's parameters a, b, c and d back from ODE.
    auto params = [&]()
    {
        dVector4 p;
        dGeomPlaneGetParams(plane->GetODEGeom(), p);
        return std::vector<double>{p[0], p[1], p[2], p[3]};
    };
    // The default plane has a normal of (0, 1, 0) and an offset of 0.
    EXPECT_EQ((std::vector<double>{0, 1, 0, 0}), params());
    // The four-argument form divides by the normal's length, 2: (0, 0, 2, 4) becomes (0, 0, 1, 2).
    EXPECT_TRUE(IsTrue(Call(*plane, "setParams", {0, 0, 2, 4})));
    EXPECT_EQ((std::vector<double>{0, 0, 1, 2}), params());
    // The six-argument form takes a point and then a normal. The normal (0, 0, 2) is normalized to
    // (0, 0, 1), and d = (0, 0, 1)·(0, 0, 1) = 1.
    EXPECT_TRUE(IsTrue(Call(*plane, "setParams", {0, 0, 1, 0, 0, 2})));
    EXPECT_EQ((std::vector<double>{0, 0, 1, 1}), params());
    // A zero normal goes to ODE as it is, which makes a plane of its own of it.
    EXPECT_TRUE(IsTrue(Call(*plane, "setParams", {0, 0, 0, 5})));
    // The plane is set back to (0, 0, 1, 2) for the checks below.
    EXPECT_TRUE(IsTrue(Call(*plane, "setParams", {0, 0, 2, 4})));

    ForgetLog();
    // In the six-argument form, a zero normal is refused and logged.
    EXPECT_TRUE(IsFalse(Call(*plane, "setParams", {0, 0, 1, 0, 0, 0})));
    EXPECT_EQ(
        "(PlaneCollider) ERROR: plane normal must not be zero at '/usr/scene/part/geometry/'\n",
        TakeErrors());
    // A boolean is refused, and the plane keeps (0, 0, 1, 2).
    EXPECT_TRUE(IsFalse(Call(*plane, "setParams", {0, 0, 1, true})));
    EXPECT_EQ((std::vector<double>{0, 0, 1, 2}), params());
    // The point is in the node's frame: (0, 0, 7) there is z = 10 in the world.
    EXPECT_FLOAT_EQ(-8.0f, FloatOf(Call(*plane, "getPointDepth", {0, 0, 7})));
}

TEST_F(ColliderTest, KindsKeepTheirSizesAndAnswerPointDepths)
{
    // The sphere is at the origin with its default radius of 1. Its depth is 1 at the centre and
    // -1 at (2, 0, 0).
    boost::shared_ptr<rizivu::SphereCollider> sphere = Add<rizivu::SphereCollider>(
        AddTransform(mScene, Vector3f(0, 0, 0), "origin"), "rizivu/SphereCollider", "sphere");
    EXPECT_FLOAT_EQ(1.0f, FloatOf(Call(*sphere, "getPointDepth", {0, 0, 0})));
    EXPECT_FLOAT_EQ(-1.0f, FloatOf(Call(*sphere, "getPointDepth", {2, 0, 0})));
    // With a boolean argument, the call returns an Integer instead of a Float.
    EXPECT_TRUE(IsInteger(Call(*sphere, "getPointDepth", {true})));
    EXPECT_TRUE(IsTrue(Call(*sphere, "setRadius", {0.5f})));
    EXPECT_FLOAT_EQ(0.5f, FloatOf(Call(*sphere, "getRadius", {})));

    boost::shared_ptr<rizivu::BoxCollider> box = AddCollider<rizivu::BoxCollider>("BoxCollider");
    // Each axis index 0 to 2 returns its own length: 1, 2 and 3.
    EXPECT_TRUE(IsTrue(Call(*box, "setBoxLengths", {1, 2, 3})));
    for (int axis : {0, 1, 2})
    {
        EXPECT_FLOAT_EQ(axis + 1.0f, FloatOf(Call(*box, "getBoxLength", {axis})));
    }
    // An axis index outside 0 to 2 returns the Float 0.
    for (int axis : {3, -1})
    {
        const dazozoziz::GCValue length = Call(*box, "getBoxLength", {axis});
        EXPECT_TRUE(IsFloat(length));
        EXPECT_EQ(0.0f, FloatOf(length));
    }
    EXPECT_TRUE(IsInteger(Call(*box, "getBoxLength", {true})));
    // The box centre is 0.5 deep, which is half of its smallest length, 1.
    EXPECT_FLOAT_EQ(0.5f, FloatOf(Call(*box, "getPointDepth", {0, 0, 0})));

    boost::shared_ptr<rizivu::CCylinderCollider> capsule =
        AddCollider<rizivu::CCylinderCollider>("CCylinderCollider", "capsule");
    // setRadius changes only the radius, so the length stays 0.4. setLength then keeps the radius
    // at 0.2, which is also the depth at the centre.
    EXPECT_TRUE(IsTrue(Call(*capsule, "setParams", {0.1f, 0.4f})));
    EXPECT_TRUE(IsTrue(Call(*capsule, "setRadius", {0.2f})));
    EXPECT_FLOAT_EQ(0.4f, FloatOf(Call(*capsule, "getLength", {})));
    EXPECT_TRUE(IsTrue(Call(*capsule, "setLength", {0.6f})));
    EXPECT_FLOAT_EQ(0.2f, FloatOf(Call(*capsule, "getRadius", {})));
    EXPECT_FLOAT_EQ(0.2f, FloatOf(Call(*capsule, "getPointDepth", {0, 0, 0})));
    // setParams needs both values, so a single one is refused.
    EXPECT_TRUE(IsFalse(Call(*capsule, "setParams", {0.1f})));
}

TEST_F(ColliderTest, SizesODEWouldAbortOnAreRefused)
{
    boost::shared_ptr<rizivu::BoxCollider> box =
        AddCollider<rizivu::BoxCollider>("BoxCollider", "box");
    boost::shared_ptr<rizivu::SphereCollider> sphere =
        AddCollider<rizivu::SphereCollider>("SphereCollider", "sphere");
    boost::shared_ptr<rizivu::CCylinderCollider> capsule =
        AddCollider<rizivu::CCylinderCollider>("CCylinderCollider", "capsule");
    boost::shared_ptr<rizivu::RayCollider> ray =
        AddCollider<rizivu::RayCollider>("RayCollider", "ray");
    // Each case holds a call that must be refused, together with the exact error it must log.
    struct Case
    {
        Collider* collider;
        const char* function;
        std::initializer_list<boost::any> arguments;
        const char* error;
    };
    // The cases cover negative sizes and a zero ray direction. The message names the kind and the
    // node's path.
    for (const Case& bad : {Case{box.get(),
                                 "setBoxLengths",
                                 {-1, 1, 1},
                                 "(BoxCollider) ERROR: box lengths must be >= 0 "
                                 "and within +-1e9 at '/usr/scene/part/box/'\n"},
                            Case{sphere.get(),
                                 "setRadius",
                                 {-1},
                                 "(SphereCollider) ERROR: sphere radius must be >= 0 "
                                 "and within +-1e9 at '/usr/scene/part/sphere/'\n"},
                            Case{capsule.get(),
                                 "setRadius",
                                 {-1},
                                 "(CCylinderCollider) ERROR: capsule radius and length "
                                 "must be >= 0 and within +-1e9 at "
                                 "'/usr/scene/part/capsule/'\n"},
                            Case{ray.get(),
                                 "setParams",
                                 {0, 0, 0, 0, 0, 0, 1},
                                 "(RayCollider) ERROR: ray direction must "
                                 "not be zero at '/usr/scene/part/ray/'\n"}})
    {
        ForgetLog();
        EXPECT_TRUE(IsFalse(Call(*bad.collider, bad.function, bad.arguments))) << bad.function;
        EXPECT_EQ(bad.error, TakeErrors());
    }
    // Zero sizes and a negative ray length pass.
    EXPECT_TRUE(IsTrue(Call(*box, "setBoxLengths", {0, 1, 1})));
    EXPECT_TRUE(IsTrue(Call(*sphere, "setRadius", {0})));
    EXPECT_TRUE(IsTrue(Call(*ray, "setParams", {0, 0, 0, 0, 0, 1, -1})));
    // The refused capsule radius left the default of 1 in place.
    EXPECT_FLOAT_EQ(1.0f, capsule->GetRadius());
    // A step with the zero-sized geometries logs nothing.
    mServer->Update(0.02f);
    EXPECT_EQ("", TakeErrors());
}

// Values inside the accepted ranges that ODE still aborts on once the geometries collide.
TEST_F(ColliderTest, GeometriesODEWouldAbortOnInACollisionAreKeptFromIt)
{
    // A rotation that scales or mirrors a geometry makes its contacts abort the step, with or
    // without a body.
    boost::shared_ptr<rizivu::BoxCollider> fixed =
        AddCollider<rizivu::BoxCollider>("BoxCollider", "fixed");
    // The body-carried box sits at (5, 0, 0), away from the static box.
    boost::shared_ptr<Transform> moving = AddTransform(mScene, Vector3f(5, 0, 0), "moving");
    Add<Body>(moving, "rizivu/Body", "body");
    boost::shared_ptr<Collider> carried = Add<Collider>(moving, "rizivu/BoxCollider", "geometry");
    zoro::Matrix turned;
    turned.RotationX(0.5f);
    // One matrix stretches x by 2 and the other mirrors z. Both are refused, whether the box is
    // static or carried by a body.
    for (const zoro::Vector3f& scale : {Vector3f(2, 1, 1), Vector3f(1, 1, -1)})
    {
        zoro::Matrix distorted = turned;
        distorted.Scale(scale);
        ForgetLog();
        EXPECT_FALSE(fixed->SetRotation(distorted));
        EXPECT_FALSE(carried->SetRotation(distorted));
        EXPECT_EQ("(BoxCollider) ERROR: the rotation of a geometry must be orthonormal and keep "
                  "its handedness at '/usr/scene/part/fixed/'\n"
                  "(BoxCollider) ERROR: the rotation of a geometry must be orthonormal and keep "
                  "its handedness at '/usr/scene/moving/geometry/'\n",
                  TakeErrors());
    }
    // The plain rotation is accepted by both boxes.
    EXPECT_TRUE(fixed->SetRotation(turned));
    EXPECT_TRUE(carried->SetRotation(turned));

    // A ray that starts on the axis of a capsule too thin to give a contact normal.
    boost::shared_ptr<Transform> thin = AddTransform(mScene, Vector3f(0, 0, 10), "thin");
    Add<Body>(thin, "rizivu/Body", "body");
    // A radius of 1e-30 passes the range check, and the capsule is placed at z = 10.
    ASSERT_TRUE(Add<rizivu::CCylinderCollider>(thin, "rizivu/CCylinderCollider", "geometry")
                    ->SetParams(1e-30f, 2));
    boost::shared_ptr<rizivu::RayCollider> ray = Add<rizivu::RayCollider>(
        AddTransform(mScene, Vector3f(0, 0, 10), "eye"), "rizivu/RayCollider", "geometry");
    // The ray starts at (0, 0, 10), on the capsule's axis, and points along +z with a length of 5.
    ASSERT_TRUE(IsTrue(Call(*ray, "setParams", {0, 0, 10, 0, 0, 1, 5})));
    ForgetLog();
    // Three full steps end with no errors, so the pair never reaches ODE's collision code.
    for (int step = 0; step < 3; ++step)
    {
        mServer->Update(0.02f);
    }
    EXPECT_EQ("", TakeErrors());
}

TEST_F(ColliderTest, AColliderWithoutHandlerGetsOneContactJointHandler)
{
    boost::shared_ptr<Collider> plain = AddCollider<Collider>("BoxCollider", "plain");
    boost::shared_ptr<Collider> recorded = AddCollider<Collider>("SphereCollider", "recorded");
    Add<rizivu::RecorderHandler>(recorded, "rizivu/RecorderHandler", "recorder");
    // Two updates still leave "plain" with exactly one handler, so the default is added only once.
    mServer->Update(0.02f);
    mServer->Update(0.02f);
    EXPECT_EQ(1, HandlerCount(*plain));
    EXPECT_TRUE(
        boost::dynamic_pointer_cast<rizivu::ContactJointHandler>(plain->GetChild("<Unnamed>")));
    // An existing handler means no default is added: "recorded" keeps only its recorder.
    EXPECT_EQ(1, HandlerCount(*recorded));
}

TEST_F(ColliderTest, OnlyCollisionHandlersCanBeAdded)
{
    boost::shared_ptr<Collider> box = AddCollider<Collider>("BoxCollider");
    ForgetLog();
    // A class that is not a collision handler is refused, logged, and never added as a child.
    EXPECT_TRUE(IsFalse(Call(*box, "addCollisionHandler", {std::string("rizivu/Transform")})));
    EXPECT_EQ("ERROR: (Collider) Cannot create CollisionHandler rizivu/Transform\n", TakeErrors());
    EXPECT_EQ(0, box->GetNumberOfChildren());
    // A call without a class name is refused.
    EXPECT_TRUE(IsFalse(Call(*box, "addCollisionHandler", {})));
    EXPECT_TRUE(
        IsTrue(Call(*box, "addCollisionHandler", {std::string("rizivu/ContactJointHandler")})));
    // The accepted handler is the box's only handler.
    EXPECT_EQ(1, HandlerCount(*box));
}

TEST_F(ColliderTest, AnUnlinkedColliderNeverCollidesAgain)
{
    boost::shared_ptr<Collider> box = AddCollider<Collider>("BoxCollider");
    box->Unlink();
    // Unlinking destroys the geometry.
    EXPECT_FALSE(box->GetODEGeom());
    mPart->AddChildReference(box);
    // Linking the collider again does not recreate its geometry.
    EXPECT_FALSE(box->GetODEGeom());
    // The setter reports success with no geometry to move, and the position reads as zero.
    EXPECT_TRUE(box->SetPosition(Vector3f(1, 1, 1)));
    ExpectNear(Vector3f(0, 0, 0), box->GetPosition());
    // The plain "Collider" kind creates no geometry and so joins no space.
    boost::shared_ptr<Collider> plain = AddCollider<Collider>("Collider", "plain");
    EXPECT_FALSE(plain->GetODEGeom());
    EXPECT_FALSE(plain->GetParentSpaceID());
}

TEST_F(ColliderTest, AColliderUnlinkedAloneIsFreedWithItsHandlers)
{
    boost::shared_ptr<Collider> box = AddCollider<Collider>("BoxCollider");
    Add<rizivu::RecorderHandler>(box, "rizivu/RecorderHandler", "recorder");
    ASSERT_TRUE(box->AddCollisionHandler("rizivu/ContactJointHandler"));
    // The weak pointer lets the test see whether the collider is freed.
    boost::weak_ptr<Collider> watched = box;
    box->Unlink();
    box.reset();
    // Once the collider is unlinked and the last outside reference dropped, it is freed even with
    // two handlers under it.
    EXPECT_TRUE(watched.expired());
}

TEST_F(ColliderTest, AGeometryOutlivingItsNodeNoLongerPointsBack)
{
    boost::shared_ptr<Collider> box = AddCollider<Collider>("BoxCollider");
    AddCollider<Collider>("SphereCollider", "other");
    // The geometry is kept so the test can destroy it at the end.
    const dGeomID geom = box->GetODEGeom();
    // Dropped without unlinking: the geometry stays in its space, its node is gone.
    mPart->RemoveChildReference(box);
    box.reset();
    // During collision, the lookup from this geometry finds no collider, and the message goes to
    // stderr.
    testing::internal::CaptureStderr();
    mServer->Update(0.02f);
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find(
                                     "ERROR: (Collider) no Collider found for dGeomID 0x"));
    // The geometry outlived its node, so the test destroys it itself.
    dGeomDestroy(geom);
}

} // namespace

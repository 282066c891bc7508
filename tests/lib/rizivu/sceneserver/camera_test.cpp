// The camera: viewport set-up from script variables, the field-of-view clamp and the half extents
// of the hierarchy pass, the script functions, lookAt through a parent transform, and the
// matrices and frustum of Bind.
#include "../support/simulationfixture.h"

#include <dazozoziz/class.h>
#include <dazozoziz/scriptserver.h>
#include <rizivu/sceneserver/camera.h>
#include <rizivu/sceneserver/scene.h>
#include <rizivu/sceneserver/transform.h>
#include <zoro/frustum.h>
#include <zoro/matrix.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{

class CameraTest : public SimulationFixture
{
protected:
    CameraTest()
    {
        // The camera class is registered under rizivu/ before the scene server is made, so Install
        // can create cameras in the scene.
        mCore->RegisterClassObject(new rizivu::Class_Camera(), "rizivu/");
        MakeSceneServer();
    }

    ~CameraTest() override
    {
        // Removes any Viewport module a test defined, so the next test starts with no viewport
        // variables.
        mCore->GetScriptServer()->Eval(
            "Object.send(:remove_const, :Viewport) if Object.const_defined?(:Viewport)");
    }

    // Script text that defines the given viewport variables, e.g. "def self.XRes; 800; end".
    void DefineViewport(const std::string& methods)
    {
        // Wrapping the definitions in a module named Viewport makes them Viewport.XRes and
        // Viewport.YRes; an empty string gives an empty module.
        ASSERT_TRUE(mCore->GetScriptServer()->Eval("module Viewport; " + methods + " end"));
    }

    boost::shared_ptr<rizivu::Camera> MakeCamera(const std::string& path = "/usr/scene/camera")
    {
        return Install<rizivu::Camera>("rizivu/Camera", path);
    }

    static bool Near(const zoro::Matrix& a, const zoro::Matrix& b, float tolerance)
    {
        for (int i = 0; i < 16; ++i)
        {
            // The negated comparison treats any NaN difference as a mismatch, and a tolerance of 0
            // demands exact equality.
            if (!(std::fabs(a.m[i] - b.m[i]) <= tolerance))
            {
                return false;
            }
        }
        return true;
    }

    static const std::string mSetupLine;
};

// Logged whenever the setup cannot be read in full; it ends every expected error string for a
// failed setup.
const std::string CameraTest::mSetupLine = "(Camera) unable to read setup from ScriptServer\n";

TEST_F(CameraTest, ViewportComesFromScriptVariables)
{
    struct Case
    {
        const char* what;
        std::string methods;
        int width;
        int height;
        std::string errors;
    };
    // Without both values, the camera keeps 640 by 480, or the width it managed to read, and logs
    // the setup line; the height is not read when the width is missing, and a string width logs a
    // conversion error first.
    const std::vector<Case> cases = {
        {"none defined", "", 640, 480, mSetupLine},
        {"both", "def self.XRes; 800; end; def self.YRes; 600; end;", 800, 600, ""},
        {"width only", "def self.XRes; 1024; end;", 1024, 480, mSetupLine},
        {"height without width is not read", "def self.YRes; 600; end;", 640, 480, mSetupLine},
        {"width of another kind", "def self.XRes; '800'; end; def self.YRes; 600; end;", 640, 480,
         "(ScriptServer) ERROR: script variable 'Viewport.XRes' is \"800\", which cannot be read "
         "as an int\n" +
             mSetupLine},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        DefineViewport(c.methods);
        boost::shared_ptr<rizivu::Camera> camera = MakeCamera();
        ASSERT_TRUE(camera);
        EXPECT_EQ(camera->GetName(), "camera");
        EXPECT_EQ(camera->GetViewportWidth(), c.width);
        EXPECT_EQ(camera->GetViewportHeight(), c.height);
        EXPECT_EQ(TakeErrors(), c.errors);
        // Each case unlinks its camera and removes Viewport, so the next case defines the
        // variables afresh.
        camera->Unlink();
        mCore->GetScriptServer()->Eval("Object.send(:remove_const, :Viewport)");
    }
}

TEST_F(CameraTest, HierarchyPassClampsTheFieldOfViewAndSizesTheView)
{
    struct Case
    {
        float fov;
        float clamped;
        float halfWidth; // at the near distance 1
    };
    // The half width is zNear * tan(clamped / 2): 60 gives tan 30 = 0.57735; 200 is clamped to
    // 170, giving tan 85 = 11.43; 5 and -30 are raised to 10, giving tan 5 = 0.0875; and 90 gives
    // 1.
    const Case cases[] = {
        {60.0f, 60.0f, 0.577350f},  {200.0f, 170.0f, 11.430045f}, {170.0f, 170.0f, 11.430052f},
        {5.0f, 10.0f, 0.08748866f}, {-30.0f, 10.0f, 0.08748866f}, {90.0f, 90.0f, 1.0f},
    };
    boost::shared_ptr<rizivu::Camera> camera = MakeCamera();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fov);
        camera->SetFOV(c.fov);
        ActiveScene()->UpdateHierarchy();
        float fov = 0.0f;
        // getFOV reports the clamped value only after UpdateHierarchy, as the unclamped 200 read
        // further down shows.
        EXPECT_TRUE(Call(*camera, "getFOV", {}).GetFloat(fov));
        EXPECT_EQ(fov, c.clamped);
        EXPECT_NEAR(camera->GetHalfWorldWidth(), c.halfWidth, 1e-6f);
        // The height follows the 480 / 640 viewport, so it is 0.75 of the half width.
        EXPECT_NEAR(camera->GetHalfWorldHeight(), 0.75f * c.halfWidth, 1e-5f);
    }

    camera->SetFOV(60.0f);
    camera->SetZNear(2.0f);
    camera->SetViewport(0, 0, 100, 50);
    camera->UpdateHierarchy();
    // With zNear 2, the half width is 2 * tan 30 = 1.1547, and the 100 by 50 viewport halves that
    // for the height, 0.57735.
    EXPECT_NEAR(camera->GetHalfWorldWidth(), 1.154700f, 1e-6f);
    EXPECT_NEAR(camera->GetHalfWorldHeight(), 0.577350f, 1e-6f);

    // A zero width leaves the height undefined, without a trap.
    camera->SetViewport(0, 0, 0, 0);
    camera->UpdateHierarchy();
    // With zero width and height, the aspect ratio is 0 / 0, so the half height becomes NaN.
    EXPECT_TRUE(std::isnan(camera->GetHalfWorldHeight()));
}

TEST_F(CameraTest, ScriptFunctionsCheckTheirArguments)
{
    boost::shared_ptr<rizivu::Camera> camera = MakeCamera();
    ForgetLog();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* function;
        std::vector<boost::any> arguments;
        bool result;
    };
    // Each call has a wrong count, a float where an int is wanted, or a non-finite value including
    // the string inf; all must fail without logging and leave the defaults read below.
    const std::vector<Case> refused = {
        {"setViewport", {1, 2, 3}, false},
        {"setViewport", {1, 2, 3, 4, 5}, false},
        {"setViewport", {1, 2, 3.5f, 4}, false},
        {"setFOV", {}, false},
        {"setFOV", {30.0f, 40.0f}, false},
        {"setFOV", {std::numeric_limits<float>::quiet_NaN()}, false},
        {"setZNear", {std::string("inf")}, false},
        {"adjustZNear", {inf}, false},
        {"setZFar", {true}, false},
        {"adjustZFar", {-inf}, false},
        {"lookAt", {1.0f, 2.0f}, false},
        {"lookAt", {1.0f, 2.0f, std::numeric_limits<float>::quiet_NaN()}, false},
    };
    for (const Case& c : refused)
    {
        SCOPED_TRACE(c.function);
        EXPECT_FALSE(IsTrue(Call(*camera, c.function, c.arguments)));
    }
    EXPECT_EQ(camera->GetViewportWidth(), 640);
    EXPECT_EQ(camera->GetFOV(), 60.0f);
    EXPECT_EQ(camera->GetZNear(), 1.0f);
    EXPECT_EQ(camera->GetZFar(), 100000.0f);
    EXPECT_EQ(TakeErrors(), "");

    // A numeric string passes for the height and an int for zFar; the adjusters add to the current
    // value, so zNear becomes 1 + 0.5 = 1.5 and zFar 50 - 10 = 40.
    EXPECT_TRUE(IsTrue(Call(*camera, "setViewport", {1, 2, 3, std::string("4")})));
    EXPECT_TRUE(IsTrue(Call(*camera, "adjustZNear", {0.5f})));
    EXPECT_TRUE(IsTrue(Call(*camera, "setZFar", {50})));
    EXPECT_TRUE(IsTrue(Call(*camera, "adjustZFar", {-10.0f})));
    EXPECT_TRUE(IsTrue(Call(*camera, "setFOV", {200.0f})));
    int value = 0;
    float number = 0.0f;
    // Getters ignore surplus arguments, as the extra 7 and x show.
    EXPECT_TRUE(Call(*camera, "getViewportX", {7}).GetInt(value));
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(Call(*camera, "getViewportY", {}).GetInt(value));
    EXPECT_EQ(value, 2);
    EXPECT_TRUE(Call(*camera, "getViewportWidth", {}).GetInt(value));
    EXPECT_EQ(value, 3);
    EXPECT_TRUE(Call(*camera, "getViewportHeight", {}).GetInt(value));
    EXPECT_EQ(value, 4);
    EXPECT_TRUE(Call(*camera, "getZNear", {std::string("x")}).GetFloat(number));
    EXPECT_EQ(number, 1.5f);
    EXPECT_TRUE(Call(*camera, "getZFar", {}).GetFloat(number));
    EXPECT_EQ(number, 40.0f);
    // Clamped only by the hierarchy pass.
    EXPECT_TRUE(Call(*camera, "getFOV", {}).GetFloat(number));
    EXPECT_EQ(number, 200.0f);

    // The field of view has an adjuster in code but none for scripts.
    EXPECT_FALSE(camera->GetClass()->SupportsCommand("adjustFOV"));
    // Invoking the unregistered name directly has no effect, and the field of view stays at 200.
    camera->Invoke("adjustFOV", dazozoziz::ParameterList());
    EXPECT_EQ(camera->GetFOV(), 200.0f);
}

TEST_F(CameraTest, LookAtReplacesTheParentTransform)
{
    boost::shared_ptr<rizivu::Transform> rig =
        Install<rizivu::Transform>("rizivu/Transform", "/usr/scene/rig");
    rig->SetLocalPos(zoro::Vector3f(1.0f, 0.0f, 0.0f));
    boost::shared_ptr<rizivu::Camera> camera = MakeCamera("/usr/scene/rig/camera");
    ForgetLog();

    // lookAt rebuilds the parent's local transform from its position (1, 0, 0), the given point
    // and a +z up vector, exactly as LookAt does; the int 3 passes as a float.
    EXPECT_TRUE(IsTrue(Call(*camera, "lookAt", {1.0f, 2.0f, 3})));
    zoro::Matrix expected;
    expected.LookAt(zoro::Vector3f(1.0f, 0.0f, 0.0f), zoro::Vector3f(1.0f, 2.0f, 3.0f),
                    zoro::Vector3f(0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(Near(rig->GetLocalTransform(), expected, 0.0f));
    EXPECT_EQ(TakeErrors(), "");

    // No view direction: refused, nothing moves.
    const zoro::Matrix before = rig->GetLocalTransform();
    for (const zoro::Vector3f& direction : {zoro::Vector3f(0, 0, 0), zoro::Vector3f(0, 0, 5)})
    {
        EXPECT_FALSE(IsTrue(Call(*camera, "lookAt", {direction[0], direction[1], direction[2]})));
        // Both vectors are refused with a logged lookAt error, and the rig's transform stays
        // exactly as before.
        EXPECT_NE(TakeErrors().find("(Camera) ERROR: lookAt ("), std::string::npos);
        EXPECT_TRUE(Near(rig->GetLocalTransform(), before, 0.0f));
    }

    // Without a live parent the camera has nothing to move.
    camera->Unlink();
    // After unlinking, the call still succeeds, but the former parent's transform is left
    // unchanged and nothing is logged.
    EXPECT_TRUE(IsTrue(Call(*camera, "lookAt", {4.0f, 5.0f, 6.0f})));
    EXPECT_TRUE(Near(rig->GetLocalTransform(), before, 0.0f));
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(CameraTest, BindLooksAlongTheParentsYAxisAndDescribesItsFrustum)
{
    boost::shared_ptr<rizivu::Transform> rig =
        Install<rizivu::Transform>("rizivu/Transform", "/usr/scene/rig");
    rig->SetLocalPos(zoro::Vector3f(1.0f, 2.0f, 3.0f));
    boost::shared_ptr<rizivu::Camera> camera = MakeCamera("/usr/scene/rig/camera");
    camera->SetZFar(1.0f); // never part of the projection
    // The hierarchy pass sizes the view and places the camera at the rig's world position before
    // Bind builds the matrices.
    ActiveScene()->UpdateHierarchy();
    camera->Bind();

    // Ahead (+y) lies on the view's -z axis, up (+z) on its +y axis.
    const zoro::Vector3f ahead = camera->GetViewTransform() * zoro::Vector3f(1.0f, 7.0f, 3.0f);
    EXPECT_NEAR(ahead[0], 0.0f, 1e-6f);
    EXPECT_NEAR(ahead[1], 0.0f, 1e-6f);
    EXPECT_NEAR(ahead[2], -5.0f, 1e-6f);
    const zoro::Vector3f above = camera->GetViewTransform() * zoro::Vector3f(1.0f, 2.0f, 4.0f);
    EXPECT_NEAR(above[1], 1.0f, 1e-6f);
    EXPECT_NEAR(above[2], 0.0f, 1e-6f);

    zoro::Matrix projection;
    // The default 640 by 480 viewport, fov 60 and zNear 1 give half extents tan 30 = 0.57735 and
    // 0.75 of that, 0.433013.
    projection.CalcInfiniteFrustum(-0.577350f, 0.577350f, -0.433013f, 0.433013f, 1.0f);
    EXPECT_TRUE(Near(camera->GetProjectionTransform(), projection, 1e-5f));

    zoro::Frustum frustum;
    camera->DescribeFrustum(frustum);
    // The frustum base is the rig's world position, and the near plane y - 3 = 0 lies zNear 1
    // ahead of y 2.
    EXPECT_EQ(frustum.mBasePos[0], 1.0f);
    EXPECT_EQ(frustum.mBasePos[1], 2.0f);
    EXPECT_EQ(frustum.mBasePos[2], 3.0f);
    const zoro::Plane& nearPlane = frustum.mPlanes[zoro::Frustum::FP_NEAR];
    EXPECT_NEAR(nearPlane.normal[1], 1.0f, 1e-5f);
    EXPECT_NEAR(nearPlane.d, -3.0f, 1e-4f);

    // A point well ahead is inside every side plane; points beside, below or behind are not.
    struct Case
    {
        zoro::Vector3f point;
        zoro::Frustum::EFrustumPlane outside; // the one plane it lies behind; FP_FAR: none
    };
    // These points sit 10 ahead, where the half width is about 5.77 and the half height 4.33, so
    // an offset of 10 sideways, up or down leaves the view; (1, 2.5, 3) is only 0.5 ahead, behind
    // the near plane at y 3.
    const Case cases[] = {
        {zoro::Vector3f(1.0f, 12.0f, 3.0f), zoro::Frustum::FP_FAR},
        {zoro::Vector3f(1.0f, 2.5f, 3.0f), zoro::Frustum::FP_NEAR},
        {zoro::Vector3f(-9.0f, 12.0f, 3.0f), zoro::Frustum::FP_LEFT},
        {zoro::Vector3f(11.0f, 12.0f, 3.0f), zoro::Frustum::FP_RIGHT},
        {zoro::Vector3f(1.0f, 12.0f, -7.0f), zoro::Frustum::FP_BOTTOM},
        {zoro::Vector3f(1.0f, 12.0f, 13.0f), zoro::Frustum::FP_TOP},
    };
    // FP_FAR is not among the checked planes, so a case marked FP_FAR must have a non-negative
    // distance to all five.
    const zoro::Frustum::EFrustumPlane sides[] = {zoro::Frustum::FP_NEAR, zoro::Frustum::FP_LEFT,
                                                  zoro::Frustum::FP_RIGHT, zoro::Frustum::FP_BOTTOM,
                                                  zoro::Frustum::FP_TOP};
    for (const Case& c : cases)
    {
        for (zoro::Frustum::EFrustumPlane side : sides)
        {
            const zoro::Plane& plane = frustum.mPlanes[side];
            // A negative distance means behind the plane; (1, 2.5, 3) gives 2.5 - 3 = -0.5 for the
            // near plane, and each point may be behind only its own plane.
            const float distance = plane.normal.Dot(c.point) + plane.d;
            EXPECT_EQ(distance < 0.0f, side == c.outside)
                << "point (" << c.point[0] << ", " << c.point[1] << ", " << c.point[2] << ") plane "
                << side;
        }
    }
}

} // namespace

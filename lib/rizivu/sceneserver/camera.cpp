/*
 * Keeps a perspective camera in step with the scene and the script. Linking reads the viewport
 * size from the script server. Each hierarchy pass clamps the field of view and derives the half
 * extents of the view at the near distance; Bind turns the current world placement and those
 * extents into a view matrix and an infinite projection matrix, and DescribeFrustum reads six
 * planes back out of their product. The calls depend on this order: Bind uses the extents of the
 * last hierarchy pass, and DescribeFrustum uses the matrices of the last Bind.
 */
#include <rizivu/sceneserver/camera.h>

#include <dazozoziz/logserver.h>
#include <dazozoziz/parameterlist.h>
#include <dazozoziz/scriptserver.h>
#include <rizivu/sceneserver/scriptarguments.h>

#include <cmath>
#include <ostream>

namespace rizivu
{

namespace
{

// Degrees to radians, applied in double before the result is narrowed to float.
constexpr double gDegToRad = 0.017453292519943295;

// The limits of the field of view (degrees) with the tangents of their halves.
constexpr float gMinFOV = 10.0f;
constexpr float gMinHalfTan = 0.08748866f;
constexpr float gMaxFOV = 170.0f;
constexpr float gMaxHalfTan = 11.430045f;

// A quarter turn about x in float: cos(pi/2) of the float pi/2 is not 0.
constexpr float gQuarterCos = -4.371139e-08f;
constexpr float gQuarterSin = 1.0f;

// Builds the rotation directly from the two constants above, so the matrix holds exactly those
// values.
zoro::Matrix QuarterTurnAboutX()
{
    zoro::Matrix rotation;
    rotation.Identity();
    rotation(1, 1) = gQuarterCos;
    rotation(1, 2) = -gQuarterSin;
    rotation(2, 1) = gQuarterSin;
    rotation(2, 2) = gQuarterCos;
    return rotation;
}

// Row r of m as a plane (normal from the first three columns, d from the fourth), scaled by sign
// and added to row 3: the clip-space test w + sign * c >= 0 of one side.
zoro::Plane ClipPlane(const zoro::Matrix& m, int row, float sign)
{
    zoro::Plane plane;
    plane.normal = zoro::Vector3f(m(3, 0) + sign * m(row, 0), m(3, 1) + sign * m(row, 1),
                                  m(3, 2) + sign * m(row, 2));
    plane.d = m(3, 3) + sign * m(row, 3);
    // Scaling the normal and d by the same factor leaves the plane in place and makes d a signed
    // distance.
    plane.Normalize();
    return plane;
}

} // namespace

Camera::Camera()
    : mFOV(60.0f), mZNear(1.0f), mZFar(100000.0f), mX(0), mY(0), mWidth(640), mHeight(480),
      mHalfWorldWidth(0.0f), mHalfWorldHeight(0.0f)
{
    SetName("camera");
    mViewTransform.Identity();
    mProjectionTransform.Identity();
}

Camera::~Camera() = default;

void Camera::OnLink()
{
    // The base class links first; a failed read is only logged, and linking goes on.
    BaseNode::OnLink();
    const boost::shared_ptr<dazozoziz::ScriptServer>& script = GetScript();
    // The height is only taken together with a width.
    if (!script->GetVariable("Viewport.XRes", mWidth) ||
        !script->GetVariable("Viewport.YRes", mHeight))
    {
        GetLog()->Error() << "(Camera) unable to read setup from ScriptServer" << std::endl;
    }
}

void Camera::UpdateHierarchyInternal()
{
    float halfTan = 0.0f;
    // The clamp writes the limit back into mFOV, so GetFOV reports the clamped value after the
    // pass; the limit branches take the stored tangents instead of calling tan.
    if (mFOV < gMinFOV)
    {
        mFOV = gMinFOV;
        halfTan = gMinHalfTan;
    }
    else if (mFOV > gMaxFOV)
    {
        mFOV = gMaxFOV;
        halfTan = gMaxHalfTan;
    }
    else
    {
        // The half angle is converted in double, and the tangent is narrowed to float.
        halfTan = static_cast<float>(std::tan(static_cast<double>(mFOV / 2.0f) * gDegToRad));
    }
    // With the default 60 degrees, tan(30 degrees) is about 0.5774, so with zNear 1 the half width
    // is 0.5774 m; at 640 by 480 the half height is 0.75 times that, about 0.4330 m.
    mHalfWorldWidth = mZNear * halfTan;
    // A zero width gives an infinite or undefined height; nothing reads it but Bind.
    mHalfWorldHeight = (static_cast<float>(mHeight) / static_cast<float>(mWidth)) * mHalfWorldWidth;
}

void Camera::SetViewport(int x, int y, int width, int height)
{
    mX = x;
    mY = y;
    mWidth = width;
    mHeight = height;
}

bool Camera::LookAt(const zoro::Vector3f& toPoint)
{
    // Only the position of the current world placement is kept; the orientation is built afresh.
    const zoro::Vector3f eye = GetWorldTransform().Pos();
    zoro::Matrix transform;
    transform.LookAt(eye, toPoint, zoro::Vector3f(0.0f, 0.0f, 1.0f));
    // A degenerate pair leaves non-finite entries, so the check runs before anything moves.
    if (!AllFinite(transform))
    {
        GetLog()->Error() << "(Camera) ERROR: lookAt (" << toPoint[0] << ", " << toPoint[1] << ", "
                          << toPoint[2] << ") from (" << eye[0] << ", " << eye[1] << ", " << eye[2]
                          << ") gives no view direction at '" << GetFullPath() << "'" << std::endl;
        return false;
    }
    // This moves the parent, not the camera node itself.
    SetWorldTransform(transform);
    return true;
}

void Camera::Bind()
{
    // The quarter turn is combined with the world placement before inversion, so it shapes the
    // view but not the stored placement.
    zoro::Matrix placement = GetWorldTransform() * QuarterTurnAboutX();
    placement.InvertRotationMatrix();
    mViewTransform = placement;
    // The extents are symmetric about the view axis and come from the last hierarchy pass; before
    // any pass they are still zero from the constructor.
    mProjectionTransform.CalcInfiniteFrustum(-mHalfWorldWidth, mHalfWorldWidth, -mHalfWorldHeight,
                                             mHalfWorldHeight, mZNear);
}

void Camera::DescribeFrustum(zoro::Frustum& frustum) const
{
    // The rows of the product give the clip-space tests: left w + x, right w - x, bottom w + y,
    // top w - y, near w + z and far w - z, each kept where it is at least zero.
    const zoro::Matrix clip = mProjectionTransform * mViewTransform;
    // The base position comes from the current world transform, which can differ from the
    // placement the last Bind used.
    frustum.mBasePos = GetWorldTransform().Pos();
    frustum.mPlanes[zoro::Frustum::FP_NEAR] = ClipPlane(clip, 2, 1.0f);
    frustum.mPlanes[zoro::Frustum::FP_LEFT] = ClipPlane(clip, 0, 1.0f);
    frustum.mPlanes[zoro::Frustum::FP_RIGHT] = ClipPlane(clip, 0, -1.0f);
    frustum.mPlanes[zoro::Frustum::FP_FAR] = ClipPlane(clip, 2, -1.0f);
    frustum.mPlanes[zoro::Frustum::FP_BOTTOM] = ClipPlane(clip, 1, 1.0f);
    frustum.mPlanes[zoro::Frustum::FP_TOP] = ClipPlane(clip, 1, -1.0f);
}

namespace
{

// The float setters share one prologue: exactly one finite float.
bool ReadOneFloat(const dazozoziz::ParameterList& in, float& value)
{
    // NaN and infinity are refused, so script input cannot make a camera value non-finite; any
    // finite value passes.
    return in.GetSize() == 1 && ReadArguments(in, value) && AllFinite(value);
}

dazozoziz::GCValue setViewport(Camera* self, const dazozoziz::ParameterList& in)
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // Four integers with no range check; the viewport is stored as given.
    if (in.GetSize() != 4 || !ReadArguments(in, x, y, width, height))
    {
        return false;
    }
    self->SetViewport(x, y, width, height);
    return true;
}

dazozoziz::GCValue getViewportX(Camera* self, const dazozoziz::ParameterList& /*in*/)
{
    return self->GetViewportX();
}

dazozoziz::GCValue getViewportY(Camera* self, const dazozoziz::ParameterList& /*in*/)
{
    return self->GetViewportY();
}

dazozoziz::GCValue getViewportWidth(Camera* self, const dazozoziz::ParameterList& /*in*/)
{
    return self->GetViewportWidth();
}

dazozoziz::GCValue getViewportHeight(Camera* self, const dazozoziz::ParameterList& /*in*/)
{
    return self->GetViewportHeight();
}

// One finite float handed to a setter of the camera.
template <void (Camera::*Setter)(float)>
dazozoziz::GCValue SetFloat(Camera* self, const dazozoziz::ParameterList& in)
{
    float value = 0.0f;
    if (!ReadOneFloat(in, value))
    {
        return false;
    }
    (self->*Setter)(value);
    return true;
}

// Each instantiation binds one getter and returns its float through GCValue.
template <float (Camera::*Getter)() const>
dazozoziz::GCValue GetFloat(Camera* self, const dazozoziz::ParameterList& /*in*/)
{
    return (self->*Getter)();
}

dazozoziz::GCValue lookAt(Camera* self, const dazozoziz::ParameterList& in)
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    // All three coordinates must be finite before LookAt runs.
    if (in.GetSize() != 3 || !ReadArguments(in, x, y, z) || !AllFinite(x, y, z))
    {
        return false;
    }
    // The script sees LookAt's own result: false for a refused direction.
    return self->LookAt(zoro::Vector3f(x, y, z));
}

} // namespace

void Class_Camera::DefineClass()
{
    DefineBaseClass("rizivu/BaseNode");
    DefineFunction<&setViewport>("setViewport");
    DefineFunction<&getViewportX>("getViewportX");
    DefineFunction<&getViewportY>("getViewportY");
    DefineFunction<&getViewportWidth>("getViewportWidth");
    DefineFunction<&getViewportHeight>("getViewportHeight");
    // setFOV stores any finite value; the next hierarchy pass clamps it to 10 to 170 degrees.
    DefineFunction<&SetFloat<&Camera::SetFOV>>("setFOV");
    DefineFunction<&GetFloat<&Camera::GetFOV>>("getFOV");
    DefineFunction<&SetFloat<&Camera::SetZNear>>("setZNear");
    // The adjust functions add the argument to the current value instead of replacing it.
    DefineFunction<&SetFloat<&Camera::AdjustZNear>>("adjustZNear");
    DefineFunction<&GetFloat<&Camera::GetZNear>>("getZNear");
    DefineFunction<&SetFloat<&Camera::SetZFar>>("setZFar");
    DefineFunction<&SetFloat<&Camera::AdjustZFar>>("adjustZFar");
    DefineFunction<&GetFloat<&Camera::GetZFar>>("getZFar");
    DefineFunction<&lookAt>("lookAt");
}

} // namespace rizivu

#pragma once
// rizivu::Camera: a perspective view placed where its parent is in the scene. The hierarchy pass
// clamps the field of view and derives the view's half extent at the near distance; Bind turns
// the placement into view and projection matrices, looking along the parent's +y axis with +z up.
#include <dazozoziz/classobject.h>
#include <rizivu/sceneserver/basenode.h>
#include <zoro/frustum.h>
#include <zoro/matrix.h>
#include <zoro/vector3.h>

namespace rizivu
{

class Camera : public BaseNode
{
public:
    Camera();
    ~Camera() override;

    // Takes the viewport size from the script variables "Viewport.XRes" and "Viewport.YRes".
    void OnLink() override;
    void UpdateHierarchyInternal() override;

    void SetViewport(int x, int y, int width, int height);
    int GetViewportX() const { return mX; }
    int GetViewportY() const { return mY; }
    int GetViewportWidth() const { return mWidth; }
    int GetViewportHeight() const { return mHeight; }

    // No checks here: the next hierarchy pass clamps the field of view.
    void SetFOV(float fov) { mFOV = fov; }
    void AdjustFOV(float fov) { mFOV += fov; }
    float GetFOV() const { return mFOV; }
    void SetZNear(float zNear) { mZNear = zNear; }
    void AdjustZNear(float zNear) { mZNear += zNear; }
    float GetZNear() const { return mZNear; }
    void SetZFar(float zFar) { mZFar = zFar; }
    void AdjustZFar(float zFar) { mZFar += zFar; }
    float GetZFar() const { return mZFar; }

    float GetHalfWorldWidth() const { return mHalfWorldWidth; }
    float GetHalfWorldHeight() const { return mHalfWorldHeight; }
    const zoro::Matrix& GetViewTransform() const { return mViewTransform; }
    const zoro::Matrix& GetProjectionTransform() const { return mProjectionTransform; }

    // Re-places the parent by zoro::Matrix::LookAt from the camera's world position with
    // toPoint as the direction and +z up. A pair that gives no view direction (toPoint zero or
    // along the up axis) is refused with a log line: false, nothing moves.
    bool LookAt(const zoro::Vector3f& toPoint);

    void Bind();
    void DescribeFrustum(zoro::Frustum& frustum) const;

private:
    float mFOV;   // degrees, horizontal
    float mZNear; // m
    float mZFar;  // m; not part of the projection, which has no far plane
    int mX;       // viewport origin, pixels
    int mY;
    int mWidth; // viewport size, pixels
    int mHeight;
    float mHalfWorldWidth;  // m, at the near distance
    float mHalfWorldHeight; // m, at the near distance
    zoro::Matrix mViewTransform;
    zoro::Matrix mProjectionTransform;
};

DECLARE_CLASS(Camera);

} // namespace rizivu

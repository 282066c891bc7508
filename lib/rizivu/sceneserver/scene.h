#pragma once
// rizivu::Scene: the root of a scene graph. Its world transform is always the identity, which
// ends the world-transform chain of every node below it, and it counts its modifications so that
// monitors notice structural changes.
#include <dazozoziz/classobject.h>
#include <rizivu/sceneserver/basenode.h>
#include <zoro/matrix.h>

namespace rizivu
{

class Scene : public BaseNode
{
public:
    Scene();
    ~Scene() override;

    const zoro::Matrix& GetWorldTransform() const override { return mIdentityMatrix; }
    void SetWorldTransform(const zoro::Matrix& transform) override;

    // true also counts one modification.
    void SetModified(bool flag);
    bool GetModified() const { return mModified; }
    int GetModifiedNum() const { return mModifiedNum; }

private:
    bool mModified;
    int mModifiedNum;
};

DECLARE_CLASS(Scene);

} // namespace rizivu

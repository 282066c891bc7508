#pragma once
// rizivu::BaseNode: every node of a scene graph. It takes its world placement from its parent,
// keeps a local and a world bounding box and runs three recursive passes per physics step, whose
// hooks the physics nodes, sensors and the camera override:
//   PrePhysicsUpdate   children first, then the node's hook and ComputeBoundingBox
//   PostPhysicsUpdate  children first, then the node's hook (bodies write their pose back here)
//   UpdateHierarchy    the node's hook first, then the children; world boxes grow bottom-up
// A child that is not a BaseNode hides its whole subtree from all three passes.
#include <dazozoziz/classobject.h>
#include <dazozoziz/node.h>
#include <zoro/aabb3.h>
#include <zoro/matrix.h>
#include <zoro/vector3.h>

#include <boost/shared_ptr.hpp>

#include <string>

namespace dazozoziz
{
class ParameterList;
}

namespace rizivu
{

class Scene;

class BaseNode : public dazozoziz::Node
{
public:
    BaseNode();
    ~BaseNode() override;

    virtual const zoro::Matrix& GetLocalTransform() const;
    // The parent's world transform; the identity without a scene-graph parent.
    virtual const zoro::Matrix& GetWorldTransform() const;
    virtual void SetLocalTransform(const zoro::Matrix& transform);
    // Moves the parent; ignored without a scene-graph parent.
    virtual void SetWorldTransform(const zoro::Matrix& transform);
    virtual void ComputeBoundingBox();

    const zoro::AABB3& GetWorldBoundingBox() const { return mWorldBoundingBox; }

    void PrePhysicsUpdate(float deltaTime);
    void PostPhysicsUpdate();
    void UpdateHierarchy();

    virtual void PrePhysicsUpdateInternal(float deltaTime);
    virtual void PostPhysicsUpdateInternal();
    virtual void UpdateHierarchyInternal();

    // This node when it is a scene, else its nearest scene ancestor; empty when there is none.
    boost::shared_ptr<Scene> GetScene();

    void EnableDebugMode() { mDebugMode = true; }
    void DisableDebugMode() { mDebugMode = false; }

    // Reads the file into the tree below this node through the scene server.
    bool ImportScene(const std::string& fileName,
                     boost::shared_ptr<dazozoziz::ParameterList> parameter);

    // A world point in this node's frame; assumes an orthonormal rotation.
    zoro::Vector3f GetLocalPos(const zoro::Vector3f& worldPos) const;

protected:
    // The live parent when it is a scene-graph node. A parent of another kind (a control aspect
    // below the game control server, a transform created below a plain node) counts as none.
    boost::shared_ptr<BaseNode> GetSceneParent() const;

    static const zoro::Matrix mIdentityMatrix;

    bool mDebugMode;
    zoro::AABB3 mLocalBoundingBox; // own extent, local frame
    zoro::AABB3 mWorldBoundingBox; // node and scene-graph descendants, world frame

private:
    dazozoziz::Leaf::TLeafList ListSceneChildren();
};

DECLARE_CLASS(BaseNode);

} // namespace rizivu

/*
 * Base of the scene graph. A plain node has no transform of its own, so it reads its world
 * transform from, and forwards writes to, the nearest BaseNode parent, with identity at the root.
 * PrePhysicsUpdate and PostPhysicsUpdate recurse into the children before the node's own hook.
 * UpdateHierarchy runs its own hook first, then widens the world bounding box by each child's box.
 * Each pass works on a snapshot of the children. Scene lookup goes through the Scene ancestor, and
 * scene import goes through the scene server.
 */
#include <rizivu/sceneserver/basenode.h>

#include <dazozoziz/core.h>
#include <dazozoziz/logserver.h>
#include <dazozoziz/parameterlist.h>
#include <rizivu/sceneserver/scene.h>
#include <rizivu/sceneserver/sceneserver.h>

#include <boost/pointer_cast.hpp>

#include <ostream>

namespace rizivu
{

namespace
{

// Built once during static initialization, so the getters can return a reference to a matrix that
// lives as long as the program.
zoro::Matrix MakeIdentity()
{
    zoro::Matrix identity;
    identity.Identity();
    return identity;
}

} // namespace

const zoro::Matrix BaseNode::mIdentityMatrix = MakeIdentity();

BaseNode::BaseNode() : dazozoziz::Node("<Unnamed>"), mDebugMode(false)
{
    mLocalBoundingBox = zoro::AABB3(zoro::Vector3f(0, 0, 0), zoro::Vector3f(0, 0, 0));
    // mWorldBoundingBox starts inverted; the first hierarchy pass replaces it.
}

BaseNode::~BaseNode() = default;

boost::shared_ptr<BaseNode> BaseNode::GetSceneParent() const
{
    return boost::dynamic_pointer_cast<BaseNode>(GetParent().lock());
}

const zoro::Matrix& BaseNode::GetLocalTransform() const
{
    return mIdentityMatrix;
}

const zoro::Matrix& BaseNode::GetWorldTransform() const
{
    boost::shared_ptr<BaseNode> parent = GetSceneParent();
    // Walks up the BaseNode parents; a node whose parent is not a BaseNode gets the identity
    // reference.
    return parent ? parent->GetWorldTransform() : mIdentityMatrix;
}

void BaseNode::SetLocalTransform(const zoro::Matrix& /*transform*/) {}

void BaseNode::SetWorldTransform(const zoro::Matrix& transform)
{
    boost::shared_ptr<BaseNode> parent = GetSceneParent();
    // Without a BaseNode parent, the new transform is dropped.
    if (parent)
    {
        parent->SetWorldTransform(transform);
    }
}

void BaseNode::ComputeBoundingBox() {}

void BaseNode::PrePhysicsUpdateInternal(float /*deltaTime*/) {}

void BaseNode::PostPhysicsUpdateInternal() {}

void BaseNode::UpdateHierarchyInternal() {}

dazozoziz::Leaf::TLeafList BaseNode::ListSceneChildren()
{
    // A snapshot of shared references: hooks that relink nodes do not disturb the pass.
    TLeafList children;
    ListChildrenSupportingClass<BaseNode>(children, false, false);
    return children;
}

void BaseNode::PrePhysicsUpdate(float deltaTime)
{
    for (const boost::shared_ptr<dazozoziz::Leaf>& child : ListSceneChildren())
    {
        boost::static_pointer_cast<BaseNode>(child)->PrePhysicsUpdate(deltaTime);
    }
    // The children run first, so this node's hook and its bounding box see the children already
    // updated.
    PrePhysicsUpdateInternal(deltaTime);
    ComputeBoundingBox();
}

void BaseNode::PostPhysicsUpdate()
{
    for (const boost::shared_ptr<dazozoziz::Leaf>& child : ListSceneChildren())
    {
        boost::static_pointer_cast<BaseNode>(child)->PostPhysicsUpdate();
    }
    PostPhysicsUpdateInternal();
}

void BaseNode::UpdateHierarchy()
{
    UpdateHierarchyInternal();
    // The box is rebuilt from the local box on every pass before the children widen it.
    mWorldBoundingBox = mLocalBoundingBox;
    mWorldBoundingBox.TransformBy(GetWorldTransform());
    for (const boost::shared_ptr<dazozoziz::Leaf>& child : ListSceneChildren())
    {
        boost::shared_ptr<BaseNode> node = boost::static_pointer_cast<BaseNode>(child);
        node->UpdateHierarchy();
        // Both corners of each child's world box are added, so the result contains every child's
        // box.
        mWorldBoundingBox.Encapsulate(node->GetWorldBoundingBox().minVec);
        mWorldBoundingBox.Encapsulate(node->GetWorldBoundingBox().maxVec);
    }
}

boost::shared_ptr<Scene> BaseNode::GetScene()
{
    boost::shared_ptr<Scene> self = boost::dynamic_pointer_cast<Scene>(GetSelf().lock());
    if (self)
    {
        return self;
    }
    // Empty when neither this node nor any ancestor is a Scene.
    return FindParentSupportingClass<Scene>().lock();
}

bool BaseNode::ImportScene(const std::string& fileName,
                           boost::shared_ptr<dazozoziz::ParameterList> parameter)
{
    boost::shared_ptr<SceneServer> sceneServer =
        boost::dynamic_pointer_cast<SceneServer>(GetCore()->Get("/sys/server/scene"));
    if (!sceneServer)
    {
        GetLog()->Priority(dazozoziz::LogServer::eError)
            << "(BaseNode) ERROR: SceneServer not found" << std::endl;
        return false;
    }
    return sceneServer->ImportScene(
        fileName, boost::static_pointer_cast<BaseNode>(GetSelf().lock()), parameter);
}

zoro::Vector3f BaseNode::GetLocalPos(const zoro::Vector3f& worldPos) const
{
    // Inverts a rigid transform. Each coordinate is the dot product of a rotation axis with
    // (worldPos - t), which is correct only while the axes are orthonormal. Example: identity
    // axes, t = (1, 2, 3) and worldPos (4, 2, 3) give (3, 0, 0).
    const zoro::Matrix& world = GetWorldTransform();
    const zoro::Vector3f& t = world.Pos();
    const zoro::Vector3f c0(&world.m[0]);
    const zoro::Vector3f c1(&world.m[4]);
    const zoro::Vector3f c2(&world.m[8]);
    return zoro::Vector3f(c0.Dot(worldPos) - c0.Dot(t), c1.Dot(worldPos) - c1.Dot(t),
                          c2.Dot(worldPos) - c2.Dot(t));
}

namespace
{

// File name first; the rest of the list becomes the file's parameters.
dazozoziz::GCValue importScene(BaseNode* self, const dazozoziz::ParameterList& in)
{
    std::string fileName;
    dazozoziz::ParameterList::TVector::const_iterator iter = in.begin();
    if (!in.AdvanceValue(iter, fileName))
    {
        // An empty list, or a first value that does not read as a string, refuses the call.
        return false;
    }
    boost::shared_ptr<dazozoziz::ParameterList> parameter(new dazozoziz::ParameterList(in));
    // The copy drops the file name, so the file receives only the remaining values.
    parameter->Pop_Front();
    return self->ImportScene(fileName, parameter);
}

} // namespace

void Class_BaseNode::DefineClass()
{
    DefineBaseClass("dazozoziz/Node");
    DefineFunction<&importScene>("importScene");
}

} // namespace rizivu

/*
 * Keeps a handler's three references current. Linking refreshes them, while unlinking and each
 * refresh clear them first, so a failed lookup leaves the member empty instead of stale. The world
 * and space come from the scene by class name, and the collider comes from the parent.
 */
#include <rizivu/physicsserver/collisionhandler.h>

#include <dazozoziz/logserver.h>
#include <rizivu/physicsserver/collider.h>
#include <rizivu/physicsserver/space.h>
#include <rizivu/physicsserver/world.h>
#include <rizivu/sceneserver/scene.h>

#include <boost/pointer_cast.hpp>

#include <ostream>

namespace rizivu
{

CollisionHandler::CollisionHandler() = default;

CollisionHandler::~CollisionHandler() = default;

void CollisionHandler::OnLink()
{
    BaseNode::OnLink();
    UpdateCached();
}

void CollisionHandler::OnUnlink()
{
    BaseNode::OnUnlink();
    ResetCache();
}

void CollisionHandler::ResetCache()
{
    mCollider.reset();
    mWorld.reset();
    mSpace.reset();
}

void CollisionHandler::UpdateCached()
{
    boost::shared_ptr<Scene> scene = GetScene();
    // Cleared before the scene check so that a handler outside any scene ends with all three
    // references empty.
    ResetCache();
    if (!scene)
    {
        return;
    }
    mWorld = boost::dynamic_pointer_cast<World>(scene->GetChildOfClass("World", false));
    if (!mWorld)
    {
        // Missing nodes are logged at debug level only; CreateContactJoint checks every reference
        // again before using it.
        GetLog()->Priority(dazozoziz::LogServer::eDebug)
            << "(CollisionHandler) found no World node" << std::endl;
    }
    mSpace = boost::dynamic_pointer_cast<Space>(scene->GetChildOfClass("Space", false));
    if (!mSpace)
    {
        GetLog()->Priority(dazozoziz::LogServer::eDebug)
            << "(CollisionHandler) found no Space node" << std::endl;
    }
    mCollider = boost::dynamic_pointer_cast<Collider>(GetParent().lock());
    if (!mCollider)
    {
        GetLog()->Priority(dazozoziz::LogServer::eDebug)
            << "(CollisionHandler) found no parent Collider node" << std::endl;
    }
}

void Class_CollisionHandler::DefineClass()
{
    DefineBaseClass("rizivu/BaseNode");
}

} // namespace rizivu

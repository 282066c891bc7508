/*
 * Helpers for game-rule components. One fetches the active scene through the scene server at
 * "/sys/server/scene". The other registers a cached path to a sibling aspect below
 * "/sys/server/gamecontrol/". Both log an error and still return when the target is missing, so
 * callers must check what they get.
 */
#include <rizivu/controlaspect/controlaspect.h>

#include <dazozoziz/logserver.h>
#include <rizivu/sceneserver/scene.h>
#include <rizivu/sceneserver/sceneserver.h>

#include <ostream>

namespace rizivu
{

ControlAspect::ControlAspect() = default;

ControlAspect::~ControlAspect() = default;

boost::shared_ptr<Scene> ControlAspect::GetActiveScene()
{
    boost::shared_ptr<SceneServer> sceneServer =
        boost::dynamic_pointer_cast<SceneServer>(GetCore()->Get("/sys/server/scene"));
    if (!sceneServer)
    {
        GetLog()->Error() << "(ControlAspect) cannot get SceneServer" << std::endl;
        return boost::shared_ptr<Scene>();
    }
    boost::shared_ptr<Scene> scene = sceneServer->GetActiveScene();
    if (!scene)
    {
        GetLog()->Error() << "(ControlAspect) SceneServer reported no active scene" << std::endl;
    }
    return scene;
}

void ControlAspect::GetControlAspect(dazozoziz::Core::CachedLeafPath& aspect,
                                     const std::string& name)
{
    // For example, name "X" registers the path "/sys/server/gamecontrol/X".
    RegisterCachedPath(aspect, "/sys/server/gamecontrol/" + name);
    // Checked right after registering, so the error shows up at set-up and not at first use.
    if (aspect.expired())
    {
        GetLog()->Error() << "(ControlAspect) found no " << name << std::endl;
    }
}

void Class_ControlAspect::DefineClass()
{
    DefineBaseClass("rizivu/BaseNode");
}

} // namespace rizivu

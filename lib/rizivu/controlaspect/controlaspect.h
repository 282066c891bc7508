#pragma once
// rizivu::ControlAspect: the base of the game-rule components. They are children of the game
// control server, named by their class path, which updates them once per simulation step; they
// find each other below "/sys/server/gamecontrol/".
#include <dazozoziz/classobject.h>
#include <dazozoziz/core.h>
#include <rizivu/sceneserver/basenode.h>

#include <boost/shared_ptr.hpp>

#include <string>

namespace rizivu
{

class Scene;

class ControlAspect : public BaseNode
{
public:
    ControlAspect();
    ~ControlAspect() override;

    virtual void Update(float deltaTime) = 0;

    // Empty, with an error line, when there is no scene server or no active scene.
    boost::shared_ptr<Scene> GetActiveScene();
    // Registers aspect with the sibling aspect called name, so that it follows the tree.
    void GetControlAspect(dazozoziz::Core::CachedLeafPath& aspect, const std::string& name);
};

DECLARE_ABSTRACTCLASS(ControlAspect);

} // namespace rizivu

#pragma once
// rizivu::SceneServer: holds the active scene (by path) and steps it once per physics step:
// pre-physics pass, collision in the scene's space, integration of its world, post-physics pass,
// hierarchy pass. It also imports scene files through its SceneImporter children and prunes
// transforms without content from what they built.
//
// The space and world are the first direct children of the active scene whose class is named
// "Space" and "World". Once found they are held (and kept alive) until the active scene changes,
// vanishes or the server is unlinked; while missing they are looked for again at every pass.
#include <dazozoziz/classobject.h>
#include <dazozoziz/leaf.h>
#include <dazozoziz/node.h>
#include <dazozoziz/parameterlist.h>
#include <rizivu/sceneserver/scene.h>

#include <boost/shared_ptr.hpp>

#include <string>

namespace rizivu
{

class BaseNode;
class Space;
class Transform;
class World;

class SceneServer : public dazozoziz::Node
{
public:
    SceneServer();
    ~SceneServer() override;

    // Creates a scene at location and makes it the active one; true when a scene was created.
    bool CreateScene(const std::string& location);
    // true when a scene is there now; the location stays registered either way, so a scene
    // created there later becomes active.
    bool SetActiveScene(const std::string& location);
    boost::shared_ptr<Scene> GetActiveScene();

    // One whole physics step; a step of exactly 0 does nothing.
    void Update(float deltaTime);
    // The same step split for callers that run several physics steps per cycle.
    void PrePhysicsUpdate(float deltaTime);
    void PhysicsUpdate(float deltaTime);
    void PostPhysicsUpdate();

    bool ImportScene(const std::string& fileName, boost::shared_ptr<BaseNode> root,
                     boost::shared_ptr<dazozoziz::ParameterList> parameter);
    bool InitSceneImporter(const std::string& importerName);

    // Counts every pre-physics pass of every scene server of the process.
    static int GetTransformMark() { return mTransformMark; }

    void UpdateCache();
    void ResetCache();

    void OnUnlink() override;

    // Import pruning: removes transforms without content below node and dissolves transforms
    // whose children are all transforms into their parents.
    void RemoveTransformPaths(boost::shared_ptr<dazozoziz::Leaf> node);
    void ReparentTransformChildren(boost::shared_ptr<Transform> transform);

private:
    // The common start of a step: the active scene once the cache is fresh and the transform
    // mark counted; empty when the step does nothing.
    boost::shared_ptr<Scene> BeginStep(float deltaTime);
    void LogImported(const std::string& locatedName, const std::string& importerName,
                     const boost::shared_ptr<BaseNode>& root);

    dazozoziz::Leaf::CachedPath<Scene> mActiveScene;
    boost::shared_ptr<Space> mActiveSpace;
    boost::shared_ptr<World> mActiveWorld;

    static int mTransformMark;
};

DECLARE_CLASS(SceneServer);

} // namespace rizivu

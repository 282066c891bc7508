#pragma once
// Test-only scene nodes: a BaseNode that records every hook call, and a scene importer that
// builds a configured tree and answers a configured result. Both have class objects, so tests
// create them by class path as scripts and scene files do.
#include <dazozoziz/classobject.h>
#include <dazozoziz/parameterlist.h>
#include <rizivu/sceneserver/basenode.h>
#include <rizivu/sceneserver/sceneimporter.h>

#include <boost/shared_ptr.hpp>

#include <functional>
#include <string>
#include <vector>

namespace scenetest
{

// Hook calls in order, as "<kind>:<node name>", kind one of pre, post, hierarchy.
std::vector<std::string>& HookCalls();

class RecordingNode : public rizivu::BaseNode
{
public:
    void PrePhysicsUpdateInternal(float deltaTime) override;
    void PostPhysicsUpdateInternal() override;
    void UpdateHierarchyInternal() override;

    // Runs inside the pre-physics hook, when set.
    std::function<void()> mOnPrePhysics;
    float mLastDeltaTime = 0;
};

DECLARE_CLASS(RecordingNode);

class TestImporter : public rizivu::SceneImporter
{
public:
    struct Call
    {
        std::string importer;
        std::string fileName;
        boost::shared_ptr<rizivu::BaseNode> root;
        bool hadDict;
        int parameterCount;
    };
    // Every ImportScene of every test importer, in order.
    static std::vector<Call>& Calls();

    bool ImportScene(const std::string& fileName, boost::shared_ptr<rizivu::BaseNode> root,
                     boost::shared_ptr<dazozoziz::ParameterList> parameter) override;
    bool ParseScene(const std::string& scene, boost::shared_ptr<rizivu::BaseNode> root,
                    boost::shared_ptr<dazozoziz::ParameterList> parameter) override;

    bool mResult = true;
    // Builds below the root; it may record nodes through the importer's dictionary.
    std::function<void(TestImporter&, const boost::shared_ptr<rizivu::BaseNode>&)> mBuild;

    rizivu::SceneDict* GetSceneDict() { return mSceneDict; }
};

DECLARE_CLASS(TestImporter);

} // namespace scenetest

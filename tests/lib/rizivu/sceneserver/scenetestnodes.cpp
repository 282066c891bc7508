/*
 * Implements the test nodes declared in the header: RecordingNode appends each of its physics and
 * hierarchy hooks to a shared log, and TestImporter records every import request, then builds and
 * answers as configured. Both logs are function-local statics that live on from test to test, so
 * each fixture must clear the one it reads.
 */
#include "scenetestnodes.h"

namespace scenetest
{

std::vector<std::string>& HookCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

void RecordingNode::PrePhysicsUpdateInternal(float deltaTime)
{
    // The delta is stored before the callback runs, so tests can check exactly what the server
    // passed, NaN included.
    mLastDeltaTime = deltaTime;
    HookCalls().push_back("pre:" + GetName());
    if (mOnPrePhysics)
    {
        mOnPrePhysics();
    }
}

void RecordingNode::PostPhysicsUpdateInternal()
{
    HookCalls().push_back("post:" + GetName());
}

void RecordingNode::UpdateHierarchyInternal()
{
    HookCalls().push_back("hierarchy:" + GetName());
}

void Class_RecordingNode::DefineClass()
{
    DefineBaseClass("rizivu/BaseNode");
}

std::vector<TestImporter::Call>& TestImporter::Calls()
{
    static std::vector<Call> calls;
    return calls;
}

bool TestImporter::ImportScene(const std::string& fileName,
                               boost::shared_ptr<rizivu::BaseNode> root,
                               boost::shared_ptr<dazozoziz::ParameterList> parameter)
{
    Calls().push_back(Call{GetName(), fileName, root, mSceneDict != nullptr,
                           parameter ? parameter->GetSize() : -1});
    if (mBuild)
    {
        // The build runs after the call is recorded, and what it does never changes the answer.
        mBuild(*this, root);
    }
    return mResult;
}

bool TestImporter::ParseScene(const std::string& /*scene*/,
                              boost::shared_ptr<rizivu::BaseNode> /*root*/,
                              boost::shared_ptr<dazozoziz::ParameterList> /*parameter*/)
{
    // Parsing builds nothing; it only answers mResult.
    return mResult;
}

void Class_TestImporter::DefineClass()
{
    DefineBaseClass("rizivu/SceneImporter");
}

} // namespace scenetest

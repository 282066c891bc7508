/*
 * Drives the active scene through each simulation step and loads scene files into it. A step
 * starts in BeginStep, which refreshes the cached Space and World of the active scene; the
 * pre-physics pass, collision and the world step, the post-physics pass and the hierarchy pass
 * follow. Update runs the whole sequence, while PrePhysicsUpdate, PhysicsUpdate and
 * PostPhysicsUpdate let a caller run it in three parts, in that order. ImportScene offers a file
 * to the importer children in turn; after the first success, it collapses chains of transform
 * nodes and marks the scene modified.
 */
#include <rizivu/sceneserver/sceneserver.h>

#include <dazozoziz/core.h>
#include <dazozoziz/corecontext.h>
#include <dazozoziz/fileserver.h>
#include <dazozoziz/logserver.h>
#include <rizivu/physicsserver/space.h>
#include <rizivu/physicsserver/world.h>
#include <rizivu/sceneserver/basenode.h>
#include <rizivu/sceneserver/scenedict.h>
#include <rizivu/sceneserver/sceneimporter.h>
#include <rizivu/sceneserver/scriptarguments.h>
#include <rizivu/sceneserver/transform.h>

#include <boost/pointer_cast.hpp>

#include <iterator>
#include <ostream>

namespace rizivu
{

// Shared by all servers; it goes up by one for every step that starts on an active scene.
int SceneServer::mTransformMark = 0;

SceneServer::SceneServer() : dazozoziz::Node("<Unnamed>") {}

SceneServer::~SceneServer() = default;

boost::shared_ptr<Scene> SceneServer::GetActiveScene()
{
    return mActiveScene.get();
}

bool SceneServer::SetActiveScene(const std::string& location)
{
    // The cached Space and World belong to the previous scene, so they are dropped before the
    // switch.
    ResetCache();
    RegisterCachedPath(mActiveScene, location);
    return static_cast<bool>(mActiveScene.get());
}

bool SceneServer::CreateScene(const std::string& location)
{
    // The scene is created at the given path and then made active; the result reports only whether
    // creation produced a node.
    boost::shared_ptr<dazozoziz::Leaf> scene =
        GetCore()->CreateContext()->New("rizivu/Scene", location);
    ResetCache();
    RegisterCachedPath(mActiveScene, location);
    return static_cast<bool>(scene);
}

void SceneServer::UpdateCache()
{
    boost::shared_ptr<Scene> scene = GetActiveScene();
    if (!scene)
    {
        ResetCache();
        return;
    }
    // By class name on direct children only: a derived class or a deeper node does not count.
    if (!mActiveSpace)
    {
        // Only empty slots are filled. A Space or World that has been found stays cached until
        // ResetCache, even if it later leaves the scene, and one added later is found at the next
        // step.
        mActiveSpace = boost::dynamic_pointer_cast<Space>(scene->GetChildOfClass("Space", false));
    }
    if (!mActiveWorld)
    {
        mActiveWorld = boost::dynamic_pointer_cast<World>(scene->GetChildOfClass("World", false));
    }
}

void SceneServer::ResetCache()
{
    mActiveSpace.reset();
    mActiveWorld.reset();
}

void SceneServer::OnUnlink()
{
    dazozoziz::Node::OnUnlink();
    // The cached physics nodes are dropped when the server leaves the tree.
    ResetCache();
}

void SceneServer::Update(float deltaTime)
{
    boost::shared_ptr<Scene> scene = BeginStep(deltaTime);
    if (!scene)
    {
        return;
    }
    // Controllers add forces before collision and the world step; bodies write their poses back
    // afterwards, and only then are the world boxes rebuilt from the new placements.
    scene->PrePhysicsUpdate(deltaTime);
    PhysicsUpdate(deltaTime);
    scene->PostPhysicsUpdate();
    scene->UpdateHierarchy();
}

void SceneServer::PrePhysicsUpdate(float deltaTime)
{
    // Starts a step as Update does; the caller then runs PhysicsUpdate and PostPhysicsUpdate.
    boost::shared_ptr<Scene> scene = BeginStep(deltaTime);
    if (scene)
    {
        scene->PrePhysicsUpdate(deltaTime);
    }
}

boost::shared_ptr<Scene> SceneServer::BeginStep(float deltaTime)
{
    // Exactly zero only: a NaN step goes on to the hooks and the world, which guards itself.
    if (deltaTime == 0)
    {
        return boost::shared_ptr<Scene>();
    }
    boost::shared_ptr<Scene> scene = GetActiveScene();
    if (!scene)
    {
        return scene;
    }
    // Only a step that will run refreshes the cache and the mark; a zero step leaves both
    // untouched.
    UpdateCache();
    ++mTransformMark;
    return scene;
}

void SceneServer::PhysicsUpdate(float deltaTime)
{
    // Either part may be missing; contacts are collected before the world steps.
    if (mActiveSpace)
    {
        mActiveSpace->Collide();
    }
    if (mActiveWorld)
    {
        mActiveWorld->Step(deltaTime);
    }
}

void SceneServer::PostPhysicsUpdate()
{
    // This does not call BeginStep; it relies on the cache and mark set by the matching
    // PrePhysicsUpdate.
    boost::shared_ptr<Scene> scene = GetActiveScene();
    if (!scene)
    {
        return;
    }
    scene->PostPhysicsUpdate();
    scene->UpdateHierarchy();
}

bool SceneServer::ImportScene(const std::string& fileName, boost::shared_ptr<BaseNode> root,
                              boost::shared_ptr<dazozoziz::ParameterList> parameter)
{
    std::string locatedName;
    // The file is located before the root is checked, so a missing file is reported first.
    if (!GetFile()->LocateResource(fileName, locatedName))
    {
        GetLog()->Priority(dazozoziz::LogServer::eError)
            << "(SceneServer) ERROR: cannot locate file '" << fileName << "'" << std::endl;
        return false;
    }
    if (!root)
    {
        GetLog()->Priority(dazozoziz::LogServer::eError)
            << "(SceneServer) ERROR: NULL node given as ImportScene "
            << "root node, fileName was " << fileName << std::endl;
        return false;
    }
    GetLog()->Priority(dazozoziz::LogServer::eDebug)
        << "(SceneServer) ImportScene fileName=" << fileName << " root=" << root->GetFullPath()
        << std::endl;

    TLeafList importers;
    ListChildrenSupportingClass<SceneImporter>(importers, false, false);
    // Having no importers is only a warning; the loop then does nothing, and the final error
    // follows.
    if (importers.empty())
    {
        GetLog()->Priority(dazozoziz::LogServer::eError)
            << "(SceneServer) Warning: no SceneImporter registered" << std::endl;
    }
    for (const boost::shared_ptr<dazozoziz::Leaf>& leaf : importers)
    {
        // The list holds only SceneImporter children, so the static cast holds.
        boost::shared_ptr<SceneImporter> importer = boost::static_pointer_cast<SceneImporter>(leaf);
        // Each importer gets the shared dictionary just before it tries the file.
        importer->SetSceneDict(&SceneDict::GetInstance());
        GetLog()->Priority(dazozoziz::LogServer::eDebug)
            << "(SceneServer) trying importer " << importer->GetName() << std::endl;
        // The first importer that succeeds ends the search; the ones after it are not tried.
        if (importer->ImportScene(locatedName, root, parameter))
        {
            LogImported(locatedName, importer->GetName(), root);
            // Transform chains are collapsed only after a successful import, and only below root.
            RemoveTransformPaths(root);
            boost::shared_ptr<Scene> scene = root->GetScene();
            if (scene)
            {
                // Marks the scene modified, which also counts one modification.
                scene->SetModified(true);
            }
            return true;
        }
    }
    GetLog()->Priority(dazozoziz::LogServer::eError)
        << "(SceneServer) ERROR: cannot import scene file '" << locatedName << "'" << std::endl;
    return false;
}

void SceneServer::LogImported(const std::string& locatedName, const std::string& importerName,
                              const boost::shared_ptr<BaseNode>& root)
{
    // The quotes are unbalanced in the established log text; monitors of the log match it.
    GetLog()->Priority(dazozoziz::LogServer::eNormal)
        << "(SceneServer) imported scene file '" << locatedName << " with '" << importerName
        << " at " << root->GetFullPath() << std::endl;
}

void SceneServer::RemoveTransformPaths(boost::shared_ptr<dazozoziz::Leaf> node)
{
    if (!node)
    {
        return;
    }
    // An index loop that reads the end afresh: dissolving a child appends its children to node,
    // and those are visited too.
    for (int i = 0; i < node->GetNumberOfChildren(); ++i)
    {
        RemoveTransformPaths(*std::next(node->begin(), i));
    }

    // Take Scene > T1 > T2 > Body, where T1 and T2 are transforms. In T1's pass, T2 has a child,
    // so T1 hands T2 to the scene with T1's local transform folded in. The scene's loop then
    // visits T2 again and finds nothing to do, unlinks the now empty T1, and leaves Scene > T2 >
    // Body.
    bool allTransforms = true;
    TLeafList::iterator iter = node->begin();
    while (iter != node->end())
    {
        boost::shared_ptr<Transform> transform = boost::dynamic_pointer_cast<Transform>(*iter);
        if (!transform)
        {
            allTransforms = false;
            ++iter;
        }
        else if (transform->GetNumberOfChildren() > 0)
        {
            // A transform that still has children is kept by this loop.
            ++iter;
        }
        else
        {
            // Unlinking invalidates the iterator: the walk restarts at the first child.
            transform->Unlink();
            iter = node->begin();
        }
    }

    boost::shared_ptr<Transform> transform = boost::dynamic_pointer_cast<Transform>(node);
    // Only a transform whose remaining children are all transforms is dissolved: their placements
    // can be folded in, while moving any other kind of child would change its world placement.
    if (allTransforms && transform)
    {
        // The emptied transform is unlinked by its parent's loop, which runs after this call
        // returns.
        ReparentTransformChildren(transform);
    }
}

void SceneServer::ReparentTransformChildren(boost::shared_ptr<Transform> transform)
{
    boost::shared_ptr<BaseNode> parent =
        boost::dynamic_pointer_cast<BaseNode>(transform->GetParent().lock());
    if (!parent)
    {
        // Without a scene-graph parent there is nowhere to move the children without changing
        // their world placement: the transform stays as it is.
        return;
    }
    while (transform->GetNumberOfChildren() > 0)
    {
        boost::shared_ptr<dazozoziz::Leaf> child = *transform->begin();
        boost::shared_ptr<Transform> childTransform = boost::dynamic_pointer_cast<Transform>(child);
        if (childTransform)
        {
            // If T1 translates by (1, 0, 0) and T2 by (0, 2, 0), T2 translates by (1, 2, 0) under
            // the new parent, so its world placement does not change.
            childTransform->SetLocalTransform(transform->GetLocalTransform() *
                                              childTransform->GetLocalTransform());
        }
        // A child is unlinked before it is added to the new parent; the loop reads the count
        // afresh because each pass removes the first child.
        child->Unlink();
        parent->AddChildReference(child);
    }
}

bool SceneServer::InitSceneImporter(const std::string& importerName)
{
    boost::shared_ptr<SceneImporter> importer =
        boost::dynamic_pointer_cast<SceneImporter>(GetCore()->New(importerName));
    // A class that is not a SceneImporter is refused.
    if (!importer)
    {
        GetLog()->Priority(dazozoziz::LogServer::eError)
            << "ERROR (SceneServer::InitSceneImporter) "
            << "Unable to create '" << importerName << "'" << std::endl;
        return false;
    }
    // The importer is named after its class and appended, so importers are tried in the order they
    // were registered.
    importer->SetName(importerName);
    AddChildReference(importer);
    GetLog()->Priority(dazozoziz::LogServer::eNormal)
        << "(SceneServer) SceneImporter '" << importerName << "' registered" << std::endl;
    return true;
}

namespace
{

// Exactly one text value; the three functions share this rule.
bool ReadLocation(const dazozoziz::ParameterList& in, std::string& location)
{
    return in.GetSize() == 1 && ReadArguments(in, location);
}

dazozoziz::GCValue createScene(SceneServer* self, const dazozoziz::ParameterList& in)
{
    std::string location;
    if (!ReadLocation(in, location))
    {
        return false;
    }
    // The script result reports only that the argument was read; CreateScene's own result, like
    // SetActiveScene's below, is dropped.
    self->CreateScene(location);
    return true;
}

dazozoziz::GCValue setActiveScene(SceneServer* self, const dazozoziz::ParameterList& in)
{
    std::string location;
    if (!ReadLocation(in, location))
    {
        return false;
    }
    self->SetActiveScene(location);
    return true;
}

dazozoziz::GCValue initSceneImporter(SceneServer* self, const dazozoziz::ParameterList& in)
{
    std::string importerName;
    if (!ReadLocation(in, importerName))
    {
        return false;
    }
    // Here the script does see whether registration worked.
    return self->InitSceneImporter(importerName);
}

} // namespace

void Class_SceneServer::DefineClass()
{
    DefineBaseClass("dazozoziz/Node");
    DefineFunction<&createScene>("createScene");
    DefineFunction<&setActiveScene>("setActiveScene");
    DefineFunction<&initSceneImporter>("initSceneImporter");
}

} // namespace rizivu

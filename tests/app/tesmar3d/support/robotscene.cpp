/*
 * Builds a minimal physics scene for tests. MakeScene creates the scene server with a gravity-free
 * world and a space. MakeRobot adds an agent aspect whose parts are transforms laid out from
 * Parts, each optionally with a box body hinged to its parent's body. MakeBall and MakeSimulation
 * add the ball and a simulation server with a control node. Nodes are created through the core and
 * found again by fixed paths under /usr/scene, so MakeScene must run before MakeRobot or MakeBall.
 * Log output is split into three string streams that Take reads and empties.
 */
#include "robotscene.h"

#include <dazozoziz/corecontext.h>
#include <dazozoziz/logserver.h>
#include <rizivu/physicsserver/body.h>
#include <rizivu/physicsserver/hingejoint.h>
#include <rizivu/physicsserver/world.h>
#include <rizivu/sceneserver/scene.h>
#include <rizivu/sceneserver/sceneserver.h>
#include <rizivu/sceneserver/transform.h>
#include <rizivu/simulationserver/simulationserver.h>

const std::vector<RobotSceneFixture::Part>& RobotSceneFixture::Parts()
{
    // Each parent comes before its children, because AddPart looks up the parent's body by name
    // when it makes the joint. Positions are the local positions of transforms inside the space
    // node.
    static const std::vector<Part> parts = {
        {"body", zoro::Vector3f(0.0f, 0.0f, 0.4f), nullptr},
        {"neck", zoro::Vector3f(0.0f, 0.0f, 0.49f), "body"},
        {"head", zoro::Vector3f(0.0f, 0.0f, 0.555f), "neck"},
        {"lshoulder", zoro::Vector3f(0.0f, 0.098f, 0.475f), "body"},
        {"rshoulder", zoro::Vector3f(0.0f, -0.098f, 0.475f), "body"},
        {"lupperarm", zoro::Vector3f(0.02f, 0.108f, 0.455f), "lshoulder"},
        {"rupperarm", zoro::Vector3f(0.02f, -0.108f, 0.455f), "rshoulder"},
        {"llowerarm", zoro::Vector3f(0.07f, 0.108f, 0.455f), "lupperarm"},
        {"rlowerarm", zoro::Vector3f(0.07f, -0.108f, 0.455f), "rupperarm"},
        {"lhip1", zoro::Vector3f(-0.01f, 0.055f, 0.285f), "body"},
        {"rhip1", zoro::Vector3f(-0.01f, -0.055f, 0.285f), "body"},
        {"lhip2", zoro::Vector3f(-0.01f, 0.055f, 0.28f), "lhip1"},
        {"rhip2", zoro::Vector3f(-0.01f, -0.055f, 0.28f), "rhip1"},
        {"lthigh", zoro::Vector3f(0.01f, 0.055f, 0.21f), "lhip2"},
        {"rthigh", zoro::Vector3f(0.01f, -0.055f, 0.21f), "rhip2"},
        {"lshank", zoro::Vector3f(0.005f, 0.055f, 0.145f), "lthigh"},
        {"rshank", zoro::Vector3f(0.005f, -0.055f, 0.145f), "rthigh"},
        {"lankle", zoro::Vector3f(0.0f, 0.055f, 0.12f), "lshank"},
        {"rankle", zoro::Vector3f(0.0f, -0.055f, 0.12f), "rshank"},
        {"lfoot", zoro::Vector3f(0.02f, 0.055f, 0.1f), "lankle"},
        {"rfoot", zoro::Vector3f(0.02f, -0.055f, 0.1f), "rankle"},
    };
    return parts;
}

RobotSceneFixture::RobotSceneFixture()
    : mBootstrap(".tesmar3d"), mRegistry(mBootstrap), mCore(mBootstrap.GetCore()), mNormal(nullptr),
      mWarning(nullptr), mError(nullptr)
{
    // Capturing from the constructor on sends everything logged during the test to the fixture's
    // streams.
    CaptureLog();
}

// Joints bind their bodies and the scene server its world and space: only unlinking lets them go
// before the core.
RobotSceneFixture::~RobotSceneFixture()
{
    for (const char* path : {"/usr", "/sys/server/scene", "/sys/server/simulation"})
    {
        const boost::shared_ptr<dazozoziz::Leaf> node = mCore->Get(path);
        // A path that was never created, e.g. the simulation server when a test skips
        // MakeSimulation, is skipped.
        if (node)
        {
            node->UnlinkChildren();
            node->Unlink();
        }
    }
}

void RobotSceneFixture::CaptureLog()
{
    const boost::shared_ptr<dazozoziz::LogServer>& log = mCore->GetLogServer();
    // What the start-up script left pending goes to the console first.
    log->Priority(dazozoziz::LogServer::eNone);
    log->RemoveAllStreams();
    mNormal = new std::ostringstream();
    mWarning = new std::ostringstream();
    mError = new std::ostringstream();
    // Each stream is registered for one priority, so normal output, warnings and errors can be
    // taken separately.
    log->AddStream(mNormal, dazozoziz::LogServer::eNormal);
    log->AddStream(mWarning, dazozoziz::LogServer::eWarning);
    log->AddStream(mError, dazozoziz::LogServer::eError);
}

std::string RobotSceneFixture::Take(std::ostringstream* stream)
{
    // Pending text is forwarded at the next change of priority.
    mCore->GetLogServer()->Priority(dazozoziz::LogServer::eNone);
    const std::string text = stream->str();
    // Cleared after reading, so each call returns only what was logged since the previous one.
    stream->str("");
    return text;
}

void RobotSceneFixture::ForgetLog()
{
    // Empties all three streams, e.g. to drop start-up output before the lines a test checks.
    TakeNormal();
    TakeWarnings();
    TakeErrors();
}

boost::shared_ptr<dazozoziz::Leaf>
RobotSceneFixture::AddLeaf(const boost::shared_ptr<dazozoziz::Leaf>& parent,
                           const std::string& classPath, const std::string& name)
{
    const boost::shared_ptr<dazozoziz::Leaf> leaf =
        boost::dynamic_pointer_cast<dazozoziz::Leaf>(mCore->New(classPath));
    // A class that cannot be created gives an empty pointer and a failed expectation rather than a
    // throw, so callers check the result.
    EXPECT_TRUE(leaf) << classPath;
    if (!leaf)
    {
        return leaf;
    }
    leaf->SetName(name);
    EXPECT_TRUE(parent->AddChildReference(leaf)) << classPath << " " << name;
    return leaf;
}

void RobotSceneFixture::MakeScene()
{
    const boost::shared_ptr<rizivu::SceneServer> server =
        boost::dynamic_pointer_cast<rizivu::SceneServer>(
            mCore->CreateContext()->New("rizivu/SceneServer", "/sys/server/scene"));
    // ASSERT_TRUE returns from this method only: a failure stops the scene building and marks the
    // test failed.
    ASSERT_TRUE(server);
    ASSERT_TRUE(server->CreateScene("/usr/scene"));
    const boost::shared_ptr<rizivu::Scene> scene = server->GetActiveScene();
    Add<rizivu::World>(scene, "rizivu/World", "world")
        ->SetGravity(zoro::Vector3f(0.0f, 0.0f, 0.0f));
    Add<dazozoziz::Leaf>(scene, "rizivu/Space", "space");
}

void RobotSceneFixture::MakeRobot(const std::string& aspectClass, bool withBodies)
{
    const boost::shared_ptr<dazozoziz::Leaf> aspect =
        Add<dazozoziz::Leaf>(mCore->Get("/usr/scene"), aspectClass, "AgentAspect1");
    ASSERT_TRUE(aspect);
    const boost::shared_ptr<dazozoziz::Leaf> space =
        Add<dazozoziz::Leaf>(aspect, "rizivu/Space", "spacenao");
    for (const Part& part : Parts())
    {
        AddPart(space, part, withBodies);
    }
}

void RobotSceneFixture::AddPart(const boost::shared_ptr<dazozoziz::Leaf>& space, const Part& part,
                                bool withBodies)
{
    const boost::shared_ptr<rizivu::Transform> node =
        Add<rizivu::Transform>(space, "rizivu/Transform", part.name);
    ASSERT_TRUE(node);
    // The body takes the transform's pose when it is linked.
    node->SetLocalPos(part.pos);
    // Without bodies the parts are bare transforms that carry only positions.
    if (!withBodies)
    {
        return;
    }
    const boost::shared_ptr<rizivu::Body> body = Add<rizivu::Body>(node, "rizivu/Body", "body");
    ASSERT_TRUE(body);
    body->SetBoxTotal(0.3f, zoro::Vector3f(0.04f, 0.04f, 0.04f));
    // The root part, body, gets no joint, and instead gets an AgentState node beside its body.
    if (part.parent == nullptr)
    {
        Add<dazozoziz::Leaf>(node, "rizivu/BaseNode", "AgentState");
        return;
    }
    const boost::shared_ptr<rizivu::HingeJoint> joint =
        Add<rizivu::HingeJoint>(node, "rizivu/HingeJoint", "joint");
    ASSERT_TRUE(joint);
    // Attached first: attaching sets the joint's zero angle.
    joint->Attach(body, PartBody(part.parent));
    joint->SetAnchor(zoro::Vector3f(0.0f, 0.0f, 0.0f));
    joint->SetAxis(rizivu::Joint::AI_SECOND);
}

void RobotSceneFixture::MakeBall(const std::string& bodyName)
{
    const boost::shared_ptr<rizivu::Transform> ball =
        Add<rizivu::Transform>(mCore->Get("/usr/scene"), "rizivu/Transform", "Ball");
    ASSERT_TRUE(ball);
    // The ball's height, 0.042, is the same value later given to SetSphereTotal.
    ball->SetLocalPos(zoro::Vector3f(1.0f, 0.5f, 0.042f));
    // An empty bodyName leaves the ball as a transform without a body.
    if (!bodyName.empty())
    {
        Add<rizivu::Body>(ball, "rizivu/Body", bodyName)->SetSphereTotal(0.026f, 0.042f);
    }
}

boost::shared_ptr<rizivu::SimulationServer> RobotSceneFixture::MakeSimulation()
{
    const boost::shared_ptr<rizivu::SimulationServer> server =
        boost::dynamic_pointer_cast<rizivu::SimulationServer>(
            mCore->CreateContext()->New("rizivu/SimulationServer", "/sys/server/simulation"));
    // Unlike MakeScene, this returns the server, which is empty on failure, and uses an
    // expectation rather than an assertion.
    EXPECT_TRUE(server);
    if (server)
    {
        Add<dazozoziz::Leaf>(server, "rizivu/SimControlNode", "control");
    }
    return server;
}

boost::shared_ptr<rizivu::Transform> RobotSceneFixture::PartNode(const std::string& name)
{
    return boost::dynamic_pointer_cast<rizivu::Transform>(
        mCore->Get("/usr/scene/AgentAspect1/spacenao/" + name));
}

boost::shared_ptr<rizivu::Body> RobotSceneFixture::PartBody(const std::string& name)
{
    const boost::shared_ptr<rizivu::Transform> node = PartNode(name);
    // An empty pointer when the part is missing or was made without a body.
    return node ? boost::dynamic_pointer_cast<rizivu::Body>(node->GetChild("body"))
                : boost::shared_ptr<rizivu::Body>();
}

std::vector<boost::shared_ptr<rizivu::Body>> RobotSceneFixture::RobotBodies()
{
    std::vector<boost::shared_ptr<rizivu::Body>> bodies;
    // Parts without a body are skipped, so the result is empty after MakeRobot without bodies and
    // holds up to 21 otherwise.
    for (const Part& part : Parts())
    {
        const boost::shared_ptr<rizivu::Body> body = PartBody(part.name);
        if (body)
        {
            bodies.push_back(body);
        }
    }
    return bodies;
}

void RobotSceneFixture::Step(int steps)
{
    const boost::shared_ptr<rizivu::SceneServer> server =
        boost::dynamic_pointer_cast<rizivu::SceneServer>(mCore->Get("/sys/server/scene"));
    ASSERT_TRUE(server);
    for (int i = 0; i < steps; ++i)
    {
        // Each update is 0.02, so e.g. Step(50) makes 50 updates, 1.0 in total.
        server->Update(0.02f);
    }
}

/*
 * Gives scripts access to the simulated scene and drives a training procedure. It finds the
 * robot's parts and the ball by node path, reads and sets their poses and velocities, saves and
 * restores every robot body, and moves the whole agent. Part lookups use the name map and agent id
 * that OnLink sets up, together with the simulation server it links. Init creates the named
 * TrainSystem node. Update then drives that node on each call, except past the training period,
 * when it resets the clock and the procedure instead. The script functions at the end check their
 * arguments and forward to these methods.
 */
#include <tesmar3d/train/trainserver.h>

#include <dazozoziz/core.h>
#include <dazozoziz/corecontext.h>
#include <dazozoziz/gcvalue.h>
#include <dazozoziz/logserver.h>
#include <dazozoziz/parameterlist.h>
#include <rizivu/physicsserver/body.h>
#include <rizivu/physicsserver/bodyplacement.h>
#include <rizivu/physicsserver/joint.h>
#include <rizivu/sceneserver/scriptarguments.h>
#include <rizivu/sceneserver/transform.h>
#include <rizivu/simulationserver/simcontrolnode.h>
#include <rizivu/simulationserver/simulationserver.h>
#include <tesmar3d/train/trainsystem.h>

#include <boost/pointer_cast.hpp>

#include <ostream>

namespace
{

// Node names of the robot's parts; the elbows name the upper arms' nodes.
const struct
{
    RobotPart part;
    const char* name;
} kRobotParts[] = {
    {PART_HEAD, "head"},           {PART_NECK, "neck"},           {PART_BODY, "body"},
    {PART_LSHOULDER, "lshoulder"}, {PART_RSHOULDER, "rshoulder"}, {PART_LUPPERARM, "lupperarm"},
    {PART_RUPPERARM, "rupperarm"}, {PART_LELBOW, "lupperarm"},    {PART_RELBOW, "rupperarm"},
    {PART_LLOWERARM, "llowerarm"}, {PART_RLOWERARM, "rlowerarm"}, {PART_LHIP_1, "lhip1"},
    {PART_RHIP_1, "rhip1"},        {PART_LHIP_2, "lhip2"},        {PART_RHIP_2, "rhip2"},
    {PART_LTHIGH, "lthigh"},       {PART_RTHIGH, "rthigh"},       {PART_LSHANK, "lshank"},
    {PART_RSHANK, "rshank"},       {PART_LANKLE, "lankle"},       {PART_RANKLE, "rankle"},
    {PART_LFOOT, "lfoot"},         {PART_RFOOT, "rfoot"}};

// Reported by a ball reader without a ball body.
const float kNotAvailable = -1000.0f;

// Past this simulation time (s) the clock restarts and the procedure is reset.
const float kTrainingPeriod = 1200.0f;

const zoro::Vector3f kZero(0.0f, 0.0f, 0.0f);

} // namespace

TrainServer::TrainServer() = default;

TrainServer::~TrainServer() = default;

void TrainServer::OnLink()
{
    // Without the simulation server, Update, ResetTime and Quit do nothing.
    mSimulationServer = boost::dynamic_pointer_cast<rizivu::SimulationServer>(
        GetCore()->Get(gServerPath + "simulation"));
    if (!mSimulationServer)
    {
        GetLog()->Error() << "(TrainServer) ERROR: SimulationServer not found" << std::endl;
    }
    SetupRobotPartMap();
    // The single cycle node connects its agent under this id.
    mActiveId = "1";
}

void TrainServer::OnUnlink()
{
    // Dropping the procedure stops Update from driving it.
    mTrainSystem.reset();
}

void TrainServer::SetupRobotPartMap()
{
    for (const auto& row : kRobotParts)
    {
        mRobotPartMap[row.part] = row.name;
    }
}

boost::shared_ptr<rizivu::Transform> TrainServer::GetRobotPart(RobotPart part)
{
    const TRobotPartMap::const_iterator entry = mRobotPartMap.find(part);
    if (entry == mRobotPartMap.end())
    {
        GetLog()->Error() << "(TrainServer) unknown robot part!" << std::endl;
        return boost::shared_ptr<rizivu::Transform>();
    }
    // Example: id 1 and PART_HEAD resolve to gScenePath + AgentAspect1/spacenao/head. A node that
    // is missing or is not a Transform gives null.
    return boost::dynamic_pointer_cast<rizivu::Transform>(
        GetCore()->Get(gScenePath + "AgentAspect" + mActiveId + "/spacenao/" + entry->second));
}

boost::shared_ptr<rizivu::Body> TrainServer::GetRobotPartBody(RobotPart part)
{
    const boost::shared_ptr<rizivu::Transform> transform = GetRobotPart(part);
    if (!transform)
    {
        GetLog()->Error() << "(TrainServer) RobotPart " << static_cast<int>(part)
                          << " Transform get failed!" << std::endl;
        return boost::shared_ptr<rizivu::Body>();
    }
    const boost::shared_ptr<rizivu::Body> body =
        boost::dynamic_pointer_cast<rizivu::Body>(transform->GetChildOfClass("Body"));
    if (!body)
    {
        GetLog()->Error() << "(TrainServer) RobotPart " << static_cast<int>(part)
                          << " Body get failed!" << std::endl;
    }
    return body;
}

boost::shared_ptr<rizivu::Joint> TrainServer::GetRobotPartJoint(RobotPart part)
{
    const boost::shared_ptr<rizivu::Transform> transform = GetRobotPart(part);
    if (!transform)
    {
        GetLog()->Error() << "(TrainServer) RobotPart Transform get failed!" << std::endl;
        return boost::shared_ptr<rizivu::Joint>();
    }
    const boost::shared_ptr<rizivu::Joint> joint =
        boost::dynamic_pointer_cast<rizivu::Joint>(transform->GetChildSupportingClass("Joint"));
    if (!joint)
    {
        GetLog()->Error() << "(TrainServer) RobotPart Joint get failed!" << std::endl;
    }
    return joint;
}

zoro::Vector3f TrainServer::GetRobotPartPos(RobotPart part)
{
    const boost::shared_ptr<rizivu::Body> body = GetRobotPartBody(part);
    if (!body)
    {
        GetLog()->Error() << "(TrainServer) Body get failed!" << std::endl;
        // A missing body yields the zero vector, which callers cannot tell apart from a real
        // position at the origin.
        return kZero;
    }
    return body->GetPosition();
}

zoro::Matrix TrainServer::GetRobotPartMatrix(RobotPart part)
{
    // On failure the pose stays the identity matrix: no rotation and the origin as position.
    zoro::Matrix pose;
    pose.Identity();
    const boost::shared_ptr<rizivu::Body> body = GetRobotPartBody(part);
    if (!body)
    {
        GetLog()->Error() << "(TrainServer) Body get failed!" << std::endl;
        return pose;
    }
    pose = body->GetRotation();
    pose.Pos() = body->GetPosition();
    return pose;
}

boost::shared_ptr<rizivu::Transform> TrainServer::GetBall()
{
    const boost::shared_ptr<rizivu::Transform> ball =
        boost::dynamic_pointer_cast<rizivu::Transform>(GetCore()->Get(gScenePath + "Ball"));
    if (!ball)
    {
        GetLog()->Error() << "(TrainServer) Ball Transform get failed!" << std::endl;
    }
    return ball;
}

boost::shared_ptr<rizivu::Body> TrainServer::GetBallBody()
{
    const boost::shared_ptr<rizivu::Transform> ball = GetBall();
    if (!ball)
    {
        return boost::shared_ptr<rizivu::Body>();
    }
    const boost::shared_ptr<rizivu::Body> body =
        boost::dynamic_pointer_cast<rizivu::Body>(ball->GetChildOfClass("Body"));
    if (!body)
    {
        GetLog()->Error() << "(TrainServer) Ball Body get failed!" << std::endl;
    }
    return body;
}

zoro::Vector3f TrainServer::GetBallPos()
{
    const boost::shared_ptr<rizivu::Body> body = GetBallBody();
    if (!body)
    {
        // Every component is -1000, so a script reading any single coordinate sees that the ball
        // is missing.
        return zoro::Vector3f(kNotAvailable, kNotAvailable, kNotAvailable);
    }
    return body->GetPosition();
}

boost::shared_ptr<rizivu::Body> TrainServer::GetBallPhysics()
{
    // This is a direct path lookup, unlike GetBallBody's child search, and it logs nothing when
    // the node is not found.
    return boost::dynamic_pointer_cast<rizivu::Body>(GetCore()->Get(gScenePath + "Ball/physics"));
}

void TrainServer::DropBall(const zoro::Vector3f& pos)
{
    const boost::shared_ptr<rizivu::Body> body = GetBallPhysics();
    if (!body)
    {
        return;
    }
    // Position is set and velocity and spin are zeroed, so the ball starts from rest.
    body->SetPosition(pos);
    body->SetVelocity(kZero);
    body->SetAngularVelocity(kZero);
}

void TrainServer::SetBallVel(const zoro::Vector3f& vel)
{
    const boost::shared_ptr<rizivu::Body> body = GetBallPhysics();
    if (!body)
    {
        return;
    }
    // Only linear velocity is set; any spin the ball has is kept.
    body->Enable();
    body->SetVelocity(vel);
}

// caller only labels the log messages. True means at least one body was found under the agent
// aspect.
bool TrainServer::GetRobotBodies(const std::string& caller, dazozoziz::Leaf::TLeafList& bodies)
{
    const boost::shared_ptr<rizivu::Transform> torso = GetRobotPart(PART_BODY);
    if (!torso)
    {
        return false;
    }
    // The agent aspect: the robot's Space between it and the parts is no transform.
    const boost::shared_ptr<rizivu::Transform> aspect =
        torso->FindParentSupportingClass<rizivu::Transform>().lock();
    if (!aspect)
    {
        GetLog()->Error() << "(TrainServer) " << caller << " ERROR: can't get parent node."
                          << std::endl;
        return false;
    }
    aspect->ListChildrenSupportingClass<rizivu::Body>(bodies, true, false);
    if (bodies.empty())
    {
        GetLog()->Error() << "(TrainServer) " << caller
                          << " ERROR: agent aspect doesn't have children of type Body" << std::endl;
        return false;
    }
    return true;
}

bool TrainServer::SaveRobotScene()
{
    // The map is cleared first, so a failed save leaves nothing to restore, and a later restore
    // logs each body as unknown.
    mRobotSceneMap.clear();
    dazozoziz::Leaf::TLeafList bodies;
    if (!GetRobotBodies("SaveRobotScene", bodies))
    {
        return false;
    }
    for (const boost::shared_ptr<dazozoziz::Leaf>& leaf : bodies)
    {
        const boost::shared_ptr<rizivu::Body> body = boost::static_pointer_cast<rizivu::Body>(leaf);
        zoro::Matrix pose = body->GetRotation();
        pose.Pos() = body->GetPosition();
        // Keys are the body objects themselves, so a restore matches only bodies that are still
        // the same objects.
        mRobotSceneMap[body] = pose;
    }
    return true;
}

bool TrainServer::RestoreRobotScene()
{
    dazozoziz::Leaf::TLeafList bodies;
    if (!GetRobotBodies("RestoreRobotScene", bodies))
    {
        return false;
    }
    for (const boost::shared_ptr<dazozoziz::Leaf>& leaf : bodies)
    {
        const boost::shared_ptr<rizivu::Body> body = boost::static_pointer_cast<rizivu::Body>(leaf);
        const TRobotSceneMap::const_iterator saved = mRobotSceneMap.find(body);
        if (saved == mRobotSceneMap.end())
        {
            GetLog()->Error() << "(TrainServer) RestoreRobotScene: unknown robot part!"
                              << std::endl;
            continue;
        }
        // Position is set first, then velocity and spin are zeroed, then rotation is set. Bodies
        // without a saved pose are skipped, and the result is still true.
        body->SetPosition(saved->second.Pos());
        body->SetVelocity(kZero);
        body->SetAngularVelocity(kZero);
        body->SetRotation(saved->second);
    }
    return true;
}

bool TrainServer::MoveAndRotateAgent(const zoro::Vector3f& pos, float angle)
{
    // The torso position is read before the checks below. It is passed to MoveAndRotateBodies with
    // every body, the target pos and the angle.
    const zoro::Vector3f torsoPos = GetRobotPartPos(PART_BODY);
    dazozoziz::Leaf::TLeafList bodies;
    if (!GetRobotBodies("MoveAndRotateAgent", bodies))
    {
        return false;
    }
    const boost::shared_ptr<rizivu::Body> torso = GetRobotPartBody(PART_BODY);
    if (!torso)
    {
        return false;
    }
    rizivu::MoveAndRotateBodies(*torso, torsoPos, bodies, pos, angle);
    return true;
}

bool TrainServer::Init(const std::string& trainSysName)
{
    GetLog()->Normal() << "(TrainServer) Init " << trainSysName << "" << std::endl;
    // The node of the previous procedure stays in the tree.
    mTrainSystem.reset();
    // An empty name clears the procedure and succeeds, which leaves Update idle.
    if (trainSysName.empty())
    {
        return true;
    }
    // A context of its own, so that the scripts' selection stays where it was.
    const boost::shared_ptr<dazozoziz::CoreContext> context = GetCore()->CreateContext();
    // The node is created from the class named trainSysName at trainserver/ plus that name under
    // the server path.
    mTrainSystem = boost::dynamic_pointer_cast<TrainSystem>(
        context->New(trainSysName, gServerPath + "trainserver/" + trainSysName));
    if (!mTrainSystem)
    {
        GetLog()->Error() << "(TrainServer) ERROR: unable to create " << trainSysName << ""
                          << std::endl;
        return false;
    }
    if (!mTrainSystem->Init())
    {
        GetLog()->Error() << "(TrainServer) ERROR: unable to initialize " << trainSysName << ""
                          << std::endl;
        return false;
    }
    return true;
}

void TrainServer::Update()
{
    if (!mTrainSystem || !mSimulationServer)
    {
        return;
    }
    // Past 1200 s the clock and the procedure are reset, and this call skips the procedure's
    // update.
    if (mSimulationServer->GetTime() > kTrainingPeriod)
    {
        ResetTime();
        mTrainSystem->Reset();
        return;
    }
    mTrainSystem->Update();
}

void TrainServer::ResetTime()
{
    if (!mSimulationServer)
    {
        return;
    }
    mSimulationServer->ResetTime();
    // Each child of the simulation server that is a SimControlNode has its own time set back to 0
    // as well; other children are skipped.
    for (const boost::shared_ptr<dazozoziz::Leaf>& child : *mSimulationServer)
    {
        const boost::shared_ptr<rizivu::SimControlNode> node =
            boost::dynamic_pointer_cast<rizivu::SimControlNode>(child);
        if (node)
        {
            node->SetTime(0.0f);
        }
    }
}

void TrainServer::Quit()
{
    if (mSimulationServer)
    {
        // Quits through SimulationServer's Quit, and only when the server was found at link time.
        rizivu::SimulationServer::Quit();
    }
}

void TrainServer::SetActiveId(const std::string& id)
{
    // An empty id is ignored, so part paths keep using the previous agent.
    if (!id.empty())
    {
        mActiveId = id;
    }
}

namespace
{

// Each function answers true once its arguments are read, whatever the call itself reports.

dazozoziz::GCValue init(TrainServer* server, const dazozoziz::ParameterList& in)
{
    std::string name;
    if (in.GetSize() != 1 || !rizivu::ReadArguments(in, name))
    {
        return dazozoziz::GCValue(false);
    }
    server->Init(name);
    return dazozoziz::GCValue(true);
}

dazozoziz::GCValue setActiveId(TrainServer* server, const dazozoziz::ParameterList& in)
{
    std::string id;
    if (in.GetSize() != 1 || !rizivu::ReadArguments(in, id))
    {
        return dazozoziz::GCValue(false);
    }
    server->SetActiveId(id);
    return dazozoziz::GCValue(true);
}

dazozoziz::GCValue getActiveId(TrainServer* server, const dazozoziz::ParameterList& /*in*/)
{
    // Returns the id currently used in part paths.
    return dazozoziz::GCValue(server->GetActiveId());
}

// Non-finite numbers would reach the physics engine: refused like a wrong argument.
dazozoziz::GCValue moveAndRotateAgent(TrainServer* server, const dazozoziz::ParameterList& in)
{
    zoro::Vector3f pos;
    float angle = 0.0f;
    // Expects x, y, z and the angle, all of them finite.
    if (in.GetSize() != 4 || !rizivu::ReadArguments(in, pos[0], pos[1], pos[2], angle) ||
        !rizivu::AllFinite(pos, angle))
    {
        return dazozoziz::GCValue(false);
    }
    server->MoveAndRotateAgent(pos, angle);
    return dazozoziz::GCValue(true);
}

// One wrapper serves every TrainServer member that takes a Vector3f: three finite numbers are read
// and passed to Setter.
template <void (TrainServer::*Setter)(const zoro::Vector3f&)>
dazozoziz::GCValue setBallVector(TrainServer* server, const dazozoziz::ParameterList& in)
{
    zoro::Vector3f value;
    if (in.GetSize() != 3 || !rizivu::ReadArguments(in, value[0], value[1], value[2]) ||
        !rizivu::AllFinite(value))
    {
        return dazozoziz::GCValue(false);
    }
    (server->*Setter)(value);
    return dazozoziz::GCValue(true);
}

dazozoziz::GCValue saveRobotScene(TrainServer* server, const dazozoziz::ParameterList& /*in*/)
{
    // These two report the method's own success, unlike init, setActiveId, moveAndRotateAgent and
    // the ball setters.
    return dazozoziz::GCValue(server->SaveRobotScene());
}

dazozoziz::GCValue restoreRobotScene(TrainServer* server, const dazozoziz::ParameterList& /*in*/)
{
    return dazozoziz::GCValue(server->RestoreRobotScene());
}

dazozoziz::GCValue getBallPos(TrainServer* server, const dazozoziz::ParameterList& in)
{
    int index = -1;
    // Only indices 0 to 2 are read, and a missing ball returns -1000.
    if (in.GetSize() != 1 || !rizivu::ReadArguments(in, index) || index < 0 || index > 2)
    {
        return dazozoziz::GCValue(false);
    }
    return dazozoziz::GCValue(server->GetBallPos()[index]);
}

} // namespace

void Class_TrainServer::DefineClass()
{
    // Each script name below is bound to one of the functions above.
    DefineBaseClass("dazozoziz/Node");
    DefineFunction<&init>("init");
    DefineFunction<&setActiveId>("setActiveId");
    DefineFunction<&getActiveId>("getActiveId");
    DefineFunction<&moveAndRotateAgent>("moveAndRotateAgent");
    DefineFunction<&setBallVector<&TrainServer::DropBall>>("dropBall");
    DefineFunction<&setBallVector<&TrainServer::SetBallVel>>("setBallVel");
    DefineFunction<&saveRobotScene>("saveRobotScene");
    DefineFunction<&restoreRobotScene>("restoreRobotScene");
    DefineFunction<&getBallPos>("getBallPos");
}

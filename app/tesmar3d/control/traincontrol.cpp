#include "traincontrol.h"

#include <tesmar3d/agent/behavior.h>
#include <tesmar3d/agent/common.h>
#include <tesmar3d/agent/requiredlink.h>
#include <tesmar3d/agent/worldmodel.h>
#include <tesmar3d/train/trainserver.h>
#include <tesmar3d/utils/network.h>

#include <dazozoziz/core.h>
#include <dazozoziz/fileserver.h>
#include <dazozoziz/logserver.h>
#include <dazozoziz/parameterlist.h>
#include <dazozoziz/scriptserver.h>
#include <rizivu/agentaspect/agentaspect.h>
#include <rizivu/agentaspect/effector.h>
#include <rizivu/agentaspect/jointeffector.h>
#include <rizivu/gamecontrolserver/baseparser.h>
#include <rizivu/gamecontrolserver/gamecontrolserver.h>
#include <rizivu/physicsserver/hingejoint.h>
#include <rizivu/physicsserver/joint.h>
#include <rizivu/physicsserver/world.h>
#include <rizivu/sceneserver/scene.h>
#include <rizivu/simulationserver/simulationserver.h>
#include <zoro/rfile.h>
#include <zoro/wholefile.h>

#include <boost/pointer_cast.hpp>

#include <ostream>
#include <string>
#include <utility>

namespace
{

const char kSceneMessage[] = "(scene rsg/agent/nao/nao.rsg)";
const char kRobotFile[] = "rsg/agent/nao/nao.rsg";
// The start-up scripts import the field, and with it the physics world in which the robot's
// bodies and joints are made; it is named here only to say which file left the robot without one.
const char kFieldFile[] = "rsg/field/soccerfield.rsg";
const char kSyn[] = "(syn)";

[[noreturn]] void StopUnbound(dazozoziz::LogServer& log, const char* member)
{
    StopForMissingLink(log, std::string("(TrainControl) ERROR: ") + member +
                                " not bound in control/traincontrol");
}

// What the file shows of why it could not be imported. Beyond an empty text only the importer
// knows the cause, and it logs what it tells at all.
std::string ImportFailure(const boost::shared_ptr<dazozoziz::FileServer>& files,
                          const std::string& name)
{
    std::string located;
    if (!files || !files->LocateResource(name, located))
    {
        return "it cannot be found or opened";
    }
    const boost::shared_ptr<zoro::RFile> file = files->Open(located);
    std::string text;
    if (!file || !zoro::ReadWholeFile(*file, text))
    {
        return "it is not a regular file";
    }
    if (text.empty())
    {
        return "it is empty";
    }
    return "its text is not a complete scene";
}

// Whether scene holds the world that the physics nodes below it are made in: its first direct
// child of class "World", as they look it up, with its engine world.
bool HasPhysicsWorld(const boost::shared_ptr<rizivu::Scene>& scene)
{
    if (!scene)
    {
        return false;
    }
    const boost::shared_ptr<rizivu::World> world =
        boost::dynamic_pointer_cast<rizivu::World>(scene->GetChildOfClass("World", false));
    return world && world->GetODEWorld();
}

// What keeps the joint perceived as name from being read and driven as a hinge between two
// parts, as "no ..."; empty when nothing does.
std::string JointLack(const std::string& name, const boost::shared_ptr<rizivu::Joint>& joint)
{
    if (!joint)
    {
        return "no joint '" + name + "'";
    }
    if (!boost::dynamic_pointer_cast<rizivu::HingeJoint>(joint))
    {
        return "no hinge joint '" + name + "'";
    }
    if (!joint->GetBody(rizivu::Joint::BI_FIRST) || !joint->GetBody(rizivu::Joint::BI_SECOND))
    {
        return "no joint '" + name + "' attached to two bodies";
    }
    return std::string();
}

// The commands name a joint's effector as its perceptor is named, with the "j" for joint turned
// into the "e" for effector: "hj1" is driven by "he1", "rlj6" by "rle6".
std::string EffectorName(std::string jointName)
{
    const std::string::size_type j = jointName.rfind('j');
    if (j != std::string::npos)
    {
        jointName[j] = 'e';
    }
    return jointName;
}

// What keeps the commands from driving the hinge joint perceived as name, as "no ..."; empty when
// nothing does. Its effector is found as a command finds it, by name among the aspect's
// effectors, and must be a hinge effector with a hinge joint above it to bind to. That joint need
// not be the one the world model reads, which for each elbow is its upper arm's.
std::string EffectorLack(const rizivu::AgentAspect& aspect, const std::string& name)
{
    const std::string effectorName = EffectorName(name);
    const boost::shared_ptr<rizivu::Effector> effector = aspect.GetEffector(effectorName);
    const bool drives =
        boost::dynamic_pointer_cast<rizivu::JointEffector<rizivu::HingeJoint>>(effector) &&
        effector->FindParentSupportingClass<rizivu::HingeJoint>().lock();
    if (!drives)
    {
        return "no effector '" + effectorName + "' for joint '" + name + "'";
    }
    return std::string();
}

} // namespace

int TrainControl::mIdCounter = 0;

TrainControl::TrainControl()
    : mTimer(std::clock()), mId(++mIdCounter), mAgentThinkingTime(0.0f), mRobotMissing(false)
{
}

TrainControl::~TrainControl() = default;

std::string TrainControl::AgentPath() const
{
    return gServerPath + gTeamName + std::to_string(mId);
}

void TrainControl::OnLink()
{
    SimControlNode::OnLink();
    BindServers();

    const boost::shared_ptr<dazozoziz::Core> core = GetCore();
    const std::string agent = AgentPath();
    mNetwork = boost::dynamic_pointer_cast<Network>(core->Get(agent + "/network"));
    if (!mNetwork)
    {
        GetLog()->Normal() << "(TrainControl) Network not found.Entering Debug Mode" << std::endl;
    }
    else if (mSimulationServer)
    {
        // The exit request may come while the link waits for the server: it must end the wait.
        mNetwork->SetQuitQuery(&rizivu::SimulationServer::WantsToQuit);
    }
    mBehavior = boost::dynamic_pointer_cast<Behavior>(core->Get(agent + "/behavior"));
    if (!mBehavior)
    {
        StopUnbound(*GetLog(), "mBehavior");
    }
    mTrainServer = boost::dynamic_pointer_cast<TrainServer>(core->Get(gServerPath + "trainserver"));
    if (!mTrainServer)
    {
        StopUnbound(*GetLog(), "mTrainServer");
    }
    core->GetScriptServer()->GetVariable("Agent.ThinkingTime", mAgentThinkingTime);
}

void TrainControl::BindServers()
{
    mSimulationServer = GetSimulationServer();
    if (!mSimulationServer)
    {
        GetLog()->Error() << "(TrainControl) ERROR: SimulationServer not found" << std::endl;
        return;
    }
    mGameControlServer = mSimulationServer->GetGameControlServer();
    if (!mGameControlServer)
    {
        GetLog()->Error() << "(TrainControl) GameControlServer not found." << std::endl;
    }
}

// The training server stays: it is released with the node.
void TrainControl::OnUnlink()
{
    SimControlNode::OnUnlink();
    mSimulationServer.reset();
    mGameControlServer.reset();
    mNetwork.reset();
    mBehavior.reset();
}

void TrainControl::InitSimulation()
{
    // A failed start shows at the first receive, which ends the run.
    if (mNetwork)
    {
        const bool connected = mNetwork->Init();
        // An exit request that broke the connect off leaves nothing to announce, and no failed
        // send to report.
        if (connected || !rizivu::SimulationServer::WantsToQuit())
        {
            mNetwork->PutMessage(kSceneMessage);
        }
    }
    // Without its body the agent knows nothing of itself and, in debug mode, has nothing to move:
    // the run ends before its first pass. Taken before the line starts: finding out why logs on
    // the same stream.
    const std::string lack = ConnectLocally();
    if (!lack.empty())
    {
        mRobotMissing = true;
        GetLog()->Error() << "(TrainControl) ERROR: " << lack << "; the agent has no body and stops"
                          << std::endl;
        EndRun();
    }
}

std::string TrainControl::ConnectLocally()
{
    if (!mGameControlServer)
    {
        return std::string();
    }
    mGameControlServer->AgentConnect(mId);
    const boost::shared_ptr<rizivu::AgentAspect> aspect = mGameControlServer->GetAgentAspect(mId);
    if (!aspect)
    {
        return std::string();
    }
    if (!aspect->ImportScene(kRobotFile, boost::shared_ptr<dazozoziz::ParameterList>(
                                             new dazozoziz::ParameterList())))
    {
        return std::string("cannot import the robot scene file '") + kRobotFile +
               "': " + ImportFailure(GetFile(), kRobotFile);
    }
    return RobotLack(*aspect);
}

// Without a world the robot's bodies and joints were made without physics. Each joint is looked
// up as the world model looks it up, through the training server, as the joint of the part that
// holds it; the world model reads it as a hinge, and the joint effectors drive it and wake its
// first body.
std::string TrainControl::RobotLack(rizivu::AgentAspect& aspect)
{
    if (!HasPhysicsWorld(aspect.GetScene()))
    {
        return std::string("the field scene file '") + kFieldFile +
               "' gave the robot no physics world";
    }
    aspect.UpdateEffectorMap();
    for (const std::pair<std::string, RobotPart>& joint : WorldModel::GetRobotJoints())
    {
        std::string lack = JointLack(joint.first, mTrainServer->GetRobotPartJoint(joint.second));
        if (lack.empty())
        {
            lack = EffectorLack(aspect, joint.first);
        }
        if (!lack.empty())
        {
            return std::string("the robot scene file '") + kRobotFile + "' gave the robot " + lack;
        }
    }
    return std::string();
}

void TrainControl::DoneSimulation()
{
    if (mNetwork)
    {
        mNetwork->Done();
    }
}

void TrainControl::StartCycle()
{
    if (!mSimulationServer || !mGameControlServer || mNetwork)
    {
        return;
    }
    const boost::shared_ptr<rizivu::AgentAspect> aspect = mGameControlServer->GetAgentAspect(mId);
    if (!aspect)
    {
        GetLog()->Error() << "(TrainControl) ERROR: agent not found" << std::endl;
        return;
    }
    aspect->RealizeActions(mGameControlServer->Parse(mId, mMsgReceive));
}

void TrainControl::SenseAgent()
{
    if (DebugMode())
    {
        mMsg = mMsgSend;
        return;
    }
    // A failed receive leaves mMsg: this pass still thinks on the previous message.
    if (!mNetwork->GetMessage(mMsg))
    {
        EndRun();
    }
}

void TrainControl::ActAgent()
{
    std::string command;
    if (mBehavior)
    {
        command = mBehavior->Think(mMsg);
    }
    mMsgReceive = command;

    if (DebugMode())
    {
        mTrainServer->Update();
        return;
    }
    mMsgReceive += kSyn;
    if (!mNetwork->PutMessage(mMsgReceive))
    {
        EndRun();
    }
    mTimer = std::clock();
}

void TrainControl::EndCycle()
{
    if (!mSimulationServer || !mGameControlServer || mNetwork)
    {
        return;
    }
    const boost::shared_ptr<rizivu::BaseParser> parser = mGameControlServer->GetParser();
    if (!parser)
    {
        GetLog()->Error() << "(TrainControl) ERROR: got no parser from "
                          << " the GameControlServer" << std::endl;
        return;
    }
    const boost::shared_ptr<rizivu::AgentAspect> aspect = mGameControlServer->GetAgentAspect(mId);
    if (!aspect)
    {
        GetLog()->Error() << "(TrainControl) ERROR: agent not found" << mId << std::endl;
        return;
    }
    const std::string percepts = parser->Generate(aspect->QueryPerceptors());
    if (!percepts.empty())
    {
        mMsgSend = percepts;
    }
}

void TrainControl::EndRun()
{
    if (mSimulationServer)
    {
        rizivu::SimulationServer::Quit();
        return;
    }
    GetLog()->Error() << "(TrainControl) ERROR: SimulationServer not found" << std::endl;
}

#include "behavior.h"

#include <tesmar3d/agent/requiredlink.h>
#include <tesmar3d/agent/tactic.h>
#include <tesmar3d/agent/worldmodel.h>
#include <tesmar3d/skill/action.h>

#include <dazozoziz/core.h>
#include <dazozoziz/gcvalue.h>
#include <dazozoziz/logserver.h>
#include <dazozoziz/node.h>
#include <dazozoziz/parameterlist.h>
#include <dazozoziz/scriptserver.h>

#include <boost/pointer_cast.hpp>

#include <algorithm>
#include <iostream>
#include <ostream>

namespace
{

const int kGetUpWaitCycles = 150;   // cycles after a beam before a fall can count
const float kFallenStandForce = 10; // N, summed foot-force history below which the robot lies
const double kGetUpWaitTime = 1.0;  // s after a beam before a fall can count
const int kBlockBufferLimit = 3;    // block predictions in a row that cut a walk short

template <class T> boost::shared_ptr<T> Sibling(dazozoziz::Core& core, const std::string& path)
{
    return boost::dynamic_pointer_cast<T>(core.Get(path));
}

[[noreturn]] void StopUnbound(dazozoziz::LogServer& log, const char* member)
{
    StopForMissingLink(log,
                       std::string("(Behavior) ERROR: ") + member + " not bound in agent/behavior");
}

} // namespace

Behavior::Behavior()
    : mCycle(0), mChallengeType(eNONE), mBeamFlag(false), mCycleAfterBeam(0),
      mFormation(FM_Play_On), lastBeamTime(0.0f)
{
}

Behavior::~Behavior() = default;

void Behavior::OnLink()
{
    SetupBehaviorMap();
    std::string number;
    if (const boost::shared_ptr<dazozoziz::Node> parent = GetParent().lock())
    {
        number = parent->GetName();
        number.erase(0, std::min(gTeamName.size(), number.size()));
    }
    const std::string agentPath = gServerPath + gTeamName + number;
    mActionPath = agentPath + "/";
    dazozoziz::Core& core = *GetCore();
    mWM = Sibling<WorldModel>(core, agentPath + "/worldmodel");
    mOppM = Sibling<OppModel>(core, agentPath + "/oppmodel");
    mTactic = Sibling<Tactic>(core, agentPath + "/tactic");
    if (!mWM)
    {
        StopUnbound(*GetLog(), "mWM");
    }
    if (!mOppM)
    {
        StopUnbound(*GetLog(), "mOppM");
    }
    if (!mTactic)
    {
        StopUnbound(*GetLog(), "mTactic");
    }
    int challenge = 0;
    if (GetScript()->GetVariable("Agent.Challenge", challenge))
    {
        mChallengeType = static_cast<EChallengeType>(challenge);
    }
}

void Behavior::OnUnlink()
{
    mWM.reset();
    mOppM.reset();
    mAction.reset();
    mTactic.reset();
}

std::string Behavior::Think(const std::string& message)
{
    if (!mWM)
    {
        // Not linked (or unlinked already): nothing to decide with.
        return std::string();
    }
    ++mCycle;
    if (mCycle == 1)
    {
        mWM->UpdatePlayFieldSettings();
        mWM->SetupJointAnchorMap();
    }
    mCmdMsg.clear();
    mWM->Update(message);
    if (mCycle == 1)
    {
        InitAgent();
        return mCmdMsg;
    }
    if (mCycle % 2 == 1)
    {
        mOppM->Update(mFormation);
    }
    switch (mChallengeType)
    {
    case eDEBUG:
        BehaviorDebug();
        break;
    case eVERSUS:
        BehaviorVersusChallenge();
        break;
    case eWALK:
        BehaviorWalkChallenge();
        break;
    case eKICK:
        BehaviorKickChallenge();
        break;
    default:
        // Flushed so that it keeps its place among the log's standard-output lines.
        std::cout << "(Think) Unknown challenge type!\n" << std::flush;
        break;
    }
    if (mBeamFlag)
    {
        // The walk carries on from the new spot; anything else starts afresh there.
        if (mActionType != ACTION_WALK_TO)
        {
            mAction.reset();
        }
        mBeamFlag = false;
    }
    ForceGetUpAfterFall();
    HandOver();
    mWM->mIamFall = mActionType == ACTION_GETUP || mActionType == ACTION_BLOCK;
    ActionExecutor();
    BehaviorSay();
    return mCmdMsg;
}

void Behavior::ForceGetUpAfterFall()
{
    const int sinceBeam = mCycleAfterBeam++;
    // Sampled every cycle: the sum covers the last ten cycles from the first test on. Fed only
    // after the wait, it would hold one or two real samples there, and the two cycles between
    // steps when neither foot touches would read as a fall.
    const float standForce = mWM->GetStandForce();
    if (sinceBeam > kGetUpWaitCycles && standForce < kFallenStandForce &&
        mActionType != ACTION_BLOCK && mWM->mSimTime > lastBeamTime + kGetUpWaitTime)
    {
        if (mActionType != ACTION_GETUP)
        {
            mAction.reset();
        }
        mActionType = ACTION_GETUP;
        mNewActionType = ACTION_GETUP;
    }
}

void Behavior::HandOver()
{
    if (!mAction || mAction->IsDone())
    {
        mAction.reset();
        mActionType = mNewActionType;
    }
    if (mActionType != mNewActionType)
    {
        // Only the walk obeys: it closes its step and then reports done.
        if (mAction)
        {
            mAction->mStopSignal = true;
        }
    }
    else if (mActionType == ACTION_WALK_TO && mAction)
    {
        mAction->ResetTarget(boost::any(mParam));
    }
    if (mActionType == ACTION_WALK_TO && mNewActionType == ACTION_BLOCK &&
        mOppM->mBlockBuffer > kBlockBufferLimit)
    {
        mAction.reset();
        mActionType = ACTION_BLOCK;
    }
}

void Behavior::ActionExecutor()
{
    if (!mAction)
    {
        mAction = boost::dynamic_pointer_cast<Action>(GetCore()->Get(mActionPath + mActionType));
        if (!mAction)
        {
            GetLog()->Priority(dazozoziz::LogServer::eError)
                << "(Behavior) ERROR: " << mActionType << " not found" << std::endl;
            return;
        }
        mAction->SetParam(boost::any(mParam));
    }
    mAction->StartCycle();
    mAction->Execute();
    mCmdMsg += mAction->EndCycle();
}

void Behavior::ResetAction()
{
    mAction.reset();
    mNewActionType.clear();
}

namespace
{

// One argument as text; false when there is not exactly one or it is no text.
bool ReadOneText(const dazozoziz::ParameterList& in, std::string& text)
{
    dazozoziz::ParameterList::TVector::const_iterator iter = in.begin();
    return in.GetSize() == 1 && in.AdvanceValue(iter, text);
}

dazozoziz::GCValue setCmdMsg(Behavior* self, const dazozoziz::ParameterList& in)
{
    std::string text;
    if (!ReadOneText(in, text))
    {
        return dazozoziz::GCValue(false);
    }
    self->SetCmdMsg(text);
    return dazozoziz::GCValue(true);
}

dazozoziz::GCValue getCmdMsg(Behavior* self, const dazozoziz::ParameterList& /*in*/)
{
    return dazozoziz::GCValue(self->GetCmdMsg());
}

dazozoziz::GCValue resetAction(Behavior* self, const dazozoziz::ParameterList& /*in*/)
{
    self->ResetAction();
    return dazozoziz::GCValue(true);
}

dazozoziz::GCValue setActionType(Behavior* self, const dazozoziz::ParameterList& in)
{
    std::string name;
    if (!ReadOneText(in, name))
    {
        return dazozoziz::GCValue(false);
    }
    self->SetActionType(name);
    return dazozoziz::GCValue(true);
}

dazozoziz::GCValue setActionParamFloat(Behavior* self, const dazozoziz::ParameterList& in)
{
    float value = 0.0f;
    dazozoziz::ParameterList::TVector::const_iterator iter = in.begin();
    if (in.GetSize() != 1 || !in.AdvanceValue(iter, value))
    {
        return dazozoziz::GCValue(false);
    }
    self->SetActionParam(boost::any(value));
    return dazozoziz::GCValue(true);
}

dazozoziz::GCValue setActionParamVector3f(Behavior* self, const dazozoziz::ParameterList& in)
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    dazozoziz::ParameterList::TVector::const_iterator iter = in.begin();
    if (in.GetSize() != 3 || !in.AdvanceValue(iter, x) || !in.AdvanceValue(iter, y) ||
        !in.AdvanceValue(iter, z))
    {
        return dazozoziz::GCValue(false);
    }
    self->SetActionParam(boost::any(zoro::Vector3f(x, y, z)));
    return dazozoziz::GCValue(true);
}

} // namespace

void Class_Behavior::DefineClass()
{
    DefineBaseClass("dazozoziz/Leaf");
    DefineFunction<&setCmdMsg>("setCmdMsg");
    DefineFunction<&getCmdMsg>("getCmdMsg");
    DefineFunction<&resetAction>("resetAction");
    DefineFunction<&setActionType>("setActionType");
    DefineFunction<&setActionParamFloat>("setActionParamFloat");
    DefineFunction<&setActionParamVector3f>("setActionParamVector3f");
}

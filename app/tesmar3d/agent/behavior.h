#pragma once
// Behavior: the agent's per-cycle decision, the node "behavior" below the agent node path. Think
// turns one perception message into the command message of one cycle: the world model's update,
// the team model's update on odd cycles, the play-mode handler (or a test behaviour) that names
// the wanted skill, the handover from the running skill to the wanted one, one cycle of the
// running skill, and the beam, init and say commands. Skills are found by name below the agent
// node path and are never created or destroyed here.
//
// Command message of a cycle, in this order: beams, the running skill's joint commands, say.
// The first cycle's message is the init message alone.
//
// Sources: behavior.cpp holds linking, the cycle, the skill run and the script functions;
// behavior_playmode.cpp the handler table, the handlers and the test behaviours;
// behavior_message.cpp the init, beam and say commands.
#include <tesmar3d/agent/common.h>
#include <tesmar3d/agent/oppmodel.h>
#include <tesmar3d/agent/tactic.h>

#include <dazozoziz/classobject.h>
#include <dazozoziz/leaf.h>
#include <soccer/soccertypes.h>
#include <zoro/vector3.h>

#include <boost/any.hpp>
#include <boost/shared_ptr.hpp>

#include <map>
#include <string>

class WorldModel;
class Action;

class Behavior : public dazozoziz::Leaf
{
public:
    // What the agent does each cycle. Fixed underlying type: "Agent.Challenge" may hold any int.
    enum EChallengeType : int
    {
        eDEBUG = 0,
        eVERSUS = 1, // the normal game
        eWALK = 2,
        eKICK = 3,
        eNONE = 4
    };

    typedef void (Behavior::*THandler)();
    typedef std::map<TPlayMode, THandler> TBehaviorMap;

    Behavior();
    ~Behavior() override;
    Behavior(const Behavior&) = delete;
    Behavior& operator=(const Behavior&) = delete;

    // Fills the handler table and binds the world model, team model and tactic of the same
    // agent; a missing one ends the program. Reads "Agent.Challenge".
    void OnLink() override;
    void OnUnlink() override;

    // One cycle: the command message for this perception message.
    std::string Think(const std::string& message);
    // Runs the running skill for one cycle, looking it up (and handing it mParam) when no handle
    // is held, and appends its joint commands.
    void ActionExecutor();

    std::string GetCmdMsg() const { return mCmdMsg; }
    void SetCmdMsg(const std::string& text) { mCmdMsg = text; }
    void SetActionType(const std::string& name) { mNewActionType = name; }
    void SetActionParam(const boost::any& value) { mParam = value; }
    void ResetAction();

    // Init, beam and say commands.
    void InitAgent();
    // position: own-side view, m (z unused); angle: degrees, the command carries angle + 90.
    void Beam(const zoro::Vector3f& position, float angle);
    void BeamFormation();
    void BehaviorSay();

    // Play-mode handlers and the test behaviours.
    void SetupBehaviorMap();
    void BehaviorVersusChallenge();
    void BehaviorDebug();
    void BehaviorWalkChallenge();
    void BehaviorKickChallenge();
    void DoBehavior();
    void KeepFormation();
    void BehaviorBeforeKickOff();
    void BehaviorKickOffLeft();
    void BehaviorKickOffRight();
    void BehaviorPlayOn();
    void BehaviorKickInLeft();
    void BehaviorKickInRight();
    void BehaviorCornerKickLeft();
    void BehaviorCornerKickRight();
    void BehaviorGoalKickLeft();
    void BehaviorGoalKickRight();
    void BehaviorOffsideLeft();
    void BehaviorOffsideRight();
    void BehaviorGameOver();
    void BehaviorGoalLeft();
    void BehaviorGoalRight();
    void BehaviorFreeKickLeft();
    void BehaviorFreeKickRight();
    void BehaviorKickOff(TTeamIndex side);
    void BehaviorGoalKick(TTeamIndex side);
    void BehaviorKickIn(TTeamIndex side);
    void BehaviorCornerKick(TTeamIndex side);
    void BehaviorGoal(TTeamIndex side);

    boost::shared_ptr<WorldModel> mWM;
    boost::shared_ptr<OppModel> mOppM;
    boost::shared_ptr<Action> mAction; // the running skill; empty: looked up before it runs
    boost::shared_ptr<Tactic> mTactic;
    TBehaviorMap mBehaviorMap;
    std::string mActionPath;    // agent node path + "/", prefix of every skill node path
    std::string mActionType;    // the running skill
    std::string mNewActionType; // the wanted skill
    std::string mCmdMsg;        // this cycle's command message
    boost::any mParam;          // the wanted skill's parameter
    int mCycle;                 // Think calls so far, 1 during the first
    EChallengeType mChallengeType;
    bool mBeamFlag;       // a beam command was appended in this cycle
    int mCycleAfterBeam;  // cycles since the last beam command
    Formation mFormation; // the last handler's; the next team-model update uses it
    float lastBeamTime;   // s, simulation time of the last beam command

private:
    // The tactic's skill name and parameter become the wanted skill.
    void TakeTactic(const ActionPair& pair);
    // Whether the play mode's side is the own side (never for the own side TI_NONE).
    bool IsOwnSide(TTeamIndex side) const;
    // The getting-up rule of one cycle.
    void ForceGetUpAfterFall();
    // Release, retarget or stop the running skill as the wanted one asks.
    void HandOver();
};

DECLARE_CLASS(Behavior);

#pragma once
// OppModel: the agent's team model, the node "oppmodel" below the agent node path. It keeps the
// field position of every role for the formation in use, which player plays which role, and the
// player that goes to the ball (the hero); and it answers geometric questions about the players
// and the goals from the world model.
//
// Sources: oppmodel.cpp holds construction, linking, the initial tables, the own-role lookups and
// the script functions; oppmodel_formation.cpp the role positions; oppmodel_query.cpp the
// opponent and teammate queries; oppmodel_role.cpp the update, the hero and the role
// assignment; oppmodel_analysis.cpp the shot and dribble direction analysis.
#include <tesmar3d/agent/common.h>
#include <tesmar3d/agent/roleassignment.h>
#include <tesmar3d/agent/worldmodel.h>

#include <dazozoziz/classobject.h>
#include <dazozoziz/leaf.h>
#include <zoro/vector2.h>
#include <zoro/vector3.h>

#include <boost/shared_ptr.hpp>

#include <map>
#include <string>

// The set of role positions in use. The underlying type is fixed: a value outside the list is
// possible and reported as an unknown formation.
enum Formation : int {
    FM_Play_On = 0,
    FM_Our_Goal = 1,
    FM_Opp_Goal = 2,
    FM_Our_Corner = 3,
    FM_Opp_Corner = 4,
    FM_Our_Kick_In = 5,
    FM_Kick_Off = 6,
    FM_Opp_Kick_In = 7
};

// Distances of the role layout, m.
const float SF_Dist = 2.0f;
const float WF_Dist = 3.0f;
const float CAM_Dist = 1.5f;
const float GOAL_DIST = 2.8f;
const float BEAM_DIST = 2.8f;
const float PENALTY_LENGTH = 7.8f;
const float PENALTY_WIDTH = 1.8f;

class OppModel : public dazozoziz::Leaf
{
public:
    OppModel();
    ~OppModel() override;
    OppModel(const OppModel&) = delete;
    OppModel& operator=(const OppModel&) = delete;

    // Binds the world model of the same agent and fills the initial tables.
    void OnLink() override;
    void OnUnlink() override;
    void InitMaps();

    // Every odd decision cycle: the role positions of fm (not stored in mFormation), the hero
    // and the role map.
    void Update(Formation fm);
    // msendHeroID: the own choice of hero; mHeroID: the team's, by the heard role tables.
    void ChooseHero();
    void UpdateCostTable();
    // The solved role map, the announced table, the own hear record on its say slot, the vote.
    void UpdateRoleMap();
    // Overwrites mRoleMap with the roles the heard tables vote for, weighted by confidence.
    void VoteForCommonRole();

    // Role positions (field frame).
    void SetRolePosMap(Formation fm);
    zoro::Vector2f GetMyRolePos();
    zoro::Vector2f GetMyFollowPos();
    // Above 0 when pos (field) lies within r of the own goal line in front of the goal, or of
    // the nearer post.
    float PosDepthInDefenceRegion(float r, zoro::Vector2f pos);
    // Missing entries are entered as NOROLE.
    RobotRole GetMyRole();
    RobotRole GetSayRole(int i);

    // Goals and flags by the own side.
    void GetOurGoal(VisionObject& goalleft, VisionObject& goalright) const;
    void GetOppGoal(VisionObject& goal1, VisionObject& goal2) const;
    void GetOppTwoFlag(VisionObject& Flag1, VisionObject& Flag2) const;

    // Goalkeeper and walking (torso frame unless stated).
    bool ShouldIBlock(bool& blockleft);
    zoro::Vector2f GetBlockPos();
    zoro::Vector2f GetAvoidPos(zoro::Vector2f Block, zoro::Vector2f Target) const;
    zoro::Vector2f MakeWayForHero(zoro::Vector2f TargetLocal);
    int IsMateBlockWalk(int walkerID, zoro::Vector2f target) const;
    bool IsMateBlockBall(int mateID) const;
    bool ShouldFastShoot() const;

    // Nearest players: the position of the nearest one, id sorted by distance. (-30, -30, -30)
    // when nobody is nearer than 1000 m.
    zoro::Vector3f GetOppNearPos(zoro::Vector2f pos, int* id) const;
    zoro::Vector3f GetMateNearPos(zoro::Vector2f pos, int* id) const;
    zoro::Vector3f GetMateNearLine(zoro::Vector2f p1, zoro::Vector2f p2, int* id) const;
    zoro::Vector3f GetOppNearBall();
    zoro::Vector3f GetOppNearMe();
    zoro::Vector3f GetOppForwardPos() const;
    zoro::Vector3f GetOppGoaliePos();

    // Queries the decision cycle does not call.
    int GetBestPassDirect(float dirAngle) const;
    bool GetBestShootDirect() const;
    zoro::Vector2f GetBestAvoidOppBlockDirect(zoro::Vector2f& Tpoint);
    float GetThreatVal(zoro::Vector2f pos, zoro::Vector2f oppPos, zoro::Vector2f TargetDir) const;
    float SumThreatVal(zoro::Vector2f pos, zoro::Vector2f TargetDir) const;
    float SumCollideVal(zoro::Vector2f pos, float radius) const;
    bool IsOppBlockShoot(float shootAngle, int unum, float dis) const;
    bool IsOppBlockPass(zoro::Vector2f Pos1, zoro::Vector2f Pos2) const;
    bool IsOppFormationStayLeft() const;
    bool ShouldPass();
    bool AreEnemyAttacking();
    bool GetDribbleShoot() const;
    zoro::Vector2f GetObstructPos();
    bool InPenaltyArea(zoro::Vector2f Pos) const;
    int GetRoleID(RobotRole role) const;
    bool IsOppBlockWalk(zoro::Vector2f Pos1, zoro::Vector2f Pos2);
    bool IsPlayerBlockWalk(int walkerID, zoro::Vector2f target) const;
    bool IsHeroOnBall() const;
    bool IsObjectInCorn(zoro::Vector2f pos, zoro::Vector2f dir, zoro::Vector2f object,
                        float marginAngle, bool& left) const;

    // Direction analysis around the ball and the agent (torso frame); no decision step uses it.
    // The widest free gap of the sector running clockwise from dv1 to dv2 (from the ball).
    void GetBestShootAngles(zoro::Vector2f& dv1, zoro::Vector2f& dv2);
    // The foot of the nearest opponent straight ahead to pass, and a side-step target.
    void GetBestDribbleAngles(zoro::Vector2f& vec1, zoro::Vector2f& vec2);
    // An interval around a less threatened teammate ahead; false when there is none.
    bool GetPassShootDir(zoro::Vector2f& dir1, zoro::Vector2f& dir2);
    // As above, falling back to the direction of the opponent half.
    void GetDefenceShootDir(zoro::Vector2f& dir1, zoro::Vector2f& dir2);
    zoro::Vector2f GetOppDribblingDir();
    zoro::Vector2f GetBreakGoalPoint();

    boost::shared_ptr<WorldModel> mWM;               // the same agent's, bound at link time
    bool mShouldPass;                                // cleared by the pass query, never set
    int NearBallOppID[11];                           // opponent numbers by distance to the ball
    int NearMeOppID[11];                             // ... to the agent
    int NearGoalOppID[11];                           // ... to the opponent goal
    float mwalkspeed;                                // 0.16, not read
    std::map<int, RobotRole> mRoleMap;               // player number 1..11 to role, as agreed
    std::map<int, RobotRole> mSendRole;              // the role table this agent announces
    std::map<RobotRole, zoro::Vector2f> mRolePosMap; // m, field frame
    float mCostTable[11][12];                        // m, player i+1 to the position of role j
    std::map<RobotRole, std::string> rsmap;          // role names
    unsigned int mHeroID;                            // the player that goes to the ball, agreed
    unsigned int msendHeroID;                        // the hero this agent computed itself
    Formation mFormation;
    int mOffBuffer;   // attack counter of open play, 0..50
    int mDefBuffer;   // defence counter of open play, 0..50
    int mBlockBuffer; // consecutive positive block predictions

private:
    // The own side's view of a point or offset, in field coordinates.
    zoro::Vector2f V(const zoro::Vector2f& p) const { return mWM->FlipView(p); }
    // Torso frame.
    zoro::Vector2f LocalBall() const;
    // bx: the ball's x in the own-side view, m.
    void UpdateOpenPlayCounters(float bx);
    // Exchanges the two positions when left stands right of right in the own-side view.
    void ExchangeIfRightOfPartner(RobotRole left, RobotRole right);
    // The own uniform number, 0 counting as 1.
    int OwnUnum() const;
    // Player i's heard cost of going to the ball at the local position ball.
    float HeroCost(int i, const zoro::Vector2f& ball) const;
    bool KeepsHero(const zoro::Vector2f& ball) const;
    // The receiver interval of the pass and defence directions: the local position of the
    // least threatened teammate ahead within [nearest, farthest] m, widened by halfWidth in x.
    bool LessThreatenedMateDir(float MyThr, float nearest, float farthest, float halfWidth,
                               zoro::Vector2f& dir1, zoro::Vector2f& dir2) const;
    // The vision record of an opponent's body point ("LF", "RF", "LLA", "RLA"); a point without
    // a record is entered as not available.
    VisionSense OpponentPointSense(int n, const char* point);
    bool IsOpponentPointSeen(int n, const char* point) const;

    RoleAssignment mAssignment; // reused by every solve
};

DECLARE_CLASS(OppModel);

#pragma once
// WorldModel: the agent's belief state, the node "worldmodel" below the agent node path. It owns
// its s-expression parser, the name tables that turn message names into the agent's
// enumerations, the field landmarks, the sense records of joints, vision, feet and gyroscope, the
// tracked ball and players and the teammates' decoded messages. Skills and decision nodes read it
// through the queries below and through its public members; they write back only the fall flag,
// the walk's step and arrival, and the own heard-message record.
//
// Frames: the field frame (m; x towards the right-hand goal, y across, z up), the torso frame (x to
// the robot's right, y forward, z up) and the own-side view (as if the team played from the left).
//
// Sources: worldmodel.cpp holds state, linking, tables, field settings and the script functions;
// worldmodelqueries.cpp the read side and the frame conversions; worldmodelupdate.cpp the update
// cycle; worldmodelparse.cpp the perception readers; worldmodelhear.cpp the team messages;
// worldmodelvision.cpp the torso-frame positions of vision readings and their fill-ins;
// worldmodelbody.cpp the joint anchors and the zero-moment point; worldmodellocalize.cpp the
// torso pose; worldmodeltrack.cpp the ball and the other players.
#include <tesmar3d/agent/common.h>
#include <tesmar3d/agent/particlefilter.h>
#include <tesmar3d/agent/posfilter.h>
#include <tesmar3d/agent/senserecords.h>
#include <tesmar3d/agent/timeddata.h>
#include <tesmar3d/agent/velfilter.h>

#include <dazozoziz/classobject.h>
#include <dazozoziz/leaf.h>
#include <rizivu/gamecontrolserver/baseparser.h>
#include <rizivu/gamecontrolserver/predicate.h>
#include <soccer/soccertypes.h>
#include <zoro/matrix.h>
#include <zoro/vector2.h>
#include <zoro/vector3.h>

#include <boost/shared_ptr.hpp>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace rizivu
{
class HingeJoint;
class UniversalJoint;
} // namespace rizivu

typedef std::map<JointID, HingeJointSense> THingeJointSenseMap;
typedef std::map<JointID, UniversalJointSense> TUniversalJointSenseMap;
typedef std::map<std::string, JointID> TJointIDMap;
typedef std::map<VisionObject, VisionSense> TVisionSenseMap;
typedef std::map<std::string, VisionObject> TVisionObjectMap;
typedef std::map<RobotPart, zoro::Matrix> TRobotPartMatrixMap;
typedef std::map<std::string, TPlayMode> TPlayModeMap;
typedef std::vector<zoro::Vector3f> TVector3f;

// The coefficient of the table gZCoeff for a ball speed (m/s); 0 at or below 1.0055.
float GetCoeffZ(float vel);

class WorldModel : public dazozoziz::Leaf
{
public:
    // One joint of the local robot: its axes (world frame) and the offsets from its anchor to the
    // centres of the two parts it concerns.
    struct JointAnchor
    {
        JointAnchor()
            : axis1(0.0f, 0.0f, 0.0f), axis2(0.0f, 0.0f, 0.0f), rel1(0.0f, 0.0f, 0.0f),
              rel2(0.0f, 0.0f, 0.0f)
        {
        }

        zoro::Vector3f axis1; // the hinge axis, or a universal joint's first
        zoro::Vector3f axis2; // a universal joint's second axis, zero for a hinge
        zoro::Vector3f rel1;  // posB - posA + anchor
        zoro::Vector3f rel2;  // -anchor
    };
    typedef std::map<JointID, JointAnchor> TJointAnchorMap;

    WorldModel();
    ~WorldModel() override;
    WorldModel(const WorldModel&) = delete;
    WorldModel& operator=(const WorldModel&) = delete;

    // Creates the parser (required) and fills the name tables.
    void OnLink() override;
    void OnUnlink() override;

    // Reads the field sizes from the script variables "Soccer.*" and places the landmarks.
    void UpdatePlayFieldSettings();

    // One cycle: reads the perception message into the model and advances CurrentCycle. Without
    // a parser (before linking, after unlinking) nothing is read and the rest still runs.
    void Update(const std::string& message);

    // Team messages. The role table heard from player agentNum (1..11) replaces roles; false,
    // with roles unchanged, for any other number.
    bool GetHearRoles(int agentNum, std::map<int, RobotRole>& roles) const;
    // Writes the own entry of mHearInfoMap, so that it compares with the heard ones.
    void UpdateSelfHearInfo(std::map<int, RobotRole>& roles);

    // Name tables and field landmarks.
    void SetupJointIDMap();
    void SetupVisionObjectMap();
    // Every body part gets the same pose: turned by angle degrees about z, no translation.
    void SetupRobotPartMatrixMap(float angle);
    void SetupPlayModeMap();
    void SetupVisionSenseMap();

    // Vision: torso-frame positions of the objects in this cycle's vision message (nothing on a
    // cycle without vision), then, after the localisation, field and torso-frame positions of the
    // objects the latest vision message did not list.
    void CalculateVisionObjectLocalPos();
    void TryToUpdateUnvisiableObjectRealPos();
    void TryToGetUnvisiableObjectLocalPos();

    // The torso pose: the position from the particle filter on vision cycles while standing, the
    // rotation from three landmarks when three are seen, else from the gyroscope.
    void UpdateRobotMatrix();
    // The torso pose solved from three seen landmarks, with the own position as translation; false,
    // with a log line, when the readings or the landmarks span no volume, and false without one
    // when the solved matrix is no rotation.
    bool LocalizeWithThreeFlagsTriangle(VisionObject vo1, VisionObject vo2, VisionObject vo3,
                                        zoro::Matrix& result);

    // Tracking: the other players and the ball from this cycle's vision or a teammate's message.
    void UpdatePlayerPos();
    void UpdateBallPos();
    // The ball's path one model step (0.2 s) ahead into mBallTracePos, empty unless the ball moved
    // between 0.019 and 0.4 m since the previous stored position; returns the point two steps
    // ahead, or (-1000, 1000).
    zoro::Vector2f CalBallMoveTrace();

    // Joint anchors from the local robot through the training server; a missing server or joint
    // is logged and leaves its entries absent (reading zero).
    void SetupJointAnchorMap();
    // The hinge joints of the local robot that the agent reads and drives, in the order of the
    // joint name table: each joint's perceptor name with the part whose node holds the joint.
    static std::vector<std::pair<std::string, RobotPart>> GetRobotJoints();
    void SetupEachHJointAnchor(JointID id, const boost::shared_ptr<rizivu::HingeJoint>& hj,
                               const zoro::Vector3f& posA, const zoro::Vector3f& posB);
    void SetupEachUJointAnchor(JointID id, const boost::shared_ptr<rizivu::UniversalJoint>& uj,
                               const zoro::Vector3f& posA, const zoro::Vector3f& posB);
    // The zero-moment point from the foot forces; (-1000, -1000) when no foot touches.
    void UpdateZMP();

    // Inline accessors.
    int GetUnum() const { return mGameState.unum; }
    // The server's cycle number of the current message.
    long GetSimCycle() const;
    bool IsBallSeen() const { return vo_loc_num[BALL] == 1; }
    void SetFallState(bool fall) { mIamFall = fall; }
    zoro::Vector3f GetBallVel() const { return mBallState.rv; }
    zoro::Vector2f GetBallLocalVel() const;
    zoro::Vector3f GetBreakGoalPoint() const { return mBreakGoalPoint; }
    zoro::Vector3f GetGyroAngularVel() const { return mGyroAngularVel; }
    zoro::Vector3f GetLFCenter() const { return mLFCenter; }
    zoro::Vector3f GetRFCenter() const { return mRFCenter; }
    zoro::Vector3f GetLFForce() const { return mLFForce; }
    zoro::Vector3f GetRFForce() const { return mRFForce; }
    // Teammates n = 1..11, opponents n = 1..11, players n = 1..22.
    zoro::Vector3f GetTeammatePos(int n) const { return mPlayerStateMap[n - 1].rp; }
    zoro::Vector3f GetTeammateLocalPos(int n) const { return mPlayerStateMap[n - 1].lp; }
    zoro::Vector3f GetOpponentPos(int n) const { return mPlayerStateMap[n + 10].rp; }
    zoro::Vector3f GetOpponentLocalPos(int n) const { return mPlayerStateMap[n + 10].lp; }
    zoro::Vector3f GetPlayerLocalPos(int n) const { return mPlayerStateMap[n - 1].lp; }
    float GetTeamMateOrientationToBall(int n) const { return mHearInfoMap[n - 1].ang2ball; }
    // An unknown name logs an error and gives FLAG_1_L.
    VisionObject GetVisionObject(const std::string& name) const;
    // Creates the default record for an object without one.
    VisionSense GetVisionObjectSense(VisionObject vo);

    // Own-side view: the identity for TI_NONE and TI_LEFT, negated x and y (angles + 180) for
    // TI_RIGHT, zero for any other team index. Its own inverse.
    zoro::Vector3f FlipView(const zoro::Vector3f& pos) const;
    zoro::Vector2f FlipView(const zoro::Vector2f& pos) const;
    float FlipView(float angleDeg) const;
    // The centre of the opponents' goal line.
    zoro::Vector2f GetOppGoal() const;

    // Vectors turn with Rotation2D only; positions use the full torso pose TorsoFrameMat.
    zoro::Vector2f CastVecInWorldToLocal(const zoro::Vector2f& vec) const;
    zoro::Vector2f CastVecInLocalToWorld(const zoro::Vector2f& vec) const;
    zoro::Vector2f CastPosInWorldToLocal(const zoro::Vector2f& pos) const;
    zoro::Vector3f CastPosInWorldToLocal(const zoro::Vector3f& pos) const;
    zoro::Vector2f CastPosInLocalToWorld(const zoro::Vector2f& pos) const;
    zoro::Vector3f CastPosInLocalToWorld(const zoro::Vector3f& pos) const;
    zoro::Vector2f CastAngleToVec(float ang) const;
    zoro::Vector2f CastAngleInWorldToLocalVec(float ang) const;
    // Degrees from +x, positive only when vec.y > 0.
    float CastVecToAngle(const zoro::Vector2f& vec) const;
    float CastLocalVecToAngleInWorld(const zoro::Vector2f& vec) const;

    // Ball. timeIndex 0 is the filtered position, n >= 1 entry n of mBallPos, or (0, 0, -100)
    // when the history is not that long.
    zoro::Vector3f GetBallPos(unsigned int timeIndex = 0) const;
    // Where the ball comes to rest; its position while it does not slow down.
    zoro::Vector2f GetBallStopPos() const;
    bool IsBallMoving() const;
    bool IsBallInPlayField() const;
    void SetBallPos(const zoro::Vector3f& ballPos);
    // Where and when the predicted ball path enters the own goal; a z of -1 marks a point that
    // does not come from the path.
    void CalBreakGoalPoint();

    // Self.
    zoro::Vector2f GetMyPos2f() const;
    zoro::Vector2f GetZMPRelTorsoVec() const;
    // m/s, field frame, from the torso position history.
    zoro::Vector3f GetBodyVel() const;
    bool IsBodySteady(float param) const;
    bool IsBodySteadyForWalk(float param) const;
    zoro::Vector3f GetRelatedGyroAngularVel() const;
    // Advances the stand-force history on every call and returns its sum.
    float GetStandForce();
    zoro::Vector3f GetLFCenterWorld() const;
    zoro::Vector3f GetRFCenterWorld() const;
    void GetMyLastStepSize(const zoro::Vector3f& laststepsize);
    void IfReachedDesiredPos(bool r) { ReachedDesiredPos = r; }
    void UpdateWalkState(const float (&state)[4]);
    bool HearFriendLeft() const { return mHearFriendLeft; }

    // Body parts and joints. Part lookups never add entries; joint and vision lookups create a
    // zero entry for what has none.
    zoro::Matrix GetRobotPartMatrix(RobotPart part) const;
    // -1000, with an error line, for an index outside 0..3 or a part outside the table.
    float GetRobotPartMatrix(RobotPart part, int ax, int bx) const;
    zoro::Vector3f GetRobotPartPos(RobotPart part) const;
    // Degrees about x (0), y (1) or z (2).
    float GetRobotPartRotation(RobotPart part, int axis) const;
    HingeJointSense GetHingeJointSense(JointID id);
    HingeJointSense GetLastHingeJointSense(JointID id);
    // n cycles ago; the oldest reading when n is negative or beyond the history.
    HingeJointSense GetPreviousHingeJointSense(JointID id, int n);
    UniversalJointSense GetUniversalJointSense(JointID id);
    zoro::Vector3f GetVisionObjectLocalPos(VisionObject vo);

    // Teammates by uniform number 1..11; false, false and 0 outside.
    bool CanPlayerSeeBall(int unum) const;
    bool IsPlayerFallDown(int unum) const;
    float GetRoleMappingConfidence(int i) const;

    boost::shared_ptr<rizivu::BaseParser> mParser;
    THingeJointSenseMap mHingeJointSenseMap;         // latest hinge readings
    TUniversalJointSenseMap mUniversalJointSenseMap; // latest universal readings
    TJointIDMap mJointIDMap;                         // joint perceptor names
    TVisionSenseMap mVisionSenseMap;                 // last reading and positions per object
    TVisionObjectMap mVisionObjectMap;               // vision object names
    TRobotPartMatrixMap mRobotPartMatrixMap;         // field-frame pose of each body part
    TPlayModeMap mPlayModeMap;                       // play-mode names
    long CurrentCycle;                               // updates so far minus one
    int vo_loc_num[119];                             // 1: seen in the last vision predicate
    bool receive_vision_info;                        // this message held vision
    bool hear_ball;                                  // the ball came from a teammate this cycle
    int hearRobot;                                   // sender accepted this cycle, 0 for none
    float mSimTime;                                  // s, time of the current message
    float mForceStand[10];                           // N, standing force history, newest first
    float mLastSimTime;                              // s, time of the previous message
    GameState mGameState;
    zoro::Vector3f mLFCenter; // foot frames, zero when absent
    zoro::Vector3f mRFCenter;
    zoro::Vector3f mLFForce; // N, foot frames, zero when absent
    zoro::Vector3f mRFForce;
    zoro::Vector3f mGyroAngularVel;                   // degrees/s, field frame after an update
    TimedDataArray<zoro::Vector3f, 20> mBodyPosArray; // torso field position per cycle
    TVector3f mBallPos;                               // ball positions, newest first
    TVector3f mBallTracePos;                          // predicted ball path
    zoro::Vector2f mLastBallStopPos;                  // stop position at the start of the update
    zoro::Vector3f mBreakGoalPoint;                   // where the ball enters the own goal
    float mBreakGoalTimeLeft;                         // s until then, -1 when it does not
    ObjectStates mBallState;                          // tracked ball
    bool mIamFall;                                    // set by the decision cycle
    zoro::Vector2f mZMP;                              // m, field frame
    zoro::Vector3f mLastBodyPos;                      // torso at the start of the update
    zoro::Vector3f mBodyVel;                          // m/s, computed at the start of the update
    zoro::Vector2f Rotation2D;                        // torso heading: ground projection of y
    zoro::Matrix TorsoFrameMat;                       // torso pose, field frame
    HearInfo mHearInfo;                               // last heard message
    zoro::Vector3f mLastStepSize;                     // the walk's last step
    bool SuccedGetingStepSize;                        // whether that step changed
    bool ReachedDesiredPos;                           // set by the walk
    bool mHearFriendLeft;                             // never written
    PosFilter KFBallx;                                // ball, field x and y
    PosFilter KFBally;
    std::vector<VelFilter> KFPlayerx; // players, field x and y, as mPlayerStateMap
    std::vector<VelFilter> KFPlayery;
    ParticleFilter<float, 200> PFSelf;         // own field position
    float mWalkState[4];                       // the localisation's motion input
    sHearInfo mHearInfoMap[11];                // entry n-1 for teammate n
    std::vector<ObjectStates> mPlayerStateMap; // 0..10 teammates, 11..21 opponents
    std::vector<THingeJointSenseMap> JSVector; // hinge history, newest first, at most 10
    TJointAnchorMap mJointAnchorMap;           // head and limb joints of the local robot

private:
    // The part of the local robot whose node holds the joint.
    static RobotPart JointPart(JointID id);
    // The own entry of mPlayerStateMap: teammate unum, or the first while the number is unknown.
    ObjectStates& MyState();
    // Hands every predicate to its reader, chosen by the first letter of the name ("G" by the
    // second). A non-finite number anywhere counts as missing: the member keeps its value.
    void ParseMessage(const std::string& message);
    void ParseTime(const rizivu::Predicate& predicate);
    void ParseGameState(const rizivu::Predicate& predicate);
    void ParseGyro(const rizivu::Predicate& predicate);
    void ParseFRP(const rizivu::Predicate& predicate);
    void ParseHingeJointInfo(const rizivu::Predicate& predicate);
    void ParseUniversalJointInfo(const rizivu::Predicate& predicate);
    void ParseVision(const rizivu::Predicate& predicate);
    // The players of a vision predicate; opponents counts the opponents read so far.
    void ParseVisionPlayer(const rizivu::Predicate& predicate, rizivu::Predicate::Iterator player,
                           int& opponents);
    // Stores the "pol" reading of the list iter stands in, when all three values are there.
    void ReadVisionSense(const rizivu::Predicate& predicate, rizivu::Predicate::Iterator iter,
                         VisionObject vo);
    void ParseHearInfo(const rizivu::Predicate& predicate);
    // Decodes a checked say message of sender into its entry and fills in what vision lacks.
    void DecodeHearMessage(const std::string& msg, int sender);
};

DECLARE_CLASS(WorldModel);

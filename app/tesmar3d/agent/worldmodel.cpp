/*
 * Builds the world model's fixed state and its script interface. The constructor sizes the
 * per-player filters and sets up the particle filter. OnLink creates the parser and fills the
 * joint, vision-object, body-part and play-mode tables from the arrays below.
 * UpdatePlayFieldSettings then reads the field sizes and places the landmarks from them. The
 * script getters at the end share one argument check (exact count, readable types, index range)
 * and answer kNotAvailable when it fails.
 */
#include "worldmodel.h"

#include <tesmar3d/agent/requiredlink.h>

#include <dazozoziz/core.h>
#include <dazozoziz/logserver.h>
#include <dazozoziz/parameterlist.h>
#include <dazozoziz/scriptserver.h>
#include <rizivu/sceneserver/scriptarguments.h>
#include <zoro/gmath.h>
#include <zoro/tvector.h>

#include <boost/pointer_cast.hpp>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <ostream>
#include <utility>

namespace
{

// The one answer every script getter gives for bad arguments, so a script can tell a failed query
// only by this value.
const float kNotAvailable = -1000.0f;

// Feeds both mJointIDMap and GetRobotJoints, so the order here is the order in which
// GetRobotJoints lists the joints.
const std::pair<const char*, JointID> kJointNames[] = {
    {"hj1", JID_HEAD_1},  {"hj2", JID_HEAD_2},  {"laj1", JID_LARM_1}, {"raj1", JID_RARM_1},
    {"laj2", JID_LARM_2}, {"raj2", JID_RARM_2}, {"laj3", JID_LARM_3}, {"raj3", JID_RARM_3},
    {"laj4", JID_LARM_4}, {"raj4", JID_RARM_4}, {"llj1", JID_LLEG_1}, {"rlj1", JID_RLEG_1},
    {"llj2", JID_LLEG_2}, {"rlj2", JID_RLEG_2}, {"llj3", JID_LLEG_3}, {"rlj3", JID_RLEG_3},
    {"llj4", JID_LLEG_4}, {"rlj4", JID_RLEG_4}, {"llj5", JID_LLEG_5}, {"rlj5", JID_RLEG_5},
    {"llj6", JID_LLEG_6}, {"rlj6", JID_RLEG_6}};

// Only the fixed field objects and the ball. The player keys are built from kPlayerPartCodes in
// SetupVisionObjectMap.
const std::pair<const char*, VisionObject> kFieldObjectNames[] = {
    {"F1L", FLAG_1_L}, {"F1R", FLAG_1_R}, {"F2L", FLAG_2_L}, {"F2R", FLAG_2_R}, {"G1L", GOAL_1_L},
    {"G1R", GOAL_1_R}, {"G2L", GOAL_2_L}, {"G2R", GOAL_2_R}, {"B", BALL}};

// In the order of each player's five enumerators.
const char* const kPlayerPartCodes[] = {"HEAD", "LLA", "RLA", "LF", "RF"};

// The names are std::map keys compared exactly, so their mixed spelling must match the incoming
// play-mode strings character for character.
const std::pair<const char*, TPlayMode> kPlayModeNames[] = {
    {"BeforeKickOff", PM_BeforeKickOff},
    {"KickOff_Left", PM_KickOff_Left},
    {"KickOff_Right", PM_KickOff_Right},
    {"PlayOn", PM_PlayOn},
    {"KickIn_Left", PM_KickIn_Left},
    {"KickIn_Right", PM_KickIn_Right},
    {"corner_kick_left", PM_CORNER_KICK_LEFT},
    {"corner_kick_right", PM_CORNER_KICK_RIGHT},
    {"goal_kick_left", PM_GOAL_KICK_LEFT},
    {"goal_kick_right", PM_GOAL_KICK_RIGHT},
    {"offside_left", PM_OFFSIDE_LEFT},
    {"offside_right", PM_OFFSIDE_RIGHT},
    {"GameOver", PM_GameOver},
    {"Goal_Left", PM_Goal_Left},
    {"Goal_Right", PM_Goal_Right},
    {"free_kick_left", PM_FREE_KICK_LEFT},
    {"free_kick_right", PM_FREE_KICK_RIGHT},
    {"unknown", PM_NONE}};

// The objects that exist from the field settings on: teammates and opponents 1 to 9.
const int kFirstSetUpObject = TEAMMATE_1_HEAD;
const int kLastSetUpObject = OPPONENT_9_RF;

const zoro::Vector3f kZero3(0.0f, 0.0f, 0.0f);

// The localisation's particle filter: the field box to draw from (m, m, degrees), the noise of
// motion and measurement, the rates of its two mean-weight averages, and the motion of one filter
// step fitted on the walk's state.
const particle<float> kParticleBox = {32.0f, 22.0f, 360.0f};
const float kMotionNoise[3] = {0.2f, 0.2f, 10.0f};
const float kBearingNoise[2] = {1.0f, 5.0f};
const double kSlowRate = 0.51;
const double kFastRate = 0.52;
const float kMotionTheta[3][5] = {{0.0173f, 0.0088f, -0.0072f, 0.0102f, -0.0009f},
                                  {-0.0007f, -0.0049f, 0.0147f, -0.0006f, 0.0013f},
                                  {-0.0002f, 0.0083f, 0.005f, -0.0024f, -0.0052f}};
// One mean and one deviation per walk-state input: four, as in mWalkState and the
// LinearRegression<float, 3, 4> built from them.
const float kMotionMu[4] = {0.0444f, -0.0015f, 0.0606f, 0.1897f};
const float kMotionSigma[4] = {0.0668f, 0.0706f, 1.0734f, 0.0306f};
const zoro::Vector2f kZero2(0.0f, 0.0f);

// A finite script variable replaces value; anything else leaves it.
void ReadFieldSize(dazozoziz::ScriptServer& script, const std::string& name, float& value)
{
    float read = 0.0f;
    // A failed read or a NaN or infinite value keeps the previous size, so SetupVisionSenseMap
    // never places landmarks from a non-finite size read here.
    if (script.GetVariable(name, read) && std::isfinite(read))
    {
        value = read;
    }
}

} // namespace

// KFPlayerx and KFPlayery get one filter per entry of mPlayerStateMap, 2 * gTeamSize each.
// CurrentCycle starts at -1, so the first update makes it 0. vo_loc_num() zeroes the seen flags,
// so IsBallSeen is false until vision arrives.
WorldModel::WorldModel()
    : CurrentCycle(-1), vo_loc_num(), receive_vision_info(false), hear_ball(false), hearRobot(0),
      mSimTime(0.0f), mLastSimTime(0.0f), mLFCenter(kZero3), mRFCenter(kZero3), mLFForce(kZero3),
      mRFForce(kZero3), mGyroAngularVel(kZero3), mLastBallStopPos(kZero2), mBreakGoalPoint(kZero3),
      mBreakGoalTimeLeft(0.0f), mIamFall(false), mZMP(kZero2), mLastBodyPos(kZero3),
      mBodyVel(kZero3), Rotation2D(kZero2), mLastStepSize(kZero3), SuccedGetingStepSize(false),
      ReachedDesiredPos(false), mHearFriendLeft(false), KFPlayerx(2 * gTeamSize),
      KFPlayery(2 * gTeamSize),
      PFSelf(kParticleBox, kMotionNoise, kBearingNoise, kSlowRate, kFastRate,
             LinearRegression<float, 3, 4>(kMotionTheta, kMotionMu, kMotionSigma)),
      mWalkState(), mPlayerStateMap(2 * gTeamSize)
{
    // Seeds std::rand from the wall clock before the particles are first scattered over
    // kParticleBox.
    std::srand(static_cast<unsigned int>(std::time(nullptr)));
    PFSelf.Scatter();
    // All ten history entries start at 1.2, so GetStandForce sums to 12 before any real reading
    // replaces them.
    for (float& force : mForceStand)
    {
        force = 1.2f;
    }
    // The torso pose stays all zero, not the identity, until the localisation writes it.
    for (float& element : TorsoFrameMat.m)
    {
        element = 0.0f;
    }
}

WorldModel::~WorldModel() = default;

void WorldModel::OnLink()
{
    // The parser is created by class name through the core. A failed creation or cast leaves
    // mParser empty, which Update tolerates by reading nothing.
    mParser = boost::dynamic_pointer_cast<rizivu::BaseParser>(GetCore()->New("SexpParser"));
    if (!mParser)
    {
        StopForMissingLink(*GetLog(), "(WorldModel) ERROR: cannot create the parser 'SexpParser'");
    }
    // SetupRobotPartMatrixMap(0.0f) gives every part the identity pose. The landmarks are not
    // placed here; that waits for UpdatePlayFieldSettings.
    SetupJointIDMap();
    SetupVisionObjectMap();
    SetupRobotPartMatrixMap(0.0f);
    SetupPlayModeMap();
}

void WorldModel::OnUnlink()
{
    mParser.reset();
}

void WorldModel::UpdatePlayFieldSettings()
{
    const boost::shared_ptr<dazozoziz::ScriptServer>& script = GetScript();
    if (!script)
    {
        StopForMissingLink(*GetLog(), "(WorldModel) ERROR: ScriptServer not found");
    }
    // Each size is read separately, so a missing variable keeps only that one value.
    ReadFieldSize(*script, "Soccer.FieldLength", mGameState.fieldlength);
    ReadFieldSize(*script, "Soccer.FieldWidth", mGameState.fieldwidth);
    ReadFieldSize(*script, "Soccer.GoalWidth", mGameState.goalwidth);
    ReadFieldSize(*script, "Soccer.GoalDepth", mGameState.goaldepth);
    ReadFieldSize(*script, "Soccer.GoalHeight", mGameState.goalheight);
    ReadFieldSize(*script, "Soccer.PenaltyLength", mGameState.penaltylength);
    ReadFieldSize(*script, "Soccer.PenaltyWidth", mGameState.penaltywidth);
    // Must follow the reads, since the landmark positions are computed from the sizes just stored.
    SetupVisionSenseMap();
}

void WorldModel::SetupJointIDMap()
{
    mJointIDMap.clear();
    for (const auto& row : kJointNames)
    {
        mJointIDMap[row.first] = row.second;
    }
}

std::vector<std::pair<std::string, RobotPart>> WorldModel::GetRobotJoints()
{
    std::vector<std::pair<std::string, RobotPart>> joints;
    for (const auto& row : kJointNames)
    {
        // JointPart maps each joint to the part whose node holds it, so the list pairs perceptor
        // names with parts in kJointNames order.
        joints.emplace_back(row.first, JointPart(row.second));
    }
    return joints;
}

void WorldModel::SetupVisionObjectMap()
{
    mVisionObjectMap.clear();
    for (const auto& row : kFieldObjectNames)
    {
        mVisionObjectMap[row.first] = row.second;
    }
    // Player keys are the team word, the number and the part code, e.g. "TEAMMATE2LLA" or
    // "OPPONENT11RF".
    const std::pair<const char*, int> teams[] = {{"TEAMMATE", TEAMMATE_1_HEAD},
                                                 {"OPPONENT", OPPONENT_1_HEAD}};
    for (const auto& team : teams)
    {
        int value = team.second;
        // The values are assigned by counting up from the team's first enumerator. Teammate 2's
        // left lower arm becomes TEAMMATE_1_HEAD + 5 + 1. This holds only if each team's
        // enumerators are contiguous, five per player, in kPlayerPartCodes order.
        for (unsigned int player = 1; player <= gTeamSize; ++player)
        {
            for (const char* part : kPlayerPartCodes)
            {
                const std::string key = team.first + std::to_string(player) + part;
                mVisionObjectMap[key] = static_cast<VisionObject>(value++);
            }
        }
    }
}

void WorldModel::SetupRobotPartMatrixMap(float angle)
{
    const float a = zoro::gNormalizeDeg(angle);
    // Converts the normalised degrees to radians for cos and sin.
    const float radians = static_cast<float>(a * 0.017453292519943295);
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    zoro::Matrix pose;
    pose.Identity();
    // Only the upper-left 2x2 block is set, a turn about z. For 90 degrees c = 0 and s = 1, so
    // m[1] = 1 and m[4] = -1.
    pose.m[0] = c;
    pose.m[1] = s;
    pose.m[4] = -s;
    pose.m[5] = c;
    mRobotPartMatrixMap.clear();
    // Walks the enumerators from PART_HEAD to PART_RFOOT by int, so every part between them gets
    // an entry.
    for (int part = PART_HEAD; part <= PART_RFOOT; ++part)
    {
        mRobotPartMatrixMap[static_cast<RobotPart>(part)] = pose;
    }
}

void WorldModel::SetupPlayModeMap()
{
    mPlayModeMap.clear();
    for (const auto& row : kPlayModeNames)
    {
        mPlayModeMap[row.first] = row.second;
    }
}

void WorldModel::SetupVisionSenseMap()
{
    // Flags sit at the field corners on the ground. Goal entries sit on the goal lines at plus or
    // minus half the goal width and at goal height. With a 30 m length, FLAG_1_R is at (15,
    // halfWidth, 0).
    const float halfLength = mGameState.fieldlength / 2.0f;
    const float halfWidth = mGameState.fieldwidth / 2.0f;
    const float halfGoal = mGameState.goalwidth / 2.0f;
    const float height = mGameState.goalheight;
    const std::pair<VisionObject, zoro::Vector3f> landmarks[] = {
        {FLAG_1_L, zoro::Vector3f(-halfLength, halfWidth, 0.0f)},
        {FLAG_1_R, zoro::Vector3f(halfLength, halfWidth, 0.0f)},
        {FLAG_2_L, zoro::Vector3f(-halfLength, -halfWidth, 0.0f)},
        {FLAG_2_R, zoro::Vector3f(halfLength, -halfWidth, 0.0f)},
        {GOAL_1_L, zoro::Vector3f(-halfLength, halfGoal, height)},
        {GOAL_1_R, zoro::Vector3f(halfLength, halfGoal, height)},
        {GOAL_2_L, zoro::Vector3f(-halfLength, -halfGoal, height)},
        {GOAL_2_R, zoro::Vector3f(halfLength, -halfGoal, height)}};
    // Clearing drops every record, the ball's included. Records not rebuilt below are recreated
    // empty by the operator[] lookups when first read.
    mVisionSenseMap.clear();
    for (const auto& landmark : landmarks)
    {
        mVisionSenseMap[landmark.first].realPos = landmark.second;
    }
    // Every enumerator from TEAMMATE_1_HEAD through OPPONENT_9_RF gets a default record, with no
    // real position.
    for (int vo = kFirstSetUpObject; vo <= kLastSetUpObject; ++vo)
    {
        mVisionSenseMap[static_cast<VisionObject>(vo)] = VisionSense();
    }
}

long WorldModel::GetSimCycle() const
{
    // The time comes from the network: saturate rather than overflow.
    const double cycle = (static_cast<double>(mSimTime) + 0.006) / 0.02;
    // Converting LONG_MAX to double rounds it up to 2^63, so any cycle at or above that saturates
    // instead of overflowing the cast.
    const double limit = static_cast<double>(std::numeric_limits<long>::max());
    // NaN fails every comparison below, so it is caught first and answered with 0.
    if (std::isnan(cycle))
    {
        return 0;
    }
    if (cycle >= limit)
    {
        return std::numeric_limits<long>::max();
    }
    if (cycle <= -limit)
    {
        return std::numeric_limits<long>::min();
    }
    // Truncates toward zero after the 0.006 s shift. A time of 0.995 s gives 1.001 / 0.02 = 50.05,
    // hence cycle 50, where the unshifted time would give 49.
    return static_cast<long>(cycle);
}

zoro::Vector2f WorldModel::GetBallLocalVel() const
{
    // Drops the z component and turns the remaining vector with the heading only, with no
    // translation.
    return CastVecInWorldToLocal(zoro::Vector2f(mBallState.rv.x(), mBallState.rv.y()));
}

VisionObject WorldModel::GetVisionObject(const std::string& name) const
{
    const TVisionObjectMap::const_iterator found = mVisionObjectMap.find(name);
    if (found == mVisionObjectMap.end())
    {
        GetLog()->Priority(dazozoziz::LogServer::eError)
            << "(WorldModel) ERROR: unknown vision object '" << name << "'" << std::endl;
        // FLAG_1_L is a real object, so a caller gets no failure value back, only the log line.
        return FLAG_1_L;
    }
    return found->second;
}

VisionSense WorldModel::GetVisionObjectSense(VisionObject vo)
{
    // operator[] is why this lookup is not const: an object without a record gets a default one
    // inserted.
    return mVisionSenseMap[vo];
}

// Script functions: read-only getters. Each checks its argument count and types and its index
// ranges first and answers -1000, without a log line, when one is wrong.
namespace
{

template <typename... TValues>
bool ReadExactly(const dazozoziz::ParameterList& in, TValues&... values)
{
    // The count is compared first, so ReadArguments only runs on a list of exactly the expected
    // length.
    return in.GetSize() == static_cast<int>(sizeof...(TValues)) &&
           rizivu::ReadArguments(in, values...);
}

bool InRange(int value, int low, int high)
{
    return value >= low && value <= high;
}

// The component of v that one int argument names, or -1000. The range comes from the vector's
// own type: a count passed beside it gave two- and three-component vectors one body, which the
// optimizer folded into one, reading a two-component vector through the three-component type.
template <typename TData, int Elements, typename TType>
dazozoziz::GCValue ComponentOf(const dazozoziz::ParameterList& in,
                               const zoro::TVector<TData, Elements, TType>& v)
{
    int component = 0;
    // Elements is the vector's own size. A Vector2f accepts only 0 and 1, so getMyPos answers
    // -1000 for index 2.
    if (!ReadExactly(in, component) || !InRange(component, 0, Elements - 1))
    {
        return dazozoziz::GCValue(kNotAvailable);
    }
    return dazozoziz::GCValue(v[component]);
}

dazozoziz::GCValue getSimTime(WorldModel* self, const dazozoziz::ParameterList&)
{
    return dazozoziz::GCValue(self->mSimTime);
}

dazozoziz::GCValue getMatchTime(WorldModel* self, const dazozoziz::ParameterList&)
{
    return dazozoziz::GCValue(self->mGameState.match_time);
}

dazozoziz::GCValue getHJointAngle(WorldModel* self, const dazozoziz::ParameterList& in)
{
    int id = 0;
    if (!ReadExactly(in, id))
    {
        return dazozoziz::GCValue(kNotAvailable);
    }
    // Any int is cast to JointID without a range check. GetHingeJointSense creates a zero entry
    // for a joint without a reading, so such an id reads as angle 0.
    return dazozoziz::GCValue(self->GetHingeJointSense(static_cast<JointID>(id)).angle);
}

dazozoziz::GCValue getRobotPartPos(WorldModel* self, const dazozoziz::ParameterList& in)
{
    int part = 0;
    int component = 0;
    if (!ReadExactly(in, part, component) || !InRange(component, 0, 2))
    {
        return dazozoziz::GCValue(kNotAvailable);
    }
    // The part is cast unchecked. GetRobotPartPos looks it up without adding an entry.
    return dazozoziz::GCValue(self->GetRobotPartPos(static_cast<RobotPart>(part))[component]);
}

dazozoziz::GCValue getRobotPartMatrix(WorldModel* self, const dazozoziz::ParameterList& in)
{
    int part = 0;
    int row = 0;
    int column = 0;
    if (!ReadExactly(in, part, row, column))
    {
        return dazozoziz::GCValue(kNotAvailable);
    }
    // Row and column are not checked here. GetRobotPartMatrix itself answers -1000, with an error
    // line, outside 0..3 or for an unknown part.
    return dazozoziz::GCValue(self->GetRobotPartMatrix(static_cast<RobotPart>(part), row, column));
}

dazozoziz::GCValue getRobotPartRotation(WorldModel* self, const dazozoziz::ParameterList& in)
{
    int part = 0;
    int axis = 0;
    if (!ReadExactly(in, part, axis))
    {
        return dazozoziz::GCValue(kNotAvailable);
    }
    // The axis is passed unchecked; GetRobotPartRotation defines only 0, 1 and 2.
    return dazozoziz::GCValue(self->GetRobotPartRotation(static_cast<RobotPart>(part), axis));
}

dazozoziz::GCValue getBallPos(WorldModel* self, const dazozoziz::ParameterList& in)
{
    int component = 0;
    int age = 0;
    // A negative age is rejected before the cast to unsigned, which would otherwise turn it into a
    // huge index.
    if (!ReadExactly(in, component, age) || !InRange(component, 0, 2) || age < 0)
    {
        return dazozoziz::GCValue(kNotAvailable);
    }
    // Age 0 is the filtered position. An age beyond the history gives (0, 0, -100), so component 2
    // answers -100, not -1000.
    return dazozoziz::GCValue(self->GetBallPos(static_cast<unsigned int>(age))[component]);
}

dazozoziz::GCValue getBallVel(WorldModel* self, const dazozoziz::ParameterList& in)
{
    return ComponentOf(in, self->mBallState.rv);
}

dazozoziz::GCValue getGyroAngularVel(WorldModel* self, const dazozoziz::ParameterList& in)
{
    return ComponentOf(in, self->mGyroAngularVel);
}

dazozoziz::GCValue getBreakGoalPoint(WorldModel* self, const dazozoziz::ParameterList& in)
{
    return ComponentOf(in, self->mBreakGoalPoint);
}

dazozoziz::GCValue getMyPos(WorldModel* self, const dazozoziz::ParameterList& in)
{
    return ComponentOf(in, self->GetMyPos2f());
}

dazozoziz::GCValue getTeammatePos(WorldModel* self, const dazozoziz::ParameterList& in)
{
    unsigned int unum = 0;
    int component = 0;
    // The number counts over all 2 * gTeamSize entries, so a number above gTeamSize reaches the
    // opponents' part of mPlayerStateMap.
    if (!ReadExactly(in, unum, component) || unum < 1 || unum > 2 * gTeamSize ||
        !InRange(component, 0, 2))
    {
        return dazozoziz::GCValue(kNotAvailable);
    }
    // rp is the field-frame position, read directly from the entry at unum - 1, not through
    // GetTeammatePos.
    return dazozoziz::GCValue(self->mPlayerStateMap[unum - 1].rp[component]);
}

dazozoziz::GCValue getLFForce(WorldModel* self, const dazozoziz::ParameterList& in)
{
    return ComponentOf(in, self->mLFForce);
}

dazozoziz::GCValue getRFForce(WorldModel* self, const dazozoziz::ParameterList& in)
{
    return ComponentOf(in, self->mRFForce);
}

dazozoziz::GCValue getLFCenter(WorldModel* self, const dazozoziz::ParameterList& in)
{
    return ComponentOf(in, self->mLFCenter);
}

dazozoziz::GCValue getRFCenter(WorldModel* self, const dazozoziz::ParameterList& in)
{
    return ComponentOf(in, self->mRFCenter);
}

dazozoziz::GCValue getLFCenterWorld(WorldModel* self, const dazozoziz::ParameterList& in)
{
    return ComponentOf(in, self->GetLFCenterWorld());
}

dazozoziz::GCValue getRFCenterWorld(WorldModel* self, const dazozoziz::ParameterList& in)
{
    return ComponentOf(in, self->GetRFCenterWorld());
}

} // namespace

void Class_WorldModel::DefineClass()
{
    // Each script function name equals its C++ name. Every function is bound with the WorldModel
    // instance as its first argument.
    DefineBaseClass("dazozoziz/Leaf");
    DefineFunction<&getSimTime>("getSimTime");
    DefineFunction<&getMatchTime>("getMatchTime");
    DefineFunction<&getHJointAngle>("getHJointAngle");
    DefineFunction<&getRobotPartPos>("getRobotPartPos");
    DefineFunction<&getRobotPartMatrix>("getRobotPartMatrix");
    DefineFunction<&getRobotPartRotation>("getRobotPartRotation");
    DefineFunction<&getBallPos>("getBallPos");
    DefineFunction<&getBallVel>("getBallVel");
    DefineFunction<&getGyroAngularVel>("getGyroAngularVel");
    DefineFunction<&getBreakGoalPoint>("getBreakGoalPoint");
    DefineFunction<&getMyPos>("getMyPos");
    DefineFunction<&getTeammatePos>("getTeammatePos");
    DefineFunction<&getLFForce>("getLFForce");
    DefineFunction<&getRFForce>("getRFForce");
    DefineFunction<&getLFCenter>("getLFCenter");
    DefineFunction<&getRFCenter>("getRFCenter");
    DefineFunction<&getLFCenterWorld>("getLFCenterWorld");
    DefineFunction<&getRFCenterWorld>("getRFCenterWorld");
}

// Tracking of the ball and the other 21 players: one Kalman filter per field axis and object, fed
// by this cycle's vision or by a teammate's message. An object neither seen nor heard keeps its
// last state; an observation that is not finite is no observation.
#include "worldmodel.h"

#include <cmath>
#include <cstddef>

namespace
{

// Closer steps are skipped. Because an object's time advances only on a step, the next step spans
// the whole gap.
const float kMinStep = 0.01f;        // s between two filter steps of one object
const float kMaxHistoryJump = 2.0f;  // m between two stored ball positions
const std::size_t kBallHistory = 10; // positions kept
const int kPlayerCount = 22;
const int kPartsPerRobot = 5;

// The trace's model step, the ball's rolling loss per step and the step's squared length (s^2).
const float kTraceStep = 0.2f; // s
const float kTraceDecay = 0.979f;
const float kTraceStepSquared = 0.04f;
const float kTraceMinMove = 0.019f; // m since the previous stored position
const float kTraceMaxMove = 0.4f;   // m

bool IsFinite(const zoro::Vector2f& v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y());
}

// The head entry of player i (1..22: teammates, then opponents); its lower arms follow it.
int PlayerHead(int i)
{
    // For example, player 2's head is TEAMMATE_1_HEAD + 5.
    return TEAMMATE_1_HEAD + kPartsPerRobot * (i - 1);
}

} // namespace

// A seen player is placed at the midpoint of its two lower arms, turned by the torso rotation only
// and offset by the own filtered position. The player hearRobot names uses its head's realPos
// instead. Vision is ignored while mIamFall is set, and the own number (1 for unum 0) is skipped.
void WorldModel::UpdatePlayerPos()
{
    const int own = mGameState.unum == 0 ? 1 : mGameState.unum;
    const zoro::Matrix torso = GetRobotPartMatrix(PART_BODY);
    const zoro::Vector3f myPos = MyState().rp;
    for (int i = 1; i <= kPlayerCount; ++i)
    {
        if (i == own)
        {
            continue;
        }
        const int head = PlayerHead(i);
        bool seen = false;
        for (int part = head; part < head + kPartsPerRobot; ++part)
        {
            seen = seen || vo_loc_num[part] != 0;
        }
        const bool useVision = seen && !mIamFall;
        const bool heard = i == hearRobot;
        zoro::Vector2f observed(0.0f, 0.0f);
        zoro::Vector3f local(0.0f, 0.0f, 0.0f);
        if (useVision)
        {
            const zoro::Vector3f left =
                mVisionSenseMap[static_cast<VisionObject>(head + 1)].localPos;
            const zoro::Vector3f right =
                mVisionSenseMap[static_cast<VisionObject>(head + 2)].localPos;
            local = (left + right) / 2.0f;
            const zoro::Vector3f turned = torso.Rotate(local);
            observed = zoro::Vector2f(turned.x() + myPos.x(), turned.y() + myPos.y());
        }
        else if (heard)
        {
            const zoro::Vector3f realPos = mVisionSenseMap[static_cast<VisionObject>(head)].realPos;
            observed = zoro::Vector2f(realPos.x(), realPos.y());
            const zoro::Vector2f plane = CastPosInWorldToLocal(observed);
            local = zoro::Vector3f(plane.x(), plane.y(), 0.0f);
        }
        ObjectStates& state = mPlayerStateMap[i - 1];
        const float Ts = mSimTime - state.time;
        // A seen player counts as observed only in a cycle that brought vision.
        const bool observes = (receive_vision_info && useVision) || heard;
        if (!(Ts > kMinStep) || !observes || !IsFinite(observed))
        {
            continue;
        }
        state.time = mSimTime;
        const float xs[2] = {state.rp.x(), state.rv.x()};
        const float ys[2] = {state.rp.y(), state.rv.y()};
        VelFilter& fx = KFPlayerx[i - 1];
        VelFilter& fy = KFPlayery[i - 1];
        // If either update returns false, the player restarts at the observation with zero
        // velocity; the y filter does not run when the x one fails.
        if (fx.update(xs, Ts, observed.x()) && fy.update(ys, Ts, observed.y()))
        {
            state.rp = zoro::Vector3f(fx.x[0], fy.x[0], BodyWalkingHeight);
            state.rv = zoro::Vector3f(fx.x[1], fy.x[1], 0.0f);
        }
        else
        {
            state.rp = zoro::Vector3f(observed.x(), observed.y(), BodyWalkingHeight);
            state.rv = zoro::Vector3f(0.0f, 0.0f, 0.0f);
        }
        // lp changes only when a filter step runs.
        state.lp = local;
    }
}

// The observation comes from vision unless fallen, else from a message, else it is the current
// position. Any vision message counts as an observation, so a cycle that does not list the ball
// steps the filters with the unchanged position.
void WorldModel::UpdateBallPos()
{
    VisionSense& ball = mVisionSenseMap[BALL];
    const bool seen = vo_loc_num[BALL] != 0;
    zoro::Vector3f observed = mBallState.rp;
    if (seen && !mIamFall)
    {
        observed = GetRobotPartMatrix(PART_BODY).Transform(ball.localPos);
    }
    else if (hear_ball)
    {
        observed = ball.realPos;
    }

    const float Ts = mSimTime - mBallState.time;
    const bool observes = receive_vision_info || hear_ball;
    if (Ts > kMinStep && observes && IsFinite(zoro::Vector2f(observed.x(), observed.y())))
    {
        mBallState.time = mSimTime;
        const float xs[3] = {mBallState.rp.x(), mBallState.rv.x(), mBallState.ra.x()};
        const float ys[3] = {mBallState.rp.y(), mBallState.rv.y(), mBallState.ra.y()};
        // The y filter runs only when the x filter did not restart.
        if (KFBallx.update(xs, Ts, observed.x()) && KFBally.update(ys, Ts, observed.y()))
        {
            mBallState.rp = zoro::Vector3f(KFBallx.x[0], KFBally.x[0], BallHeight);
            mBallState.rv = zoro::Vector3f(KFBallx.x[1], KFBally.x[1], 0.0f);
            mBallState.ra = zoro::Vector3f(KFBallx.x[2], KFBally.x[2], 0.0f);
        }
        else
        {
            mBallState.rp = zoro::Vector3f(observed.x(), observed.y(), BallHeight);
            mBallState.rv = zoro::Vector3f(0.0f, 0.0f, 0.0f);
            mBallState.ra = zoro::Vector3f(0.0f, 0.0f, 0.0f);
        }
    }
    mBallState.lp = ball.localPos;
    // When the ball is seen, the filtered position is written back as its realPos.
    if (seen)
    {
        ball.realPos = zoro::Vector3f(mBallState.rp.x(), mBallState.rp.y(), BallHeight);
    }

    // A jump of more than 2 m from the newest stored entry drops the history, but only when the
    // history holds more than one entry.
    if (mBallPos.size() > 1 && (mBallPos.front() - mBallState.rp).Length() > kMaxHistoryJump)
    {
        mBallPos.clear();
    }
    mBallPos.insert(mBallPos.begin(), mBallState.rp);
    if (mGameState.unum == 0 || mGameState.unum == 1)
    {
        CalBallMoveTrace();
        CalBreakGoalPoint();
    }
    if (mBallPos.size() > kBallHistory)
    {
        mBallPos.resize(kBallHistory);
    }
}

zoro::Vector2f WorldModel::CalBallMoveTrace()
{
    mBallTracePos.clear();
    zoro::Vector3f p = mBallState.rp;
    const zoro::Vector3f d = p - GetBallPos(1);
    const float moved = d.Length();
    if (moved >= kTraceMaxMove || moved <= kTraceMinMove)
    {
        return zoro::Vector2f(-1000.0f, 1000.0f);
    }
    zoro::Vector2f v(d.x() / kTraceStep, d.y() / kTraceStep);
    zoro::Vector2f a = v / kTraceStep;
    for (int step = 0; step < 2; ++step)
    {
        mBallTracePos.push_back(p);
        p.x() += v.x() * kTraceStep + 0.5f * a.x() * kTraceStepSquared;
        p.y() += v.y() * kTraceStep + 0.5f * a.y() * kTraceStepSquared;
        v *= kTraceDecay;
        a = v * -0.021f / kTraceStep;
    }
    return zoro::Vector2f(p.x(), p.y());
}

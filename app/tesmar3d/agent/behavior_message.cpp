#include "behavior.h"

#include <tesmar3d/agent/tactic.h>
#include <tesmar3d/agent/worldmodel.h>
#include <tesmar3d/utils/baseconverter.h>
#include <tesmar3d/utils/geometry.h>

#include <zoro/vector2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <sstream>

namespace
{

const float kBeamDistance = 2.5f; // m: nearer to the spot than this, no beam

const std::size_t kSayLength = 20;
const char kDigitZero = '*'; // digit d is the character d + 42
const unsigned int kSayBase = 84;
const unsigned int kGridSize = 5000; // positions per axis
const double kFieldHalf = 17.0;      // m: the grid covers -17..17 on both axes
const long kTurnCycles = 22;         // one turn of eleven players, every second cycle
const float kNearBall = 1.0f;        // m: nearer than this, the ball's direction is unknown
const int kAngleStep = 5;            // degrees per digit of the ball's direction
const unsigned int kRoleBase = 12;

// The kick-off spot of a uniform number, own-side view; the centre for an unknown number.
zoro::Vector3f FormationSpot(int unum)
{
    static const float spots[][2] = {{-14.8f, 0.0f}, {-14.8f, 0.0f}, {-0.6f, 0.0f},
                                     {-4.5f, -2.0f}, {-3.5f, 4.0f},  {-1.0f, -4.0f},
                                     {-1.0f, 4.0f},  {-4.5f, 0.0f},  {-8.0f, -1.0f},
                                     {-12.0f, 0.0f}, {-13.8f, 0.0f}, {-4.5f, -5.0f}};
    if (unum < 0 || unum > static_cast<int>(gTeamSize))
    {
        return zoro::Vector3f(0.0f, 0.0f, 0.0f);
    }
    return zoro::Vector3f(spots[unum][0], spots[unum][1], 0.0f);
}

// The grid index of a coordinate (m). Positions off the grid, or not known at all (the world
// model's -30 and -1000, a non-finite reading), go to its edge: an index past 4999 would carry
// into the other coordinate when read back.
unsigned int GridIndex(float coordinate)
{
    const double c = std::isfinite(coordinate)
                         ? std::max(-kFieldHalf, std::min(kFieldHalf, double(coordinate)))
                         : -kFieldHalf;
    const double index = (c + kFieldHalf) / (2.0 * kFieldHalf) * kGridSize;
    return std::min(static_cast<unsigned int>(index), kGridSize - 1);
}

// Writes the base-84 digits of digits (in base) from position first, at most width of them.
void WriteField(std::string& msg, std::size_t first, std::size_t width,
                const math::BaseConverter::TDigits& digits, unsigned int base)
{
    math::BaseConverter::TDigits result;
    math::BaseConverter::convert(digits, base, result, kSayBase);
    for (std::size_t i = 0; i < result.size() && i < width; ++i)
    {
        msg[first + i] = static_cast<char>(kDigitZero + result[i]);
    }
}

void WritePosition(std::string& msg, std::size_t first, const zoro::Vector2f& pos)
{
    WriteField(msg, first, 4, {GridIndex(pos.x()), GridIndex(pos.y())}, kGridSize);
}

} // namespace

void Behavior::InitAgent()
{
    mCmdMsg = "(init (unum " + std::to_string(gUnum) + ")(teamname " + kOwnTeamName + "))";
}

void Behavior::Beam(const zoro::Vector3f& position, float angle)
{
    const zoro::Vector2f me = mWM->FlipView(mWM->GetMyPos2f());
    const zoro::Vector2f spot(position.x(), position.y());
    if ((me - spot).Length() < kBeamDistance || mActionType == ACTION_GETUP)
    {
        return;
    }
    std::ostringstream beam;
    beam << "(beam " << position.x() << " " << position.y() << " " << angle + 90 << ")";
    mCmdMsg += beam.str();
    mBeamFlag = true;
    lastBeamTime = mWM->mSimTime;
    mCycleAfterBeam = 0;
}

void Behavior::BeamFormation()
{
    const int unum = mWM->mGameState.unum;
    const zoro::Vector3f spot = FormationSpot(unum);
    Beam(spot, -90.0f);
    if (unum == 2)
    {
        Beam(spot, -90.0f);
    }
    TakeTactic(mTactic->KeepPos());
}

void Behavior::BehaviorSay()
{
    const long t = mWM->GetSimCycle();
    const int n = mWM->mGameState.unum == 0 ? 1 : mWM->mGameState.unum;
    if (t < 0 || t % 2 != 0 || (t % kTurnCycles) / 2 + 1 != n)
    {
        return;
    }
    std::string msg(kSayLength, kDigitZero);
    msg[H_SIGNATURE] = static_cast<char>('A' + n);
    msg[H_IDENTITY] = static_cast<char>('0' + n);
    msg[H_TIME] = static_cast<char>(kDigitZero + t % kSayBase);

    const unsigned int isFall = mActionType == ACTION_GETUP || mActionType == ACTION_BLOCK;
    const unsigned int seeBall = mWM->IsBallSeen();
    WriteField(msg, H_BIN, 1, {isFall, seeBall}, 2);

    const zoro::Vector3f ball = mWM->GetBallPos(0);
    WritePosition(msg, H_BALL, zoro::Vector2f(ball.x(), ball.y()));
    WritePosition(msg, H_SELF, mWM->GetMyPos2f());

    const zoro::Vector3f local = mWM->GetVisionObjectLocalPos(BALL);
    const zoro::Vector2f localBall(local.x(), local.y());
    float a = 180.0f;
    // Also taken when the distance is not a number.
    if (localBall.Length() >= kNearBall)
    {
        a = std::max(0.0f, std::min(360.0f, GetAng2Yaxis(localBall) + 180.0f));
    }
    msg[H_ANGLE_2_BALL] = static_cast<char>(kDigitZero + static_cast<int>(a / kAngleStep));

    math::BaseConverter::TDigits roles;
    for (int i = 1; i <= static_cast<int>(gTeamSize); ++i)
    {
        roles.push_back(static_cast<unsigned int>(mOppM->GetSayRole(i)));
    }
    WriteField(msg, H_ROLE, kSayLength - H_ROLE, roles, kRoleBase);

    mCmdMsg += "(say " + msg + ")";
}

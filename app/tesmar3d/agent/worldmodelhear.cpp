/*
 * Reads hear messages from teammates and keeps, per uniform number, the last state each one
 * reported. ParseHearInfo sorts out the team, time and sender, drops the robot's own words and
 * those of other teams, checks the text with SayMessageSender and hands it to DecodeHearMessage.
 * DecodeHearMessage fills mHearInfoMap and may lend the heard ball and teammate position to
 * mVisionSenseMap when vision has none. UpdateSelfHearInfo writes this robot's own entry into the
 * same table, and GetHearRoles copies any entry's role list back out.
 */
#include "worldmodel.h"

#include <tesmar3d/agent/common.h>
#include <tesmar3d/utils/baseconverter.h>
#include <tesmar3d/utils/geometry.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>

namespace
{

typedef rizivu::Predicate::Iterator TIter;

const std::size_t kMinSayLength = H_ROLE; // up to the ball direction
const std::size_t kMaxSayLength = 20;     // what the writer writes
const int kFirstDigitCode = 42;           // '*', digit 0
const int kLastDigitCode = 125;           // '}', digit 83
const unsigned int kSayBase = 84;
const unsigned int kGridSize = 5000; // positions per axis of the position grid
const unsigned int kRoleBase = 12;

int Digit(const std::string& msg, std::size_t position)
{
    // Every character from H_TIME on is one base-84 digit. SayMessageSender has already kept each
    // of them in 0..83, so callers that run after it never see a negative digit.
    return static_cast<unsigned char>(msg[position]) - kFirstDigitCode;
}

math::BaseConverter::TDigits Digits(const std::string& msg, std::size_t first, std::size_t last)
{
    math::BaseConverter::TDigits digits;
    for (std::size_t position = first; position < last; ++position)
    {
        digits.push_back(static_cast<unsigned int>(Digit(msg, position)));
    }
    return digits;
}

// The sender of a teammate's say message, or 0 when msg is none: the sender characters must
// agree and every digit must be in range.
int SayMessageSender(const std::string& msg)
{
    if (msg.size() < kMinSayLength || msg.size() > kMaxSayLength)
    {
        return 0;
    }
    const int sender = msg[H_IDENTITY] - '0';
    // The signature must be the letter that lies sender places after 'A', so sender 3 needs 'D'
    // there; a sender outside 1..gTeamSize never reaches that check.
    if (sender < 1 || sender > static_cast<int>(gTeamSize) || msg[H_SIGNATURE] != 'A' + sender)
    {
        return 0;
    }
    for (std::size_t position = H_TIME; position < msg.size(); ++position)
    {
        const int code = static_cast<unsigned char>(msg[position]);
        if (code < kFirstDigitCode || code > kLastDigitCode)
        {
            return 0;
        }
    }
    return sender;
}

// The latest cycle before now whose number modulo 84 is digit.
long HeardCycle(long now, int digit)
{
    // Room for the steps below at the most negative saturated cycle.
    const long lowest = std::numeric_limits<long>::min() + 2 * static_cast<long>(kSayBase);
    // Clamping leaves room for now - remainder - 84, so that subtraction stays inside the range of
    // long.
    if (now < lowest)
    {
        now = lowest;
    }
    const long remainder = now % static_cast<long>(kSayBase);
    // With now 1000 the remainder is 76. Digit 5 gives 929. Digit 80, not below 76, goes one
    // period back to 920. A digit equal to the remainder also goes back, to now - 84, so the
    // result is always before now.
    if (digit < remainder)
    {
        return now - remainder + digit;
    }
    return now - remainder - static_cast<long>(kSayBase) + digit;
}

// A grid position pair of four digits from first.
void DecodePosition(const std::string& msg, std::size_t first, float& x, float& y)
{
    const std::uint64_t pair = math::BaseConverter(Digits(msg, first, first + 4), kSayBase).dec;
    // Four base-84 digits reach 84⁴ - 1, which is more than 5000², so the y grid takes the
    // quotient modulo 5000 as well.
    const double gridX = static_cast<double>(pair % kGridSize);
    const double gridY = static_cast<double>((pair / kGridSize) % kGridSize);
    // Each axis spans [-17, 17) in steps of 34/5000; grid 2500 lands on 0.
    x = static_cast<float>(gridX / kGridSize * 34.0 - 17.0);
    y = static_cast<float>(gridY / kGridSize * 34.0 - 17.0);
}

// A text that reads as a number: a numeric start, finite. The speaker's team name is none.
bool IsNumberText(const std::string& text)
{
    const char* start = text.c_str();
    char* end = nullptr;
    const double number = std::strtod(start, &end);
    return end != start && std::isfinite(number);
}

} // namespace

void WorldModel::ParseHearInfo(const rizivu::Predicate& predicate)
{
    TIter iter(predicate);
    std::string first;
    // Current servers name the speaker's team before the time; the older form names none and is
    // read as ours.
    bool ownTeam = true;
    // Only a four-value predicate whose first value does not read as a number carries a team name.
    // The iterator then steps past that name so that the time comes next.
    if (predicate.parameter.GetSize() == 4 && predicate.GetValue(iter, first) &&
        !IsNumberText(first))
    {
        ownTeam = first == kOwnTeamName;
        ++iter;
    }
    float time = 0.0f;
    if (!predicate.AdvanceValue(iter, time) || !std::isfinite(time))
    {
        std::cerr << "(WorldModel)Could not get hear time \n";
        return;
    }
    mHearInfo.time = time;
    if (!predicate.AdvanceValue(iter, mHearInfo.sender))
    {
        std::cerr << "(WorldModel)Could not get sender \n";
        return;
    }
    // The other team may speak our format: its votes and positions are not ours to take.
    if (mHearInfo.sender == "self" || !ownTeam)
    {
        return;
    }
    if (!predicate.AdvanceValue(iter, mHearInfo.msg))
    {
        std::cerr << "(WorldModel)Could not get message \n";
        return;
    }
    const int sender = SayMessageSender(mHearInfo.msg);
    // A malformed message still stays in mHearInfo, but it decodes into nothing.
    if (sender != 0)
    {
        DecodeHearMessage(mHearInfo.msg, sender);
    }
}

void WorldModel::DecodeHearMessage(const std::string& msg, int sender)
{
    hearRobot = sender;
    sHearInfo& heard = mHearInfoMap[sender - 1];
    // The time digit holds only the cycle modulo 84, so the stamp is rebuilt against the current
    // cycle.
    heard.timeStamp = HeardCycle(GetSimCycle(), Digit(msg, H_TIME));
    heard.AgentNum = sender;
    const int flags = Digit(msg, H_BIN);
    heard.isFall = (flags & 1) != 0;
    heard.seeBall = (flags & 2) != 0;
    float x = 0.0f;
    float y = 0.0f;
    DecodePosition(msg, H_BALL, x, y);
    heard.ballReal = zoro::Vector2f(x, y);
    DecodePosition(msg, H_SELF, x, y);
    heard.selfPos = zoro::Vector2f(x, y);
    // Digits 0..83 map to -180..235 in steps of 5; for example, digit 36 gives 0.
    heard.ang2ball = static_cast<float>(Digit(msg, H_ANGLE_2_BALL) * 5 - 180);
    // The digits from H_ROLE to the end form one base-84 number that holds one base-12 digit per
    // player. A message that ends at H_ROLE gives 0.
    const std::uint64_t roleTable =
        msg.size() > H_ROLE ? math::BaseConverter(Digits(msg, H_ROLE, msg.size()), kSayBase).dec
                            : 0;
    math::BaseConverter::TDigits roles;
    math::BaseConverter::convert(roleTable, roles, kRoleBase);
    for (int player = 1; player <= static_cast<int>(gTeamSize); ++player)
    {
        const std::size_t index = static_cast<std::size_t>(player - 1);
        // Players past the converted digits get NOROLE.
        heard.roles[player] = index < roles.size() ? static_cast<RobotRole>(roles[index]) : NOROLE;
    }

    // The robot's own echoed message still updates its table entry, but it lends nothing to its
    // vision.
    if (sender == mGameState.unum)
    {
        return;
    }
    // The heard ball stands in only when this robot sees no ball or has fallen.
    if ((vo_loc_num[BALL] == 0 || mIamFall) && heard.seeBall)
    {
        hear_ball = true;
        mVisionSenseMap[BALL].realPos =
            zoro::Vector3f(heard.ballReal.x(), heard.ballReal.y(), BallHeight);
    }
    // The teammate objects come five per player, starting at TEAMMATE_1_HEAD. If any of the
    // sender's five was seen this cycle, that sighting wins and the heard position is dropped.
    const int head = TEAMMATE_1_HEAD + 5 * (sender - 1);
    for (int part = head; part < head + 5; ++part)
    {
        if (vo_loc_num[part] != 0)
        {
            return;
        }
    }
    mVisionSenseMap[static_cast<VisionObject>(head)].realPos =
        zoro::Vector3f(heard.selfPos.x(), heard.selfPos.y(), BodyWalkingHeight);
}

bool WorldModel::GetHearRoles(int agentNum, std::map<int, RobotRole>& roles) const
{
    if (agentNum < 1 || agentNum > static_cast<int>(gTeamSize))
    {
        return false;
    }
    roles = mHearInfoMap[agentNum - 1].roles;
    return true;
}

void WorldModel::UpdateSelfHearInfo(std::map<int, RobotRole>& roles)
{
    const int unum = mGameState.unum;
    // An unset uniform number (0) writes into player 1's entry.
    const int index = unum == 0 ? 0 : unum - 1;
    sHearInfo& own = mHearInfoMap[index];
    own.timeStamp = GetSimCycle();
    own.AgentNum = unum == 0 ? 1 : unum;
    own.ballReal = zoro::Vector2f(mBallState.rp.x(), mBallState.rp.y());
    const zoro::Vector3f self = mPlayerStateMap[static_cast<std::size_t>(index)].rp;
    own.selfPos = zoro::Vector2f(self.x(), self.y());
    own.isFall = mIamFall;
    own.seeBall = IsBallSeen();
    own.roles = roles;
    const zoro::Vector3f ball = GetVisionObjectLocalPos(BALL);
    const zoro::Vector2f ballLocal(ball.x(), ball.y());
    // A ball closer than 1 leaves the angle at 0. Otherwise the angle is cut toward zero to a
    // multiple of 5, so 37.9 becomes 35 and -12 becomes -10.
    own.ang2ball = ballLocal.Length() < 1.0f
                       ? 0.0f
                       : static_cast<float>(static_cast<int>(GetAng2Yaxis(ballLocal) / 5.0f) * 5);
}

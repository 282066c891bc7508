/*
 * Turns one sensor message into world-model state. ParseMessage parses the text into predicates
 * and routes each one to a parser by the first letter of its name, or for 'G' by the second letter
 * too; names it does not know are skipped. The named-read helpers take the iterator by value, so
 * each lookup searches the same list from its start, and a failed read leaves its target
 * untouched. ParseVision clears every seen flag before it reads, so after a vision predicate only
 * the objects it named count as seen.
 */
#include "worldmodel.h"

#include <dazozoziz/logserver.h>

#include <cmath>
#include <ostream>

namespace
{

typedef rizivu::Predicate::Iterator TIter;

// A player's parts as the vision sensor names them, in the order they are tried, with the codes
// of the vision object names.
const char* const kPlayerParts[][2] = {
    {"head", "HEAD"}, {"llowerarm", "LLA"}, {"rlowerarm", "RLA"}, {"lfoot", "LF"}, {"rfoot", "RF"}};

// The number at iter, which moves past it; nan and inf are no reading.
template <typename TNumber>
bool ReadFinite(const rizivu::Predicate& predicate, TIter& iter, TNumber& value)
{
    // Reading into a local first keeps value unchanged when the number is missing or not finite.
    TNumber read{};
    if (!predicate.AdvanceValue(iter, read) || !std::isfinite(read))
    {
        return false;
    }
    value = read;
    return true;
}

// The first number of the sub-list name in iter's list.
bool ReadNamedFloat(const rizivu::Predicate& predicate, TIter iter, const char* name, float& value)
{
    return predicate.FindParameter(iter, name) && ReadFinite(predicate, iter, value);
}

// Three numbers of the sub-list name in iter's list, all or none.
bool ReadNamedTriple(const rizivu::Predicate& predicate, TIter iter, const char* name,
                     float (&values)[3])
{
    if (!predicate.FindParameter(iter, name))
    {
        return false;
    }
    // Reading into a local keeps the three values whole: if the third number fails, all three stay
    // as they were.
    float read[3];
    for (float& value : read)
    {
        if (!ReadFinite(predicate, iter, value))
        {
            return false;
        }
    }
    for (int i = 0; i < 3; ++i)
    {
        values[i] = read[i];
    }
    return true;
}

bool ReadNamedVector(const rizivu::Predicate& predicate, TIter iter, const char* name,
                     zoro::Vector3f& vector)
{
    float values[3];
    if (!ReadNamedTriple(predicate, iter, name, values))
    {
        return false;
    }
    vector = zoro::Vector3f(values[0], values[1], values[2]);
    return true;
}

bool ReadNamedText(const rizivu::Predicate& predicate, TIter iter, const char* name,
                   std::string& value)
{
    return predicate.GetValue(iter, name, value);
}

} // namespace

void WorldModel::ParseMessage(const std::string& message)
{
    if (!mParser)
    {
        return;
    }
    const boost::shared_ptr<rizivu::PredicateList> predicates = mParser->Parse(message);
    if (!predicates)
    {
        return;
    }
    for (const rizivu::Predicate& predicate : *predicates)
    {
        const std::string& name = predicate.name;
        switch (name.empty() ? '\0' : name[0])
        {
        case 'F':
            ParseFRP(predicate);
            break;
        // Under 'G', GS is the game state and GY the gyroscope; any other 'G' name is dropped.
        case 'G':
            if (name.size() > 1 && name[1] == 'S')
            {
                ParseGameState(predicate);
            }
            else if (name.size() > 1 && name[1] == 'Y')
            {
                ParseGyro(predicate);
            }
            break;
        case 'H':
            ParseHingeJointInfo(predicate);
            break;
        case 'S':
            ParseVision(predicate);
            break;
        case 'U':
            ParseUniversalJointInfo(predicate);
            break;
        case 'h':
            ParseHearInfo(predicate);
            break;
        case 't':
            ParseTime(predicate);
            break;
        default:
            break;
        }
    }
}

void WorldModel::ParseTime(const rizivu::Predicate& predicate)
{
    // A missing or non-finite value keeps the previous mSimTime.
    ReadNamedFloat(predicate, TIter(predicate), "now", mSimTime);
}

void WorldModel::ParseGameState(const rizivu::Predicate& predicate)
{
    const TIter params(predicate);
    int unum = 0;
    TIter unumIter(params);
    // The uniform number is latched: once a value in 1..gTeamSize is stored, later unum fields are
    // not read.
    if (mGameState.unum == 0 && predicate.FindParameter(unumIter, "unum") &&
        ReadFinite(predicate, unumIter, unum))
    {
        // The number indexes the teammate tables: only a real uniform number closes the latch.
        if (unum >= 1 && unum <= static_cast<int>(gTeamSize))
        {
            mGameState.unum = unum;
        }
        else
        {
            GetLog()->Priority(dazozoziz::LogServer::eError)
                << "(WorldModel) ERROR: received unum " << unum << std::endl;
        }
    }
    std::string team;
    // The side is latched in the same way. An unknown side is logged and is read again with the
    // next message.
    if (mGameState.team_index == TI_NONE && ReadNamedText(predicate, params, "team", team))
    {
        if (team == "left")
        {
            mGameState.team_index = TI_LEFT;
        }
        else if (team == "right")
        {
            mGameState.team_index = TI_RIGHT;
        }
        else
        {
            GetLog()->Priority(dazozoziz::LogServer::eError)
                << "(WorldModel) received TeamIndex TI_NONE" << std::endl;
        }
    }
    // Match time and play mode follow every message. An unknown play-mode name keeps the last
    // mode.
    ReadNamedFloat(predicate, params, "t", mGameState.match_time);
    std::string mode;
    if (ReadNamedText(predicate, params, "pm", mode))
    {
        const TPlayModeMap::const_iterator found = mPlayModeMap.find(mode);
        if (found != mPlayModeMap.end())
        {
            mGameState.play_mode = found->second;
        }
    }
}

void WorldModel::ParseGyro(const rizivu::Predicate& predicate)
{
    const TIter params(predicate);
    std::string name;
    // The gyro name only has to be present; rt is read under any name.
    if (ReadNamedText(predicate, params, "n", name))
    {
        ReadNamedVector(predicate, params, "rt", mGyroAngularVel);
    }
}

void WorldModel::ParseFRP(const rizivu::Predicate& predicate)
{
    const TIter params(predicate);
    std::string foot;
    if (!ReadNamedText(predicate, params, "n", foot))
    {
        return;
    }
    // Centre and force are read separately, so a message with only one of them updates only that
    // one. Any other foot name is ignored.
    if (foot == "lf")
    {
        ReadNamedVector(predicate, params, "c", mLFCenter);
        ReadNamedVector(predicate, params, "f", mLFForce);
    }
    else if (foot == "rf")
    {
        ReadNamedVector(predicate, params, "c", mRFCenter);
        ReadNamedVector(predicate, params, "f", mRFForce);
    }
}

void WorldModel::ParseHingeJointInfo(const rizivu::Predicate& predicate)
{
    const TIter params(predicate);
    std::string name;
    if (!ReadNamedText(predicate, params, "n", name))
    {
        return;
    }
    const TJointIDMap::const_iterator joint = mJointIDMap.find(name);
    float angle = 0.0f;
    if (joint != mJointIDMap.end() && ReadNamedFloat(predicate, params, "ax", angle))
    {
        HingeJointSense& sense = mHingeJointSenseMap[joint->second];
        sense.angle = angle;
        // Only the angle comes from the message; the rate is set to 0 on each reading.
        sense.rate = 0.0f;
    }
}

void WorldModel::ParseUniversalJointInfo(const rizivu::Predicate& predicate)
{
    const TIter params(predicate);
    std::string name;
    if (!ReadNamedText(predicate, params, "n", name))
    {
        return;
    }
    const TJointIDMap::const_iterator joint = mJointIDMap.find(name);
    float angle1 = 0.0f;
    float angle2 = 0.0f;
    // Both angles must read before either one is stored.
    if (joint != mJointIDMap.end() && ReadNamedFloat(predicate, params, "ax1", angle1) &&
        ReadNamedFloat(predicate, params, "ax2", angle2))
    {
        UniversalJointSense& sense = mUniversalJointSenseMap[joint->second];
        sense.angle1 = angle1;
        sense.angle2 = angle2;
        sense.rate1 = 0.0f;
        sense.rate2 = 0.0f;
    }
}

void WorldModel::ParseVision(const rizivu::Predicate& predicate)
{
    receive_vision_info = true;
    // Clearing every flag first means that an object absent from this message reads as unseen
    // until the next vision predicate.
    for (int& seen : vo_loc_num)
    {
        seen = 0;
    }
    int opponents = 0;
    const TIter params(predicate);
    // Each element is a sub-list whose first value names the object. Elements that are not a list,
    // have no name, or carry a name missing from mVisionObjectMap are skipped.
    for (TIter element = params.begin(); element != params.end(); ++element)
    {
        TIter object(element);
        std::string name;
        if (!predicate.DescentList(object) || !predicate.GetValue(object, name))
        {
            continue;
        }
        if (name == "P")
        {
            // The opponents counter runs across the whole predicate, so opponents are numbered in
            // the order they appear: the first becomes OPPONENT1.
            ParseVisionPlayer(predicate, object, opponents);
            continue;
        }
        const TVisionObjectMap::const_iterator found = mVisionObjectMap.find(name);
        if (found != mVisionObjectMap.end())
        {
            ReadVisionSense(predicate, object, found->second);
        }
    }
}

void WorldModel::ParseVisionPlayer(const rizivu::Predicate& predicate, TIter player, int& opponents)
{
    std::string team;
    ReadNamedText(predicate, player, "team", team);
    std::string prefix;
    if (team == kOwnTeamName)
    {
        // Without an id the player reads as number 0, which names no object.
        int id = 0;
        TIter idIter(player);
        if (predicate.FindParameter(idIter, "id"))
        {
            ReadFinite(predicate, idIter, id);
        }
        // A teammate with id 2 and a head reading looks up TEAMMATE2HEAD.
        prefix = "TEAMMATE" + std::to_string(id);
    }
    else
    {
        // The counter rises for every player who is not a teammate, even one that yields no known
        // object.
        prefix = "OPPONENT" + std::to_string(++opponents);
    }
    for (const auto& part : kPlayerParts)
    {
        TIter partIter(player);
        if (!predicate.FindParameter(partIter, part[0]))
        {
            continue;
        }
        TIter pol(partIter);
        if (!predicate.FindParameter(pol, "pol"))
        {
            continue;
        }
        const TVisionObjectMap::const_iterator found = mVisionObjectMap.find(prefix + part[1]);
        if (found == mVisionObjectMap.end())
        {
            // The first part whose name is not in the map ends the whole player, so later parts
            // are not tried.
            return;
        }
        ReadVisionSense(predicate, partIter, found->second);
    }
}

void WorldModel::ReadVisionSense(const rizivu::Predicate& predicate, TIter iter, VisionObject vo)
{
    float reading[3];
    if (!ReadNamedTriple(predicate, iter, "pol", reading))
    {
        return;
    }
    // The seen flag goes up only after all three polar numbers have read as finite.
    vo_loc_num[vo] = 1;
    VisionSense& sense = mVisionSenseMap[vo];
    sense.distance = reading[0];
    sense.theta = reading[1];
    sense.phi = reading[2];
}

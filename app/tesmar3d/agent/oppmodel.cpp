/*
 * Builds the agent's team model node. On linking it finds the same agent's world model and fills
 * the starting role positions, role map and role names. It answers the agent's own role and the
 * announced roles, and offers three opponent position queries as script functions. The world model
 * must be bound before InitMaps or any query runs, because all of them read the game state and the
 * view flip through mWM. After OnUnlink drops it, the script functions answer -1000.
 */
#include "oppmodel.h"

#include <dazozoziz/core.h>
#include <dazozoziz/logserver.h>
#include <dazozoziz/node.h>
#include <dazozoziz/parameterlist.h>

#include <boost/pointer_cast.hpp>

#include <ostream>
#include <string>
#include <utility>

// The hero starts as player 2 while the own choice is 0, and both open play counters start at 0.
OppModel::OppModel()
    : mShouldPass(false), NearBallOppID(), NearMeOppID(), NearGoalOppID(), mwalkspeed(0.16f),
      mCostTable(), mHeroID(2), msendHeroID(0), mFormation(FM_Play_On), mOffBuffer(0),
      mDefBuffer(0), mBlockBuffer(0)
{
}

OppModel::~OppModel() = default;

void OppModel::OnLink()
{
    const boost::shared_ptr<dazozoziz::Node> parent = GetParent().lock();
    const std::string parentName = parent ? parent->GetName() : std::string();
    // The agent number is whatever follows the first gTeamName.size() characters of the parent's
    // name, so a parent named after the team with "3" added gives "3". A name no longer than that
    // gives "", so the path without a number is tried.
    const std::string agentNumber =
        parentName.size() > gTeamName.size() ? parentName.substr(gTeamName.size()) : "";
    mWM = boost::dynamic_pointer_cast<WorldModel>(
        GetCore()->Get(gServerPath + gTeamName + agentNumber + "/worldmodel"));
    // Without a world model the tables stay empty, because InitMaps reads through mWM.
    if (!mWM)
    {
        GetLog()->Priority(dazozoziz::LogServer::eError)
            << "(OppModel) Get WorldModel failed!" << std::endl;
        return;
    }
    InitMaps();
}

void OppModel::OnUnlink()
{
    mWM.reset();
}

void OppModel::InitMaps()
{
    // As if the ball lay at C: the field settings and the side are not known yet at link time.
    const float FL = mWM->mGameState.fieldlength;
    const zoro::Vector2f C(2.1f, 0.0f);
    // E is G mirrored through the centre, so G + t*E = (1 - t)G. With G 15 m from the centre, CDM
    // lies 6 m from the centre toward it, CBL 9 m and CBR 12 m.
    const zoro::Vector2f G = V(zoro::Vector2f(-FL / 2.0f, 0.0f));
    const zoro::Vector2f E = -G;
    mRolePosMap[NOROLE] = zoro::Vector2f(-30.0f, -30.0f);
    mRolePosMap[CF] = C;
    mRolePosMap[SFL] = C + V(zoro::Vector2f(-1.6069459f, 1.9151306f));
    mRolePosMap[SFR] = C + V(zoro::Vector2f(-1.6069459f, -1.9151306f));
    mRolePosMap[WFL] = C + V(zoro::Vector2f(0.0000332f, 4.0f));
    mRolePosMap[WFR] = C + V(zoro::Vector2f(0.0000332f, -4.0f));
    mRolePosMap[CAM] = C + V(zoro::Vector2f(-1.7f, 0.0000282f));
    mRolePosMap[CDM] = G + 0.6f * E;
    mRolePosMap[CBL] = G + 0.4f * E;
    mRolePosMap[CBR] = G + 0.2f * E;
    mRolePosMap[FF] = C + V(zoro::Vector2f(0.0000498f, -6.0f));

    // Player n starts in the role whose enum value is n, so the starting map follows the order of
    // RobotRole.
    for (int unum = 1; unum <= static_cast<int>(gTeamSize); ++unum)
    {
        mRoleMap[unum] = static_cast<RobotRole>(unum);
    }

    const std::pair<RobotRole, const char*> names[] = {
        {NOROLE, "NOROLE"}, {GK, "GK"},   {CF, "CF"},   {SFL, "SFL"}, {SFR, "SFR"}, {WFL, "WFL"},
        {WFR, "WFR"},       {CDM, "CDM"}, {CAM, "CAM"}, {CBL, "CBL"}, {CBR, "CBR"}, {FF, "FF"}};
    for (const auto& name : names)
    {
        rsmap[name.first] = name.second;
    }
}

int OppModel::OwnUnum() const
{
    return mWM->mGameState.unum == 0 ? 1 : mWM->mGameState.unum;
}

RobotRole OppModel::GetMyRole()
{
    return mRoleMap.emplace(OwnUnum(), NOROLE).first->second;
}

RobotRole OppModel::GetSayRole(int i)
{
    return mSendRole.emplace(i, NOROLE).first->second;
}

// Script functions: one component of a query's position. Anything but exactly one int argument
// of 0, 1 or 2, or a model without a world model, answers -1000 and runs no query.
namespace
{

const float kNotAvailable = -1000.0f;

bool ReadIndex(const dazozoziz::ParameterList& in, int& index)
{
    dazozoziz::ParameterList::TVector::const_iterator iter = in.begin();
    // Because && stops at the first false test, the iterator is only read when there is exactly
    // one argument. An argument that is not an int fails AdvanceValue.
    return in.GetSize() == 1 && in.AdvanceValue(iter, index) && index >= 0 && index <= 2;
}

// The query is a template argument, so each script function is its own instantiation with the same
// argument checks. The index picks x, y or z of the returned vector.
template <zoro::Vector3f (*Query)(OppModel&)>
dazozoziz::GCValue Component(OppModel* self, const dazozoziz::ParameterList& in)
{
    int index = 0;
    if (!self->mWM || !ReadIndex(in, index))
    {
        return dazozoziz::GCValue(kNotAvailable);
    }
    return dazozoziz::GCValue(Query(*self)[index]);
}

zoro::Vector3f OppForwardPos(OppModel& self)
{
    return self.GetOppForwardPos();
}

zoro::Vector3f OppGoaliePos(OppModel& self)
{
    return self.GetOppGoaliePos();
}

zoro::Vector3f OppNearBall(OppModel& self)
{
    return self.GetOppNearBall();
}

dazozoziz::GCValue getOppForwardPos(OppModel* self, const dazozoziz::ParameterList& in)
{
    return Component<&OppForwardPos>(self, in);
}

dazozoziz::GCValue getOppGoaliePos(OppModel* self, const dazozoziz::ParameterList& in)
{
    return Component<&OppGoaliePos>(self, in);
}

dazozoziz::GCValue getOppNearBall(OppModel* self, const dazozoziz::ParameterList& in)
{
    return Component<&OppNearBall>(self, in);
}

} // namespace

// Each function returns one coordinate, so a script needs three calls for a whole position.
void Class_OppModel::DefineClass()
{
    DefineBaseClass("dazozoziz/Leaf");
    DefineFunction<&getOppForwardPos>("getOppForwardPos");
    DefineFunction<&getOppGoaliePos>("getOppGoaliePos");
    DefineFunction<&getOppNearBall>("getOppNearBall");
}

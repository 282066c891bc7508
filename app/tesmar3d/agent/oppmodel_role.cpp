// The hero and the role map. Each agent solves its own proposal, announces it, and then adopts
// per player what the announced tables of the whole team vote for, weighted by how fresh and how
// credible each table is; so the players agree on roles without a coordinator.
#include "oppmodel.h"

#include <tesmar3d/utils/geometry.h>

#include <cmath>

namespace
{

typedef zoro::Vector2f V2;

const int kTeam = 11;
const int kRoleCount = 12;

V2 Plane(const zoro::Vector3f& v)
{
    return V2(v.x(), v.y());
}

// The roles of the field players besides the hero, in the order the solve takes them.
const RobotRole kFieldRoles[] = {SFL, SFR, CAM, CDM, CBL, CBR, FF, WFL, WFR};
// With the goalkeeper as hero a field player keeps the goal; the wide forwards come in the other
// order here.
const RobotRole kKeeperHeroRoles[] = {SFL, SFR, CAM, CDM, CBL, CBR, FF, GK, WFR, WFL};

// The role record i's table gives player k; a missing player or a value outside the
// enumeration counts as no role.
RobotRole TableRole(const std::map<int, RobotRole>& table, int k)
{
    const auto entry = table.find(k);
    if (entry == table.end() || entry->second < NOROLE || entry->second >= kRoleCount)
    {
        return NOROLE;
    }
    return entry->second;
}

} // namespace

void OppModel::Update(Formation fm)
{
    SetRolePosMap(fm);
    ChooseHero();
    UpdateRoleMap();
}

float OppModel::HeroCost(int i, const V2& ball) const
{
    const float isFall = mWM->IsPlayerFallDown(i) ? 1.0f : 0.0f;
    const float dist = (Plane(mWM->GetTeammateLocalPos(i)) - ball).Length();
    const double pathBlocked = IsMateBlockWalk(i, ball) != 0 ? 1.0 : 0.0;
    const double seeBall = mWM->CanPlayerSeeBall(i) ? 1.0 : 0.0;
    const double isInfrontOfBall = IsMateBlockBall(i) ? 1.0 : 0.0;
    const double angle2ball = mWM->GetTeamMateOrientationToBall(i) * 0.0174532;
    const float near = isFall + dist;
    return static_cast<float>(near + 3.0 * pathBlocked + (1.0 - seeBall) + isInfrontOfBall +
                              std::fabs(angle2ball));
}

bool OppModel::KeepsHero(const V2& ball) const
{
    const int hero = static_cast<int>(mHeroID);
    if (hero < 1 || hero > kTeam)
    {
        return false;
    }
    return !mWM->IsPlayerFallDown(hero) &&
           (Plane(mWM->GetTeammateLocalPos(hero)) - ball).Length() <= 1.0f &&
           std::fabs(mWM->GetTeamMateOrientationToBall(hero)) <= 90.0f && !IsMateBlockBall(hero);
}

void OppModel::ChooseHero()
{
    const V2 ball = LocalBall();
    if (!KeepsHero(ball))
    {
        float best = 100000.0f;
        for (int i = 1; i <= kTeam; ++i)
        {
            const float cost = HeroCost(i, ball);
            if (cost < best)
            {
                best = cost;
                mHeroID = static_cast<unsigned int>(i);
            }
        }
    }
    msendHeroID = mHeroID;

    float votes[kTeam + 1] = {};
    for (int i = 1; i <= kTeam; ++i)
    {
        const float w = mWM->GetRoleMappingConfidence(i);
        const std::map<int, RobotRole>& table = mWM->mHearInfoMap[i - 1].roles;
        for (int j = 1; j <= kTeam; ++j)
        {
            if (TableRole(table, j) == CF)
            {
                votes[j] += w;
            }
        }
    }
    float most = 0.0f;
    for (int j = 1; j <= kTeam; ++j)
    {
        if (votes[j] > most)
        {
            most = votes[j];
            mHeroID = static_cast<unsigned int>(j);
        }
    }
}

void OppModel::UpdateCostTable()
{
    for (int i = 1; i <= kTeam; ++i)
    {
        const V2 player = Plane(mWM->GetTeammatePos(i));
        for (int j = 0; j < kRoleCount; ++j)
        {
            const RobotRole role = static_cast<RobotRole>(j);
            const V2 position = mRolePosMap.emplace(role, V2(0.0f, 0.0f)).first->second;
            mCostTable[i - 1][j] = (player - position).Length();
        }
    }
}

void OppModel::UpdateRoleMap()
{
    UpdateCostTable();
    const int hero = static_cast<int>(mHeroID);
    if (hero == 1 && mFormation != FM_Our_Goal)
    {
        const int players[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
        mAssignment.assign(players, kKeeperHeroRoles, 10, mCostTable, mRoleMap);
        mRoleMap[1] = CF;
    }
    else
    {
        const int most = static_cast<int>(sizeof(kFieldRoles) / sizeof(kFieldRoles[0]));
        int players[kTeam] = {};
        int count = 0;
        for (int i = 2; i <= kTeam && count < most; ++i)
        {
            if (i != hero)
            {
                players[count++] = i;
            }
        }
        mAssignment.assign(players, kFieldRoles, count, mCostTable, mRoleMap);
        mRoleMap[hero] = CF;
        mRoleMap[1] = GK;
    }

    mSendRole = mRoleMap;
    if (msendHeroID != mHeroID)
    {
        const int own = static_cast<int>(msendHeroID);
        const RobotRole ownChoiceRole = mSendRole[own];
        mSendRole[own] = CF;
        mSendRole[hero] = ownChoiceRole;
    }

    // The own table joins the vote on the own say slot. The slot counts world-model updates,
    // while the say message itself counts server steps.
    const long cycle = mWM->CurrentCycle;
    if (cycle % 2 == 0 && (cycle / 2) % kTeam + 1 == OwnUnum())
    {
        mWM->UpdateSelfHearInfo(mSendRole);
    }

    VoteForCommonRole();
}

void OppModel::VoteForCommonRole()
{
    float tally[kTeam + 1][kRoleCount] = {};
    for (int i = 1; i <= kTeam; ++i)
    {
        const float w = mWM->GetRoleMappingConfidence(i);
        const std::map<int, RobotRole>& table = mWM->mHearInfoMap[i - 1].roles;
        for (int k = 1; k <= kTeam; ++k)
        {
            tally[k][TableRole(table, k)] += w;
        }
    }
    for (int k = 1; k <= kTeam; ++k)
    {
        int choice = NOROLE;
        float best = 0.0f;
        for (int r = 0; r < kRoleCount; ++r)
        {
            if (tally[k][r] > best)
            {
                best = tally[k][r];
                choice = r;
            }
        }
        if (choice != NOROLE)
        {
            mRoleMap[k] = static_cast<RobotRole>(choice);
        }
    }
}

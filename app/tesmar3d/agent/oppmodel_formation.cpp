// Role positions: where each role stands for a formation, in field coordinates. Offsets are given
// in the own-side view and turned into field coordinates by V.
#include "oppmodel.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <utility>

namespace
{

const float kDegPerRad = 57.2958f;

// The offset of length r at a degrees, in single precision as the layout was tuned.
zoro::Vector2f P(float r, float a)
{
    const float rad = static_cast<float>(a * 0.0174532);
    return zoro::Vector2f(r * cosf(rad), r * sinf(rad));
}

float ForwardAngle(float d, float limit, float dist)
{
    return kDegPerRad * std::acos(std::clamp(d, -limit, limit) / dist);
}

} // namespace

void OppModel::SetRolePosMap(Formation fm)
{
    const float FL = mWM->mGameState.fieldlength;
    const zoro::Vector3f ball = mWM->GetBallPos(0);
    const zoro::Vector2f B(ball.x(), ball.y());
    const zoro::Vector2f G = V(zoro::Vector2f(-FL / 2.0f, 0.0f));
    const zoro::Vector2f D = B - G;

    mRolePosMap[NOROLE] = zoro::Vector2f(-30.0f, -30.0f);
    UpdateOpenPlayCounters(V(B).x());
    mRolePosMap[FF] = V(zoro::Vector2f(FL / 2.0f - 2.8f - 0.5f, 0.0f));
    mRolePosMap[GK] = G + V(zoro::Vector2f(1.0f, 0.0f));
    mRolePosMap[CDM] = G + 0.8f * D;
    mRolePosMap[CBL] = G + 0.5f * D;
    mRolePosMap[CBR] = G + 0.3f * D;

    bool lineDefend = false;
    if (!SetFormationPositions(fm, B, lineDefend))
    {
        std::cerr << "Oppmodel::Unknown Formation!!!" << std::endl;
        lineDefend = false;
    }

    ExchangeIfRightOfPartner(SFL, SFR);
    if (!lineDefend)
    {
        ExchangeIfRightOfPartner(CBL, CBR);
    }
    ExchangeIfRightOfPartner(WFL, WFR);
}

void OppModel::UpdateOpenPlayCounters(float bx)
{
    if (bx < -8.0f)
    {
        mDefBuffer = std::min(mDefBuffer + 1, 50);
        mOffBuffer = std::max(mOffBuffer - 1, 0);
    }
    else
    {
        mOffBuffer = std::min(mOffBuffer + 1, 50);
        mDefBuffer = std::max(mDefBuffer - 1, 0);
    }
}

void OppModel::ExchangeIfRightOfPartner(RobotRole left, RobotRole right)
{
    zoro::Vector2f& l = mRolePosMap[left];
    zoro::Vector2f& r = mRolePosMap[right];
    if (V(l - r).y() < 0.0f)
    {
        std::swap(l, r);
    }
}

bool OppModel::SetFormationPositions(Formation fm, const zoro::Vector2f& B, bool& lineDefend)
{
    typedef zoro::Vector2f V2;
    const float FL = mWM->mGameState.fieldlength;
    const float half = FL / 2.0f;
    const V2 G = V(V2(-half, 0.0f));
    const V2 D = B - G;
    const float bx = V(B).x();
    const float UDSide = B.y() > 0.0f ? 1.0f : -1.0f;
    const float s = -UDSide;
    const float d = (-half + 5.0f) - bx;
    const float SF_Angle = ForwardAngle(d, 0.5176194f, 2.0f);
    const float WF_Angle = ForwardAngle(d, 2.121294f, 3.0f);
    std::map<RobotRole, V2>& pos = mRolePosMap;

    switch (fm)
    {
    case FM_Play_On:
        pos[CF] = B;
        pos[SFL] = B + V(P(2.0f, SF_Angle));
        pos[SFR] = B + V(P(2.0f, -SF_Angle));
        pos[WFL] = B + V(P(3.0f, WF_Angle));
        pos[WFR] = B + V(P(3.0f, -WF_Angle));
        if (mDefBuffer > mOffBuffer)
        {
            pos[CAM] = B + V(V2(1.5f, 0.0f));
            pos[CDM] = G + 0.5f * D;
            pos[CBL] = V(V2(-half + 1.8f, 2.0f));
            pos[CBR] = V(V2(-half + 1.8f, -2.0f));
            lineDefend = false;
        }
        else
        {
            pos[CAM] = B + V(V2(-1.5f, 0.0000249f));
            lineDefend = true;
        }
        return true;
    case FM_Our_Goal:
        pos[CF] = V(V2(-half + 5.5f, 0.0f));
        pos[SFL] = V(V2(-half + 3.5f, 3.0f));
        pos[SFR] = V(V2(-half + 3.5f, -3.0f));
        pos[WFL] = V(V2(-half + 5.5f, 2.5f));
        pos[WFR] = V(V2(-half + 5.5f, -2.5f));
        pos[CAM] = V(V2(-half + 1.8f - 0.5f, 3.9f));
        pos[CDM] = V(V2(-half + 1.8f - 0.5f, -3.9f));
        pos[CBL] = V(V2(-half + 1.8f + 0.5f, 1.0f));
        pos[CBR] = V(V2(-half + 1.8f + 0.5f, -1.0f));
        lineDefend = false;
        return true;
    case FM_Opp_Goal:
        pos[CF] = V(V2(half - 2.8f - 0.5f, 0.0f));
        pos[WFL] = V(V2(half - 2.8f - 0.5f, 3.9f));
        pos[WFR] = V(V2(half - 2.8f - 0.5f, -3.9f));
        pos[SFL] = V(V2(half - 5.5f, 2.5f));
        pos[SFR] = V(V2(half - 5.5f, -2.5f));
        pos[CAM] = V(V2(half - 4.0f, 1.5f));
        pos[FF] = V(V2(half - 4.0f, -1.5f));
        lineDefend = true;
        return true;
    case FM_Our_Corner:
        pos[CF] = B;
        pos[SFL] = B + V(V2(-2.0f, 0.0000332f));
        pos[SFR] = B + V(P(2.0f, 90.0f * s));
        pos[WFL] = B + V(V2(-3.0f, 0.0000498f));
        pos[WFR] = B + V(P(3.0f, -WF_Angle));
        pos[CAM] = V(V2(half - 1.8f, UDSide * 7.8f * 0.5f));
        lineDefend = true;
        return true;
    case FM_Opp_Corner:
        pos[CF] = B + V(P(2.8f, 30.0f * s));
        pos[SFL] = B + V(P(2.8f, 90.0f * s));
        pos[SFR] = B + V(V2(2.8f, 0.0f));
        pos[WFL] = B + V(P(3.0f, WF_Angle));
        pos[WFR] = B + V(P(3.0f, -WF_Angle));
        pos[CAM] = B + V(P(2.0f, 60.0f * s));
        pos[CDM] = G + 0.5f * D;
        pos[CBL] = G + V(V2(2.0f, 0.0f));
        pos[CBR] = G + V(V2(2.0f, 2.0f * UDSide));
        pos[FF] = V2(0.0f, 0.0f);
        lineDefend = false;
        return true;
    case FM_Our_Kick_In:
        pos[CF] = B;
        pos[SFL] = B + V(P(2.0f, 90.0f * s));
        pos[SFR] = B + V(V2(-2.0f, 0.0000332f));
        pos[CAM] = B + V(V2(-1.2287166f, 0.8603811f));
        pos[WFL] = B + V(P(3.0f, 45.0f * s));
        pos[WFR] = B + V(V2(3.0f, 0.0f));
        lineDefend = true;
        return true;
    case FM_Kick_Off:
    {
        const V2 W = V(V2(-2.8f, 0.0f));
        pos[CF] = W;
        pos[SFL] = W + V(P(2.0f, SF_Angle));
        pos[SFR] = W + V(P(2.0f, -SF_Angle));
        pos[WFL] = W + V(V2(0.0000249f, 3.0f));
        pos[WFR] = W + V(V2(0.0000249f, -3.0f));
        pos[CAM] = W + V(V2(-1.5f, 0.0000249f));
        pos[FF] = W + V(V2(0.0000498f, -6.0f));
        lineDefend = true;
        return true;
    }
    case FM_Opp_Kick_In:
        pos[CF] = B - 2.8f * D / D.Length();
        pos[SFL] = B + V(P(2.8f, 120.0f * s));
        pos[SFR] = B + V(P(2.8f, 180.0f * s));
        pos[WFL] = B + V(P(3.0f, 90.0f * s));
        pos[WFR] = B + V(P(3.0f, 60.0f * s));
        pos[CAM] = pos[CF] + V(V2(-2.5f, 0.0000415f));
        lineDefend = true;
        return true;
    }
    return false;
}

zoro::Vector2f OppModel::GetMyRolePos()
{
    return mRolePosMap.emplace(GetMyRole(), zoro::Vector2f(0.0f, 0.0f)).first->second;
}

zoro::Vector2f OppModel::GetMyFollowPos()
{
    return mRolePosMap.emplace(GetMyRole(), zoro::Vector2f(0.0f, 0.0f)).first->second;
}

float OppModel::PosDepthInDefenceRegion(float r, zoro::Vector2f pos)
{
    VisionObject goalleft = GOAL_2_L;
    VisionObject goalright = GOAL_1_L;
    GetOurGoal(goalleft, goalright);
    const zoro::Vector3f left = mWM->GetVisionObjectSense(goalleft).realPos;
    const zoro::Vector3f right = mWM->GetVisionObjectSense(goalright).realPos;
    const zoro::Vector2f L(left.x(), left.y());
    const zoro::Vector2f R(right.x(), right.y());
    const zoro::Vector2f F = V(pos);
    if (F.y() > std::min(L.y(), R.y()) && F.y() < std::max(L.y(), R.y()))
    {
        return (r - mWM->mGameState.fieldlength / 2.0f - F.x()) / r;
    }
    if (pos.y() * L.y() > 0.0f)
    {
        return (r - (pos - L).Length()) / r;
    }
    if (pos.y() * R.y() > 0.0f)
    {
        return (r - (pos - R).Length()) / r;
    }
    return -1.0f;
}

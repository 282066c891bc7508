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

typedef zoro::Vector2f V2;
typedef std::map<RobotRole, V2> TRolePosMap;

const float kDegPerRad = 57.2958f;

// The offset of length r (m) at a degrees, in single precision as the layout was tuned.
V2 P(float r, float a)
{
    const float rad = static_cast<float>(a * 0.0174532);
    return V2(r * cosf(rad), r * sinf(rad));
}

// Degrees: the angle at which a forward at dist (m) from its centre stands d, limited to
// +-limit, ahead of it.
float ForwardAngle(float d, float limit, float dist)
{
    return kDegPerRad * std::acos(std::clamp(d, -limit, limit) / dist);
}

// The quantities every layout is built from.
struct Frame
{
    explicit Frame(const WorldModel& model)
        : wm(model), half(model.mGameState.fieldlength / 2.0f),
          B(model.GetBallPos(0).x(), model.GetBallPos(0).y()), G(V(V2(-half, 0.0f))), D(B - G),
          UDSide(B.y() > 0.0f ? 1.0f : -1.0f), s(-UDSide)
    {
        const float d = (-half + 5.0f) - V(B).x();
        SF_Angle = ForwardAngle(d, 0.5176194f, 2.0f);
        WF_Angle = ForwardAngle(d, 2.121294f, 3.0f);
    }

    // The own side's view of a point or offset, in field coordinates.
    V2 V(const V2& p) const { return wm.FlipView(p); }

    const WorldModel& wm;
    float half;     // m, half the field length
    V2 B;           // ball, field frame
    V2 G;           // own goal centre, field frame
    V2 D;           // own goal to ball
    float UDSide;   // +1 with the ball at y > 0 (field frame), else -1
    float s;        // -UDSide
    float SF_Angle; // degrees
    float WF_Angle; // degrees
};

// Each layout writes its roles and tells whether the centre backs hold a line.
bool PlayOn(const Frame& f, TRolePosMap& pos, bool defensive)
{
    pos[CF] = f.B;
    pos[SFL] = f.B + f.V(P(2.0f, f.SF_Angle));
    pos[SFR] = f.B + f.V(P(2.0f, -f.SF_Angle));
    pos[WFL] = f.B + f.V(P(3.0f, f.WF_Angle));
    pos[WFR] = f.B + f.V(P(3.0f, -f.WF_Angle));
    if (!defensive)
    {
        pos[CAM] = f.B + f.V(V2(-1.5f, 0.0000249f));
        return true;
    }
    pos[CAM] = f.B + f.V(V2(1.5f, 0.0f));
    pos[CDM] = f.G + 0.5f * f.D;
    pos[CBL] = f.V(V2(-f.half + 1.8f, 2.0f));
    pos[CBR] = f.V(V2(-f.half + 1.8f, -2.0f));
    return false;
}

bool OurGoal(const Frame& f, TRolePosMap& pos)
{
    pos[CF] = f.V(V2(-f.half + 5.5f, 0.0f));
    pos[SFL] = f.V(V2(-f.half + 3.5f, 3.0f));
    pos[SFR] = f.V(V2(-f.half + 3.5f, -3.0f));
    pos[WFL] = f.V(V2(-f.half + 5.5f, 2.5f));
    pos[WFR] = f.V(V2(-f.half + 5.5f, -2.5f));
    pos[CAM] = f.V(V2(-f.half + 1.8f - 0.5f, 3.9f));
    pos[CDM] = f.V(V2(-f.half + 1.8f - 0.5f, -3.9f));
    pos[CBL] = f.V(V2(-f.half + 1.8f + 0.5f, 1.0f));
    pos[CBR] = f.V(V2(-f.half + 1.8f + 0.5f, -1.0f));
    return false;
}

bool OppGoal(const Frame& f, TRolePosMap& pos)
{
    pos[CF] = f.V(V2(f.half - 2.8f - 0.5f, 0.0f));
    pos[WFL] = f.V(V2(f.half - 2.8f - 0.5f, 3.9f));
    pos[WFR] = f.V(V2(f.half - 2.8f - 0.5f, -3.9f));
    pos[SFL] = f.V(V2(f.half - 5.5f, 2.5f));
    pos[SFR] = f.V(V2(f.half - 5.5f, -2.5f));
    pos[CAM] = f.V(V2(f.half - 4.0f, 1.5f));
    pos[FF] = f.V(V2(f.half - 4.0f, -1.5f));
    return true;
}

bool OurCorner(const Frame& f, TRolePosMap& pos)
{
    pos[CF] = f.B;
    pos[SFL] = f.B + f.V(V2(-2.0f, 0.0000332f));
    pos[SFR] = f.B + f.V(P(2.0f, 90.0f * f.s));
    pos[WFL] = f.B + f.V(V2(-3.0f, 0.0000498f));
    pos[WFR] = f.B + f.V(P(3.0f, -f.WF_Angle));
    pos[CAM] = f.V(V2(f.half - 1.8f, f.UDSide * 7.8f * 0.5f));
    return true;
}

bool OppCorner(const Frame& f, TRolePosMap& pos)
{
    pos[CF] = f.B + f.V(P(2.8f, 30.0f * f.s));
    pos[SFL] = f.B + f.V(P(2.8f, 90.0f * f.s));
    pos[SFR] = f.B + f.V(V2(2.8f, 0.0f));
    pos[WFL] = f.B + f.V(P(3.0f, f.WF_Angle));
    pos[WFR] = f.B + f.V(P(3.0f, -f.WF_Angle));
    pos[CAM] = f.B + f.V(P(2.0f, 60.0f * f.s));
    pos[CDM] = f.G + 0.5f * f.D;
    pos[CBL] = f.G + f.V(V2(2.0f, 0.0f));
    pos[CBR] = f.G + f.V(V2(2.0f, 2.0f * f.UDSide));
    pos[FF] = V2(0.0f, 0.0f);
    return false;
}

bool OurKickIn(const Frame& f, TRolePosMap& pos)
{
    pos[CF] = f.B;
    pos[SFL] = f.B + f.V(P(2.0f, 90.0f * f.s));
    pos[SFR] = f.B + f.V(V2(-2.0f, 0.0000332f));
    pos[CAM] = f.B + f.V(V2(-1.2287166f, 0.8603811f));
    pos[WFL] = f.B + f.V(P(3.0f, 45.0f * f.s));
    pos[WFR] = f.B + f.V(V2(3.0f, 0.0f));
    return true;
}

// Everything around the waiting point of the kick-off.
bool KickOff(const Frame& f, TRolePosMap& pos)
{
    const V2 W = f.V(V2(-2.8f, 0.0f));
    pos[CF] = W;
    pos[SFL] = W + f.V(P(2.0f, f.SF_Angle));
    pos[SFR] = W + f.V(P(2.0f, -f.SF_Angle));
    pos[WFL] = W + f.V(V2(0.0000249f, 3.0f));
    pos[WFR] = W + f.V(V2(0.0000249f, -3.0f));
    pos[CAM] = W + f.V(V2(-1.5f, 0.0000249f));
    pos[FF] = W + f.V(V2(0.0000498f, -6.0f));
    return true;
}

bool OppKickIn(const Frame& f, TRolePosMap& pos)
{
    pos[CF] = f.B - 2.8f * f.D / f.D.Length();
    pos[SFL] = f.B + f.V(P(2.8f, 120.0f * f.s));
    pos[SFR] = f.B + f.V(P(2.8f, 180.0f * f.s));
    pos[WFL] = f.B + f.V(P(3.0f, 90.0f * f.s));
    pos[WFR] = f.B + f.V(P(3.0f, 60.0f * f.s));
    pos[CAM] = pos[CF] + f.V(V2(-2.5f, 0.0000415f));
    return true;
}

typedef bool (*TLayout)(const Frame&, TRolePosMap&);

// The fixed layouts by formation value; open play has its counters.
const TLayout kLayouts[] = {nullptr,    &OurGoal,   &OppGoal, &OurCorner,
                            &OppCorner, &OurKickIn, &KickOff, &OppKickIn};

} // namespace

void OppModel::SetRolePosMap(Formation fm)
{
    const Frame f(*mWM);
    mRolePosMap[NOROLE] = V2(-30.0f, -30.0f);
    UpdateOpenPlayCounters(f.V(f.B).x());
    mRolePosMap[FF] = f.V(V2(f.half - 2.8f - 0.5f, 0.0f));
    mRolePosMap[GK] = f.G + f.V(V2(1.0f, 0.0f));
    mRolePosMap[CDM] = f.G + 0.8f * f.D;
    mRolePosMap[CBL] = f.G + 0.5f * f.D;
    mRolePosMap[CBR] = f.G + 0.3f * f.D;

    bool lineDefend = false;
    if (fm == FM_Play_On)
    {
        lineDefend = PlayOn(f, mRolePosMap, mDefBuffer > mOffBuffer);
    }
    else if (fm >= FM_Our_Goal && fm <= FM_Opp_Kick_In)
    {
        lineDefend = kLayouts[fm](f, mRolePosMap);
    }
    else
    {
        std::cerr << "Oppmodel::Unknown Formation!!!" << std::endl;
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
    // A role without a position (an unknown formation before any other) stands at (0, 0).
    const V2 origin(0.0f, 0.0f);
    V2& l = mRolePosMap.emplace(left, origin).first->second;
    V2& r = mRolePosMap.emplace(right, origin).first->second;
    if (mWM->FlipView(l - r).y() < 0.0f)
    {
        std::swap(l, r);
    }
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

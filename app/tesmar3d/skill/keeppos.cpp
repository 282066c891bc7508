#include "keeppos.h"

KeepPos::KeepPos() = default;

KeepPos::~KeepPos() = default;

void KeepPos::SetParam(const boost::any& /*param*/)
{
}

void KeepPos::Execute()
{
    TurnNeck(false, BALL);
    Stand(1.0f);
    mIsDone = true;
}

void KeepPos::Stand(float decay)
{
    // The integral rule keeps the arms still against the body's swing; maxVel counts by sign only.
    CalculateVel2(JID_LARM_1, -60.0f, 10.0f);
    CalculateVel2(JID_RARM_1, -60.0f, 10.0f);
    DescendBody(decay);
}

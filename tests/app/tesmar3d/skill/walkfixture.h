#pragma once
// A "walkto" node below the skill fixture's agent, started on a torso-frame point walk, with the
// helpers the gait and walk-to tests share: matching the knees to the start pose so that the
// prepare phase ends, and stepping the world model's cycle counter with every cycle.
#include "skillfixture.h"

#include <tesmar3d/skill/walkto.h>

#include <boost/any.hpp>
#include <boost/shared_ptr.hpp>

#include <string>

class WalkFixture : public SkillFixture
{
protected:
    WalkFixture() : mWalk(LinkSkill<WalkTo>("WalkTo")) { mWalk->SetParam(boost::any(Param())); }

    // A torso-frame point walk to (x, y) facing (dx, dy).
    static WalkToParam Param(float x = 0.0f, float y = 3.0f, eWalkToType type = WALK_TO_POINT,
                             float dx = 0.0f, float dy = 1.0f)
    {
        WalkToParam p;
        p.TgtPnt = zoro::Vector2f(x, y);
        p.DirAng = 0.0f;
        p.DirVec = zoro::Vector2f(dx, dy);
        p.type = type;
        p.UseWorldInf = false;
        p.ErrBnd = zoro::Vector2f(-10.0f, 10.0f);
        return p;
    }

    // Every leg joint at the start pose's solution, so the prepare phase is done.
    void MatchStartPose()
    {
        mWalk->StartCycle();
        ASSERT_TRUE(mWalk->mTrajectory.get()->GetStartTrajectoryMatrix(
            0.0f, mWalk->mTorsoMatrix, mWalk->mHoldFootMatrix, mWalk->mMoveFootMatrix, true));
        ASSERT_TRUE(mWalk->CalIKJAngle(mWalk->mTorsoMatrix, mWalk->mHoldFootMatrix, true));
        ASSERT_TRUE(mWalk->CalIKJAngle(mWalk->mTorsoMatrix, mWalk->mMoveFootMatrix, false));
        for (int i = 0; i < 6; ++i)
        {
            SetJoint(static_cast<JointID>(JID_LLEG_1 + 2 * i),
                     static_cast<float>(mWalk->mIKJAngleLeft[i] * 57.29577951308232));
            SetJoint(static_cast<JointID>(JID_RLEG_1 + 2 * i),
                     static_cast<float>(mWalk->mIKJAngleRight[i] * 57.29577951308232));
        }
    }

    // One whole cycle of the walk to a target, one cycle later than the last.
    std::string Step()
    {
        ++mModel->CurrentCycle;
        return Cycle(*mWalk);
    }

    // One cycle of the bare gait: phase advance (Walking or Stop), then its Execute.
    std::string GaitStep(bool stop)
    {
        ++mModel->CurrentCycle;
        mWalk->StartCycle();
        if (stop)
        {
            mWalk->Stop();
        }
        else
        {
            mWalk->Walking();
        }
        mWalk->Walk::Execute();
        return mWalk->EndCycle();
    }

    // Whether any leg joint got a speed in the last cycle.
    bool LegsMoved() const
    {
        for (int id = JID_LLEG_1; id <= JID_RLEG_6; ++id)
        {
            if (mWalk->mJVel[id] != 0.0f)
            {
                return true;
            }
        }
        return false;
    }

    boost::shared_ptr<WalkTo> mWalk;
};

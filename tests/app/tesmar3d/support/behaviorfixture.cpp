/*
 * Sets up behavior tests. The constructor registers the tactic, behavior and test-skill classes
 * under the team namespace, removes any Ruby Agent module, fetches the opponent model, links a
 * tactic node and, if asked, a behavior. Think passes the behavior a time predicate that grows by
 * 0.02 with each call, followed by the given predicates. The Set helpers write the robot and ball
 * straight into the world model.
 */
#include "behaviorfixture.h"

#include <tesmar3d/agent/tactic.h>

#include <dazozoziz/core.h>
#include <dazozoziz/scriptserver.h>

#include <gtest/gtest.h>

#include <cstdio>

void Class_TestSkill::DefineClass()
{
    DefineBaseClass("Action");
}

BehaviorFixture::BehaviorFixture(bool link) : mNextTime(0.0)
{
    const std::string ns = gTeamName + "/";
    mCore->RegisterClassObject(new Class_Tactic(), ns);
    mCore->RegisterClassObject(new Class_Behavior(), ns);
    mCore->RegisterClassObject(new Class_TestSkill(), ns);
    // Agent.Challenge stays undefined until DefineChallenge creates it; the destructor removes it
    // again.
    RemoveChallenge();
    mOppM = boost::dynamic_pointer_cast<OppModel>(mCore->Get(AgentPath(1) + "/oppmodel"));
    LinkNode("Tactic", "tactic");
    if (link)
    {
        mBehavior = LinkBehavior();
    }
}

BehaviorFixture::~BehaviorFixture()
{
    RemoveChallenge();
}

boost::shared_ptr<Behavior> BehaviorFixture::LinkBehavior()
{
    return boost::dynamic_pointer_cast<Behavior>(LinkNode("Behavior", "behavior"));
}

boost::shared_ptr<TestSkill> BehaviorFixture::LinkTestSkill(const std::string& name)
{
    return boost::dynamic_pointer_cast<TestSkill>(LinkNode("TestSkill", name));
}

void BehaviorFixture::DefineChallenge(int value)
{
    RemoveChallenge();
    // Removes the module first, so the new one-line Challenge method returns only the given value.
    EXPECT_TRUE(mCore->GetScriptServer()->Eval("module Agent; def self.Challenge; " +
                                               std::to_string(value) + "; end; end"));
}

void BehaviorFixture::RemoveChallenge()
{
    EXPECT_TRUE(mCore->GetScriptServer()->Eval(
        "Object.send(:remove_const, :Agent) if Object.const_defined?(:Agent, false)"));
}

void BehaviorFixture::Start(int unum, TPlayMode mode)
{
    // One Think runs before the uniform number, team side and play mode are set.
    Think();
    mModel->mGameState.unum = unum;
    mModel->mGameState.team_index = TI_LEFT;
    mModel->mGameState.play_mode = mode;
    ForgetLog();
}

std::string BehaviorFixture::Think(const std::string& predicates)
{
    char time[64];
    // Three decimals, so the first call sends 0.000, the second 0.020, and so on.
    std::snprintf(time, sizeof time, "(time (now %.3f))", mNextTime);
    mNextTime += 0.02;
    return mBehavior->Think(time + predicates);
}

void BehaviorFixture::SetMyPos(float x, float y)
{
    const int unum = mModel->mGameState.unum;
    // Uniform numbers 1 to 11 select player unum - 1; any other number falls back to index 0.
    mModel->mPlayerStateMap[unum >= 1 && unum <= 11 ? unum - 1 : 0].rp =
        zoro::Vector3f(x, y, BodyWalkingHeight);
}

void BehaviorFixture::SetBall(float x, float y, bool seen, float localX, float localY)
{
    mModel->mBallState.rp = zoro::Vector3f(x, y, BallHeight);
    mModel->vo_loc_num[BALL] = seen ? 1 : 0;
    mModel->mVisionSenseMap[BALL].localPos = zoro::Vector3f(localX, localY, 0.0f);
}

#pragma once
// The agent node "/sys/server/tesmar1" as the start-up builds it for the decision node: the real
// world model, team model and tactic, then "behavior". Skills are whatever a test links below the
// agent node: the real ones, or TestSkill nodes under skill names, which record what the decision
// cycle asks of them. The world model's state is set directly; Think gets messages that carry
// the time, one cycle (0.02 s) apart, and whatever predicates a test adds.
#include "skillfixture.h"

#include <tesmar3d/agent/behavior.h>
#include <tesmar3d/agent/oppmodel.h>

#include <boost/any.hpp>
#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

// A skill that runs nothing and records every call the decision cycle makes.
class TestSkill : public Action
{
public:
    void Execute() override { ++executed; }
    void SetParam(const boost::any& param) override { setParams.push_back(param); }
    void ResetTarget(const boost::any& param) override { targets.push_back(param); }
    bool IsDone() override { return done; }

    std::vector<boost::any> setParams;
    std::vector<boost::any> targets;
    int executed = 0;
    bool done = false;
};

DECLARE_CLASS(TestSkill);

class BehaviorFixture : public SkillFixture
{
protected:
    // Links the tactic; the decision node itself only when link is true.
    explicit BehaviorFixture(bool link = true);
    ~BehaviorFixture() override;

    boost::shared_ptr<Behavior> LinkBehavior();
    // A TestSkill at the agent node path + "/" + name.
    boost::shared_ptr<TestSkill> LinkTestSkill(const std::string& name);

    // "Agent.Challenge" as the start-up script would define it; RemoveChallenge undefines it.
    void DefineChallenge(int value);
    void RemoveChallenge();

    // The first cycle (init message), with its log lines forgotten. Side left, player unum.
    void Start(int unum = 3, TPlayMode mode = PM_PlayOn);
    // One cycle, 0.02 s after the previous one; predicates follow the time in the message.
    std::string Think(const std::string& predicates = "");
    // The simulation time of the next Think; it carries on from there in steps of 0.02 s.
    void SetNextTime(double seconds) { mNextTime = seconds; }

    // The own field position, and the ball: field position, seen, torso-frame position.
    void SetMyPos(float x, float y);
    void SetBall(float x, float y, bool seen, float localX, float localY);

    boost::shared_ptr<OppModel> mOppM; // the agent's team model
    boost::shared_ptr<Behavior> mBehavior;
    double mNextTime;
};

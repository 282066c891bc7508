// The robot on the field under gravity: it stands on its own, its feet carry its weight, and it
// stays sound under the skills' own joint control, however hard that control drives it.
#include "percepts.h"
#include "robottables.h"
#include "support/startupfixture.h"

#include <rizivu/physicsserver/body.h>
#include <rizivu/physicsserver/hingejoint.h>
#include <rizivu/physicsserver/world.h>
#include <zoro/matrix.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>

namespace
{

const float kDegPerRad = 57.29578f;

// The skills' proportional rule: 10 per second on the angle error in radians, the error cut at
// maxVel degrees, the speed capped at 100.
float RuleP(float target, float current, float maxVel)
{
    float d = target - current;
    while (d > 180.0f)
    {
        d -= 360.0f;
    }
    while (d < -180.0f)
    {
        d += 360.0f;
    }
    if (std::fabs(d) > maxVel)
    {
        d = d > 0.0f ? maxVel : -maxVel;
    }
    float v = static_cast<float>(d * 0.017453292519943295) * 10.0f;
    return v > 100.0f ? 100.0f : v;
}

class StandingTest : public StartupFixture
{
protected:
    // Angle of the torso's z axis from the vertical, degrees.
    float TorsoTilt() const
    {
        const zoro::Matrix rotation = PartBody("body")->GetRotation();
        const float up = rotation(2, 2);
        return std::acos(std::max(-1.0f, std::min(1.0f, up))) * kDegPerRad;
    }

    // One cycle of rule P towards the targets (degrees by perceptor name, 0 where missing),
    // from the angles the robot perceived, as the agent's commands would reach it.
    void Drive(const std::map<std::string, float>& targets, float maxVel = 180.0f)
    {
        Percepts();
        std::map<std::string, float> angles = HingeAngles();
        std::ostringstream command;
        for (const JointRow& row : Joints())
        {
            const auto target = targets.find(row.perceptor);
            const float goal = target == targets.end() ? 0.0f : target->second;
            command << "(" << row.effector << " " << RuleP(goal, angles[row.perceptor], maxVel)
                    << ")";
        }
        Command(command.str());
        Step();
    }

    // Every body finite, below the given speeds.
    void ExpectSound(float maxSpeed, float maxSpin)
    {
        for (const PartRow& row : Parts())
        {
            const boost::shared_ptr<rizivu::Body> body = PartBody(row.name);
            const zoro::Vector3f p = body->GetPosition();
            const zoro::Vector3f v = body->GetVelocity();
            const zoro::Vector3f w = body->GetAngularVelocity();
            ASSERT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z()))
                << row.name;
            ASSERT_LT(v.Length(), maxSpeed) << row.name;
            ASSERT_LT(w.Length(), maxSpin) << row.name;
        }
    }

    static std::map<std::string, float> Crouch()
    {
        return {{"llj3", 39.5973f},  {"rlj3", 39.5973f},  {"llj4", -65.2445f},
                {"rlj4", -65.2445f}, {"llj5", 35.6472f}, {"rlj5", 35.6472f}};
    }
};

TEST_F(StandingTest, StandsOnBothFeetWithItsWeight)
{
    for (int cycle = 1; cycle <= 500; ++cycle)
    {
        Step();
        const std::string percepts = Percepts();
        if (cycle * 0.02f <= 0.2f)
        {
            continue;
        }
        SCOPED_TRACE(cycle);
        const float z = PartBody("body")->GetPosition().z();
        ASSERT_GE(z, 0.375f);
        ASSERT_LE(z, 0.395f);
        ASSERT_LT(TorsoTilt(), 5.0f);
        if (cycle * 0.02f < 1.0f)
        {
            continue;
        }
        const std::vector<float> gyro = Reading("GYR", "torso", "rt");
        ASSERT_EQ(3u, gyro.size()) << percepts;
        for (float rate : gyro)
        {
            ASSERT_LT(std::fabs(rate), 1.0f);
        }
        float total = 0.0f;
        for (const char* foot : {"lf", "rf"})
        {
            const std::vector<float> force = Reading("FRP", foot, "f");
            const std::vector<float> centre = Reading("FRP", foot, "c");
            ASSERT_EQ(3u, force.size()) << foot;
            ASSERT_EQ(3u, centre.size()) << foot;
            EXPECT_NEAR(22.6f, force[2], 3.0f) << foot;
            EXPECT_LE(std::fabs(centre[0]), 0.04f) << foot;
            EXPECT_LE(std::fabs(centre[1]), 0.08f) << foot;
            EXPECT_NEAR(-0.015f, centre[2], 0.003f) << foot;
            total += force[2];
        }
        ASSERT_NEAR(45.2f, total, 2.3f);
    }
}

// The legs driven to the skills' crouch from standing and held there for 20 s. The knee asks
// for more than its speed limit at first, so the torso pitches ahead of the crouch and the feet
// tip onto their heels; the robot must land back on its soles and stay up: the crouch itself
// leans the torso 10 degrees.
TEST_F(StandingTest, HoldsTheCrouchUpright)
{
    Step(25);
    for (int cycle = 0; cycle < 1000; ++cycle)
    {
        Drive(Crouch());
        ExpectSound(20.0f, 200.0f);
        ASSERT_LT(TorsoTilt(), 15.0f) << "cycle " << cycle;
    }
    EXPECT_NEAR(10.0f, TorsoTilt(), 1.0f);
}

// Knees pressed into their straight stop, then asked for the crouch: they leave the stop and
// nothing spins up on the way.
TEST_F(StandingTest, KneesLeaveTheirStopWithoutSpinningUp)
{
    Step(25);
    for (int cycle = 0; cycle < 25; ++cycle)
    {
        Drive({{"llj4", 10.0f}, {"rlj4", 10.0f}});
    }
    const float pressed = HingeAngle(Percepts(), "llj4");
    int left = -1;
    for (int cycle = 0; cycle < 50; ++cycle)
    {
        Drive(Crouch());
        ExpectSound(20.0f, 200.0f);
        if (left < 0 && HingeAngle(Percepts(), "llj4") < pressed - 1.0f &&
            HingeAngle(Percepts(), "rlj4") < pressed - 1.0f)
        {
            left = cycle;
        }
    }
    EXPECT_GE(left, 0);
    EXPECT_LE(left, 10);
}

// Every joint chases a sine within 40% of its range: in the air and on the ground, every body
// stays finite and bounded and every joint within 10 degrees of its stops.
class SineDriveTest : public StandingTest, public testing::WithParamInterface<bool>
{
};

TEST_P(SineDriveTest, StaysBoundedForTenThousandSteps)
{
    if (GetParam())
    {
        MoveRobot(zoro::Vector3f(0, 0, 1.5f));
        World()->SetGravity(zoro::Vector3f(0, 0, 0));
    }
    Step(25);
    for (int cycle = 0; cycle < 10000; ++cycle)
    {
        std::map<std::string, float> targets;
        int phase = 0;
        for (const JointRow& row : Joints())
        {
            const float middle = 0.5f * (row.low + row.high);
            const float amplitude = 0.4f * 0.5f * (row.high - row.low);
            targets[row.perceptor] =
                middle + amplitude * std::sin(0.02f * cycle * (1.0f + 0.1f * phase++));
        }
        Drive(targets);
        ExpectSound(20.0f, 200.0f);
        if (cycle % 100 == 0)
        {
            const std::string percepts = Percepts();
            for (const JointRow& row : Joints())
            {
                const float angle = HingeAngle(percepts, row.perceptor);
                ASSERT_GE(angle, row.low - 10.0f) << row.perceptor << " cycle " << cycle;
                ASSERT_LE(angle, row.high + 10.0f) << row.perceptor << " cycle " << cycle;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(LiftedAndOnTheGround, SineDriveTest, testing::Values(true, false));

} // namespace

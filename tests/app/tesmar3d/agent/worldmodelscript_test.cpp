// The world model's script functions: the class table, what each getter reads, and -1000 for a
// wrong argument count, type or range.
#include "worldmodelfixture.h"

#include <tesmar3d/agent/common.h>

#include <dazozoziz/class.h>

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace
{

using zoro::Vector3f;

// Checks the world model's script interface: the class registers exactly the eighteen getter
// commands, each getter answers from the state that FillState writes, and wrong argument counts,
// types or ranges answer -1000 with nothing logged. Two range checks report on their own channels.
// Every call goes through CallModel, and TakeErrors returns what the model logged during the test.
typedef std::vector<boost::any> Arguments;

class WorldModelScriptTest : public WorldModelFixture
{
protected:
    // Runs the named command on the fixture's model through Call and converts the boxed answer
    // with FloatOf, so each case compares a plain float.
    float CallModel(const std::string& function, const Arguments& arguments)
    {
        return FloatOf(Call(*mModel, function, arguments));
    }

    // A state in which every getter reads a distinct value.
    void FillState()
    {
        WorldModel& model = *mModel;
        model.mSimTime = 12.34f;
        model.mGameState.match_time = 56.5f;
        model.mHingeJointSenseMap[JID_LARM_2].angle = -42.5f;
        zoro::Matrix& torso = model.mRobotPartMatrixMap[PART_BODY];
        // A 30 degree turn about z. The rotation getter reads 30 on axis 2, and matrix element (1,
        // 0) of the torso reads sin 30° = 0.5.
        torso.RotateZ(static_cast<float>(M_PI / 6));
        // Element (0, 3) of the torso matrix is the x of this position, 1, and the part position
        // getter reads its z, 0.35, for part 3.
        torso.Pos() = Vector3f(1, 2, 0.35f);
        model.mBallState.rp = Vector3f(3, 4, 0.04f);
        model.mBallState.rv = Vector3f(0.5f, 0.25f, 0);
        // The history is newest first: index 0 equals mBallState.rp and index 1 is the older
        // reading at x 3.1. getBallPos takes the index as its second argument.
        model.mBallPos = {Vector3f(3, 4, 0.04f), Vector3f(3.1f, 4, 0.04f)};
        model.mGyroAngularVel = Vector3f(7, 8, 9);
        model.mBreakGoalPoint = Vector3f(-14.9f, 0.2f, 0.1f);
        // getTeammatePos takes numbers 1 to 22 and reads entry number − 1, so 1 reads entry 0 here
        // and 22 reads entry 21.
        model.mPlayerStateMap[0].rp = Vector3f(-5, -6, 0.3f);
        model.mPlayerStateMap[21].rp = Vector3f(11, 12, 0.4f);
        model.mLFForce = Vector3f(1, 2, 20);
        model.mRFForce = Vector3f(3, 4, 22);
        model.mLFCenter = Vector3f(0.01f, 0.02f, 0);
        model.mRFCenter = Vector3f(0.03f, 0.04f, 0);
        // The world centre getters add the foot centre to these positions: 1 + 0.01 = 1.01 for the
        // left x and 2 + 0.04 = 2.04 for the right y.
        model.mRobotPartMatrixMap[PART_LFOOT].Pos() = Vector3f(1, 1, 0);
        model.mRobotPartMatrixMap[PART_RFOOT].Pos() = Vector3f(2, 2, 0);
    }
};

TEST_F(WorldModelScriptTest, ClassTable)
{
    const boost::shared_ptr<dazozoziz::Class> classObject = mModel->GetClass();
    ASSERT_TRUE(classObject);
    // The class table names a single base class.
    EXPECT_EQ(classObject->GetBaseClasses(), dazozoziz::Class::TStringList{"dazozoziz/Leaf"});
    const char* const names[] = {"getSimTime",        "getMatchTime",       "getHJointAngle",
                                 "getRobotPartPos",   "getRobotPartMatrix", "getRobotPartRotation",
                                 "getBallPos",        "getBallVel",         "getGyroAngularVel",
                                 "getBreakGoalPoint", "getMyPos",           "getTeammatePos",
                                 "getLFForce",        "getRFForce",         "getLFCenter",
                                 "getRFCenter",       "getLFCenterWorld",   "getRFCenterWorld"};
    // The exact size together with one hit per name means no command outside this list is
    // registered.
    EXPECT_EQ(classObject->GetCommandMap().size(), 18u);
    for (const char* name : names)
    {
        EXPECT_EQ(classObject->GetCommandMap().count(name), 1u) << name;
    }
}

// One call: the command name, its boxed arguments and the float expected back.
struct ReadCase
{
    const char* function;
    Arguments arguments;
    float expected;
};

TEST_F(WorldModelScriptTest, GettersReadTheState)
{
    FillState();
    // The first argument picks the vector, part or joint and the last the component or history
    // index. getHJointAngle 5 reads the joint that FillState set as JID_LARM_2, and part 3 is the
    // torso.
    const ReadCase cases[] = {
        {"getSimTime", {}, 12.34f},
        {"getSimTime", {1, 2}, 12.34f}, // arguments are ignored
        {"getMatchTime", {std::string("x")}, 56.5f},
        {"getHJointAngle", {5}, -42.5f},
        {"getHJointAngle", {std::string("5")}, -42.5f}, // text converts
        {"getHJointAngle", {7}, 0.0f},                  // never read
        {"getRobotPartPos", {3, 2}, 0.35f},
        {"getRobotPartPos", {24, 0}, 0.0f}, // no such part: the origin
        {"getRobotPartMatrix", {3, 1, 0}, 0.5f},
        {"getRobotPartMatrix", {3, 0, 3}, 1.0f},
        {"getRobotPartRotation", {3, 2}, 30.0f},
        {"getBallPos", {2, 0}, 0.04f},
        {"getBallPos", {0, 1}, 3.1f},
        {"getBallPos", {0, 5}, 0.0f}, // not that old: (0, 0, -100)
        {"getBallPos", {2, 5}, -100.0f},
        {"getBallVel", {1}, 0.25f},
        {"getGyroAngularVel", {2}, 9.0f},
        {"getBreakGoalPoint", {0}, -14.9f},
        {"getMyPos", {1}, -6.0f},
        {"getTeammatePos", {1u, 0}, -5.0f},
        {"getTeammatePos", {22, 1}, 12.0f},
        {"getLFForce", {2}, 20.0f},
        {"getRFForce", {0}, 3.0f},
        {"getLFCenter", {1}, 0.02f},
        {"getRFCenter", {0}, 0.03f},
        {"getLFCenterWorld", {0}, 1.01f},
        {"getRFCenterWorld", {1}, 2.04f},
    };
    for (const ReadCase& c : cases)
    {
        // 1e-4 absorbs float error in the rotation and sum cases; the other cases are exact.
        EXPECT_NEAR(CallModel(c.function, c.arguments), c.expected, 1e-4)
            << c.function << " with " << c.arguments.size() << " arguments";
    }
    // None of these reads may log anything.
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(WorldModelScriptTest, BadArgumentsAnswerMinusOneThousandSilently)
{
    FillState();
    // Passing {1u, 0} above but failing {0, 0} here shows teammate numbers start at 1, and 23
    // failing shows they stop at 22.
    const ReadCase cases[] = {
        {"getHJointAngle", {}, -1000},
        {"getHJointAngle", {5.0f}, -1000}, // an int argument refuses a float
        {"getHJointAngle", {5, 6}, -1000},
        {"getRobotPartPos", {3}, -1000},
        {"getRobotPartPos", {3, 3}, -1000},
        {"getRobotPartPos", {3, -1}, -1000},
        {"getRobotPartMatrix", {3, 0}, -1000},
        {"getRobotPartRotation", {3, 2.0f}, -1000},
        {"getBallPos", {0}, -1000},
        {"getBallPos", {3, 0}, -1000},
        {"getBallPos", {0, -1}, -1000},
        {"getBallVel", {3}, -1000},
        {"getBallVel", {-1}, -1000},
        {"getBallVel", {}, -1000},
        {"getGyroAngularVel", {std::string("3")}, -1000},
        {"getBreakGoalPoint", {0, 0}, -1000},
        {"getMyPos", {2}, -1000},
        {"getTeammatePos", {0, 0}, -1000},
        {"getTeammatePos", {23, 0}, -1000},
        {"getTeammatePos", {-1, 0}, -1000},
        {"getTeammatePos", {1, 3}, -1000},
        {"getTeammatePos", {1}, -1000},
        {"getLFForce", {3}, -1000},
        {"getRFForce", {3}, -1000},
        {"getLFCenter", {1.0f}, -1000},
        {"getRFCenter", {true}, -1000},
        {"getLFCenterWorld", {3}, -1000},
        {"getRFCenterWorld", {}, -1000},
    };
    for (const ReadCase& c : cases)
    {
        // Exact equality holds because the refusal value comes back unchanged.
        EXPECT_EQ(CallModel(c.function, c.arguments), c.expected)
            << c.function << " with " << c.arguments.size() << " arguments";
    }
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(WorldModelScriptTest, RangeChecksOfTheMembersKeepTheirLines)
{
    // Column 4 passes the argument checks but fails the matrix getter's own range check, which
    // answers -1000 and logs a line instead of staying silent.
    EXPECT_EQ(CallModel("getRobotPartMatrix", {3, 0, 4}), -1000.0f);
    EXPECT_EQ(TakeErrors(), "(WorldModel) getRobotPartMatrix error!\n");

    // The rotation getter's axis check writes to stderr, not to the log, and answers 0 instead of
    // -1000, so stderr is captured around the call.
    testing::internal::CaptureStderr();
    EXPECT_EQ(CallModel("getRobotPartRotation", {3, 3}), 0.0f);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "(GetRobotPartRotation axis error)\n");
}

} // namespace

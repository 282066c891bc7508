/*
 * Tests drive a Trajectory through a CoreFixture. The fixture registers the class and creates one
 * instance. Each step is planned by SetParams and then General, or by General alone on the default
 * values, before any time query is made. Scalar getters take a time and a derivative order. The
 * Cal*TrajectoryMatrix calls store hip and ankle poses that the matching getters read back, while
 * the Get*TrajectoryMatrix calls fill caller matrices and return whether the time fell in their
 * window. Failures are checked through the fixture's log, which TakeErrors hands back and clears
 * and ForgetLog drops.
 */
#include "../../../lib/rizivu/support/corefixture.h"

#include <tesmar3d/utils/trajectory.h>
#include <zoro/matrix.h>
#include <zoro/vector3.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{

// Used for positions and scalar values; the foot rotation checks below use a tighter 1e-6.
constexpr float kTolerance = 1e-5f;

// The walking skill's ten values for a forward step of 0.05 m.
const float kWalkParams[Trajectory::kParamCount] = {0.0f,   0.05f,  0.11f, 0.022f, 0.055f,
                                                    0.036f, 0.015f, 0.23f, 0.14f,  0.0f};

// Checks only the translation column of a 4x4 pose, read as (row, column), so rotation is left to
// other checks.
void ExpectPos(const zoro::Matrix& pose, float x, float y, float z)
{
    EXPECT_NEAR(pose(0, 3), x, kTolerance);
    EXPECT_NEAR(pose(1, 3), y, kTolerance);
    EXPECT_NEAR(pose(2, 3), z, kTolerance);
}

// Exact comparison of all 16 elements, for results that must be bit-identical, such as outputs a
// failing query must leave untouched.
void ExpectSame(const zoro::Matrix& a, const zoro::Matrix& b)
{
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(a.m[i], b.m[i]) << "element " << i;
    }
}

// Every element is set to 42, so any write by a failing query differs from a fresh Marked() under
// ExpectSame.
zoro::Matrix Marked()
{
    zoro::Matrix m;
    for (float& e : m.m)
    {
        e = 42.0f;
    }
    return m;
}

class TrajectoryTest : public CoreFixture
{
protected:
    // The class is registered before New asks for it by the name "Trajectory".
    TrajectoryTest()
    {
        RegisterTestClass(new Class_Trajectory());
        mTraj = New<Trajectory>("Trajectory");
    }

    // ASSERT_TRUE inside a void helper returns only from the helper, so a failed General still
    // lets the calling test run on.
    void Plan(const float* params)
    {
        mTraj->SetParams(params);
        ASSERT_TRUE(mTraj->General());
    }

    boost::shared_ptr<Trajectory> mTraj;
};

// Runs General on the default values, without SetParams.
TEST_F(TrajectoryTest, DefaultStepHipAndFoot)
{
    ASSERT_TRUE(mTraj);
    ASSERT_TRUE(mTraj->General());
    const struct
    {
        float t;
        float hipX;
    } hips[] = {{0.16f, 0.15f}, {0.192f, 0.15f}, {0.25f, 0.1953125f}, {0.32f, 0.25f}};
    for (const auto& h : hips)
    {
        EXPECT_NEAR(mTraj->GetHipX(h.t, 0), h.hipX, kTolerance) << "t " << h.t;
    }
    const struct
    {
        float t;
        float x;
        float z;
    } feet[] = {{0.192f, 0.10855f, 0.06520f},
                {0.24f, 0.15f, 0.1f},
                {0.32f, 0.29145f, 0.06520f},
                // At rest after the touch-down's double support.
                {0.4f, 0.3f, 0.05f},
                {0.48f, 0.3f, 0.05f}};
    for (const auto& f : feet)
    {
        EXPECT_NEAR(mTraj->GetFootX(f.t, 0), f.x, kTolerance) << "t " << f.t;
        EXPECT_NEAR(mTraj->GetFootZ(f.t, 0), f.z, kTolerance) << "t " << f.t;
    }
    EXPECT_NEAR(mTraj->GetHipZ(0.2f, 0), 0.23f, kTolerance);
    // The second argument is the derivative order: 0 here asks for the value itself.
    EXPECT_NEAR(mTraj->GetFootTheta(0.192f, 0), -0.2f, kTolerance);
    EXPECT_EQ(mTraj->GetFootTheta(0.4f, 0), 0.0f);
    EXPECT_EQ(mTraj->GetFootX(0.4f, 1), 0.0f);
    // 1.5707964 is pi/2 as a float, matched exactly; its second derivative is exactly 0.
    EXPECT_EQ(mTraj->GetHipTheta(0.2f, 0), 1.5707964f);
    EXPECT_EQ(mTraj->GetHipTheta(0.2f, 2), 0.0f);
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(TrajectoryTest, WalkStepAnklesAndHip)
{
    Plan(kWalkParams);
    // For these values both equal the third value, 0.11, the same as Tc.
    EXPECT_FLOAT_EQ(mTraj->GetTs(), 0.11f);
    EXPECT_FLOAT_EQ(mTraj->GetTe(), 0.11f);

    // 0.06 lies inside the start window [0, 0.11]. Each Cal call overwrites the three stored
    // matrices that the getters below return.
    mTraj->CalStartTrajectoryMatrix(0.06f);
    ExpectPos(mTraj->GetHipMatrix(), 0, 0.02045f, 0.23f);
    ExpectPos(mTraj->GetMoveAnkleMatrix(), 0, 0.02354f, 0.07536f);
    ExpectPos(mTraj->GetHoldAnkleMatrix(), 0, 0, 0.05f);

    // 0.16 lies inside the normal window [0.11, 0.33]. Forward is y here, and the holding ankle
    // sits at y = 0.1.
    mTraj->CalTrajectoryMatrix(0.16f);
    ExpectPos(mTraj->GetHipMatrix(), 0, 0.10091f, 0.23f);
    ExpectPos(mTraj->GetMoveAnkleMatrix(), 0, 0.07125f, 0.13259f);
    ExpectPos(mTraj->GetHoldAnkleMatrix(), 0, 0.1f, 0.05f);

    // The end step puts the holding ankle at y = 0.05 and brings the moving foot down to z =
    // 0.05656.
    mTraj->CalEndTrajectoryMatrix(0.06f);
    ExpectPos(mTraj->GetHipMatrix(), 0, 0.04352f, 0.23f);
    ExpectPos(mTraj->GetMoveAnkleMatrix(), 0, 0.03209f, 0.05656f);
    ExpectPos(mTraj->GetHoldAnkleMatrix(), 0, 0.05f, 0.05f);
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(TrajectoryTest, SidewaysStepFollowsTheStepDirection)
{
    float params[Trajectory::kParamCount];
    std::copy(kWalkParams, kWalkParams + Trajectory::kParamCount, params);
    // With sideways 0.03 and forward 0.04 the step is sqrt(0.03^2 + 0.04^2) = 0.05 long, as in
    // kWalkParams, with direction (0.6, 0.8).
    params[0] = 0.03f; // sideways
    params[1] = 0.04f; // forward: a step of 0.05 m
    Plan(params);
    mTraj->CalTrajectoryMatrix(0.16f);
    // The forward step's hip y of 0.10091 is split along (0.6, 0.8), and the holding ankle's 0.1
    // gives (0.06, 0.08).
    ExpectPos(mTraj->GetHipMatrix(), 0.6f * 0.10091f, 0.8f * 0.10091f, 0.23f);
    ExpectPos(mTraj->GetHoldAnkleMatrix(), 0.06f, 0.08f, 0.05f);
}

TEST_F(TrajectoryTest, StartPoseStandsOnBothSoles)
{
    ASSERT_TRUE(mTraj->General());
    zoro::Matrix torso;
    zoro::Matrix hold;
    zoro::Matrix move;
    // The last argument true puts the left foot as the holding foot, at x = -0.055.
    ASSERT_TRUE(mTraj->GetStartTrajectoryMatrix(0.0f, torso, hold, move, true));
    ExpectPos(torso, 0, 0, 0.345f);
    // Leaning forward by 10 degrees about x.
    EXPECT_EQ(torso(0, 0), 1.0f);
    // 0.9848077 and 0.17364818 are the float cos and sin of 10 degrees.
    EXPECT_EQ(torso(1, 1), 0.9848077f);
    EXPECT_EQ(torso(2, 1), -0.17364818f);
    EXPECT_EQ(torso(1, 2), 0.17364818f);
    EXPECT_EQ(torso(2, 2), 0.9848077f);
    ExpectPos(hold, -0.055f, 0, 0.015f);
    ExpectPos(move, 0.055f, 0, 0.015f);
    // The holding foot's rotation must be exactly the identity. Only its position is copied in
    // before the comparison.
    zoro::Matrix identity;
    identity.Identity();
    identity.Pos() = hold.Pos();
    ExpectSame(hold, identity);

    // The right foot holding swaps the sides.
    ASSERT_TRUE(mTraj->GetStartTrajectoryMatrix(0.0f, torso, hold, move, false));
    ExpectPos(hold, 0.055f, 0, 0.015f);
    ExpectPos(move, -0.055f, 0, 0.015f);
}

TEST_F(TrajectoryTest, TurnRotatesOnlyTheFeetOfANormalStep)
{
    float params[Trajectory::kParamCount];
    std::copy(kWalkParams, kWalkParams + Trajectory::kParamCount, params);
    Plan(params);
    zoro::Matrix torso0;
    zoro::Matrix hold0;
    zoro::Matrix move0;
    ASSERT_TRUE(mTraj->GetTrajectoryMatrix(0.16f, torso0, hold0, move0, true));
    // The tenth value is the turn. A value of 20 splits into -10 and +10 degrees for the two feet,
    // while the torso stays bit-identical.
    params[9] = 20.0f;
    Plan(params);
    zoro::Matrix torso;
    zoro::Matrix hold;
    zoro::Matrix move;
    ASSERT_TRUE(mTraj->GetTrajectoryMatrix(0.16f, torso, hold, move, true));
    ExpectSame(torso, torso0);
    ExpectPos(hold, hold0(0, 3), hold0(1, 3), hold0(2, 3));
    ExpectPos(move, move0(0, 3), move0(1, 3), move0(2, 3));
    // 0.17453292 rad is 10 degrees.
    const float c = std::cos(0.17453292f);
    const float s = std::sin(0.17453292f);
    // Moving foot by -10 degrees, holding foot by +10 degrees, about z.
    EXPECT_NEAR(move(0, 0), c, 1e-6f);
    EXPECT_NEAR(move(1, 0), -s, 1e-6f);
    EXPECT_NEAR(move(0, 1), s, 1e-6f);
    EXPECT_NEAR(hold(0, 0), c, 1e-6f);
    EXPECT_NEAR(hold(1, 0), s, 1e-6f);
    EXPECT_NEAR(hold(0, 1), -s, 1e-6f);

    // Start and end steps are not turned.
    ASSERT_TRUE(mTraj->GetStartTrajectoryMatrix(0.05f, torso, hold, move, true));
    // Element (1, 0) carries the sine of any rotation about z, so an exact 0 means the foot is not
    // turned.
    EXPECT_EQ(move(1, 0), 0.0f);
    EXPECT_EQ(hold(1, 0), 0.0f);
    ASSERT_TRUE(mTraj->GetEndTrajectoryMatrix(0.05f, torso, hold, move, true));
    EXPECT_EQ(move(1, 0), 0.0f);
    EXPECT_EQ(hold(1, 0), 0.0f);
}

TEST_F(TrajectoryTest, WindowsTolerateATenMicrosecondMiss)
{
    Plan(kWalkParams);
    // Every matrix query shares this signature, so one table can drive all three of them through a
    // member pointer.
    typedef bool (Trajectory::*TQuery)(float, zoro::Matrix&, zoro::Matrix&, zoro::Matrix&, bool);
    const struct
    {
        const char* name;
        TQuery query;
        float lo;
        float hi;
        const char* error;
    } windows[] = {
        {"normal", &Trajectory::GetTrajectoryMatrix, 0.11f, 0.33f,
         "Trajectory getTrajectoryMatrix error\n"},
        {"start", &Trajectory::GetStartTrajectoryMatrix, 0.0f, 0.11f,
         "Trajectory getStartTrajectoryMatrix error\n"},
        {"end", &Trajectory::GetEndTrajectoryMatrix, 0.0f, 0.11f,
         "Trajectory getEndTrajectoryMatrix error\n"},
    };
    for (const auto& w : windows)
    {
        SCOPED_TRACE(w.name);
        zoro::Matrix torso;
        zoro::Matrix hold;
        zoro::Matrix move;
        // A miss of 0.5e-5 beyond either bound is still accepted. The checks below show that a
        // 2e-5 miss is not.
        EXPECT_TRUE(((*mTraj).*w.query)(w.lo - 0.5e-5f, torso, hold, move, true));
        EXPECT_TRUE(((*mTraj).*w.query)(w.hi + 0.5e-5f, torso, hold, move, true));
        ForgetLog(); // the step's own queries may log just outside their windows
        // NaN must be refused like an out-of-window time. Each attempt must return false, log
        // exactly one line and leave all three outputs as marked.
        for (float t : {w.lo - 2e-5f, w.hi + 2e-5f, std::nanf("")})
        {
            torso = Marked();
            hold = Marked();
            move = Marked();
            EXPECT_FALSE(((*mTraj).*w.query)(t, torso, hold, move, true)) << "t " << t;
            EXPECT_EQ(TakeErrors(), w.error);
            ExpectSame(torso, Marked());
            ExpectSame(hold, Marked());
            ExpectSame(move, Marked());
        }
    }
}

TEST_F(TrajectoryTest, EachFailureLogsItsOwnLine)
{
    // Each case below is followed by TakeErrors, so each expected text holds only that call's
    // lines.
    ASSERT_TRUE(mTraj->General());
    zoro::Matrix a;
    zoro::Matrix b;
    zoro::Matrix c;
    const struct
    {
        // std::function lets capturing and non-capturing lambdas share one array.
        std::function<void(Trajectory&)> call;
        std::string lines;
    } cases[] = {
        {[](Trajectory& t) { t.GetHipX(0.0f, 0); }, "(Trajectory getHipX error)\n"},
        {[](Trajectory& t) { t.GetHipZ(0.0f, 0); }, "(Trajectory getHipZ error)\n"},
        {[](Trajectory& t) { t.GetHipTheta(0.2f, -1); }, "(Trajectory getHipTheta der error)\n"},
        {[](Trajectory& t) { t.GetFootX(0.0f, 0); }, "(Trajectory) getFootX error\n"},
        {[](Trajectory& t) { t.GetFootX(0.4f, -1); }, "(Trajectory getFootX der error)\n"},
        {[](Trajectory& t) { t.GetFootZ(0.5f, 0); }, "(Trajectory) getFootZ error\n"},
        {[](Trajectory& t) { t.GetFootZ(0.4f, -1); }, "(Trajectory getFootZ der error)\n"},
        {[](Trajectory& t) { t.GetFootTheta(0.4f, -1); }, "(Trajectory getFootTheta der error)\n"},
        // Outside its window the normal step carries on, and its queries log too.
        {[](Trajectory& t) { t.CalTrajectoryMatrix(0.15998f); },
         "Trajectory calTrajectoryMatrix error\n(Trajectory getHipX error)\n"
         "(Trajectory) getFootX error\n(Trajectory) getFootZ error\n"},
        {[](Trajectory& t) { t.CalStartTrajectoryMatrix(-0.1f); },
         "Trajectory calStartTrajectoryMatrix error\n"},
        {[](Trajectory& t) { t.CalEndTrajectoryMatrix(0.2f); },
         "Trajectory calEndTrajectoryMatrix error\n"},
        {[&](Trajectory& t) { t.GetStartTrajectoryMatrix(0.2f, a, b, c, true); },
         "Trajectory getStartTrajectoryMatrix error\n"},
        {[&](Trajectory& t) { t.GetEndTrajectoryMatrix(-0.2f, a, b, c, true); },
         "Trajectory getEndTrajectoryMatrix error\n"},
        {[&](Trajectory& t) { t.GetTrajectoryMatrix(0.5f, a, b, c, true); },
         "Trajectory getTrajectoryMatrix error\n"},
    };
    // The loop's c hides the matrix c inside the body; the lambdas above captured the matrix
    // before the loop.
    for (const auto& c : cases)
    {
        c.call(*mTraj);
        EXPECT_EQ(TakeErrors(), c.lines);
    }
    // Quiet answers: out of range foot angle, derivative orders above the rests.
    EXPECT_EQ(mTraj->GetFootTheta(0.0f, 0), 0.0f);
    // GetHipX also answers 0 at t = 0 but logs, as its case above shows. ForgetLog drops that
    // line, so the check below sees only GetFootTheta's output.
    EXPECT_EQ(mTraj->GetHipX(0.0f, 0), 0.0f);
    ForgetLog();
    EXPECT_EQ(mTraj->GetFootTheta(0.0f, 0), 0.0f);
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(TrajectoryTest, StartAndEndOutsideTheirWindowChangeNothing)
{
    // The stored matrices from an in-window start call act as the baseline for the out-of-window
    // calls.
    Plan(kWalkParams);
    mTraj->CalStartTrajectoryMatrix(0.06f);
    const zoro::Matrix hip = mTraj->GetHipMatrix();
    const zoro::Matrix hold = mTraj->GetHoldAnkleMatrix();
    const zoro::Matrix move = mTraj->GetMoveAnkleMatrix();
    mTraj->CalStartTrajectoryMatrix(0.2f);
    mTraj->CalEndTrajectoryMatrix(-0.2f);
    ExpectSame(mTraj->GetHipMatrix(), hip);
    ExpectSame(mTraj->GetHoldAnkleMatrix(), hold);
    ExpectSame(mTraj->GetMoveAnkleMatrix(), move);
    // Drops the two lines the out-of-window calls log.
    ForgetLog();
}

TEST_F(TrajectoryTest, ZeroStepIsAStepOnTheSpot)
{
    // The walking skill's values for a marking step: no step, so no hip lead either.
    float params[Trajectory::kParamCount];
    std::copy(kWalkParams, kWalkParams + Trajectory::kParamCount, params);
    // The second value set to zero makes a step of zero length, so there is no direction to scale
    // along.
    params[1] = 0.0f;
    params[5] = 0.0f;
    params[6] = 0.0f;
    // The later queries must not fail, and no element of any output may be anything other than
    // finite.
    Plan(params);
    typedef bool (Trajectory::*TQuery)(float, zoro::Matrix&, zoro::Matrix&, zoro::Matrix&, bool);
    const struct
    {
        TQuery query;
        float t;
    } samples[] = {{&Trajectory::GetStartTrajectoryMatrix, 0.06f},
                   {&Trajectory::GetTrajectoryMatrix, 0.16f},
                   {&Trajectory::GetTrajectoryMatrix, 0.3f},
                   {&Trajectory::GetEndTrajectoryMatrix, 0.06f},
                   {&Trajectory::GetEndTrajectoryMatrix, 0.11f}};
    for (const auto& s : samples)
    {
        SCOPED_TRACE(s.t);
        zoro::Matrix torso;
        zoro::Matrix hold;
        zoro::Matrix move;
        ASSERT_TRUE(((*mTraj).*s.query)(s.t, torso, hold, move, true));
        for (const zoro::Matrix* pose : {&torso, &hold, &move})
        {
            for (float e : pose->m)
            {
                EXPECT_TRUE(std::isfinite(e));
            }
        }
        // The feet only lift and roll forward and back in place, each on its own side.
        EXPECT_NEAR(hold(0, 3), -0.055f, 1e-6f);
        EXPECT_NEAR(move(0, 3), 0.055f, 1e-6f);
        EXPECT_NEAR(torso(1, 3), 0.0f, 1e-6f);
    }
    // The end step brings both feet back under the hip.
    zoro::Matrix torso;
    zoro::Matrix hold;
    zoro::Matrix move;
    // At the end of its window, 0.11, the end step matches the start pose's foot positions.
    ASSERT_TRUE(mTraj->GetEndTrajectoryMatrix(0.11f, torso, hold, move, true));
    ExpectPos(hold, -0.055f, 0, 0.015f);
    ExpectPos(move, 0.055f, 0, 0.015f);
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(TrajectoryTest, ScriptFunctions)
{
    Plan(kWalkParams);
    zoro::Matrix torso0;
    zoro::Matrix hold0;
    zoro::Matrix move0;
    ASSERT_TRUE(mTraj->GetTrajectoryMatrix(0.16f, torso0, hold0, move0, true));

    // Nine values, one short of kParamCount.
    const std::vector<boost::any> nine = {0.0f, 0.1f, 0.2f, 0.04f, 0.1f, 0.05f, 0.05f, 0.2f, 0.1f};
    std::vector<boost::any> eleven = nine;
    eleven.push_back(0.0f);
    eleven.push_back(0.0f);
    std::vector<boost::any> unreadable = nine;
    // Ten values, but the bool is not read as a number, so the call is refused.
    unreadable.push_back(true);
    for (const auto& arguments : {nine, eleven, unreadable})
    {
        // A refused setParams must leave the earlier parameters in place. Tc stays 0.11, and the
        // moving ankle comes out bit-identical to the one taken before the loop.
        EXPECT_TRUE(IsFalse(Call(*mTraj, "setParams", arguments)));
        EXPECT_TRUE(IsTrue(Call(*mTraj, "general", {})));
        EXPECT_FLOAT_EQ(mTraj->GetTc(), 0.11f);
        zoro::Matrix torso;
        zoro::Matrix hold;
        zoro::Matrix move;
        ASSERT_TRUE(mTraj->GetTrajectoryMatrix(0.16f, torso, hold, move, true));
        ExpectSame(move, move0);
    }

    // Ten values, read as floats from any number type or text.
    const std::vector<boost::any> ten = {
        0, std::string("0.1"), 0.2f, 0.04, 0.1f, 0.05f, 0.05f, 0.2f, 0.1f, 0};
    EXPECT_TRUE(IsTrue(Call(*mTraj, "setParams", ten)));
    EXPECT_FLOAT_EQ(mTraj->GetTc(), 0.2f);
    EXPECT_FLOAT_EQ(mTraj->GetTd(), 0.04f);
    EXPECT_TRUE(IsTrue(Call(*mTraj, "general", {})));
    EXPECT_NEAR(mTraj->GetFootX(0.5f, 0), 0.3f, kTolerance);

    // "general" answers what General answers: Td = 0 makes break points coincide.
    const std::vector<boost::any> noDoubleSupport = {0.0f,  0.1f,  0.2f, 0.0f, 0.1f,
                                                     0.05f, 0.05f, 0.2f, 0.1f, 0.0f};
    EXPECT_TRUE(IsTrue(Call(*mTraj, "setParams", noDoubleSupport)));
    // setParams still accepts a fourth value of 0; it is General that refuses the plan.
    EXPECT_TRUE(IsFalse(Call(*mTraj, "general", {})));
    EXPECT_EQ(TakeErrors(), "");
}

} // namespace

/*
 * Tests a leg kinematics model whose link table holds the torso as link 1, the left leg as links 2
 * to 7 and the right leg as links 8 to 13. The pose form of IK_leg takes torso and foot poses,
 * derives the hip and ankle joints, solves a closed form and then refines it. The six-argument
 * form is the closed form alone. Forward kinematics, forward velocity, the Jacobian over a route
 * from FindRoute, and CalcJointVel are checked against each other and against finite differences.
 * Failed solves must log through the fixture and leave the caller's angles untouched.
 */
#include "../../../lib/rizivu/support/corefixture.h"

#include <tesmar3d/utils/kinematics.h>
#include <tesmar3d/utils/rotation.h>
#include <zoro/gmath.h>
#include <zoro/matrix.h>
#include <zoro/vector3.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{

constexpr float kAngleTolerance = 0.002f;    // rad
constexpr float kPositionTolerance = 0.001f; // m
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

zoro::Matrix Pose(float x, float y, float z)
{
    zoro::Matrix pose;
    pose.Identity();
    pose.Pos().Set(x, y, z);
    return pose;
}

// The gait's torso: leaning forward by 10 degrees about x.
zoro::Matrix GaitTorso(float z)
{
    zoro::Matrix torso = Pose(0.0f, 0.0f, z);
    // cos 10° = 0.9848077 and sin 10° = 0.17364818, with -sin placed at (2, 1) and +sin at (1, 2).
    torso(1, 1) = 0.9848077f;
    torso(2, 1) = -0.17364818f;
    torso(1, 2) = 0.17364818f;
    torso(2, 2) = 0.9848077f;
    return torso;
}

zoro::Matrix TurnedPose(float x, float y, float z, float degrees)
{
    zoro::Matrix pose;
    // RotationZ takes radians here, so the degrees are converted first, and the position is set
    // after it.
    pose.RotationZ(zoro::gDegToRad(degrees));
    pose.Pos().Set(x, y, z);
    return pose;
}

// The rotation block of m, transposed, in an otherwise identity matrix.
zoro::Matrix TransposedOf(const zoro::Matrix& m)
{
    zoro::Matrix t;
    t.Identity();
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
        {
            t(r, c) = m(c, r);
        }
    }
    return t;
}

zoro::Matrix Rotation3Of(const zoro::Matrix& m)
{
    // Transposing twice gives back the rotation block of m, with translation and bottom row reset
    // to the identity's. RotToOmega below therefore gets a pure rotation.
    zoro::Matrix t = TransposedOf(m);
    return TransposedOf(t);
}

void ExpectNear(const zoro::Vector3f& actual, const zoro::Vector3f& expected, float tolerance)
{
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
    }
}

void ExpectAngles(const float* actual, const float* expected)
{
    for (int i = 0; i < Kinematics::kLegLinks; ++i)
    {
        EXPECT_NEAR(actual[i], expected[i], kAngleTolerance) << "angle " << i;
    }
}

class KinematicsTest : public CoreFixture
{
protected:
    KinematicsTest()
    {
        // The class is registered before New, so every test gets a freshly made Kinematics.
        RegisterTestClass(new Class_Kinematics());
        mIK = New<Kinematics>("Kinematics");
    }

    // The closed form alone, on the hip and ankle joints that IK_leg derives.
    bool ClosedForm(const zoro::Matrix& torso, const zoro::Matrix& foot, float* angle, bool left)
    {
        // Hip and ankle keep the torso's and foot's orientations and only move. The hip moves by
        // the torso-rotated NAO_Dl or NAO_Dr, the ankle by the foot-rotated NAO_E.
        zoro::Matrix hip = torso;
        hip.Pos() = torso.Pos() + torso.Rotate(left ? mIK->NAO_Dl : mIK->NAO_Dr);
        zoro::Matrix ankle = foot;
        ankle.Pos() = foot.Pos() + foot.Rotate(mIK->NAO_E);
        return mIK->IK_leg(hip, mIK->NAO_A, mIK->NAO_B, ankle, angle, left);
    }

    boost::shared_ptr<Kinematics> mIK;
};

TEST_F(KinematicsTest, ZeroPoseDerivesTheLegFromTheJointPositions)
{
    ASSERT_TRUE(mIK);
    // In the zero pose the hip joint sits at height 0.27, the knee at 0.15 and the ankle at 0.05,
    // with knee and ankle 0.005 off the hip in y.
    ExpectNear(mIK->GetLink(6).p, zoro::Vector3f(-0.055f, -0.005f, 0.05f), 1e-6f);
    ExpectNear(mIK->GetLink(8).p, zoro::Vector3f(0.055f, -0.01f, 0.27f), 1e-6f);
    ExpectNear(mIK->GetLink(10).p, zoro::Vector3f(0.055f, -0.01f, 0.27f), 1e-6f);
    ExpectNear(mIK->GetLink(11).p, zoro::Vector3f(0.055f, -0.005f, 0.15f), 1e-6f);
    ExpectNear(mIK->GetLink(13).p, zoro::Vector3f(0.055f, -0.005f, 0.05f), 1e-6f);
    // NAO_A is the hip-to-knee distance, sqrt(0.12^2 + 0.005^2) = 0.1201041, and NAO_B is the
    // knee-to-ankle drop, 0.15 - 0.05. The offsets place the torso at height 0.385 and the ankle
    // 0.035 above the foot.
    EXPECT_NEAR(mIK->NAO_A, 0.1201041f, 1e-6f);
    EXPECT_NEAR(mIK->NAO_B, 0.1f, 1e-6f);
    ExpectNear(mIK->NAO_Dl, zoro::Vector3f(-0.055f, -0.01f, -0.115f), 1e-6f);
    ExpectNear(mIK->NAO_Dr, zoro::Vector3f(0.055f, -0.01f, -0.115f), 1e-6f);
    ExpectNear(mIK->NAO_E, zoro::Vector3f(0.0f, -0.03f, 0.035f), 1e-6f);
    // The two first hip axes differ only in the sign of z.
    ExpectNear(mIK->GetLink(2).a, zoro::Vector3f(-0.7071f, 0.0f, -0.7071f), 1e-6f);
    ExpectNear(mIK->GetLink(8).a, zoro::Vector3f(-0.7071f, 0.0f, 0.7071f), 1e-6f);
}

// closedForm is read only when checkClosedForm is set; rows that leave it {} skip the closed-form
// check.
struct LegCase
{
    const char* name;
    zoro::Matrix torso;
    zoro::Matrix foot;
    bool left;
    bool checkClosedForm;
    float closedForm[6];
    float refined[6];
};

TEST_F(KinematicsTest, SolvesTheGaitPoses)
{
    // The left and right prepare poses give the same angles. The mirrored yaw flips the signs of
    // angles 1 and 5 only, while angle 0 keeps its sign, matching hip axes that differ only in z.
    // Refinement mostly moves angles 2 and 3 away from the closed form, for example 0.70068 to
    // 0.66431.
    const LegCase cases[] = {
        {"prepare, left",
         GaitTorso(0.345f),
         Pose(-0.055f, 0.0f, 0.015f),
         true,
         true,
         {0, 0, 0.70068f, -1.17589f, 0.64975f, 0},
         {0, 0, 0.66431f, -1.13978f, 0.65000f, 0}},
        {"prepare, right",
         GaitTorso(0.345f),
         Pose(0.055f, 0.0f, 0.015f),
         false,
         true,
         {0, 0, 0.70068f, -1.17589f, 0.64975f, 0},
         {0, 0, 0.66431f, -1.13978f, 0.65000f, 0}},
        {"zero pose",
         Pose(0.0f, 0.0f, 0.385f),
         Pose(-0.055f, 0.025f, 0.015f),
         true,
         true,
         {0, 0, 0.04165f, -0.04166f, 0.00001f, 0},
         {0, 0, 0.00877f, -0.01305f, 0.00429f, 0}},
        {"yawed, left",
         GaitTorso(0.345f),
         TurnedPose(-0.055f, 0.0f, 0.015f, 10.0f),
         true,
         true,
         {-0.24823f, -0.04329f, 0.52038f, -1.17467f, 0.65152f, 0.02821f},
         {-0.24823f, -0.04329f, 0.48402f, -1.13855f, 0.65177f, 0.02821f}},
        {"yawed, right",
         GaitTorso(0.345f),
         TurnedPose(0.055f, 0.0f, 0.015f, -10.0f),
         false,
         false,
         {},
         {-0.24823f, 0.04329f, 0.48402f, -1.13855f, 0.65177f, -0.02821f}},
        {"raised",
         GaitTorso(0.345f),
         Pose(-0.055f, 0.04f, 0.045f),
         true,
         false,
         {},
         {0, 0, 1.07397f, -1.50471f, 0.60527f, 0}},
    };
    for (const LegCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.checkClosedForm)
        {
            float closed[6] = {};
            ASSERT_TRUE(ClosedForm(c.torso, c.foot, closed, c.left));
            ExpectAngles(closed, c.closedForm);
        }
        float angle[6] = {};
        ASSERT_TRUE(mIK->IK_leg(c.torso, c.foot, angle, c.left));
        ExpectAngles(angle, c.refined);
        // The refinement stops early, near the target ankle rather than on it.
        const int foot = c.left ? 7 : 13;
        // Link 7 or 13 is compared with the ankle point, which is the foot pose applied to NAO_E,
        // within 1 mm.
        ExpectNear(mIK->GetLink(foot).p, c.foot.Transform(mIK->NAO_E), kPositionTolerance);
    }
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(KinematicsTest, PreparePoseStopsShortOfTheExactAnkle)
{
    float angle[6] = {};
    ASSERT_TRUE(mIK->IK_leg(GaitTorso(0.345f), Pose(-0.055f, 0.0f, 0.015f), angle, true));
    EXPECT_NEAR(angle[3], zoro::gDegToRad(-65.304f), kAngleTolerance);
    // The exact ankle is (-0.055, 0, 0.015) + (0, -0.03, 0.035) = (-0.055, -0.03, 0.05). The
    // refined leg stops about 0.5 mm short in y and 0.3 mm in z, and -65.304 degrees is the
    // refined -1.13978 rad.
    ExpectNear(mIK->GetLink(7).p, zoro::Vector3f(-0.055f, -0.02947f, 0.05033f), 0.0001f);
}

TEST_F(KinematicsTest, ClosedFormRoundTripsOnAStraightThigh)
{
    // With the thigh as the straight line of length NAO_A the closed form is exact: joint angles
    // put through a straight-thigh forward model come back unchanged. This pins RotY's sign.
    const float A = mIK->NAO_A;
    const float B = mIK->NAO_B;
    const float given[6] = {-0.2f, 0.1f, 0.5f, -0.9f, 0.3f, -0.05f};
    for (bool left : {true, false})
    {
        SCOPED_TRACE(left ? "left" : "right");
        // The first hip axis for each side, matching GetLink(2).a and GetLink(8).a in the zero
        // pose.
        const zoro::Vector3f hipAxis(-0.7071f, 0.0f, left ? -0.7071f : 0.7071f);
        zoro::Matrix hip = GaitTorso(0.3f);
        zoro::Matrix r;
        r.Identity();
        const auto turn = [&](const zoro::Vector3f& axis, float angle)
        {
            zoro::Matrix step = Rodrigues(axis, angle);
            // Element (3, 3) is set to 1 so each step keeps a 1 there in the product, whatever
            // Rodrigues leaves in that element.
            step(3, 3) = 1.0f;
            r = r * step;
        };
        turn(hipAxis, given[0]);
        turn(zoro::Vector3f(0, 1, 0), given[1]);
        turn(zoro::Vector3f(1, 0, 0), given[2]);
        // Joints are chained in the order the solver returns them: the hip axis, y, then x before
        // the knee, which sits A down the turned z axis. The knee's x turn then sets the shank, B
        // long, and the ankle's x and y turns only orient the ankle.
        const zoro::Vector3f knee = hip.Pos() + hip.Rotate(r.Rotate(zoro::Vector3f(0, 0, -A)));
        turn(zoro::Vector3f(1, 0, 0), given[3]);
        const zoro::Vector3f ankleAt = knee + hip.Rotate(r.Rotate(zoro::Vector3f(0, 0, -B)));
        turn(zoro::Vector3f(1, 0, 0), given[4]);
        turn(zoro::Vector3f(0, 1, 0), given[5]);
        zoro::Matrix ankle = hip * r;
        ankle.Pos() = ankleAt;
        float angle[6] = {};
        // The six-argument form gets this hip and ankle directly, so no offsets are added.
        ASSERT_TRUE(mIK->IK_leg(hip, A, B, ankle, angle, left));
        for (int i = 0; i < 6; ++i)
        {
            EXPECT_NEAR(angle[i], given[i], 1e-4f) << "angle " << i;
        }
    }
}

TEST_F(KinematicsTest, RejectsPosesOutOfReachAndLeavesTheAnglesAlone)
{
    // The untilted torso at 0.385 puts the hip joint at (-0.055, -0.01, 0.27). A foot z of -0.065
    // puts the ankle at -0.03, 0.3 below the hip and beyond A + B = 0.2201. A foot at (-0.055,
    // 0.02, 0.235) puts the ankle exactly on the hip.
    const struct
    {
        const char* name;
        zoro::Matrix torso;
        zoro::Matrix foot;
        const char* error;
    } cases[] = {
        {"stretched beyond the leg", Pose(0.0f, 0.0f, 0.385f), Pose(-0.055f, 0.025f, -0.065f),
         "cosKneePitch >= 1.0\n"},
        {"far away", Pose(0.0f, 0.0f, 0.385f), Pose(1e30f, 0.0f, 0.0f), "cosKneePitch >= 1.0\n"},
        // The ankle on the hip joint: the knee would have to fold beyond itself.
        {"folded", Pose(0.0f, 0.0f, 0.385f), Pose(-0.055f, 0.02f, 0.235f),
         "cosKneePitch <= -1.0\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The 7s are a sentinel, so any angle that gets written would show.
        float angle[6] = {7, 7, 7, 7, 7, 7};
        EXPECT_FALSE(mIK->IK_leg(c.torso, c.foot, angle, true));
        EXPECT_EQ(TakeErrors(), c.error);
        for (float a : angle)
        {
            EXPECT_EQ(a, 7.0f);
        }
        // The torso pose is taken even when the leg fails.
        ExpectNear(mIK->GetLink(1).p, c.torso.Pos(), 0.0f);
    }
}

TEST_F(KinematicsTest, RejectsPosesThatAreNotFinite)
{
    const zoro::Matrix torso = GaitTorso(0.345f);
    const zoro::Matrix foot = Pose(-0.055f, 0.0f, 0.015f);
    // Elements follow the layout Pos uses: 12 to 14 are the translation, 15 is the bottom-right
    // entry, and 5 lies inside the rotation block.
    const struct
    {
        const char* name;
        bool inTorso;
        int element;
        float value;
    } cases[] = {
        {"NaN torso rotation", true, 5, kNaN},
        {"inf torso height", true, 14, kInf},
        {"-inf foot x", false, 12, -kInf},
        {"NaN foot bottom row", false, 15, kNaN},
    };
    float before[6] = {};
    // A good solve comes first, so the final checks can show that the rejected poses changed
    // neither link 1 nor the next solve's result.
    ASSERT_TRUE(mIK->IK_leg(torso, foot, before, true));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        zoro::Matrix badTorso = torso;
        zoro::Matrix badFoot = foot;
        (c.inTorso ? badTorso : badFoot).m[c.element] = c.value;
        float angle[6] = {7, 7, 7, 7, 7, 7};
        EXPECT_FALSE(mIK->IK_leg(badTorso, badFoot, angle, true));
        for (float a : angle)
        {
            EXPECT_EQ(a, 7.0f);
        }
        EXPECT_EQ(TakeErrors(), "(Kinematics) IK_leg: a pose or a leg angle is not finite; the "
                                "leg angles are left unchanged\n");
    }
    // The table still holds the last good pose.
    ExpectNear(mIK->GetLink(1).p, torso.Pos(), 0.0f);
    float again[6] = {};
    ASSERT_TRUE(mIK->IK_leg(torso, foot, again, true));
    ExpectAngles(again, before);
}

TEST_F(KinematicsTest, RefinementGivesUpAfterItsIterationsButSucceeds)
{
    // Far out of reach: the refinement never gets below its threshold.
    EXPECT_TRUE(mIK->InverseKinematics(7, Pose(0.0f, 0.0f, -1.0f)));
    // Joints 2 to 7 form the left leg's route, and each must stay finite and within plus or minus
    // pi although the refinement did not converge.
    for (int j = 2; j <= 7; ++j)
    {
        const float q = mIK->GetLink(j).q;
        EXPECT_TRUE(std::isfinite(q));
        EXPECT_LE(std::fabs(q), 3.1415927f) << "link " << j;
    }
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(KinematicsTest, RoutesRunFromBelowTheTorso)
{
    const struct
    {
        int to;
        std::vector<int> route;
    } cases[] = {
        {7, {2, 3, 4, 5, 6, 7}},
        {13, {8, 9, 10, 11, 12, 13}},
        {3, {2, 3}},
        {8, {8}},
    };
    for (const auto& c : cases)
    {
        // Routes start at the first joint below the torso and end at the target; the torso itself
        // is never listed.
        const Kinematics::TIndex route = mIK->FindRoute(c.to);
        ASSERT_EQ(route.size(), static_cast<int>(c.route.size())) << "to " << c.to;
        for (int i = 0; i < route.size(); ++i)
        {
            EXPECT_EQ(route[i], c.route[i]) << "to " << c.to;
        }
    }
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(KinematicsTest, ALinkWithoutMotherHasNoRoute)
{
    // 0, the torso, one past the last link 13 and a negative index all count as having no mother.
    for (int to : {0, 1, 14, -3})
    {
        EXPECT_TRUE(mIK->FindRoute(to).empty());
        EXPECT_EQ(TakeErrors(), "(Kinematics) FindRoute: link " + std::to_string(to) +
                                    " has no mother; no route\n");
    }
    // InverseKinematics needs a route, so aiming at the torso fails with the same message.
    EXPECT_FALSE(mIK->InverseKinematics(1, Pose(0.0f, 0.0f, 0.0f)));
    EXPECT_EQ(TakeErrors(), "(Kinematics) FindRoute: link 1 has no mother; no route\n");
}

TEST_F(KinematicsTest, JointVelocitiesMoveTheFootAsAsked)
{
    float angle[6] = {};
    ASSERT_TRUE(mIK->IK_leg(GaitTorso(0.345f), Pose(-0.055f, 0.0f, 0.015f), angle, true));
    const zoro::Vector3f zero(0, 0, 0);
    float vel[6] = {7, 7, 7, 7, 7, 7};
    // Zero torso and foot velocities give zero joint velocities, overwriting the 7 sentinels.
    mIK->CalcJointVel(zero, zero, zero, zero, vel, true);
    for (float v : vel)
    {
        EXPECT_NEAR(v, 0.0f, 1e-6f);
    }

    // The foot's velocity relative to a moving torso is what the joints must deliver.
    const zoro::Vector3f vb(0.1f, 0.2f, 0.0f);
    const zoro::Vector3f wb(0.0f, 0.0f, 0.5f);
    const zoro::Vector3f vt(0.0f, 0.3f, 0.1f);
    const zoro::Vector3f wt(0.0f, 0.0f, 0.2f);
    mIK->CalcJointVel(vb, wb, vt, wt, vel, true);
    // d is the foot joint's position relative to the torso, so wb x d is the velocity the torso's
    // turn alone gives the foot.
    const zoro::Vector3f d = mIK->GetLink(7).p - mIK->GetLink(1).p;
    const zoro::Vector3f linear = vt - vb - wb.Cross(d);
    const zoro::Vector3f angular = wt - wb;
    const float wanted[6] = {linear[0], linear[1], linear[2], angular[0], angular[1], angular[2]};
    Kinematics::TJacobian J;
    // Each row of J times vel must deliver the wanted twist: three linear rows, then three angular
    // rows.
    mIK->CalcJacobian(J, mIK->FindRoute(7));
    for (int r = 0; r < 6; ++r)
    {
        float delivered = 0.0f;
        for (int k = 0; k < 6; ++k)
        {
            delivered += J[r][k] * vel[k];
        }
        EXPECT_NEAR(delivered, wanted[r], 1e-4f) << "row " << r;
    }
}

TEST_F(KinematicsTest, JacobianAndVelocitiesMatchFiniteDifferences)
{
    const float q[6] = {-0.2f, 0.1f, 0.6f, -1.1f, 0.5f, -0.05f};
    const float dq[6] = {0.3f, -0.2f, 0.5f, 0.4f, -0.6f, 0.1f};
    for (int first : {2, 8})
    {
        SCOPED_TRACE(first == 2 ? "left" : "right");
        Kinematics::Link& torso = mIK->GetLink(1);
        // The torso pose and zero torso velocities are set directly on link 1. Both forward passes
        // then run from it over the chosen leg's angles and speeds.
        torso.R = GaitTorso(0.345f);
        torso.p = torso.R.Pos();
        torso.v = zoro::Vector3f(0, 0, 0);
        torso.w = zoro::Vector3f(0, 0, 0);
        for (int i = 0; i < 6; ++i)
        {
            mIK->GetLink(first + i).q = q[i];
            mIK->GetLink(first + i).dq = dq[i];
        }
        mIK->ForwardKinematics(1);
        mIK->ForwardVelocity(1);
        const int last = first + 5;
        Kinematics::TJacobian J;
        mIK->CalcJacobian(J, mIK->FindRoute(last));
        // Turning one joint moves and turns the foot joint by its Jacobian column (central
        // differences; the step is large enough for RotToOmega to see the turn).
        const float h = 0.01f;
        for (int k = 0; k < 6; ++k)
        {
            float& joint = mIK->GetLink(first + k).q;
            joint = q[k] - h;
            mIK->ForwardKinematics(1);
            const zoro::Vector3f before = mIK->GetLink(last).p;
            const zoro::Matrix beforeR = mIK->GetLink(last).R;
            joint = q[k] + h;
            mIK->ForwardKinematics(1);
            const zoro::Vector3f moved = (mIK->GetLink(last).p - before) / (2.0f * h);
            // The relative turn R_before^T R_after, with translation stripped, becomes an angular
            // vector in the foot's frame. beforeR.Rotate then brings it to world axes, like J's
            // angular rows.
            const zoro::Vector3f turned =
                beforeR.Rotate(
                    RotToOmega(TransposedOf(beforeR) * Rotation3Of(mIK->GetLink(last).R))) /
                (2.0f * h);
            // The joint is put back before the next column, but the pose itself is recomputed only
            // after the loop.
            joint = q[k];
            for (int r = 0; r < 3; ++r)
            {
                EXPECT_NEAR(moved[r], J[r][k], 1e-3f) << "column " << k;
                EXPECT_NEAR(turned[r], J[r + 3][k], 1e-3f) << "column " << k;
            }
        }
        // The velocity pass agrees with the Jacobian times the joint speeds.
        mIK->ForwardKinematics(1);
        // The v and w left by the earlier ForwardVelocity must equal J times dq.
        for (int r = 0; r < 3; ++r)
        {
            float v = 0.0f;
            float w = 0.0f;
            for (int k = 0; k < 6; ++k)
            {
                v += J[r][k] * dq[k];
                w += J[r + 3][k] * dq[k];
            }
            EXPECT_NEAR(mIK->GetLink(last).v[r], v, 1e-5f);
            EXPECT_NEAR(mIK->GetLink(last).w[r], w, 1e-5f);
        }
    }
}

TEST_F(KinematicsTest, PrintsTheTreeChildrenFirst)
{
    testing::internal::CaptureStdout();
    // The tree is printed children first from the torso. Here that comes out as links 1 to 13 in
    // order, each line ending 0.000 on a freshly made instance.
    mIK->PrintLink(1);
    const std::string names[] = {"TORSO",  "LHIP_1", "LHIP_2", "LTHIGH", "LSHANK",
                                 "LANKLE", "LFOOT",  "RHIP_1", "RHIP_2", "RTHIGH",
                                 "RSHANK", "RANKLE", "RFOOT"};
    std::string expected;
    for (int j = 1; j <= 13; ++j)
    {
        expected += "j = " + std::to_string(j) + " : " + names[j - 1] + ", 0.000\n";
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
}

} // namespace

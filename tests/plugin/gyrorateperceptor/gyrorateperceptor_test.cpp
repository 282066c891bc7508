// The gyroscope: the body's world rate in the body's own frame, in degrees per second, and the
// body it binds to once, when it is linked.
#include "../../lib/rizivu/physicsserver/jointfixture.h"

#include <gyrorateperceptor/gyrorateperceptor.h>
#include <rizivu/agentaspect/perceptor.h>
#include <rizivu/physicsserver/body.h>
#include <sexpparser/sexpparser.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using rizivu::PredicateList;
using zoro::Vector3f;

// Gives each test a joint fixture in which the gyroscope class and its base class can be made by
// name.
class GyroRatePerceptorTest : public JointFixture
{
protected:
    GyroRatePerceptorTest()
    {
        // The gyroscope class names "rizivu/Perceptor" as its base, so the perceptor class is
        // registered under that prefix before the gyroscope class.
        mCore->RegisterClassObject(new rizivu::Class_Perceptor(), "rizivu/");
        RegisterTestClass(new Class_GyroRatePerceptor());
    }

    // The rate the perceptor reports; its name checked on the way.
    static Vector3f Rate(const boost::shared_ptr<GyroRatePerceptor>& gyro)
    {
        boost::shared_ptr<PredicateList> predicates(new PredicateList());
        // Each call checks three things: Percept succeeds, it adds exactly one GYR predicate, and
        // that predicate's "n" value is the gyroscope's node name.
        EXPECT_TRUE(gyro->Percept(predicates));
        EXPECT_EQ(predicates->GetSize(), 1);
        const rizivu::Predicate& predicate = *predicates->begin();
        EXPECT_EQ(predicate.name, "GYR");
        std::string name;
        rizivu::Predicate::Iterator iter(predicate);
        EXPECT_TRUE(predicate.AdvanceValue(iter, "n", name));
        EXPECT_EQ(name, gyro->GetName());
        // Starts at -1 on every axis, a value no case expects, so a component the loop fails to
        // read shows up as a mismatch.
        Vector3f rate(-1, -1, -1);
        // A fresh iterator makes the search for "rt" start from the first parameter, wherever
        // reading the name left off.
        iter = rizivu::Predicate::Iterator(predicate);
        EXPECT_TRUE(predicate.FindParameter(iter, "rt"));
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_TRUE(predicate.AdvanceValue(iter, rate[i]));
        }
        return rate;
    }

    // Compares axis by axis within 1e-3 deg/s and names the failing component.
    static void ExpectNear(const Vector3f& actual, const Vector3f& expected)
    {
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(actual[i], expected[i], 1e-3f) << "component " << i;
        }
    }
};

TEST_F(GyroRatePerceptorTest, ReportsTheRateInTheBodyFrame)
{
    struct Case
    {
        const char* what;
        Vector3f turnDeg;   // of the part's transform, x, y, z
        Vector3f worldRate; // rad/s
        Vector3f reported;  // deg/s
    };
    // 57.2958 is 1 rad/s in degrees. Turned 90 degrees about x, the part's own y axis points along
    // world z, so a world z rate shows up on y. Turned 90 degrees about z, its own y axis points
    // along world -x, so a world x rate shows up as -57.2958 on y.
    const std::vector<Case> cases = {
        {"upright about z", Vector3f(0, 0, 0), Vector3f(0, 0, 1), Vector3f(0, 0, 57.2958f)},
        {"on its side", Vector3f(90, 0, 0), Vector3f(0, 0, 1), Vector3f(0, 57.2958f, 0)},
        {"turned about z", Vector3f(0, 0, 90), Vector3f(1, 0, 0), Vector3f(0, -57.2958f, 0)},
        {"at rest", Vector3f(30, 20, 10), Vector3f(0, 0, 0), Vector3f(0, 0, 0)},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case builds its own part, part0 to part3, with a fresh body and gyroscope.
        const std::string name = "part" + std::to_string(index++);
        boost::shared_ptr<rizivu::Transform> part =
            AddTransform(name, Vector3f(0, 0, 1), c.turnDeg);
        // The body is added before the gyroscope, since the gyroscope binds to a body only when it
        // is linked.
        boost::shared_ptr<rizivu::Body> body = Add<rizivu::Body>(part, "rizivu/Body", "body");
        boost::shared_ptr<GyroRatePerceptor> gyro =
            Add<GyroRatePerceptor>(part, "GyroRatePerceptor", "torso");
        // The rate is given in world axes and rad/s; the gyroscope turns it into the part's frame
        // and deg/s.
        ASSERT_TRUE(body->SetAngularVelocity(c.worldRate));
        ExpectNear(Rate(gyro), c.reported);
    }
    // No case may log an error.
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(GyroRatePerceptorTest, TextWritesTwoDecimals)
{
    boost::shared_ptr<rizivu::Transform> part = AddTransform("part", Vector3f(0, 0, 1));
    // 1 rad/s about z on an unturned part, which reads 57.2958 deg/s on z.
    Add<rizivu::Body>(part, "rizivu/Body", "body")->SetAngularVelocity(Vector3f(0, 0, 1));
    boost::shared_ptr<GyroRatePerceptor> gyro =
        Add<GyroRatePerceptor>(part, "GyroRatePerceptor", "torso");
    boost::shared_ptr<PredicateList> predicates(new PredicateList());
    ASSERT_TRUE(gyro->Percept(predicates));
    std::string text = SexpParser().Generate(predicates);
    // 57.2958 is written rounded to 57.30, and the zero components as 0.00.
    EXPECT_EQ(text, "(GYR (n torso) (rt 0.00 0.00 57.30))");
}

TEST_F(GyroRatePerceptorTest, WithoutItsBodyAtLinkItAddsNothing)
{
    struct Case
    {
        const char* what;
        boost::shared_ptr<GyroRatePerceptor> gyro;
    };
    // No transform above: the scene root is none.
    boost::shared_ptr<rizivu::BaseNode> group = Add<rizivu::BaseNode>(mScene, "rizivu/BaseNode");
    // Its parent is a plain BaseNode, so no transform is found above it.
    boost::shared_ptr<GyroRatePerceptor> rootless =
        Add<GyroRatePerceptor>(group, "GyroRatePerceptor", "g");
    // The body comes after the gyroscope.
    boost::shared_ptr<rizivu::Transform> early = AddTransform("early", Vector3f(0, 0, 1));
    boost::shared_ptr<GyroRatePerceptor> tooEarly =
        Add<GyroRatePerceptor>(early, "GyroRatePerceptor", "g");
    // Linked after the gyroscope, so the gyroscope found no body when it bound.
    Add<rizivu::Body>(early, "rizivu/Body", "body");
    // Only a direct child of the transform counts.
    boost::shared_ptr<rizivu::Transform> deep = AddTransform("deep", Vector3f(0, 0, 1));
    // The body sits under an extra BaseNode rather than directly under the transform.
    Add<rizivu::Body>(Add<rizivu::BaseNode>(deep, "rizivu/BaseNode"), "rizivu/Body", "body");
    boost::shared_ptr<GyroRatePerceptor> notDirect =
        Add<GyroRatePerceptor>(deep, "GyroRatePerceptor", "g");

    for (const Case& c : {Case{"no transform", rootless}, Case{"body created later", tooEarly},
                          Case{"body not a direct child", notDirect}})
    {
        SCOPED_TRACE(c.what);
        boost::shared_ptr<PredicateList> predicates(new PredicateList());
        // In each case Percept reports failure and leaves the list empty.
        EXPECT_FALSE(c.gyro->Percept(predicates));
        EXPECT_EQ(predicates->GetSize(), 0);
    }
    EXPECT_EQ(TakeErrors(), "");
}

} // namespace

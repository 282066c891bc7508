// The collision handlers that feed the contact perceptors: what they bind at link (and the exact
// lines when they find nothing), and a box foot resting on the ground through the scene server's
// step, sensed by touch, collision and foot-pressure perceptors.
#include "contactfixture.h"

#include <rizivu/physicsserver/body.h>
#include <rizivu/physicsserver/boxcollider.h>
#include <rizivu/physicsserver/collider.h>
#include <rizivu/physicsserver/planecollider.h>
#include <rizivu/physicsserver/space.h>
#include <zoro/vector3.h>

#include <gtest/gtest.h>

#include <ode/ode.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace
{

using zoro::Vector3f;

const Vector3f kFootSize(0.2f, 0.1f, 0.05f); // m
const std::pair<std::string, std::string> kFrp("ForceResistancePerceptor", "frp");
const std::pair<std::string, std::string> kTouch("TouchPerceptor", "t");

class ContactHandlerTest : public ContactFixture
{
protected:
    ContactHandlerTest()
    {
        mWorld->SetGravity(Vector3f(0, 0, -9.81f));
        mGround = AddTransform("ground", Vector3f(0, 0, 0));
        mPlane = Add<rizivu::PlaneCollider>(mGround, "rizivu/PlaneCollider", "plane");
        EXPECT_TRUE(mPlane->SetParams(0, 0, 1, 0));
        mAgentSpace = Add<rizivu::Space>(mScene, "rizivu/Space", "agentspace");
    }

    // A 1 kg box foot in the agent's subspace at height z, with the given sensors (class, name)
    // in its transform, created before its collider as a robot file creates them; the collider
    // carries a touch handler and a perceptor handler.
    void AddFoot(float z, const std::vector<std::pair<std::string, std::string>>& sensors)
    {
        mFoot = AddTransform("foot", Vector3f(0, 0, z), Vector3f(0, 0, 0), mAgentSpace);
        mFootBody = Add<rizivu::Body>(mFoot, "rizivu/Body", "body");
        EXPECT_TRUE(mFootBody->SetBoxTotal(1, kFootSize));
        for (const std::pair<std::string, std::string>& sensor : sensors)
        {
            Add<rizivu::Perceptor>(mFoot, sensor.first, sensor.second);
        }
        boost::shared_ptr<rizivu::BoxCollider> box =
            Add<rizivu::BoxCollider>(mFoot, "rizivu/BoxCollider", "box");
        EXPECT_TRUE(box->SetBoxLengths(kFootSize));
        Add<TouchPerceptorHandler>(box, "TouchPerceptorHandler", "touch");
        Add<PerceptorHandler>(box, "PerceptorHandler", "perceptor");
    }

    boost::shared_ptr<rizivu::Perceptor> Sensor(const std::string& name)
    {
        return boost::dynamic_pointer_cast<rizivu::Perceptor>(mFoot->GetChild(name));
    }

    // One step split as the scene server runs it; answers the contact joints on the foot that
    // the collision pass made.
    int StepCountingContacts()
    {
        mSceneServer->PrePhysicsUpdate(0.02f);
        mSceneServer->PhysicsUpdate(0.02f);
        const int contacts = dBodyGetNumJoints(mFootBody->GetODEBody());
        mSceneServer->PostPhysicsUpdate();
        return contacts;
    }

    // The values of the named vector of the first predicate.
    static Vector3f Read(const rizivu::PredicateList& predicates, const std::string& name)
    {
        Vector3f v(NAN, NAN, NAN);
        if (predicates.GetSize() == 0)
        {
            return v;
        }
        const rizivu::Predicate& predicate = *predicates.begin();
        rizivu::Predicate::Iterator iter(predicate);
        if (predicate.FindParameter(iter, name))
        {
            for (int i = 0; i < 3; ++i)
            {
                predicate.AdvanceValue(iter, v[i]);
            }
        }
        return v;
    }

    // The foot pressure: pressed with its weight, centred inside its bottom face, in its frame.
    void ExpectFootPressure()
    {
        boost::shared_ptr<rizivu::PredicateList> predicates(new rizivu::PredicateList());
        ASSERT_TRUE(Sensor("frp")->Percept(predicates));
        const Vector3f force = Read(*predicates, "f");
        EXPECT_NEAR(force[0], 0, 0.5f);
        EXPECT_NEAR(force[1], 0, 0.5f);
        EXPECT_NEAR(force[2], 9.81f, 0.5f);
        const Vector3f center = Read(*predicates, "c");
        EXPECT_LE(std::fabs(center[0]), kFootSize[0] / 2);
        EXPECT_LE(std::fabs(center[1]), kFootSize[1] / 2);
        EXPECT_NEAR(center[2], -kFootSize[2] / 2, 0.005f);
    }

    boost::shared_ptr<rizivu::Transform> mGround;
    boost::shared_ptr<rizivu::PlaneCollider> mPlane;
    boost::shared_ptr<rizivu::Space> mAgentSpace;
    boost::shared_ptr<rizivu::Transform> mFoot;
    boost::shared_ptr<rizivu::Body> mFootBody;
};

TEST_F(ContactHandlerTest, ARestingFootSensesTheGroundAtEveryContactPoint)
{
    AddFoot(0.1f, {kFrp, kTouch});
    EXPECT_EQ(TakeErrors(), "");
    Step(49);
    const int contacts = StepCountingContacts();
    EXPECT_GE(contacts, 1);

    EXPECT_EQ(Perceive(Sensor("t")), "(TCH (n t) (val 1))");
    const dazozoziz::Leaf::TLeafList& collidees =
        boost::dynamic_pointer_cast<CollisionPerceptor>(Sensor("t"))->GetCollidees();
    EXPECT_EQ(collidees.size(), static_cast<size_t>(contacts));
    for (const boost::shared_ptr<dazozoziz::Leaf>& collidee : collidees)
    {
        EXPECT_EQ(collidee->GetFullPath(), "/usr/scene/ground/");
    }
    ExpectFootPressure();
    EXPECT_NEAR(mFootBody->GetPosition()[2], kFootSize[2] / 2, 0.005f);
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(ContactHandlerTest, ACollisionPerceptorListsOneNodePerContactPoint)
{
    AddFoot(0.1f, {kFrp, {"CollisionPerceptor", "c"}});
    Step(49);
    const int contacts = StepCountingContacts();
    ASSERT_GE(contacts, 1);
    std::string expected = "(collision";
    for (int i = 0; i < contacts; ++i)
    {
        expected += " (error data format unknown)";
    }
    EXPECT_EQ(Perceive(Sensor("c")), expected + ")");
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(ContactHandlerTest, SeveralStepsPerPassKeepOnlyTheLastStepsRecords)
{
    AddFoot(0.1f, {kFrp, kTouch});
    for (int pass = 0; pass < 20; ++pass)
    {
        for (int step = 0; step < 3; ++step)
        {
            mSceneServer->PrePhysicsUpdate(0.02f);
            mSceneServer->PhysicsUpdate(0.02f);
        }
        mSceneServer->PostPhysicsUpdate();
    }
    EXPECT_EQ(Perceive(Sensor("t")), "(TCH (n t) (val 1))");
    ExpectFootPressure();
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(ContactHandlerTest, AGroundWithoutAContactJointHandlerOnlyHearsTheFoot)
{
    // Its own handler keeps the ground from getting a contact joint handler: the touch handler
    // makes no joint and no record, and the symmetric handler hears the foot from the second
    // place of the pair.
    Add<CollisionPerceptor>(mGround, "CollisionPerceptor", "c");
    Add<PerceptorHandler>(mPlane, "PerceptorHandler", "perceptor");
    AddFoot(0.02f, {kFrp, kTouch});
    Step();
    EXPECT_EQ(dBodyGetNumJoints(mFootBody->GetODEBody()), 0);
    EXPECT_EQ(Perceive(Sensor("t")), "(TCH (n t) (val 1))");
    EXPECT_EQ(Perceive(Sensor("frp")), "");
    const dazozoziz::Leaf::TLeafList& feet =
        boost::dynamic_pointer_cast<CollisionPerceptor>(mGround->GetChild("c"))->GetCollidees();
    ASSERT_FALSE(feet.empty());
    EXPECT_EQ(feet.front()->GetFullPath(), "/usr/scene/agentspace/foot/");
    EXPECT_EQ(feet.size(),
              boost::dynamic_pointer_cast<CollisionPerceptor>(Sensor("t"))->GetCollidees().size());
    Step(20);
    EXPECT_LT(mFootBody->GetPosition()[2], 0);
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(ContactHandlerTest, AFootInTheAirSensesNothing)
{
    AddFoot(1.0f, {kFrp, kTouch});
    Step();
    EXPECT_EQ(Perceive(Sensor("t")), "(TCH (n t) (val 0))");
    EXPECT_EQ(Perceive(Sensor("frp")), "");
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(ContactHandlerTest, HandlersSayWhenTheirPartHasNoSensor)
{
    AddFoot(0.1f, {});
    EXPECT_EQ(TakeErrors(), "TouchPerceptorHandler: no suitable child node found!\n"
                            "PerceptorHandler: no suitable child node found!\n");
    // Without a pressure sensor the touch handler still holds the foot up.
    Step(50);
    EXPECT_NEAR(mFootBody->GetPosition()[2], kFootSize[2] / 2, 0.005f);
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(ContactHandlerTest, HandlersFindTheirSensorsAnywhereBelowTheirTransform)
{
    boost::shared_ptr<rizivu::Transform> part = AddTransform("part", Vector3f(0, 0, 1));
    boost::shared_ptr<rizivu::BaseNode> sensors =
        Add<rizivu::BaseNode>(part, "rizivu/BaseNode", "sensors");
    Add<ForceResistancePerceptor>(sensors, "ForceResistancePerceptor", "frp");
    Add<TouchPerceptor>(sensors, "TouchPerceptor", "t");
    boost::shared_ptr<rizivu::Collider> box = Add<rizivu::Collider>(
        Add<rizivu::BaseNode>(part, "rizivu/BaseNode", "geometry"), "rizivu/BoxCollider", "box");
    Add<TouchPerceptorHandler>(box, "TouchPerceptorHandler", "touch");
    Add<PerceptorHandler>(box, "PerceptorHandler", "perceptor");
    EXPECT_EQ(TakeErrors(), "");

    // Without any transform above, the handlers stay unbound without a word.
    boost::shared_ptr<rizivu::Collider> loose =
        Add<rizivu::Collider>(mScene, "rizivu/BoxCollider", "loose");
    Add<TouchPerceptorHandler>(loose, "TouchPerceptorHandler", "touch");
    Add<PerceptorHandler>(loose, "PerceptorHandler", "perceptor");
    EXPECT_EQ(TakeErrors(), "");
}

} // namespace

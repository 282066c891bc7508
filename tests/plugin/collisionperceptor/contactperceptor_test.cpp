// The contact perceptors on their own: what the collision and touch perceptors report of the
// nodes they are given, and the foot pressure the force-resistance perceptor computes from
// records filled by hand.
#include "contactfixture.h"

#include <zoro/vector3.h>

#include <gtest/gtest.h>

#include <ode/ode.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{

using zoro::Vector3f;

// Adds a helper to the contact fixture that fills ForceResistancePerceptor records by hand,
// without running a physics step.
class ContactPerceptorTest : public ContactFixture
{
protected:
    // A record at pos whose joint pressed the part with force, as a world step would fill it.
    static void AddRecord(ForceResistancePerceptor& perceptor, const Vector3f& pos,
                          const Vector3f& force)
    {
        dContact contact;
        // Zeroed so that only the position is set and every other field has a known value.
        std::memset(&contact, 0, sizeof(contact));
        for (int i = 0; i < 3; ++i)
        {
            contact.geom.pos[i] = pos[i];
        }
        // AddTouchInfo stores a record for the contact and returns the feedback slot a contact
        // joint would fill; the test writes into that slot itself.
        dJointFeedback* feedback = perceptor.AddTouchInfo(contact);
        ASSERT_NE(feedback, nullptr);
        // A fresh slot must start with no force.
        EXPECT_EQ(feedback->f1[0], 0);
        for (int i = 0; i < 3; ++i)
        {
            // Only f1, the force on the first body, is set, and the expected reports below rest on
            // that part alone.
            feedback->f1[i] = force[i];
        }
    }
};

TEST_F(ContactPerceptorTest, CollisionListsEveryTouchAndTouchSaysWhether)
{
    boost::shared_ptr<rizivu::Transform> part = AddTransform("part", Vector3f(0, 0, 0));
    boost::shared_ptr<CollisionPerceptor> collision =
        Add<CollisionPerceptor>(part, "CollisionPerceptor", "c");
    boost::shared_ptr<TouchPerceptor> touch = Add<TouchPerceptor>(part, "TouchPerceptor", "t");
    // With no collidees the collision perceptor adds nothing, while the touch perceptor still
    // reports 0.
    EXPECT_EQ(Perceive(collision), "");
    EXPECT_EQ(Perceive(touch), "(TCH (n t) (val 0))");

    boost::shared_ptr<rizivu::Transform> ground = AddTransform("ground", Vector3f(0, 0, 0));
    // A TouchPerceptor is a CollisionPerceptor, so both are fed the same way.
    for (const boost::shared_ptr<CollisionPerceptor>& perceptor :
         {collision, boost::static_pointer_cast<CollisionPerceptor>(touch)})
    {
        perceptor->AddCollidee(ground);
        perceptor->AddCollidee(boost::shared_ptr<dazozoziz::Leaf>());
        perceptor->AddCollidee(ground);
        // The null leaf is dropped while the repeated ground is kept, giving one entry per touch.
        EXPECT_EQ(perceptor->GetCollidees(), dazozoziz::Leaf::TLeafList({ground, ground}));
    }
    // Two collidees give two entries.
    EXPECT_EQ(Perceive(collision),
              "(collision (error data format unknown) (error data format unknown))");
    EXPECT_EQ(Perceive(touch), "(TCH (n t) (val 1))");
    // Reported as often as asked until the next step begins.
    EXPECT_EQ(Perceive(touch), "(TCH (n t) (val 1))");

    // Starting a step clears the collidees, so both perceptors fall back to their empty answers.
    collision->PrePhysicsUpdateInternal(0.02f);
    touch->PrePhysicsUpdateInternal(0.02f);
    EXPECT_EQ(Perceive(collision), "");
    EXPECT_EQ(Perceive(touch), "(TCH (n t) (val 0))");
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(ContactPerceptorTest, ForceResistanceReportsTheForceWeightedCentreInThePartFrame)
{
    struct Record
    {
        Vector3f pos;   // world
        Vector3f force; // world, on the part
    };
    struct Case
    {
        const char* what;
        Vector3f partPos;
        Vector3f partTurnDeg;
        std::vector<Record> records;
        std::string text;
    };
    // Case 1: weights 30 and 10 put the centre at (30*0 + 10*0.1)/40 = 0.025, printed as 0.03, and
    // the forces add to 40. Case 2: the contact at (1, 1, 0) is (0, 1, 0) from the part, which the
    // 90-degree turn about z maps to (1, 0, 0) in the part frame. Case 3: the world force (3, 0,
    // 4) taken into the part frame becomes (0, -3, 4).
    const std::vector<Case> cases = {
        {"two contacts, part at the origin",
         Vector3f(0, 0, 0),
         Vector3f(0, 0, 0),
         {{Vector3f(0, 0, 0), Vector3f(0, 0, 30)}, {Vector3f(0.1f, 0, 0), Vector3f(0, 0, 10)}},
         "(FRP (n frp) (c 0.03 0.00 0.00) (f 0.00 0.00 40.00))"},
        {"part moved and turned about z",
         Vector3f(1, 0, 0),
         Vector3f(0, 0, 90),
         {{Vector3f(1, 1, 0), Vector3f(0, 0, 10)}},
         "(FRP (n frp) (c 1.00 0.00 0.00) (f 0.00 0.00 10.00))"},
        {"sideways force turned with the part",
         Vector3f(0, 0, 0),
         Vector3f(0, 0, 90),
         {{Vector3f(0, 0, 0), Vector3f(3, 0, 4)}},
         "(FRP (n frp) (c 0.00 0.00 0.00) (f 0.00 -3.00 4.00))"},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh part under its own name, so records never mix across cases.
        boost::shared_ptr<rizivu::Transform> part =
            AddTransform("part" + std::to_string(index++), c.partPos, c.partTurnDeg);
        boost::shared_ptr<ForceResistancePerceptor> frp =
            Add<ForceResistancePerceptor>(part, "ForceResistancePerceptor", "frp");
        for (const Record& record : c.records)
        {
            AddRecord(*frp, record.pos, record.force);
        }
        EXPECT_EQ(Perceive(frp), c.text);
    }
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(ContactPerceptorTest, ForceResistanceCentreIsExactForUnequalForces)
{
    // (0, 0, 30) at x = 0 and (0, 0, 10) at x = 0.1: the centre lies at a quarter.
    boost::shared_ptr<ForceResistancePerceptor> frp = Add<ForceResistancePerceptor>(
        AddTransform("part", Vector3f(0, 0, 0)), "ForceResistancePerceptor", "frp");
    AddRecord(*frp, Vector3f(0, 0, 0), Vector3f(0, 0, 30));
    AddRecord(*frp, Vector3f(0.1f, 0, 0), Vector3f(0, 0, 10));
    boost::shared_ptr<rizivu::PredicateList> predicates(new rizivu::PredicateList());
    ASSERT_TRUE(frp->Percept(predicates));
    const rizivu::Predicate& predicate = *predicates->begin();
    Vector3f center(-1, -1, -1);
    rizivu::Predicate::Iterator iter(predicate);
    ASSERT_TRUE(predicate.FindParameter(iter, "c"));
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(predicate.AdvanceValue(iter, center[i]));
    }
    // Read back as a float rather than as text, so the centre is checked as 0.025 and not as the
    // rounded 0.03.
    EXPECT_FLOAT_EQ(center[0], 0.025f);
    EXPECT_EQ(center[1], 0.0f);
    EXPECT_EQ(center[2], 0.0f);
}

TEST_F(ContactPerceptorTest, ForceResistanceKeepsOrClearsItsLastValues)
{
    boost::shared_ptr<ForceResistancePerceptor> frp = Add<ForceResistancePerceptor>(
        AddTransform("part", Vector3f(0, 0, 0)), "ForceResistancePerceptor", "frp");
    const std::string pressed = "(FRP (n frp) (c 0.10 0.20 0.00) (f 0.00 0.00 5.00))";
    const std::string zeros = "(FRP (n frp) (c 0.00 0.00 0.00) (f 0.00 0.00 0.00))";

    // One record at (0.1, 0.2) pressing 5 upward.
    AddRecord(*frp, Vector3f(0.1f, 0.2f, 0), Vector3f(0, 0, 5));
    EXPECT_EQ(Perceive(frp), pressed);
    // Contacts without force repeat the last report.
    frp->PrePhysicsUpdateInternal(0.02f);
    AddRecord(*frp, Vector3f(0.5f, 0.5f, 0), Vector3f(0, 0, 0));
    // The report matches the earlier one exactly, centre included, even though the new record lies
    // at (0.5, 0.5).
    EXPECT_EQ(Perceive(frp), pressed);
    // No contacts: nothing, and the last values are forgotten.
    frp->PrePhysicsUpdateInternal(0.02f);
    EXPECT_EQ(Perceive(frp), "");
    AddRecord(*frp, Vector3f(0.5f, 0.5f, 0), Vector3f(0, 0, 0));
    // With the last values forgotten, a forceless contact now yields all zeros instead of the
    // earlier report.
    EXPECT_EQ(Perceive(frp), zeros);
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(ContactPerceptorTest, ForceResistanceWithoutATransformReportsNothing)
{
    boost::shared_ptr<ForceResistancePerceptor> frp =
        Add<ForceResistancePerceptor>(mScene, "ForceResistancePerceptor", "frp");
    // Added straight under the scene, it finds no transform parent and reports this once.
    EXPECT_EQ(TakeErrors(), "(ForceResistancePerceptor) ERROR: no suitable parent node found!\n");
    AddRecord(*frp, Vector3f(0, 0, 0), Vector3f(0, 0, 5));
    EXPECT_EQ(Perceive(frp), "");

    // Never linked at all.
    boost::shared_ptr<ForceResistancePerceptor> loose =
        New<ForceResistancePerceptor>("ForceResistancePerceptor");
    // New makes it without linking it into the tree, so no parent search runs and nothing is
    // printed.
    AddRecord(*loose, Vector3f(0, 0, 0), Vector3f(0, 0, 5));
    // Records alone are not enough: without a transform the perceptor reports nothing.
    EXPECT_EQ(Perceive(loose), "");
    EXPECT_EQ(TakeErrors(), "");
}

} // namespace

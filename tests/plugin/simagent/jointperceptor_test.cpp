// The joint perceptors: their predicates as text at rest, the joints' own float angles and
// rates, and silence while unbound.
#include "simagentfixture.h"

#include <simagent/hinge2perceptor.h>
#include <simagent/hingeperceptor.h>
#include <simagent/universaljointperceptor.h>

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <string>
#include <vector>

namespace
{

using rizivu::Joint;
using rizivu::Perceptor;
using rizivu::PredicateList;

// One joint of each kind with its perceptor. The perceptor names ("hj1", "h2", "u") appear as the
// (n ...) entry of each predicate.
class JointPerceptorTest : public SimAgentFixture
{
protected:
    JointPerceptorTest()
    {
        mHinge = AddHinge("arm", "hinge");
        mHinge2 = AddHinge2("wheel", "hinge2");
        mUniversal = AddUniversal("hip", "universal");
        mHingePerceptor = Add<HingePerceptor>(mHinge, "HingePerceptor", "hj1");
        mHinge2Perceptor = Add<Hinge2Perceptor>(mHinge2, "Hinge2Perceptor", "h2");
        mUniversalPerceptor =
            Add<UniversalJointPerceptor>(mUniversal, "UniversalJointPerceptor", "u");
        EXPECT_EQ(TakeErrors(), "");
    }

    // The perceptor's predicate alone.
    std::string Perceive(const boost::shared_ptr<Perceptor>& perceptor)
    {
        boost::shared_ptr<PredicateList> predicates(new PredicateList());
        EXPECT_TRUE(perceptor->Percept(predicates));
        EXPECT_EQ(predicates->GetSize(), 1);
        return Text(predicates);
    }

    // The values of the nested list at index of a predicate's parameters.
    static std::vector<boost::any> Element(const rizivu::Predicate& predicate, int index)
    {
        const dazozoziz::ParameterList* list =
            boost::any_cast<dazozoziz::ParameterList>(&*predicate.parameter[index]);
        EXPECT_NE(list, nullptr);
        return list ? std::vector<boost::any>(list->begin(), list->end())
                    : std::vector<boost::any>();
    }

    // Some motion on every joint, so that angles and rates are not 0.
    void Move()
    {
        FirstBody(mHinge)->SetAngularVelocity(zoro::Vector3f(0, 0, 1));
        FirstBody(mUniversal)->SetAngularVelocity(zoro::Vector3f(0.5f, -1, 0));
        mHinge2->GetBody(Joint::BI_SECOND)->SetAngularVelocity(zoro::Vector3f(0, 0, 2));
        Step(5);
    }

    boost::shared_ptr<rizivu::HingeJoint> mHinge;
    boost::shared_ptr<rizivu::Hinge2Joint> mHinge2;
    boost::shared_ptr<rizivu::UniversalJoint> mUniversal;
    boost::shared_ptr<HingePerceptor> mHingePerceptor;
    boost::shared_ptr<Hinge2Perceptor> mHinge2Perceptor;
    boost::shared_ptr<UniversalJointPerceptor> mUniversalPerceptor;
};

TEST_F(JointPerceptorTest, PredicatesAtRest)
{
    // At rest the text shows the float format with two decimals. The Hinge2 (ax ...) list holds an
    // int axis index 0 before its angle.
    EXPECT_EQ(Perceive(mHingePerceptor), "(HJ (n hj1) (ax 0.00))");
    EXPECT_EQ(Perceive(mHinge2Perceptor), "(H2J (n h2) (ax 0 0.00))");
    EXPECT_EQ(Perceive(mUniversalPerceptor), "(UJ (n u) (ax1 0.00) (ax2 0.00))");
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(JointPerceptorTest, PredicatesCarryTheJointsOwnFloatAngles)
{
    Move();
    boost::shared_ptr<PredicateList> predicates(new PredicateList());
    ASSERT_TRUE(mHingePerceptor->Percept(predicates));
    ASSERT_TRUE(mHinge2Perceptor->Percept(predicates));
    ASSERT_TRUE(mUniversalPerceptor->Percept(predicates));
    ASSERT_EQ(predicates->GetSize(), 3);
    PredicateList::TList::const_iterator predicate = predicates->begin();

    std::vector<boost::any> ax = Element(*predicate, 1);
    ASSERT_EQ(ax.size(), 2u);
    EXPECT_NE(mHinge->GetAngle(), 0.0f);
    // Exact equality shows the predicate stores the joint's own float and not a value rounded to
    // two decimals.
    EXPECT_EQ(boost::any_cast<float>(ax[1]), mHinge->GetAngle());

    ++predicate;
    ax = Element(*predicate, 1);
    ASSERT_EQ(ax.size(), 3u);
    // Hinge2 reports only the first axis, tagged with int 0.
    EXPECT_EQ(boost::any_cast<int>(ax[1]), 0);
    EXPECT_NE(mHinge2->GetAngle(Joint::AI_FIRST), 0.0f);
    EXPECT_EQ(boost::any_cast<float>(ax[2]), mHinge2->GetAngle(Joint::AI_FIRST));

    ++predicate;
    const std::vector<boost::any> ax1 = Element(*predicate, 1);
    const std::vector<boost::any> ax2 = Element(*predicate, 2);
    ASSERT_EQ(ax1.size(), 2u);
    ASSERT_EQ(ax2.size(), 2u);
    // The two universal angles must differ, so that matching each ax list proves they are not
    // swapped.
    EXPECT_NE(mUniversal->GetAngle(Joint::AI_FIRST), mUniversal->GetAngle(Joint::AI_SECOND));
    EXPECT_EQ(boost::any_cast<float>(ax1[1]), mUniversal->GetAngle(Joint::AI_FIRST));
    EXPECT_EQ(boost::any_cast<float>(ax2[1]), mUniversal->GetAngle(Joint::AI_SECOND));
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(JointPerceptorTest, RateVariantsAddTheJointsRates)
{
    Move();
    rizivu::Predicate predicate;
    // Each call appends one rate list to the same predicate, so the lists sit at indices 0 to 3 in
    // call order, with no (n ...) entry in front.
    mHingePerceptor->InsertAxisRate(predicate);
    mHinge2Perceptor->InsertAxisRate(predicate, Joint::AI_FIRST);
    mUniversalPerceptor->InsertAxisRate(predicate, Joint::AI_FIRST);
    mUniversalPerceptor->InsertAxisRate(predicate, Joint::AI_SECOND);
    ASSERT_EQ(predicate.parameter.GetSize(), 4);

    std::vector<boost::any> rt = Element(predicate, 0);
    ASSERT_EQ(rt.size(), 2u);
    EXPECT_EQ(boost::any_cast<std::string>(rt[0]), "rt");
    EXPECT_NE(mHinge->GetAngleRate(), 0.0f);
    EXPECT_EQ(boost::any_cast<float>(rt[1]), mHinge->GetAngleRate());

    rt = Element(predicate, 1);
    ASSERT_EQ(rt.size(), 3u);
    EXPECT_EQ(boost::any_cast<std::string>(rt[0]), "rt");
    // Like the Hinge2 angle list, the Hinge2 rate list carries the int axis index 0 before the
    // rate.
    EXPECT_EQ(boost::any_cast<int>(rt[1]), 0);
    EXPECT_NE(mHinge2->GetAngleRate(Joint::AI_FIRST), 0.0f);
    EXPECT_EQ(boost::any_cast<float>(rt[2]), mHinge2->GetAngleRate(Joint::AI_FIRST));

    for (int axis : {0, 1})
    {
        rt = Element(predicate, 2 + axis);
        ASSERT_EQ(rt.size(), 2u);
        // The universal rates are tagged "rt1" and "rt2" instead of carrying an axis index.
        EXPECT_EQ(boost::any_cast<std::string>(rt[0]), axis == 0 ? "rt1" : "rt2");
        EXPECT_EQ(boost::any_cast<float>(rt[1]),
                  mUniversal->GetAngleRate(static_cast<Joint::EAxisIndex>(axis)));
    }
}

TEST_F(JointPerceptorTest, UnboundPerceptorsAddNothing)
{
    for (const char* kind : {"HingePerceptor", "Hinge2Perceptor", "UniversalJointPerceptor"})
    {
        SCOPED_TRACE(kind);
        // Placed under the scene, each perceptor logs once that it has no joint. Percept then
        // returns false and adds no predicate.
        boost::shared_ptr<Perceptor> perceptor = Add<Perceptor>(mScene, kind, "p");
        EXPECT_EQ(TakeErrors(), std::string("(") + kind + ") ERROR: found no Joint parent\n");
        boost::shared_ptr<PredicateList> predicates(new PredicateList());
        EXPECT_FALSE(perceptor->Percept(predicates));
        EXPECT_EQ(predicates->GetSize(), 0);
    }
    // Unlinking lets go of the joint.
    mHingePerceptor->Unlink();
    boost::shared_ptr<PredicateList> predicates(new PredicateList());
    EXPECT_FALSE(mHingePerceptor->Percept(predicates));
    EXPECT_EQ(predicates->GetSize(), 0);
    EXPECT_EQ(TakeErrors(), "");
}

} // namespace

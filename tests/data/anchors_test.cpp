// The world model's joint anchors read from the project's robot through the training server: every
// entry is the offset between the robot table's part centres plus the anchor of the joint the
// training server names for the part, with that joint's axis.
#include "robottables.h"
#include "support/jointholders.h"
#include "support/agentloopfixture.h"

#include <tesmar3d/agent/common.h>

#include <string>

namespace
{

class AnchorsTest : public AgentLoopFixture
{
protected:
    static const PartRow& Part(const std::string& name)
    {
        for (const PartRow& row : Parts())
        {
            if (row.name == name)
            {
                return row;
            }
        }
        ADD_FAILURE() << "no part " << name;
        return Parts().front();
    }

    static const JointRow& JointOf(const std::string& child)
    {
        for (const JointRow& row : Joints())
        {
            if (row.child == child)
            {
                return row;
            }
        }
        ADD_FAILURE() << "no joint held by " << child;
        return Joints().front();
    }
};

void ExpectNear(const zoro::Vector3f& actual, const zoro::Vector3f& expected, const char* what)
{
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(actual[i], expected[i], 1e-5) << what << " component " << i;
    }
}

TEST_F(AnchorsTest, TheWorldModelReadsEveryJointOfTheProjectsRobot)
{
    ASSERT_TRUE(mImported);
    // The fixture has read the anchors.
    EXPECT_EQ("", TakeErrors());

    ASSERT_EQ(mModel->mJointAnchorMap.size(), 22u);
    for (const JointHolder& row : kJointHolders)
    {
        SCOPED_TRACE(row.id);
        const JointRow& joint = JointOf(row.holder);
        const WorldModel::JointAnchor& entry = mModel->mJointAnchorMap.at(row.id);
        ExpectNear(entry.axis1, joint.axis, "axis1");
        ExpectNear(entry.axis2, zoro::Vector3f(0, 0, 0), "axis2");
        ExpectNear(entry.rel1, Part(row.partB).at - Part(row.partA).at + joint.anchor, "rel1");
        ExpectNear(entry.rel2, -joint.anchor, "rel2");
    }
}

} // namespace

// The world model's joint anchors read from the project's robot through the training server: every
// entry is the offset between the robot table's part centres plus the anchor of the joint the
// training server names for the part, with that joint's axis.
#include "robottables.h"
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

    // Node names: the joint's holder and parts A and B. The training server names the upper
    // arms' nodes for the elbows.
    const struct
    {
        JointID id;
        const char* holder;
        const char* a;
        const char* b;
    } rows[] = {
        {JID_HEAD_2, "head", "head", "neck"},
        {JID_HEAD_1, "neck", "neck", "body"},
        {JID_LARM_1, "lshoulder", "body", "lshoulder"},
        {JID_RARM_1, "rshoulder", "body", "rshoulder"},
        {JID_LARM_2, "lupperarm", "lshoulder", "lupperarm"},
        {JID_RARM_2, "rupperarm", "rshoulder", "rupperarm"},
        {JID_LARM_3, "lupperarm", "lupperarm", "lupperarm"},
        {JID_RARM_3, "rupperarm", "rupperarm", "rupperarm"},
        {JID_LARM_4, "llowerarm", "lupperarm", "llowerarm"},
        {JID_RARM_4, "rlowerarm", "rupperarm", "rlowerarm"},
        {JID_LLEG_1, "lhip1", "body", "lhip1"},
        {JID_RLEG_1, "rhip1", "body", "rhip1"},
        {JID_LLEG_2, "lhip2", "lhip1", "lhip2"},
        {JID_RLEG_2, "rhip2", "rhip1", "rhip2"},
        {JID_LLEG_3, "lthigh", "lhip2", "lthigh"},
        {JID_RLEG_3, "rthigh", "rhip2", "rthigh"},
        {JID_LLEG_4, "lshank", "lthigh", "lshank"},
        {JID_RLEG_4, "rshank", "rthigh", "rshank"},
        {JID_LLEG_5, "lankle", "lshank", "lankle"},
        {JID_RLEG_5, "rankle", "rshank", "rankle"},
        {JID_LLEG_6, "lfoot", "lankle", "lfoot"},
        {JID_RLEG_6, "rfoot", "rankle", "rfoot"},
    };
    ASSERT_EQ(mModel->mJointAnchorMap.size(), 22u);
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.id);
        const JointRow& joint = JointOf(row.holder);
        const WorldModel::JointAnchor& entry = mModel->mJointAnchorMap.at(row.id);
        ExpectNear(entry.axis1, joint.axis, "axis1");
        ExpectNear(entry.axis2, zoro::Vector3f(0, 0, 0), "axis2");
        ExpectNear(entry.rel1, Part(row.b).at - Part(row.a).at + joint.anchor, "rel1");
        ExpectNear(entry.rel2, -joint.anchor, "rel2");
    }
}

} // namespace

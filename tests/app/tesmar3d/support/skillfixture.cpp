/*
 * Gives skill tests one agent node with its helper nodes and every skill class registered, then
 * lets them write the world model's public state directly and run one skill cycle at a time. The
 * constructor registers the classes before linking the three helper nodes, because LinkNode
 * creates each node by class name through the core context. The setters write straight into
 * mModel's maps and vectors. Elements parses the command text that a cycle returns, checking the
 * element order and that each value is a plain finite number.
 */
#include "skillfixture.h"

#include <tesmar3d/agent/oppmodel.h>
#include <tesmar3d/skill/block.h>
#include <tesmar3d/skill/getup.h>
#include <tesmar3d/skill/keeppos.h>
#include <tesmar3d/skill/kick.h>
#if TESMAR_HAS_KICKOFF
#include <tesmar3d/skill/kickoff.h>
#endif
#include <tesmar3d/skill/shoot.h>
#include <tesmar3d/skill/walk.h>
#include <tesmar3d/skill/walkto.h>
#include <tesmar3d/utils/kinematics.h>
#include <tesmar3d/utils/trajectory.h>

#include <dazozoziz/corecontext.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

SkillFixture::SkillFixture()
{
    // The trailing slash matters: LinkNode builds class names as gTeamName + "/" + className, so
    // only classes registered under this prefix resolve there.
    const std::string ns = gTeamName + "/";
    mCore->RegisterClassObject(new Class_OppModel(), ns);
    mCore->RegisterClassObject(new Class_Kinematics(), ns);
    mCore->RegisterClassObject(new Class_Trajectory(), ns);
    // Skill classes name their bases by bare paths ("Action", "Walk").
    mCore->RegisterClassObject(new Class_Action(), "");
    mCore->RegisterClassObject(new Class_Walk(), "");
    mCore->RegisterClassObject(new Class_WalkTo(), ns);
    mCore->RegisterClassObject(new Class_GetUp(), ns);
    mCore->RegisterClassObject(new Class_KeepPos(), ns);
    mCore->RegisterClassObject(new Class_Block(), ns);
    mCore->RegisterClassObject(new Class_Kick(), ns);
#if TESMAR_HAS_KICKOFF
    mCore->RegisterClassObject(new Class_Kickoff(), ns);
#endif
    mCore->RegisterClassObject(new Class_Shoot(), ns);
    // A failed creation only records a non-fatal expectation, so the constructor still finishes
    // and the test goes on.
    LinkNode("OppModel", "oppmodel");
    LinkNode("Kinematics", "kinematics");
    LinkNode("Trajectory", "trajectory");
}

std::string SkillFixture::AgentPath(int n)
{
    return gServerPath + gTeamName + std::to_string(n);
}

boost::shared_ptr<dazozoziz::Leaf> SkillFixture::LinkNode(const std::string& className,
                                                          const std::string& name, int agent)
{
    // For agent 1 and name "oppmodel" this is AgentPath(1) + "/oppmodel".
    const std::string path = AgentPath(agent) + "/" + name;
    boost::shared_ptr<dazozoziz::Leaf> node = boost::dynamic_pointer_cast<dazozoziz::Leaf>(
        mCore->CreateContext()->New(gTeamName + "/" + className, path));
    // The node is null when New fails or the object is not a Leaf; the failure is non-fatal, so
    // callers may get a null pointer back.
    EXPECT_TRUE(node) << "no " << className << " at " << path;
    return node;
}

void SkillFixture::SetJoint(JointID id, float angle)
{
    mModel->mHingeJointSenseMap[id].angle = angle;
}

void SkillFixture::SetHistory(JointID id, std::initializer_list<float> angles)
{
    // Entry k holds the angle k cycles ago and entry 0 is not written here, so the vector is one
    // longer than the list.
    mModel->JSVector.resize(angles.size() + 1);
    int k = 1;
    for (float angle : angles)
    {
        mModel->JSVector[k++][id].angle = angle;
    }
}

void SkillFixture::SetTorsoRotationX(float degrees)
{
    // The model decomposes the pose again: step the angle by ulps until it reads back exactly.
    float radians = static_cast<float>(degrees * 0.017453292519943295);
    // Each pass rebuilds the rotation from radians and reads it back; nextafter moves one
    // representable float up when the reading is low and down when it is high, for at most 64
    // tries.
    for (int step = 0; step < 64; ++step)
    {
        mModel->mRobotPartMatrixMap[PART_BODY].RotationX(radians);
        const float read = mModel->GetRobotPartRotation(PART_BODY, 0);
        if (read == degrees)
        {
            return;
        }
        radians = std::nextafter(radians, read < degrees ? 10.0f : -10.0f);
    }
    // Reached only when no tried value reads back exactly equal.
    ADD_FAILURE() << "no torso pose reads " << degrees << " degrees about x";
}

void SkillFixture::SeeLandmarks(int n)
{
    for (int vo = FLAG_1_L; vo <= GOAL_2_R; ++vo)
    {
        // A landmark counts as seen when its enumeration value is below n; every other landmark is
        // cleared to 0, so a smaller n also hides ones seen before.
        mModel->vo_loc_num[vo] = vo < n ? 1 : 0;
    }
}

void SkillFixture::SeeBall(double theta, double phi)
{
    mModel->vo_loc_num[BALL] = 1;
    mModel->mVisionSenseMap[BALL].theta = theta;
    mModel->mVisionSenseMap[BALL].phi = phi;
}

std::string SkillFixture::Cycle(Action& skill)
{
    // EndCycle returns the command text that Elements parses.
    skill.StartCycle();
    skill.Execute();
    return skill.EndCycle();
}

std::map<std::string, std::string> SkillFixture::Elements(const std::string& command)
{
    std::map<std::string, std::string> values;
    std::string names;
    std::size_t pos = 0;
    while (pos < command.size())
    {
        // Each element must be "(name value)": the first blank after pos must come before the
        // first ')', or the element has no value.
        const std::size_t blank = command.find(' ', pos);
        const std::size_t close = command.find(')', pos);
        if (command[pos] != '(' || blank == std::string::npos || close == std::string::npos ||
            blank > close)
        {
            ADD_FAILURE() << "malformed at " << pos << ": " << command;
            break;
        }
        // For "(he1 -12.5)" at pos 0: blank is 4 and close is 10, giving name "he1", value "-12.5"
        // and a next pos of 11.
        const std::string name = command.substr(pos + 1, blank - pos - 1);
        const std::string value = command.substr(blank + 1, close - blank - 1);
        char* end = nullptr;
        const double number = std::strtod(value.c_str(), &end);
        // strtod must use up the whole value, and the character list rejects forms strtod also
        // accepts, such as hexadecimal.
        EXPECT_TRUE(!value.empty() && *end == '\0' && std::isfinite(number) &&
                    value.find_first_not_of("-0123456789.e+") == std::string::npos)
            << name << " " << value;
        values[name] = value;
        // The names are joined with no separator, so the check below catches a wrong order, a
        // missing element or a repeated one together.
        names += name;
        pos = close + 1;
    }
    EXPECT_EQ(names, "lle1rle1lle2rle2lle3rle3lle4rle4lle5rle5lle6rle6"
                     "lae1rae1lae2rae2lae3rae3lae4rae4he2he1")
        << command;
    return values;
}

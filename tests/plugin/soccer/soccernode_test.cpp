// The soccer scene nodes: their classes, the transform a soccer node binds, and the names and
// IDs an object state carries.
#include "support/soccerfixture.h"

#include <dazozoziz/class.h>
#include <dazozoziz/classobject.h>
#include <rizivu/agentaspect/agentaspect.h>
#include <rizivu/sceneserver/basenode.h>
#include <rizivu/sceneserver/scene.h>
#include <rizivu/sceneserver/transform.h>
#include <soccer/agentstate/agentstate.h>
#include <soccer/ball/ball.h>
#include <soccer/objectstate/objectstate.h>
#include <soccer/soccernode/soccernode.h>

#include <gtest/gtest.h>

#include <boost/any.hpp>

#include <string>
#include <vector>

namespace
{

// Claims to be a transform by its class but is none.
class PretendTransform : public rizivu::BaseNode
{
};

} // namespace

// The class declares Transform as its base while the C++ type derives only from BaseNode, so a
// class check passes but a dynamic cast to Transform fails.
DECLARE_CLASS(PretendTransform);
void Class_PretendTransform::DefineClass()
{
    DefineBaseClass("rizivu/Transform");
}

namespace
{

// Each test gets a field with scene, world and space, plus the PretendTransform class, registered
// before any test creates it by path.
class SoccerNodeTest : public SoccerFixture
{
protected:
    SoccerNodeTest()
    {
        RegisterTestClass(new Class_PretendTransform());
        MakeField();
    }

    // The exact log line a soccer node named name writes when it finds no transform above it.
    static std::string Unbound(const std::string& name)
    {
        return "Error: (SoccerNode: " + name + ") parent node is not derived from TransformNode\n";
    }
};

TEST_F(SoccerNodeTest, EachClassIsCreatedByItsBareClassPathWithItsBases)
{
    EXPECT_TRUE(New<AgentState>("AgentState"));
    EXPECT_TRUE(New<ObjectState>("ObjectState"));
    EXPECT_TRUE(New<SoccerNode>("SoccerNode"));
    EXPECT_TRUE(New<Ball>("Ball"));

    // Class lookups by bare names must print nothing; the captured output has to stay empty.
    testing::internal::CaptureStdout();
    boost::shared_ptr<dazozoziz::Class> agentState = New<AgentState>("AgentState")->GetClass();
    EXPECT_TRUE(agentState->SupportsClass("ObjectState"));
    EXPECT_TRUE(agentState->SupportsClass("SoccerNode"));
    EXPECT_TRUE(agentState->SupportsClass("BaseNode"));
    EXPECT_TRUE(agentState->SupportsCommand("setID"));
    // Ball is itself a transform, which is why it can be the transform parent of the object state
    // below.
    EXPECT_TRUE(New<Ball>("Ball")->GetClass()->SupportsClass("Transform"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(SoccerNodeTest, ScriptSetIdOnAnAgentStateReachesItsOwnReading)
{
    boost::shared_ptr<AgentState> state = New<AgentState>("AgentState");
    // A script setID on an AgentState also sets its uniform number: "7" gives 7 and the ID "7".
    EXPECT_TRUE(IsTrue(Call(*state, "setID", {std::string("7")})));
    EXPECT_EQ(state->GetUniformNumber(), 7);
    EXPECT_EQ(state->GetID(ObjectState::PT_Default), "7");
}

TEST_F(SoccerNodeTest, BindsTheNearestTransformAboveIt)
{
    boost::shared_ptr<rizivu::Transform> outer =
        Add<rizivu::Transform>(mScene, "rizivu/Transform", "outer");
    boost::shared_ptr<rizivu::Transform> inner =
        Add<rizivu::Transform>(outer, "rizivu/Transform", "inner");
    boost::shared_ptr<rizivu::BaseNode> plain = Add<rizivu::BaseNode>(inner, "rizivu/BaseNode");
    // The chain is flag, then plain (not a transform), then inner, then outer; the nearest
    // transform, inner, wins over outer.
    boost::shared_ptr<SoccerNode> belowInner = Add<SoccerNode>(plain, "SoccerNode", "flag");
    EXPECT_EQ(belowInner->GetTransformParent(), inner);

    boost::shared_ptr<Ball> ball = Add<Ball>(mScene, "Ball", "Ball");
    EXPECT_EQ(Add<ObjectState>(ball, "ObjectState", "state")->GetTransformParent(), ball);

    // An agent aspect is a transform too.
    boost::shared_ptr<rizivu::AgentAspect> aspect =
        Add<rizivu::AgentAspect>(mScene, "rizivu/AgentAspect", "aspect");
    EXPECT_EQ(Add<AgentState>(aspect, "AgentState", "AgentState")->GetTransformParent(), aspect);
    EXPECT_EQ(TakeErrors(), "");

    // Unlinking clears the bound transform, and it logs nothing.
    belowInner->Unlink();
    EXPECT_FALSE(belowInner->GetTransformParent());
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(SoccerNodeTest, WithoutATransformAboveItLogsAtLinkAndAtEachRefresh)
{
    struct Case
    {
        const char* name;
        bool belowPretender;
    };
    // The direct case sits below the scene, which is no transform. The pretended case sits below
    // PretendTransform, which passes the class check but not the cast. Both log once when linked
    // and once more at each refresh of their parent.
    for (const Case& c : {Case{"direct", false}, Case{"pretended", true}})
    {
        SCOPED_TRACE(c.name);
        boost::shared_ptr<dazozoziz::Leaf> parent = mScene;
        if (c.belowPretender)
        {
            parent = Add<PretendTransform>(mScene, "PretendTransform", "pretender");
        }
        boost::shared_ptr<ObjectState> state = Add<ObjectState>(parent, "ObjectState", c.name);
        EXPECT_FALSE(state->GetTransformParent());
        EXPECT_EQ(TakeErrors(), Unbound(c.name));

        parent->UpdateCached();
        EXPECT_FALSE(state->GetTransformParent());
        EXPECT_EQ(TakeErrors(), Unbound(c.name));
        // Removes everything below the parent before the next case; in the direct case that also
        // takes the field's world and space.
        parent->UnlinkChildren();
    }
}

TEST_F(SoccerNodeTest, ARefreshBindsTheTransformOfANewPlace)
{
    // Moving the holder relinks only the holder: the state learns of its new place at the
    // next refresh.
    boost::shared_ptr<rizivu::BaseNode> holder = Add<rizivu::BaseNode>(mScene, "rizivu/BaseNode");
    boost::shared_ptr<ObjectState> state = Add<ObjectState>(holder, "ObjectState", "goal");
    EXPECT_EQ(TakeErrors(), Unbound("goal"));
    boost::shared_ptr<rizivu::Transform> post =
        Add<rizivu::Transform>(mScene, "rizivu/Transform", "post");
    // Relinks only the holder, so the state keeps its old, empty binding until a refresh.
    ASSERT_TRUE(post->AddChildReference(holder));
    EXPECT_FALSE(state->GetTransformParent());

    // A refresh from the scene reaches the state and binds post without logging.
    mScene->UpdateCached();
    EXPECT_EQ(state->GetTransformParent(), post);
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(SoccerNodeTest, ScriptSetPerceptNameTakesExactlyOneString)
{
    struct Case
    {
        const char* name;
        std::vector<boost::any> arguments;
        bool accepted;
    };
    const Case cases[] = {
        {"one string", {std::string("F1L")}, true},
        {"none", {}, false},
        {"two strings", {std::string("F1L"), std::string("F2L")}, false},
        {"not a string", {true}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        boost::shared_ptr<ObjectState> state = New<ObjectState>("ObjectState");
        const dazozoziz::GCValue result = Call(*state, "setPerceptName", c.arguments);
        // A rejected call returns false and leaves the percept name empty.
        EXPECT_TRUE(c.accepted ? IsTrue(result) : IsFalse(result));
        EXPECT_EQ(state->GetPerceptName(ObjectState::PT_Default), c.accepted ? "F1L" : "");
    }
}

TEST_F(SoccerNodeTest, ScriptSetIdTakesExactlyOneString)
{
    boost::shared_ptr<ObjectState> state = New<ObjectState>("ObjectState");
    // Two strings are rejected and the ID stays empty.
    EXPECT_TRUE(IsFalse(Call(*state, "setID", {std::string("1"), std::string("2")})));
    EXPECT_EQ(state->GetID(ObjectState::PT_Default), "");
    // Numbers read as their text.
    EXPECT_TRUE(IsTrue(Call(*state, "setID", {3})));
    EXPECT_EQ(state->GetID(ObjectState::PT_Default), "3");
}

TEST_F(SoccerNodeTest, APlayerIsMarkedWithPAndItsTeamName)
{
    boost::shared_ptr<ObjectState> state = New<ObjectState>("ObjectState");
    // The default slot then reads "P" and the player slot holds the given name; the TooFar slot
    // and its ID stay empty.
    state->SetPerceptName("TeamA", ObjectState::PT_Default, ObjectState::PT_Player);
    EXPECT_EQ(state->GetPerceptName(ObjectState::PT_Default), "P");
    EXPECT_EQ(state->GetPerceptName(ObjectState::PT_Player), "TeamA");
    EXPECT_EQ(state->GetPerceptName(ObjectState::PT_TooFar), "");
    EXPECT_EQ(state->GetID(ObjectState::PT_TooFar), "");
}

} // namespace

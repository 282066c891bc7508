// The soccer helpers around agents: their states by team and number, their bodies, moving and
// turning a whole robot, and the volume a robot fills. Players are built as the robot file
// builds them: the AgentState in the torso transform, below the robot's Space below the aspect.
#include "support/soccerfixture.h"

#include <rizivu/agentaspect/agentaspect.h>
#include <rizivu/gamecontrolserver/gamecontrolserver.h>
#include <rizivu/physicsserver/body.h>
#include <rizivu/physicsserver/space.h>
#include <rizivu/sceneserver/basenode.h>
#include <rizivu/sceneserver/scene.h>
#include <rizivu/sceneserver/transform.h>
#include <soccer/agentstate/agentstate.h>
#include <soccer/soccerbase/soccerbase.h>
#include <zoro/aabb2.h>
#include <zoro/aabb3.h>
#include <zoro/matrix.h>
#include <zoro/vector3.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

namespace
{

// Compares each of the three components within 1e-5 rather than exactly, so that float rounding in
// the physics bodies' positions and velocities does not fail a check; each failure names its
// component.
void ExpectNear(const zoro::Vector3f& expected, const zoro::Vector3f& actual)
{
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(expected[i], actual[i], 1e-5f) << "component " << i;
    }
}

// Only the upper-left 3x3 block, the rotation, is compared, column by column within 1e-5; any
// other entries of the two matrices are left out, and each mismatch names its row and column.
void ExpectSameRotation(const zoro::Matrix& expected, const zoro::Matrix& actual)
{
    for (int column = 0; column < 3; ++column)
    {
        for (int row = 0; row < 3; ++row)
        {
            EXPECT_NEAR(expected(row, column), actual(row, column), 1e-5f)
                << "row " << row << ", column " << column;
        }
    }
}

// Degrees are turned into radians by the factor pi/180 before the rotation about z is built.
zoro::Matrix Yaw(float degrees)
{
    zoro::Matrix rotation;
    rotation.RotationZ(degrees * 0.017453292519943295f);
    return rotation;
}

// Each test has a field and a game control server but no game state aspect, which is why agents
// that leave log the "found no GameStateAspect" lines some tests expect.
class SoccerBaseAgentTest : public SoccerFixture
{
protected:
    // The referee is created and named but never linked into the scene; the lookups below still
    // succeed when handed this node.
    SoccerBaseAgentTest() : referee(New<rizivu::BaseNode>("rizivu/BaseNode"))
    {
        referee->SetName("referee");
        MakeField();
        MakeGameControlServer();
    }

    // Turns a state list into its uniform numbers in list order, so one vector comparison checks
    // both which states were listed and their order.
    std::vector<int> Numbers(const SoccerBase::TAgentStateList& states)
    {
        std::vector<int> numbers;
        for (const boost::shared_ptr<AgentState>& state : states)
        {
            numbers.push_back(state->GetUniformNumber());
        }
        return numbers;
    }

    boost::shared_ptr<rizivu::BaseNode> referee;
};

TEST_F(SoccerBaseAgentTest, AgentStatesAreListedInIdOrderAndAppended)
{
    // Connected out of order; agent 4 has no state, agent 5 a node named so of another class.
    AddPlayer(3, TI_LEFT, 13, zoro::Vector3f(3, 0, 0.4f));
    AddPlayer(1, TI_LEFT, 11, zoro::Vector3f(1, 0, 0.4f));
    AddPlayer(2, TI_RIGHT, 12, zoro::Vector3f(2, 0, 0.4f));
    ASSERT_TRUE(mGameControl->AgentConnect(4));
    ASSERT_TRUE(mGameControl->AgentConnect(5));
    // The lookup goes by class, so this Transform is skipped even though it carries the state's
    // name.
    Add<rizivu::Transform>(mGameControl->GetAgentAspect(5), "rizivu/Transform", "AgentState");

    SoccerBase::TAgentStateList states;
    // TI_NONE lists players of every team, in agent id order 1, 2, 3 although they connected as 3,
    // 1, 2, which gives 11, 12, 13.
    EXPECT_TRUE(SoccerBase::GetAgentStates(*referee, states, TI_NONE));
    EXPECT_EQ(Numbers(states), std::vector<int>({11, 12, 13}));
    // The list is not cleared first: the left players 11 and 13 are appended after the three
    // already in it.
    EXPECT_TRUE(SoccerBase::GetAgentStates(*referee, states, TI_LEFT));
    EXPECT_EQ(Numbers(states), std::vector<int>({11, 12, 13, 11, 13}));
    // Only the right player, 12, is appended, giving six entries.
    EXPECT_TRUE(SoccerBase::GetAgentStates(*referee, states, TI_RIGHT));
    EXPECT_EQ(Numbers(states), std::vector<int>({11, 12, 13, 11, 13, 12}));
    // Skipping agent 4 and agent 5's node logs nothing.
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(SoccerBaseAgentTest, AStateByNumberIsKeptUntilItsAgentLeaves)
{
    Player seven = AddPlayer(1, TI_LEFT, 7, zoro::Vector3f(1, 0, 0.4f));
    Player other = AddPlayer(2, TI_LEFT, 8, zoro::Vector3f(2, 0, 0.4f));
    AddPlayer(3, TI_RIGHT, 7, zoro::Vector3f(-1, 0, 0.4f));

    boost::shared_ptr<AgentState> state;
    // Neither TI_NONE nor an index outside the teams, 3, matches a player, although two players
    // wear 7.
    for (int team : {static_cast<int>(TI_NONE), 3})
    {
        EXPECT_FALSE(SoccerBase::GetAgentState(*referee, static_cast<TTeamIndex>(team), 7, state));
    }
    // The failed lookups leave the out pointer empty.
    EXPECT_FALSE(state);
    EXPECT_EQ(TakeErrors(), "");

    ASSERT_TRUE(SoccerBase::GetAgentState(*referee, TI_LEFT, 7, state));
    EXPECT_EQ(state, seven.state);
    // Kept by number, whatever the state wears now.
    seven.state->SetUniformNumber(9);
    ASSERT_TRUE(SoccerBase::GetAgentState(*referee, TI_LEFT, 7, state));
    EXPECT_EQ(state, seven.state);

    // The agent leaves and another left player takes the number.
    ASSERT_TRUE(mGameControl->AgentDisappear(1));
    // Only once the kept state's agent has gone is the number searched again, so the other player
    // is found by the 7 it now wears.
    other.state->SetUniformNumber(7);
    ASSERT_TRUE(SoccerBase::GetAgentState(*referee, TI_LEFT, 7, state));
    EXPECT_EQ(state, other.state);
    // The unlink of the leaving state logs the first two lines; the warning comes with the stale
    // entry being dropped from the map.
    EXPECT_EQ(TakeErrors(), "Error: (SoccerBase: AgentState) found no GameStateAspect\n"
                            "ERROR: (AgentState::OnUnlink) could not get game state\n"
                            "(SoccerBase) WARNING: AgentState has invalid parent! The agent "
                            "probably disconnected, removing from map.\n");

    // With nobody wearing it, the result is unchanged.
    ASSERT_TRUE(mGameControl->AgentDisappear(2));
    // Nobody on the left wears 7 now; the call fails but leaves the pointer from the previous
    // success in place.
    EXPECT_FALSE(SoccerBase::GetAgentState(*referee, TI_LEFT, 7, state));
    EXPECT_EQ(state, other.state);
    EXPECT_EQ(TakeErrors(), "Error: (SoccerBase: AgentState) found no GameStateAspect\n"
                            "ERROR: (AgentState::OnUnlink) could not get game state\n"
                            "(SoccerBase) WARNING: AgentState has invalid parent! The agent "
                            "probably disconnected, removing from map.\n");
    // The stale entry was dropped at the last call, so this failing lookup logs nothing.
    EXPECT_FALSE(SoccerBase::GetAgentState(*referee, TI_LEFT, 7, state));
    EXPECT_EQ(TakeErrors(), "");

    // The right team's 7 is a separate entry: states are kept by team as well as number.
    ASSERT_TRUE(SoccerBase::GetAgentState(*referee, TI_RIGHT, 7, state));
    EXPECT_EQ(state->GetTeamIndex(), TI_RIGHT);
}

TEST_F(SoccerBaseAgentTest, StatesAndBodiesAroundAPlayer)
{
    Player player = AddPlayer(1, TI_RIGHT, 4, zoro::Vector3f(1, 0, 0.4f));
    // A second body in the robot; the lookups below still return the torso's body, the one beside
    // the state.
    AddPart(player, "foot", zoro::Vector3f(1, 0, 0.1f));

    boost::shared_ptr<rizivu::Transform> transform;
    // The state lives in the torso transform, so that is its transform parent.
    ASSERT_TRUE(SoccerBase::GetTransformParent(*player.state, transform));
    EXPECT_EQ(transform, player.torso);
    boost::shared_ptr<AgentState> state;
    // From the aspect, the state is found further down, below the Space and the torso.
    ASSERT_TRUE(SoccerBase::GetAgentState(player.aspect, state));
    EXPECT_EQ(state, player.state);
    // From the geometry node, the state is reached through that node's transform parent, the
    // torso.
    ASSERT_TRUE(SoccerBase::GetAgentState(*player.torso->GetChild("geometry"), state));
    EXPECT_EQ(state, player.state);

    boost::shared_ptr<rizivu::Body> body;
    ASSERT_TRUE(SoccerBase::GetBody(*player.state, body));
    EXPECT_EQ(body, player.torsoBody);
    // Reset before each lookup, so a pass cannot come from the value the last lookup left.
    body.reset();
    ASSERT_TRUE(SoccerBase::GetAgentBody(player.aspect, body));
    EXPECT_EQ(body, player.torsoBody);
    body.reset();
    // By team and uniform number through the referee, this ends at the same torso body.
    ASSERT_TRUE(SoccerBase::GetAgentBody(*referee, TI_RIGHT, 4, body));
    EXPECT_EQ(body, player.torsoBody);
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(SoccerBaseAgentTest, LookupsAroundANodeWithoutTransformOrBody)
{
    boost::shared_ptr<rizivu::BaseNode> loose =
        Add<rizivu::BaseNode>(mScene, "rizivu/BaseNode", "loose");
    boost::shared_ptr<rizivu::Transform> empty =
        Add<rizivu::Transform>(mScene, "rizivu/Transform", "empty");
    boost::shared_ptr<rizivu::BaseNode> inEmpty =
        Add<rizivu::BaseNode>(empty, "rizivu/BaseNode", "inner");
    boost::shared_ptr<rizivu::Transform> transform;
    boost::shared_ptr<AgentState> state;
    boost::shared_ptr<rizivu::Body> body;

    // The scene, loose's parent, is not taken as a transform parent.
    EXPECT_FALSE(SoccerBase::GetTransformParent(*loose, transform));
    EXPECT_EQ(TakeErrors(),
              "Error: (SoccerBase: loose) parent node is not derived from TransformNode\n");
    EXPECT_FALSE(SoccerBase::GetAgentState(*loose, state));
    EXPECT_EQ(TakeErrors(),
              "Error: (SoccerBase: loose) parent node is not derived from TransformNode\n");
    // inner has a transform parent, but with no state in it; this fails without a log line.
    EXPECT_FALSE(SoccerBase::GetAgentState(*inEmpty, state));
    EXPECT_EQ(TakeErrors(), "");

    // GetBody goes through the transform parent lookup, so that lookup's line is logged before
    // GetBody's own.
    EXPECT_FALSE(SoccerBase::GetBody(*loose, body));
    EXPECT_EQ(TakeErrors(),
              "Error: (SoccerBase: loose) parent node is not derived from TransformNode\n"
              "(SoccerBase) ERROR: no transform parent found in GetBody()\n");
    // This line has no line end of its own.
    EXPECT_FALSE(SoccerBase::GetBody(*inEmpty, body));
    EXPECT_EQ(TakeErrors(), "ERROR: (SoccerBase: inner) parent node has no Body child.");

    // empty has no Body child; the error names the node.
    EXPECT_FALSE(SoccerBase::GetAgentBody(empty, body));
    EXPECT_EQ(TakeErrors(), "(SoccerBase) ERROR: empty node has no Body child\n");
    // With no agent connected this fails silently and leaves body empty.
    EXPECT_FALSE(SoccerBase::GetAgentBody(*referee, TI_LEFT, 1, body));
    EXPECT_FALSE(body);
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(SoccerBaseAgentTest, MovingAnAgentMovesAndStopsEveryBodyOfItsRobot)
{
    Player player = AddPlayer(1, TI_LEFT, 1, zoro::Vector3f(1, 2, 0.4f));
    // The foot is offset (0.1, 0, -0.3) from the torso.
    boost::shared_ptr<rizivu::Body> foot = AddPart(player, "foot", zoro::Vector3f(1.1f, 2, 0.1f));
    const zoro::Matrix turned = Yaw(30);
    // Only the torso is turned; the foot keeps no rotation.
    player.torsoBody->SetRotation(turned);
    for (const boost::shared_ptr<rizivu::Body>& body : {player.torsoBody, foot})
    {
        body->SetVelocity(zoro::Vector3f(1, 2, 3));
        body->SetAngularVelocity(zoro::Vector3f(4, 5, 6));
    }

    boost::shared_ptr<rizivu::Transform> torso;
    ASSERT_TRUE(SoccerBase::GetTransformParent(*player.state, torso));
    // The torso moves from (1, 2, 0.4) by (-4, -1.5, 0.05); the foot moves by the same shift, from
    // (1.1, 2, 0.1) to (-2.9, 0.5, 0.15).
    ASSERT_TRUE(SoccerBase::MoveAgent(torso, zoro::Vector3f(-3, 0.5f, 0.45f)));
    ExpectNear(zoro::Vector3f(-3, 0.5f, 0.45f), player.torsoBody->GetPosition());
    ExpectNear(zoro::Vector3f(-2.9f, 0.5f, 0.15f), foot->GetPosition());
    // Every body of the robot is stopped, linear and angular.
    for (const boost::shared_ptr<rizivu::Body>& body : {player.torsoBody, foot})
    {
        ExpectNear(zoro::Vector3f(0, 0, 0), body->GetVelocity());
        ExpectNear(zoro::Vector3f(0, 0, 0), body->GetAngularVelocity());
    }
    // Each body keeps its own rotation: the torso its 30 degrees, the foot none.
    ExpectSameRotation(turned, player.torsoBody->GetRotation());
    ExpectSameRotation(Yaw(0), foot->GetRotation());
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(SoccerBaseAgentTest, MovingAndTurningPutsTheBodyUprightFacingTheAngle)
{
    struct Case
    {
        float startYaw; // degrees
        float angle;    // degrees
    };
    for (const Case& c : {Case{0, 90}, Case{30, 90}, Case{-45, 180}})
    {
        SCOPED_TRACE(c.startYaw);
        // Every case connects a new player to the same server, so each needs its own agent id:
        // 100, 130 and 55.
        const int id = static_cast<int>(c.startYaw) + 100;
        Player player = AddPlayer(id, TI_LEFT, 1, zoro::Vector3f(1, 2, 0.4f));
        const zoro::Matrix start = Yaw(c.startYaw);
        player.torsoBody->SetRotation(start);
        // The foot is straight below the torso, 0.3 lower.
        boost::shared_ptr<rizivu::Body> foot = AddPart(player, "foot", zoro::Vector3f(1, 2, 0.1f));
        // The hand sits 0.1 along the torso's turned x axis and is turned like the torso, as if
        // fixed to it.
        boost::shared_ptr<rizivu::Body> hand = AddPart(
            player, "hand", zoro::Vector3f(1, 2, 0.4f) + start.Rotate(zoro::Vector3f(0.1f, 0, 0)));
        hand->SetRotation(start);
        // A velocity to show that the move stops this body too.
        foot->SetVelocity(zoro::Vector3f(0, 0, -1));

        ASSERT_TRUE(
            SoccerBase::MoveAndRotateAgent(player.torso, zoro::Vector3f(0, 0, 0.4f), c.angle));
        const zoro::Matrix facing = Yaw(c.angle);
        // Every body ends where it would be if fixed to the torso: the torso's start yaw is
        // replaced by the angle, so for start 30 and angle 90 the hand's 0.1 offset, at 30 degrees
        // before, ends at 90 degrees.
        ExpectNear(zoro::Vector3f(0, 0, 0.4f), player.torsoBody->GetPosition());
        ExpectSameRotation(facing, player.torsoBody->GetRotation());
        // The foot, straight below the torso, stays straight below it at the same 0.3 drop.
        ExpectNear(zoro::Vector3f(0, 0, 0.1f), foot->GetPosition());
        ExpectNear(zoro::Vector3f(0, 0, 0.4f) + facing.Rotate(zoro::Vector3f(0.1f, 0, 0)),
                   hand->GetPosition());
        ExpectSameRotation(facing, hand->GetRotation());
        for (const boost::shared_ptr<rizivu::Body>& body : {player.torsoBody, foot, hand})
        {
            ExpectNear(zoro::Vector3f(0, 0, 0), body->GetVelocity());
            ExpectNear(zoro::Vector3f(0, 0, 0), body->GetAngularVelocity());
        }
        EXPECT_EQ(TakeErrors(), "");
        // The leaving agent's state finds no game state for its uniform.
        ASSERT_TRUE(mGameControl->AgentDisappear(id));
        EXPECT_EQ(TakeErrors(), "Error: (SoccerBase: AgentState) found no GameStateAspect\n"
                                "ERROR: (AgentState::OnUnlink) could not get game state\n");
    }
}

TEST_F(SoccerBaseAgentTest, MovingNeedsATransformAboveWithBodiesBelow)
{
    Player player = AddPlayer(1, TI_LEFT, 1, zoro::Vector3f(1, 2, 0.4f));
    // An empty transform in the robot's space, beside the torso that has the body.
    boost::shared_ptr<rizivu::Transform> bare =
        Add<rizivu::Transform>(player.space, "rizivu/Transform", "bare");
    // Two nested transforms with no body anywhere below them.
    boost::shared_ptr<rizivu::Transform> outer =
        Add<rizivu::Transform>(mScene, "rizivu/Transform", "outer");
    boost::shared_ptr<rizivu::Transform> inner =
        Add<rizivu::Transform>(outer, "rizivu/Transform", "inner");
    const zoro::Vector3f pos(0, 0, 0.4f);

    // The aspect has no transform above it: a scene is none.
    EXPECT_FALSE(SoccerBase::MoveAgent(player.aspect, pos));
    EXPECT_EQ(TakeErrors(), "(MoveAgent) ERROR: can't get parent node.\n");
    EXPECT_FALSE(SoccerBase::MoveAndRotateAgent(player.aspect, pos, 0));
    EXPECT_EQ(TakeErrors(), "(MoveAndRotateAgent) ERROR: can't get parent node.\n");

    // inner has a transform above it, but that transform holds no body.
    EXPECT_FALSE(SoccerBase::MoveAgent(inner, pos));
    EXPECT_EQ(TakeErrors(), "(MoveAgent) ERROR: agent aspect doesn't have children of type Body\n");
    EXPECT_FALSE(SoccerBase::MoveAndRotateAgent(inner, pos, 0));
    EXPECT_EQ(TakeErrors(),
              "(MoveAndRotateAgent) ERROR: agent aspect doesn't have children of type Body\n");

    // Bodies around, but none below the node itself to take the orientation from.
    EXPECT_FALSE(SoccerBase::MoveAndRotateAgent(bare, pos, 0));
    EXPECT_EQ(TakeErrors(), "(SoccerBase) ERROR: bare node has no Body child\n");
    // The failed call leaves the torso where it was.
    ExpectNear(zoro::Vector3f(1, 2, 0.4f), player.torsoBody->GetPosition());
}

TEST_F(SoccerBaseAgentTest, ARobotsVolumeSpansItsParts)
{
    Player player = AddPlayer(1, TI_LEFT, 1, zoro::Vector3f(1, 0, 0.4f));
    AddPart(player, "foot", zoro::Vector3f(1.2f, 0.3f, 0.1f));
    // Brings the scene's world boxes up to date before they are read.
    mScene->UpdateHierarchy();

    // The box spans the torso at (1, 0, 0.4) and the foot at (1.2, 0.3, 0.1): min (1, 0, 0.1), max
    // (1.2, 0.3, 0.4).
    const zoro::AABB3 box = SoccerBase::GetAgentBoundingBox(*player.state);
    ExpectNear(zoro::Vector3f(1, 0, 0.1f), box.minVec);
    ExpectNear(zoro::Vector3f(1.2f, 0.3f, 0.4f), box.maxVec);
    // The rectangle takes the box's x and y extents.
    const zoro::AABB2 rect = SoccerBase::GetAgentBoundingRect(*player.state);
    EXPECT_NEAR(rect.minVec.x(), 1, 1e-5f);
    EXPECT_NEAR(rect.minVec.y(), 0, 1e-5f);
    EXPECT_NEAR(rect.maxVec.x(), 1.2f, 1e-5f);
    EXPECT_NEAR(rect.maxVec.y(), 0.3f, 1e-5f);
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(SoccerBaseAgentTest, WithoutSpaceOrPartsTheVolumeIsEmpty)
{
    // Below the scene, whose space is no ancestor; and a plain leaf alone in a space.
    boost::shared_ptr<dazozoziz::Leaf> loose =
        Add<rizivu::Transform>(mScene, "rizivu/Transform", "loose");
    boost::shared_ptr<rizivu::Space> robot = Add<rizivu::Space>(mScene, "rizivu/Space", "robot");
    boost::shared_ptr<dazozoziz::Leaf> alone =
        Add<dazozoziz::Leaf>(robot, "dazozoziz/Leaf", "alone");
    struct Case
    {
        boost::shared_ptr<dazozoziz::Leaf> base;
        std::string line;
    };
    // Each case with the error line its lookup must log.
    const Case cases[] = {
        {loose, "(GetAgentBoundingBox) ERROR: can't get parent node.\n"},
        {alone, "(GetAgentBoundingBox) ERROR: space object doesn't have any children of type "
                "BaseNode.\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.base->GetName());
        const zoro::AABB3 box = SoccerBase::GetAgentBoundingBox(*c.base);
        // The empty box has its minimum at FLT_MAX and its maximum at -FLT_MAX, so it is inverted
        // on every axis.
        EXPECT_EQ(box.minVec, zoro::Vector3f(FLT_MAX, FLT_MAX, FLT_MAX));
        EXPECT_EQ(box.maxVec, zoro::Vector3f(-FLT_MAX, -FLT_MAX, -FLT_MAX));
        EXPECT_EQ(TakeErrors(), c.line);
        // The rectangle call logs the same line again and comes out inverted as well.
        const zoro::AABB2 rect = SoccerBase::GetAgentBoundingRect(*c.base);
        EXPECT_GT(rect.minVec.x(), rect.maxVec.x());
        EXPECT_GT(rect.minVec.y(), rect.maxVec.y());
        EXPECT_EQ(TakeErrors(), c.line);
    }
}

} // namespace

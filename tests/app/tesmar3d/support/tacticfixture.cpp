/*
 * Sets the agent, ball, teammates and opponents directly in the world model, so tactic tests can
 * call the tactic node and check the action pairs it returns. Placements convert field points with
 * the model's CastPosInWorldToLocal after Stand has set the torso frame. For that reason the
 * constructor stands the agent at the origin, facing 90 degrees, before placing anyone. A later
 * Stand does not recompute local positions placed earlier. The remaining helpers unpack or compare
 * ActionPair values, whose second member is a boost::any holding a WalkToParam, a float or an int.
 */
#include "tacticfixture.h"

#include <tesmar3d/agent/common.h>

#include <dazozoziz/corecontext.h>

#include <boost/any.hpp>
#include <boost/pointer_cast.hpp>

#include <cmath>
#include <typeinfo>

namespace
{

// Unused players are parked about 200 m away, each at its own x: opponents on the +x side,
// teammates on the -x side.
const float kFar = 200.0f;
const float kTorsoHeight = 0.35f;

} // namespace

TacticFixture::TacticFixture()
{
    // The class is registered in the agent's namespace, then the node is created at agent 1's
    // "tactic" path.
    mCore->RegisterClassObject(new Class_Tactic(), gTeamName + "/");
    mTactic = boost::dynamic_pointer_cast<Tactic>(
        mCore->CreateContext()->New(gTeamName + "/Tactic", gServerPath + gTeamName + "1/tactic"));
    EXPECT_TRUE(mTactic) << "no tactic node";
    // Heading 90 puts the torso's forward axis along field +y.
    Stand(zoro::Vector2f(0, 0), 90);
    for (int n = 1; n <= 11; ++n)
    {
        PlaceOpponent(n, zoro::Vector2f(kFar + n, kFar));
        // Number 1 is skipped as a teammate; Stand sets the teammate entry for the model's own
        // uniform number.
        if (n > 1)
        {
            PlaceTeammate(n, zoro::Vector2f(-kFar - n, kFar));
        }
    }
}

void TacticFixture::Stand(const zoro::Vector2f& me, float heading)
{
    // For heading 90, c is about 0 and s is 1, so the forward column (c, s) is field +y and the
    // right column (s, -c) is field +x.
    const float h = heading * static_cast<float>(M_PI) / 180.0f;
    const float c = std::cos(h);
    const float s = std::sin(h);
    // Torso y along the heading, torso x to its right.
    mModel->TorsoFrameMat.Set(s, c, 0, me.x(), -c, s, 0, me.y(), 0, 0, 1, kTorsoHeight, 0, 0, 0, 1);
    // Rotation2D holds the cosine and sine of the heading.
    mModel->Rotation2D = zoro::Vector2f(c, s);
    const int unum = mModel->mGameState.unum;
    // The agent's own entry gets a zero local position.
    SetTeammate(unum, zoro::Vector3f(me.x(), me.y(), kTorsoHeight), zoro::Vector3f(0, 0, 0));
}

void TacticFixture::PlaceBall(const zoro::Vector2f& field)
{
    SetBall(field.x(), field.y());
    SeeLocal(BALL, mModel->CastPosInWorldToLocal(field));
}

void TacticFixture::PlaceOpponent(int n, const zoro::Vector2f& field)
{
    const zoro::Vector3f rp(field.x(), field.y(), kTorsoHeight);
    SetOpponent(n, rp, mModel->CastPosInWorldToLocal(rp));
}

void TacticFixture::PlaceTeammate(int n, const zoro::Vector2f& field)
{
    const zoro::Vector3f rp(field.x(), field.y(), kTorsoHeight);
    SetTeammate(n, rp, mModel->CastPosInWorldToLocal(rp));
}

void TacticFixture::SeeLocal(VisionObject vo, const zoro::Vector2f& local)
{
    // Height is dropped: local positions lie at z = 0.
    mModel->mVisionSenseMap[vo].localPos = zoro::Vector3f(local.x(), local.y(), 0);
}

void TacticFixture::SeeLandmarks()
{
    for (int vo = FLAG_1_L; vo <= GOAL_2_R; ++vo)
    {
        // The landmarks' field positions come from the model, and their local positions follow the
        // current pose, so call this after Stand.
        const zoro::Vector3f real = mModel->mVisionSenseMap[static_cast<VisionObject>(vo)].realPos;
        SeeLocal(static_cast<VisionObject>(vo),
                 mModel->CastPosInWorldToLocal(zoro::Vector2f(real.x(), real.y())));
    }
}

void TacticFixture::ClearApproachFlags()
{
    // The play mode and the ball's local position are saved here and restored at the end, so that
    // only the tactic's own state changed by these calls remains.
    const TPlayMode mode = mModel->mGameState.play_mode;
    const zoro::Vector3f ball = mModel->GetVisionObjectLocalPos(BALL);
    // A ball 2 m ahead puts the kicking spot far from the agent.
    SeeLocal(BALL, zoro::Vector2f(0, 2));
#if TESMAR_KICKIN
    mModel->mGameState.play_mode = PM_PlayOn;
    // Under TESMAR_KICKIN, CFTactic also runs, in PlayOn.
    mTactic->CFTactic();
#endif
    // The returned pair is ignored; only the side effects on the tactic are wanted.
    mTactic->Shoot(zoro::Vector2f(0, 0), zoro::Vector2f(0, 0));
    mModel->mGameState.play_mode = mode;
    SeeLocal(BALL, zoro::Vector2f(ball.x(), ball.y()));
}

WalkToParam TacticFixture::WalkOf(const ActionPair& pair)
{
    EXPECT_EQ(pair.first, ACTION_WALK_TO);
    EXPECT_TRUE(pair.second.type() == typeid(WalkToParam)) << pair.first;
    const WalkToParam param = boost::any_cast<WalkToParam>(pair.second);
    // A walk pair must also carry a zero direction angle and no world information.
    EXPECT_EQ(param.DirAng, 0.0f);
    EXPECT_FALSE(param.UseWorldInf);
    return param;
}

float TacticFixture::FloatOf(const ActionPair& pair, const std::string& name)
{
    EXPECT_EQ(pair.first, name);
    EXPECT_TRUE(pair.second.type() == typeid(float)) << pair.first;
    return boost::any_cast<float>(pair.second);
}

int TacticFixture::IntOf(const ActionPair& pair, const std::string& name)
{
    EXPECT_EQ(pair.first, name);
    EXPECT_TRUE(pair.second.type() == typeid(int)) << pair.first;
    return boost::any_cast<int>(pair.second);
}

void TacticFixture::ExpectSamePair(const ActionPair& actual, const ActionPair& expected)
{
    // Fatal checks return before any any_cast when the name or stored type differs.
    ASSERT_EQ(actual.first, expected.first);
    ASSERT_TRUE(actual.second.type() == expected.second.type()) << actual.first;
    // Walk pairs are compared only on target, direction, type and error bound; a type other than
    // WalkToParam, int or float passes once its name and type match.
    if (expected.second.type() == typeid(WalkToParam))
    {
        const WalkToParam a = boost::any_cast<WalkToParam>(actual.second);
        const WalkToParam e = boost::any_cast<WalkToParam>(expected.second);
        EXPECT_EQ(a.TgtPnt, e.TgtPnt);
        EXPECT_EQ(a.DirVec, e.DirVec);
        EXPECT_EQ(a.type, e.type);
        EXPECT_EQ(a.ErrBnd, e.ErrBnd);
    }
    else if (expected.second.type() == typeid(int))
    {
        EXPECT_EQ(boost::any_cast<int>(actual.second), boost::any_cast<int>(expected.second));
    }
    else if (expected.second.type() == typeid(float))
    {
        EXPECT_EQ(boost::any_cast<float>(actual.second), boost::any_cast<float>(expected.second));
    }
}

#pragma once
// Tactic: the node "tactic" below the agent node path. For the role the agent plays in this
// cycle it names the skill to run and the skill's parameter; the decision cycle copies the pair
// into the wanted skill. Apart from the two arrival flags of the ball approach it keeps nothing
// from one cycle to the next.
//
// Sources: tactic.cpp holds the node, linking and the role tactics; tactic_ball.cpp the ball
// approach, the dribble and the choice of the kick. Both test the profile switches.
#include <tesmar3d/agent/common.h>

#include <dazozoziz/classobject.h>
#include <dazozoziz/leaf.h>
#include <zoro/vector2.h>

#include <boost/any.hpp>
#include <boost/shared_ptr.hpp>

#include <string>
#include <utility>

class WorldModel;
class OppModel;

// A skill name and its parameter. The parameter keeps the exact type the skill reads back:
// WalkToParam for "walkto", float for "keeppos" and "block", int for the kicks.
typedef std::pair<const std::string, boost::any> ActionPair;

// Stores value with its own type T; pass 1.0f, not 1.0, for a float parameter.
template <typename T>
ActionPair MAP(const std::string& name, const T& value)
{
    return ActionPair(name, boost::any(value));
}

#ifdef TESMAR_KICKIN
#if TESMAR_KICKIN
// The kick-in taker stands at the kick-in spot; cleared on the first play-on cycle.
extern bool kickinready;
#endif
#endif

class Tactic : public dazozoziz::Leaf
{
public:
    // The kicking foot; the kick skills receive it as the int foot - 1.
    enum eLR
    {
        LEFT = 0,
        RIGHT = 1
    };

    Tactic();
    ~Tactic() override;

    // Binds the world model, then the team model, of the same agent; either missing is fatal.
    void OnLink() override;
    // Releases the world model only.
    void OnUnlink() override;

    // Role tactics.
    const ActionPair SFTactic();
    const ActionPair WFTactic();
    const ActionPair FFTactic();
    const ActionPair DEFTactic();
    const ActionPair CDMTactic();
    const ActionPair Wait();
    const ActionPair KeepPos();
    const ActionPair GKTactic();
    const ActionPair CFTactic();

    // Ball approach. dir1 and dir2 are not read.
    const ActionPair Shoot(zoro::Vector2f dir1, zoro::Vector2f dir2);
    const ActionPair Dribble();
    bool ShouldShoot();
    bool ShouldShoot2();
    // dirAngle: degrees, own-side view.
    bool ShouldDribble(float dirAngle);
    bool IsGK();
    // Empty name and empty parameter.
    const ActionPair GoalKickTactic();

    // Geometry of the ball approach, torso frame (x right, y ahead), m.
    // The spot behind ball b for a kick along D, back metres behind it and the foot's offset
    // sideways toward the agent.
    static zoro::Vector2f KickingSpot(zoro::Vector2f b, zoro::Vector2f D, float back);
    // A ball too close ahead (or behind) is approached sideways and from further back.
    static void ShiftCloseBallForShot(zoro::Vector2f& b);
    static void ShiftCloseBallForDribble(zoro::Vector2f& b);
    // The foot for the (shifted) ball b.
    static eLR KickingFoot(zoro::Vector2f b);

    boost::shared_ptr<WorldModel> mWM;
    boost::shared_ptr<OppModel> mOppModel;

private:
    // The own uniform number, 1 while none is assigned.
    int OwnUnum() const;
    const ActionPair BlockWalk(zoro::Vector2f blockPos, zoro::Vector2f ballLocal) const;
    // The kick skill for the arrival at the kicking spot, by build profile. ballLocal: the
    // torso-frame ball before any close-ball shift; role: read as the approach began.
    const std::string& ChooseKick(zoro::Vector2f ballLocal, RobotRole role);
};

DECLARE_CLASS(Tactic);

// The local robot's camera: which objects it reports and how, its two axis modes, its noise and
// calibration offset drawn from the one random stream, its script functions, and how it binds to
// its agent. Scenes are built in code: landmarks are transforms holding an ObjectState; the agent
// is an aspect holding the eye transform, which holds the own AgentState and the perceptor. The
// own state lies at the eye, at distance 0, and is left out unless a large offset moves it.
#include "support/soccerfixture.h"

#include <rizivu/agentaspect/agentaspect.h>
#include <rizivu/gamecontrolserver/predicate.h>
#include <rizivu/sceneserver/scene.h>
#include <rizivu/sceneserver/transform.h>
#include <sexpparser/sexpparser.h>
#include <soccer/agentstate/agentstate.h>
#include <soccer/objectstate/objectstate.h>
#include <soccer/visionperceptor/visionperceptor.h>
#include <zoro/randomengine.h>
#include <zoro/uniformrng.h>
#include <zoro/vector3.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/any.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{

// The exact log text the perceptor writes at link time when its agent has no AgentState, and when
// it has no enclosing AgentAspect at all; TakeErrors must return the whole string, trailing
// newline included.
const char kNoAgentState[] = "Error: (RestrictedVisionPerceptor) cannot find AgentState.\n";
const char kNoAgentAspect[] = "Error: (RestrictedVisionPerceptor) cannot find AgentAspect.\n";

// The first engine output after seeding 5489, as a float in [0, 1).
const float kFirstUniform = 0.8147236704826355f;

// One entry's (pol d theta phi): distance, horizontal angle and elevation in degrees, as the
// expected strings show (an object straight up reads phi 90).
struct Pol
{
    float dist;
    float theta;
    float phi;
};

// The (pol d theta phi) of the index-th entry of a percept.
Pol PolOf(const rizivu::Predicate& predicate, int index)
{
    // Starting from NaN means that a failed lookup leaves values that no EXPECT_NEAR can match, on
    // top of the ADD_FAILURE.
    Pol pol{NAN, NAN, NAN};
    // Each parameter of the See predicate is itself a list such as (F1L (team ...) (id ...) (pol
    // ...)); the pointer form of any_cast yields null instead of throwing when the entry holds
    // another type.
    const dazozoziz::ParameterList* entry =
        boost::any_cast<dazozoziz::ParameterList>(&*predicate.parameter[index]);
    if (entry == nullptr || entry->GetSize() == 0)
    {
        ADD_FAILURE() << "entry " << index << " is no list";
        return pol;
    }
    // The pol list is taken as the entry's last element, because team and id lists may come before
    // it; its size of 4 counts the "pol" tag plus three numbers, which are read from positions 1
    // to 3.
    const dazozoziz::ParameterList* values =
        boost::any_cast<dazozoziz::ParameterList>(&*(*entry)[entry->GetSize() - 1]);
    if (values == nullptr || values->GetSize() != 4)
    {
        ADD_FAILURE() << "entry " << index << " ends in no pol list";
        return pol;
    }
    values->GetValue((*values)[1], pol.dist);
    values->GetValue((*values)[2], pol.theta);
    values->GetValue((*values)[3], pol.phi);
    return pol;
}

// The tolerance applies to each component on its own.
void ExpectPol(const Pol& expected, const Pol& actual, float tolerance)
{
    EXPECT_NEAR(expected.dist, actual.dist, tolerance);
    EXPECT_NEAR(expected.theta, actual.theta, tolerance);
    EXPECT_NEAR(expected.phi, actual.phi, tolerance);
}

// Registers VisionPerceptor and builds the field before each test, so mScene is the active scene
// that the perceptor scans for object states.
class VisionPerceptorTest : public SoccerFixture
{
protected:
    VisionPerceptorTest()
    {
        RegisterTestClass(new Class_VisionPerceptor());
        MakeField();
    }

    // An agent aspect below parent holding the eye at eyePos with the own state (team) and the
    // perceptor, created in that order.
    boost::shared_ptr<VisionPerceptor> MakeEye(const boost::shared_ptr<dazozoziz::Leaf>& parent,
                                               const zoro::Vector3f& eyePos, TTeamIndex team)
    {
        // aspect, eye and ownState are kept as members so that a test can turn the eye or drop the
        // whole agent; each call overwrites them, and the loops Remove the previous aspect so that
        // no earlier eye or own state stays in the scene.
        aspect = Add<rizivu::AgentAspect>(parent, "rizivu/AgentAspect", "agent");
        eye = Add<rizivu::Transform>(aspect, "rizivu/Transform", "head");
        eye->SetLocalPos(eyePos);
        // The own state is added before the perceptor, so it already exists when the perceptor
        // links and looks for its agent's state; a missing state is reported once at link time.
        ownState = Add<AgentState>(eye, "AgentState", "AgentState");
        ownState->SetTeamIndex(team);
        return Add<VisionPerceptor>(eye, "VisionPerceptor", "vision");
    }

    // Covers the usual case of an agent directly below the active scene.
    boost::shared_ptr<VisionPerceptor> MakeEye(const zoro::Vector3f& eyePos, TTeamIndex team)
    {
        return MakeEye(mScene, eyePos, team);
    }

    // A transform at pos below the scene holding an object state of class classPath.
    template <class T = ObjectState>
    boost::shared_ptr<T> AddObject(const std::string& perceptName, const zoro::Vector3f& pos,
                                   const std::string& classPath = "ObjectState")
    {
        // Each object gets its own transform, and the perceptor reads the object's position from
        // it; a state with no such parent is skipped, as EntriesCarryTeamAndId shows.
        boost::shared_ptr<rizivu::Transform> place =
            Add<rizivu::Transform>(mScene, "rizivu/Transform", "place");
        place->SetLocalPos(pos);
        boost::shared_ptr<T> object = Add<T>(place, classPath, "state");
        object->SetPerceptName(perceptName, ObjectState::PT_Default);
        return object;
    }

    // Percept must succeed, and the list is new on every call, so a test only sees one percept's
    // predicates.
    boost::shared_ptr<rizivu::PredicateList> Percept(VisionPerceptor& vision)
    {
        boost::shared_ptr<rizivu::PredicateList> list = boost::make_shared<rizivu::PredicateList>();
        EXPECT_TRUE(vision.Percept(list));
        return list;
    }

    // Unlinks node's subtree and node itself, which breaks the references to ancestors.
    static void Remove(const boost::shared_ptr<dazozoziz::Leaf>& node)
    {
        // The children go first, then the node itself, which leaves no part of the subtree in the
        // scene.
        node->UnlinkChildren();
        node->Unlink();
    }

    // The generated text rounds every number to two decimals, so the expected strings compare
    // rounded values, not exact ones.
    std::string See(VisionPerceptor& vision) { return parser.Generate(Percept(vision)); }

    // The pol of the only entry of one percept.
    Pol SeeOne(VisionPerceptor& vision)
    {
        boost::shared_ptr<rizivu::PredicateList> list = Percept(vision);
        EXPECT_EQ(1, list->GetSize());
        // This guard makes sure index 0 exists before PolOf reads it; a percept with no entries or
        // several entries fails and prints its text.
        if (list->GetSize() != 1 || list->begin()->parameter.GetSize() != 1)
        {
            ADD_FAILURE() << "not one entry: " << parser.Generate(list);
            return Pol{NAN, NAN, NAN};
        }
        return PolOf(*list->begin(), 0);
    }

    // The arguments are passed in the order dist, phi, theta, cal, as setNoiseParams takes them
    // here; the result is whether the script call was accepted.
    bool SetNoise(VisionPerceptor& vision, float dist, float phi, float theta, float cal)
    {
        return IsTrue(Call(vision, "setNoiseParams", {dist, phi, theta, cal}));
    }

    SexpParser parser;
    boost::shared_ptr<rizivu::AgentAspect> aspect;
    boost::shared_ptr<rizivu::Transform> eye;
    boost::shared_ptr<AgentState> ownState;
};

// A script call with the wrong number or type of arguments must return false, and one with correct
// arguments must return true; a string "true" also counts as a boolean.
TEST_F(VisionPerceptorTest, ScriptFunctionsCheckCountAndType)
{
    boost::shared_ptr<VisionPerceptor> vision = MakeEye(zoro::Vector3f(1, 2, 0.5f), TI_LEFT);
    EXPECT_TRUE(vision->GetClass()->SupportsClass("Perceptor"));
    const zoro::Vector3f error = vision->GetCalibrationError();

    struct Case
    {
        std::string function;
        std::vector<boost::any> arguments;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"setNoiseParams", {1.0f, 1.0f, 1.0f}, false},
        {"setNoiseParams", {1.0f, 1.0f, 1.0f, 0.0f, 1.0f}, false},
        {"setNoiseParams", {1.0f, true, 1.0f, 0.0f}, false},
        {"addNoise", {1}, false},
        {"addNoise", {}, false},
        {"addNoise", {true, true}, false},
        {"useRandomNoise", {0}, false},
        {"setSenseMyPos", {2.0f}, false},
        {"setStaticSenseAxis", {}, false},
        {"addNoise", {true}, true},
        {"useRandomNoise", {std::string("true")}, true},
        {"setSenseMyPos", {false}, true},
        {"setStaticSenseAxis", {true}, true},
    };
    for (const Case& c : cases)
    {
        const dazozoziz::GCValue result = Call(*vision, c.function, c.arguments);
        EXPECT_TRUE(c.accepted ? IsTrue(result) : IsFalse(result))
            << c.function << " with " << c.arguments.size() << " arguments";
    }
    // None of the calls above, whether accepted or refused, redraws the calibration offset: each
    // component is bit-equal to its value before the calls.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(error[i], vision->GetCalibrationError()[i]) << "component " << i;
    }

    // Numbers as text are numbers; the switches take effect.
    EXPECT_TRUE(IsTrue(Call(*vision, "setNoiseParams",
                            {std::string("0"), 0.0f, 0.0, std::string("0")})));
    // With zero noise, a flag 3 m away along +x reads (3, 0, 0), and mypos comes after it in world
    // coordinates for a left-team eye.
    AddObject("F1L", zoro::Vector3f(4, 2, 0.5f));
    EXPECT_TRUE(IsTrue(Call(*vision, "setSenseMyPos", {true})));
    EXPECT_EQ("(See (F1L (pol 3.00 0.00 0.00)) (mypos 1.00 2.00 0.50))", See(*vision));
    EXPECT_EQ("", TakeErrors());
}

TEST_F(VisionPerceptorTest, StaticAxesReportObjectsInTheTeamView)
{
    const zoro::Vector3f eyePos(1, 2, 0.5f);
    struct Case
    {
        TTeamIndex team;
        zoro::Vector3f offset;
        const char* expected;
    };
    // With static axes, left-team and teamless eyes use world axes, while the right team flips x
    // and y, so an object 4 m along +y reads theta -90, the same as one along -y does for the left
    // team.
    const Case cases[] = {
        {TI_LEFT, zoro::Vector3f(3, 0, 0), "(See (F1L (pol 3.00 0.00 0.00)))"},
        {TI_NONE, zoro::Vector3f(3, 0, 0), "(See (F1L (pol 3.00 0.00 0.00)))"},
        {TI_LEFT, zoro::Vector3f(0, 0, 2), "(See (F1L (pol 2.00 0.00 90.00)))"},
        {TI_LEFT, zoro::Vector3f(0, 0, -2), "(See (F1L (pol 2.00 0.00 -90.00)))"},
        {TI_LEFT, zoro::Vector3f(0, -4, 0), "(See (F1L (pol 4.00 -90.00 0.00)))"},
        {TI_RIGHT, zoro::Vector3f(0, 4, 0), "(See (F1L (pol 4.00 -90.00 0.00)))"},
    };
    for (const Case& c : cases)
    {
        boost::shared_ptr<VisionPerceptor> vision = MakeEye(eyePos, c.team);
        vision->AddNoise(false);
        boost::shared_ptr<ObjectState> flag = AddObject("F1L", eyePos + c.offset);
        EXPECT_EQ(c.expected, See(*vision)) << "team " << c.team << ", offset " << c.offset[0]
                                            << " " << c.offset[1] << " " << c.offset[2];
        // The flag's parent is its place transform; removing it and the aspect empties the scene
        // for the next case, which would otherwise also report earlier flags and own states.
        Remove(flag->GetParent().lock());
        Remove(aspect);
    }

    // Straight ahead of a right-team eye lies behind it: 180 or -180 (flipping 0 gives -0).
    boost::shared_ptr<VisionPerceptor> vision = MakeEye(eyePos, TI_RIGHT);
    vision->AddNoise(false);
    AddObject("F1L", eyePos + zoro::Vector3f(3, 0, 0));
    const Pol pol = SeeOne(*vision);
    EXPECT_NEAR(3, pol.dist, 1e-5);
    // fabs is used because the sign of 180 depends on how the flipped zero comes out.
    EXPECT_EQ(180, std::fabs(pol.theta));
    EXPECT_EQ(0, pol.phi);
}

TEST_F(VisionPerceptorTest, EntriesCarryTeamAndIdAndSkipObjectsWithoutTransform)
{
    const zoro::Vector3f eyePos(1, 2, 0.5f);
    boost::shared_ptr<VisionPerceptor> vision = MakeEye(eyePos, TI_LEFT);
    vision->AddNoise(false);
    // Another agent's state appears as P with its team and its id; entries come in the order the
    // objects were added.
    boost::shared_ptr<AgentState> other =
        AddObject<AgentState>("", eyePos + zoro::Vector3f(0, 4, 0), "AgentState");
    other->SetPerceptName("TeamA", ObjectState::PT_Default, ObjectState::PT_Player);
    other->SetID("7", ObjectState::PT_Default);
    // A plain ObjectState named P still gets a team entry, empty here.
    AddObject("P", eyePos + zoro::Vector3f(3, 0, 0));
    boost::shared_ptr<ObjectState> goal = AddObject("G1R", eyePos + zoro::Vector3f(0, 0, 2));
    goal->SetID("g", ObjectState::PT_Default);
    // A state placed directly under the scene has no transform parent and is left out of the
    // percept.
    Add<ObjectState>(mScene, "ObjectState", "nowhere")->SetPerceptName("X", ObjectState::PT_Default);
    // This clears whatever setting up the scene logged, so TakeErrors afterwards only checks the
    // percept.
    ForgetLog();

    EXPECT_EQ("(See (P (team TeamA) (id 7) (pol 4.00 90.00 0.00))"
              " (P (team ) (pol 3.00 0.00 0.00))"
              " (G1R (id g) (pol 2.00 0.00 90.00)))",
              See(*vision));
    EXPECT_EQ("", TakeErrors());
}

TEST_F(VisionPerceptorTest, ObjectsWithinATenthOfAMetreAreLeftOut)
{
    boost::shared_ptr<VisionPerceptor> vision = MakeEye(zoro::Vector3f(0, 0, 0), TI_LEFT);
    vision->AddNoise(false);
    // Exactly 0.1 m is dropped, while 0.1001 m is kept and prints as 0.10.
    AddObject("near", zoro::Vector3f(0.1f, 0, 0));
    AddObject("far", zoro::Vector3f(0.1001f, 0, 0));
    EXPECT_EQ("(See (far (pol 0.10 0.00 0.00)))", See(*vision));
}

TEST_F(VisionPerceptorTest, DynamicAxesFollowTheEye)
{
    // A right-team eye is used to show that dynamic axes ignore the team's flip.
    boost::shared_ptr<VisionPerceptor> vision = MakeEye(zoro::Vector3f(0, 0, 0), TI_RIGHT);
    vision->AddNoise(false);
    vision->SetStaticSenseAxis(false);
    AddObject("a", zoro::Vector3f(3, 0, 0));
    AddObject("b", zoro::Vector3f(0, 3, 0));
    AddObject("c", zoro::Vector3f(-3, 0, 0));
    AddObject("d", zoro::Vector3f(0, 0, 2));
    // The team does not turn the eye's axes.
    EXPECT_EQ("(See (a (pol 3.00 -90.00 0.00)) (b (pol 3.00 0.00 0.00))"
              " (c (pol 3.00 90.00 0.00)) (d (pol 2.00 -90.00 90.00)))",
              See(*vision));

    // Turning the eye 90 degrees about z lowers each theta by 90: a goes from -90 to -180, b from
    // 0 to -90 and c from 90 to 0; a tolerance covers rounding in the rotation.
    eye->SetLocalRotationDeg(zoro::Vector3f(0, 0, 90));
    boost::shared_ptr<rizivu::PredicateList> list = Percept(*vision);
    const rizivu::Predicate& see = *list->begin();
    ASSERT_EQ(4, see.parameter.GetSize());
    ExpectPol(Pol{3, -180, 0}, PolOf(see, 0), 1e-4f);
    ExpectPol(Pol{3, -90, 0}, PolOf(see, 1), 1e-4f);
    ExpectPol(Pol{3, 0, 0}, PolOf(see, 2), 1e-4f);
}

TEST_F(VisionPerceptorTest, OwnPositionComesLastFlippedForTheTeam)
{
    struct Case
    {
        TTeamIndex team;
        bool staticAxes;
        const char* expected;
    };
    const Case cases[] = {
        {TI_LEFT, true, "(See (mypos 1.00 2.00 0.50))"},
        {TI_LEFT, false, "(See (mypos 1.00 2.00 0.50))"},
        {TI_RIGHT, true, "(See (mypos -1.00 -2.00 0.50))"},
        {TI_RIGHT, false, "(See (mypos -1.00 -2.00 0.50))"},
    };
    for (const Case& c : cases)
    {
        boost::shared_ptr<VisionPerceptor> vision = MakeEye(zoro::Vector3f(1, 2, 0.5f), c.team);
        vision->SetStaticSenseAxis(c.staticAxes);
        // Without setSenseMyPos, the own state at distance 0 is left out and the percept is empty.
        EXPECT_EQ("(See )", See(*vision));
        vision->SetSenseMyPos(true);
        // In both axis modes, mypos is flipped in x and y for the right team only.
        EXPECT_EQ(c.expected, See(*vision));
        Remove(aspect);
    }

    boost::shared_ptr<VisionPerceptor> vision = MakeEye(zoro::Vector3f(1, 2, 0.5f), TI_LEFT);
    vision->AddNoise(false);
    vision->SetSenseMyPos(true);
    vision->SetStaticSenseAxis(false);
    AddObject("F1L", zoro::Vector3f(1, 5, 0.5f));
    // In dynamic mode a flag 3 m along +y is straight ahead, and mypos still comes last.
    EXPECT_EQ("(See (F1L (pol 3.00 0.00 0.00)) (mypos 1.00 2.00 0.50))", See(*vision));
}

TEST_F(VisionPerceptorTest, LinkFindsTheOutermostAgentAndItsState)
{
    // Without an aspect.
    boost::shared_ptr<rizivu::Transform> loose =
        Add<rizivu::Transform>(mScene, "rizivu/Transform", "loose");
    // Linking without any enclosing aspect logs once, and Percept then returns false.
    boost::shared_ptr<VisionPerceptor> orphan = Add<VisionPerceptor>(loose, "VisionPerceptor");
    EXPECT_EQ(kNoAgentAspect, TakeErrors());
    EXPECT_FALSE(orphan->Percept(boost::make_shared<rizivu::PredicateList>()));

    // Below an aspect without a state: one line at link, silence at every percept.
    boost::shared_ptr<rizivu::AgentAspect> stateless =
        Add<rizivu::AgentAspect>(mScene, "rizivu/AgentAspect", "stateless");
    boost::shared_ptr<rizivu::Transform> head =
        Add<rizivu::Transform>(stateless, "rizivu/Transform", "head");
    boost::shared_ptr<VisionPerceptor> blind = Add<VisionPerceptor>(head, "VisionPerceptor");
    EXPECT_EQ(kNoAgentState, TakeErrors());
    boost::shared_ptr<rizivu::PredicateList> list = boost::make_shared<rizivu::PredicateList>();
    // Percepting twice adds no predicate and logs nothing more: the missing state is only reported
    // at link time.
    EXPECT_FALSE(blind->Percept(list));
    EXPECT_FALSE(blind->Percept(list));
    EXPECT_EQ(0, list->GetSize());
    EXPECT_EQ("", TakeErrors());

    // Nested aspects: the outer one's state (right team) is used, not the inner one's.
    boost::shared_ptr<rizivu::AgentAspect> outer =
        Add<rizivu::AgentAspect>(mScene, "rizivu/AgentAspect", "outer");
    boost::shared_ptr<rizivu::Transform> torso =
        Add<rizivu::Transform>(outer, "rizivu/Transform", "body");
    torso->SetLocalPos(zoro::Vector3f(1, 2, 0.5f));
    Add<AgentState>(torso, "AgentState", "AgentState")->SetTeamIndex(TI_RIGHT);
    // MakeEye puts an inner aspect with a left-team state below the outer one; the flipped mypos
    // shows that the outer aspect's right-team state is the one used.
    boost::shared_ptr<VisionPerceptor> vision =
        MakeEye(outer, zoro::Vector3f(1, 2, 0.5f), TI_LEFT);
    vision->SetSenseMyPos(true);
    EXPECT_EQ("(See (mypos -1.00 -2.00 0.50))", See(*vision));
    EXPECT_EQ("", TakeErrors());
}

TEST_F(VisionPerceptorTest, CalibrationOffsetIsDrawnZThenYThenX)
{
    zoro::RandomEngine::instance(5489);
    // Each new perceptor draws its offset from the engine when it is created, so the second one
    // gets later draws and its z differs from the first one's.
    boost::shared_ptr<VisionPerceptor> first = New<VisionPerceptor>("VisionPerceptor");
    boost::shared_ptr<VisionPerceptor> second = New<VisionPerceptor>("VisionPerceptor");
    const zoro::Vector3f expected(0.0040579f, -0.0036452f, 0.0031472f);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(expected[i], first->GetCalibrationError()[i], 1e-6) << "component " << i;
    }
    EXPECT_NE(first->GetCalibrationError()[2], second->GetCalibrationError()[2]);

    // The offset moves the angles, not the distance.
    boost::shared_ptr<VisionPerceptor> vision = MakeEye(zoro::Vector3f(0, 0, 0), TI_LEFT);
    AddObject("F1L", zoro::Vector3f(3, 0, 0));
    // Reseeding first makes setNoiseParams redraw the same offset at a bound of 0.005; with all
    // sigmas at zero, only the offset changes the reading, shifting both angles slightly while the
    // distance stays exactly 3.
    zoro::RandomEngine::instance(5489);
    ASSERT_TRUE(SetNoise(*vision, 0, 0, 0, 0.005f));
    ExpectPol(Pol{3, -0.0695241f, 0.0601071f}, SeeOne(*vision), 1e-5f);
}

TEST_F(VisionPerceptorTest, NoiseComesFromTheOneStream)
{
    boost::shared_ptr<VisionPerceptor> vision = MakeEye(zoro::Vector3f(1, 2, 0.5f), TI_LEFT);
    AddObject("F1L", zoro::Vector3f(4, 2, 0.5f));
    // A sigma of 1 for distance and both angles, with no calibration bound.
    ASSERT_TRUE(SetNoise(*vision, 1, 1, 1, 0));

    // The seventh output of the stream, which the first two percepts must leave next.
    zoro::RandomEngine::instance(5489);
    for (int i = 0; i < 6; ++i)
    {
        zoro::RandomEngine::instance()();
    }
    const zoro::RandomEngine::result_type seventh = zoro::RandomEngine::instance()();

    zoro::RandomEngine::instance(5489);
    // Each percept draws fresh noise, so the two readings differ even though nothing in the scene
    // moves.
    ExpectPol(Pol{3.00640f, 1.57538f, 1.83927f}, SeeOne(*vision), 1e-4f);
    ExpectPol(Pol{2.98513f, -1.05920f, 1.88577f}, SeeOne(*vision), 1e-4f);
    EXPECT_EQ(seventh, zoro::RandomEngine::instance()());

    // Temporary generators: the first of each pair, the distance noise absolute.
    ASSERT_TRUE(IsTrue(Call(*vision, "useRandomNoise", {false})));
    zoro::RandomEngine::instance(5489);
    const Pol once = SeeOne(*vision);
    // The angles match the stream's first percept, but the distance does not, which fits the
    // distance noise being absolute on this path.
    ExpectPol(Pol{3.21344f, 1.57538f, 1.83927f}, once, 1e-4f);
    // Without reseeding, the next percept reads a different distance.
    EXPECT_NE(once.dist, SeeOne(*vision).dist);

    // Zero sigmas read exactly, on both paths.
    ASSERT_TRUE(SetNoise(*vision, 0, 0, 0, 0));
    // With zero sigmas, both paths give exact values, with no rounding noise in the text or in the
    // floats.
    EXPECT_EQ("(See (F1L (pol 3.00 0.00 0.00)))", See(*vision));
    vision->UseRandomNoise(true);
    const Pol exact = SeeOne(*vision);
    EXPECT_EQ(3, exact.dist);
    EXPECT_EQ(0, exact.theta);
    EXPECT_EQ(0, exact.phi);
}

TEST_F(VisionPerceptorTest, RefusedSettingsChangeNothingAndDrawNothing)
{
    boost::shared_ptr<VisionPerceptor> vision = MakeEye(zoro::Vector3f(1, 2, 0.5f), TI_LEFT);
    AddObject("F1L", zoro::Vector3f(4, 2, 0.5f));
    ASSERT_TRUE(SetNoise(*vision, 0, 0, 0, 0));
    const float inf = std::numeric_limits<float>::infinity();
    // Each row holds one invalid value: a negative sigma, a NaN, an infinite calibration bound and
    // a negative infinite sigma.
    const float settings[][4] = {
        {-1, 0.1f, 0.1f, 0.005f},
        {0.1f, NAN, 0.1f, 0.005f},
        {0.1f, 0.1f, 0.1f, inf},
        {0.1f, 0.1f, -inf, 0.005f},
    };
    for (const auto& s : settings)
    {
        zoro::RandomEngine::instance(5489);
        EXPECT_FALSE(SetNoise(*vision, s[0], s[1], s[2], s[3]));
        // After reseeding, the first uniform still matches kFirstUniform, so the refused call drew
        // nothing from the engine.
        EXPECT_EQ(kFirstUniform, zoro::UniformRNG<float>(0, 1)());
        const std::string errors = TakeErrors();
        EXPECT_THAT(errors, testing::StartsWith("(VisionPerceptor) ERROR: "));
        // Each refusal writes exactly one error line.
        EXPECT_EQ(1, std::count(errors.begin(), errors.end(), '\n')) << errors;
        // The earlier zero settings still hold: the reading is exact and the offset is still zero.
        EXPECT_EQ("(See (F1L (pol 3.00 0.00 0.00)))", See(*vision));
        EXPECT_EQ(0, vision->GetCalibrationError()[0]);
    }
}

TEST_F(VisionPerceptorTest, RelinkRestoresTheGeneratorsWithoutDrawing)
{
    boost::shared_ptr<VisionPerceptor> vision = MakeEye(zoro::Vector3f(1, 2, 0.5f), TI_LEFT);
    AddObject("F1L", zoro::Vector3f(4, 2, 0.5f));
    ASSERT_TRUE(SetNoise(*vision, 0, 0, 0, 0));
    // The check happens while detached: Percept fails, the engine is reseeded, the perceptor is
    // linked again, and kFirstUniform then proves that relinking drew nothing.
    const auto relink = [&] {
        vision->Unlink();
        EXPECT_FALSE(vision->Percept(boost::make_shared<rizivu::PredicateList>()));
        zoro::RandomEngine::instance(5489);
        eye->AddChildReference(vision);
        EXPECT_EQ(kFirstUniform, zoro::UniformRNG<float>(0, 1)());
    };
    relink();
    EXPECT_EQ("(See (F1L (pol 3.00 0.00 0.00)))", See(*vision));

    ASSERT_TRUE(SetNoise(*vision, 1, 1, 1, 0));
    relink();
    zoro::RandomEngine::instance(5489);
    // After relinking, the sigma-1 settings give the same pol as the stream's first percept in
    // NoiseComesFromTheOneStream, so relinking restored the settings.
    ExpectPol(Pol{3.00640f, 1.57538f, 1.83927f}, SeeOne(*vision), 1e-4f);

    // The offset survives relinking.
    zoro::RandomEngine::instance(5489);
    ASSERT_TRUE(SetNoise(*vision, 0, 0, 0, 0.005f));
    const zoro::Vector3f error = vision->GetCalibrationError();
    relink();
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(error[i], vision->GetCalibrationError()[i]) << "component " << i;
    }
    EXPECT_EQ("", TakeErrors());
}

TEST_F(VisionPerceptorTest, ElevationStaysFiniteAtAndAboveTheEye)
{
    boost::shared_ptr<VisionPerceptor> vision = MakeEye(zoro::Vector3f(1, 2, 0.5f), TI_LEFT);
    boost::shared_ptr<ObjectState> above = AddObject("top", zoro::Vector3f(1, 2, 2.5f));
    zoro::RandomEngine::instance(5489);
    ASSERT_TRUE(SetNoise(*vision, 0, 0, 0, 0.005f));
    // The test needs a positive z offset for the object straight above.
    ASSERT_GT(vision->GetCalibrationError()[2], 0);
    Pol pol = SeeOne(*vision);
    // Directly above the eye, the distance and phi 90 stay exact, and theta, with no horizontal
    // part to go on, must still come out as a finite number.
    EXPECT_EQ(2, pol.dist);
    EXPECT_EQ(90, pol.phi);
    EXPECT_TRUE(std::isfinite(pol.theta));

    // A bound of 1 m moves the own state, at the eye, out of the 0.1 m gap.
    Remove(above->GetParent().lock());
    zoro::RandomEngine::instance(5489);
    ASSERT_TRUE(SetNoise(*vision, 0, 0, 0, 1));
    ASSERT_GT(vision->GetCalibrationError()[2], 0);
    pol = SeeOne(*vision);
    // The own state, now moved out of the 0.1 m gap, is reported at distance 0 with phi 90.
    EXPECT_EQ(0, pol.dist);
    EXPECT_EQ(90, pol.phi);
    EXPECT_TRUE(std::isfinite(pol.theta));
}

TEST_F(VisionPerceptorTest, WorksWithoutARayCollider)
{
    // With the ray collider class gone, the perceptor is still created: it logs that it cannot
    // create the collider, skips occlusion and keeps reporting objects.
    mCore->Get("/classes/rizivu/RayCollider")->Unlink();
    // This drops whatever unlinking the class logged, so only the perceptor's own message is
    // checked.
    ForgetLog();
    boost::shared_ptr<VisionPerceptor> vision = MakeEye(zoro::Vector3f(1, 2, 0.5f), TI_LEFT);
    ASSERT_TRUE(vision);
    EXPECT_THAT(TakeErrors(), testing::HasSubstr("Error: (VisionPerceptor) cannot create "
                                                 "Raycollider. occlusion check disabled\n"));
    vision->AddNoise(false);
    AddObject("F1L", zoro::Vector3f(4, 2, 0.5f));
    EXPECT_EQ("(See (F1L (pol 3.00 0.00 0.00)))", See(*vision));
}

} // namespace

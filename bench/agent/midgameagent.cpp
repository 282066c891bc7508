/*
 * Builds a private framework core that registers only the parser, the world model, the team model
 * and, when asked, the tactics. It then makes their nodes under agent 3's path and, if the world
 * model exists, fills it with one fixed mid-game scene. Benchmarks check Ready before reading the
 * public pointers, and call See to place an object in that scene's torso frame.
 */
#include "midgameagent.h"

#include "allocationcounter.h"

#include <tesmar3d/agent/oppmodel.h>
#include <tesmar3d/agent/tactic.h>
#include <tesmar3d/agent/worldmodel.h>

#include <dazozoziz/core.h>
#include <dazozoziz/corecontext.h>
#include <dazozoziz/logserver.h>
#include <sexpparser/sexpparser.h>

#include <boost/pointer_cast.hpp>

#include <string>

MidGameAgent::MidGameAgent(bool withTactic) : mCore(new dazozoziz::Core()), mWithTactic(withTactic)
{
    mCore->Construct(mCore);
    // Logging is removed before any node is made, so neither setup nor the benchmark loops write
    // lines.
    mCore->GetLogServer()->RemoveAllStreams();
    const std::string ns = gTeamName + "/";
    mCore->RegisterClassObject(new Class_SexpParser(), "");
    mCore->RegisterClassObject(new Class_WorldModel(), ns);
    mCore->RegisterClassObject(new Class_OppModel(), ns);
    if (withTactic)
    {
        mCore->RegisterClassObject(new Class_Tactic(), ns);
    }
    // The path ends in "3/", matching the uniform number 3 that SetScene gives the game state.
    const std::string agent = gServerPath + gTeamName + "3/";
    // The cast gives an empty pointer if New fails or returns another type; Ready reports such a
    // failure.
    mWM = boost::dynamic_pointer_cast<WorldModel>(
        mCore->CreateContext()->New(ns + "WorldModel", agent + "worldmodel"));
    mOpp = boost::dynamic_pointer_cast<OppModel>(
        mCore->CreateContext()->New(ns + "OppModel", agent + "oppmodel"));
    if (withTactic)
    {
        mTactic = boost::dynamic_pointer_cast<Tactic>(
            mCore->CreateContext()->New(ns + "Tactic", agent + "tactic"));
    }
    // SetScene dereferences mWM throughout, so it runs only when the world model was made.
    if (mWM)
    {
        SetScene();
    }
}

MidGameAgent::~MidGameAgent()
{
    mCore->Desctruct();
}

bool MidGameAgent::Ready() const
{
    // Making the nodes is not enough: the team model and the tactics must also each hold a world
    // model, or every benchmark skips.
    return mWM && mOpp && mOpp->mWM && (!mWithTactic || (mTactic && mTactic->mWM));
}

void MidGameAgent::See(VisionObject vo)
{
    // The ball is placed from mBallState.rp; every other object is placed from its sensed real
    // position.
    const zoro::Vector3f real = mWM->GetVisionObjectSense(vo).realPos;
    mWM->mVisionSenseMap[vo].localPos =
        mWM->CastPosInWorldToLocal(vo == BALL ? mWM->mBallState.rp : real);
}

void MidGameAgent::SetScene()
{
    GameState& game = mWM->mGameState;
    game.unum = 3;
    game.team_index = TI_LEFT;
    game.fieldlength = 30.0f;
    game.fieldwidth = 20.0f;
    game.goalwidth = 2.1f;
    game.goalheight = 0.8f;
    mWM->SetupVisionSenseMap();
    mWM->Rotation2D = zoro::Vector2f(0.0f, 1.0f);
    mWM->TorsoFrameMat.Identity();
    mWM->TorsoFrameMat.Pos() = zoro::Vector3f(-12.0f, 1.0f, 0.35f);
    mWM->mBallState.rp = zoro::Vector3f(-9.0f, 2.0f, BallHeight);
    mWM->mBallState.rv = zoro::Vector3f(-1.5f, -0.3f, 0.0f);
    // x runs from -13 to 14.3 in steps of 1.3 and y cycles -2..2; for n = 7 that is (-3.9, 0). lp
    // is that point minus the torso's x and y (-12, 1), giving (8.1, -1).
    for (int n = 0; n < 22; ++n)
    {
        const float x = -13.0f + 1.3f * n;
        const float y = (n % 5) - 2.0f;
        mWM->mPlayerStateMap[n].rp = zoro::Vector3f(x, y, 0.35f);
        mWM->mPlayerStateMap[n].lp = zoro::Vector3f(x + 12.0f, y - 1.0f, 0.0f);
    }
}

void ReportAllocations(benchmark::State& state, std::int64_t before)
{
    // kAvgIterations divides the total by the iteration count: 3,000 blocks over 1,000 iterations
    // reports 3.
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(allocationcounter::Total() - before),
                           benchmark::Counter::kAvgIterations);
}

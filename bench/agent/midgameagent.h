#pragma once
// Agent 3 in mid-game, for the decision benchmarks: a world model and a team model, and the
// tactics when asked, on a 30 m field, the left side, the ball rolling towards the own goal and
// every player somewhere on the field. A benchmark adds what else it reads (heard tables, seen
// objects, the play mode).
#include <tesmar3d/agent/common.h>

#include <benchmark/benchmark.h>
#include <boost/shared_ptr.hpp>

#include <cstdint>

namespace dazozoziz
{
class Core;
}
class OppModel;
class Tactic;
class WorldModel;

class MidGameAgent
{
public:
    explicit MidGameAgent(bool withTactic);
    ~MidGameAgent();

    // Every node made and linked to its partners.
    bool Ready() const;

    // The object is seen where its real position lies from the torso.
    void See(VisionObject vo);

    boost::shared_ptr<WorldModel> mWM;
    boost::shared_ptr<OppModel> mOpp;
    boost::shared_ptr<Tactic> mTactic; // empty without the tactics

private:
    void SetScene();

    boost::shared_ptr<dazozoziz::Core> mCore;
    bool mWithTactic;
};

// The blocks allocated since before, per iteration of the benchmark.
void ReportAllocations(benchmark::State& state, std::int64_t before);

// Importing a robot-sized scene, a part of start-up time: 300 nodes and 1,500 method calls, most
// of them deferred, with template arguments, defines and joined names as robot files use them.
// Each iteration also unlinks what it built.
#include <dazozoziz/classobject.h>
#include <dazozoziz/core.h>
#include <dazozoziz/corecontext.h>
#include <dazozoziz/gcvalue.h>
#include <dazozoziz/logserver.h>
#include <dazozoziz/parameterlist.h>
#include <rizivu/sceneserver/basenode.h>
#include <rizivu/sceneserver/sceneimporter.h>
#include <rizivu/sceneserver/transform.h>
#include <rubysceneimporter/rubysceneimporter.h>

#include <benchmark/benchmark.h>
#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>

#include <sstream>
#include <string>

namespace importbench
{

// Stands for the sensors and physics nodes of a robot: its calls are deferred and cheap.
class Part : public rizivu::BaseNode
{
};

// Declares the class object Class_Part, whose DefineClass follows and which the benchmark
// registers with the core under an empty prefix, so the scene can name it as plain Part.
DECLARE_CLASS(Part);

// Serves as both the set and the attach method of Part and only reports whether any argument came,
// so the time measured is the importer's parsing and dispatch, not the node's work.
dazozoziz::GCValue set(Part*, const dazozoziz::ParameterList& in)
{
    return in.GetSize() > 0;
}

void Class_Part::DefineClass()
{
    // The base name is the prefix "rizivu/" plus the class name under which Class_BaseNode is
    // registered in the benchmark.
    DefineBaseClass("rizivu/BaseNode");
    DefineFunction<&set>("set");
    DefineFunction<&set>("attach");
}

} // namespace importbench

namespace
{

// The joint of limb i attaches to limb (i + 1) % kLimbs, so limb 99 points back to limb0 and every
// path names a limb the scene builds.
const int kLimbs = 100; // each a transform with two parts: 300 nodes, 15 calls

std::string RobotScene()
{
    std::ostringstream scene;
    // The template's parameters take the parameter list's values in order ($mass 0.3, $size 0.1),
    // and join with $prefix yields the names limb0 to limb99.
    scene << "(RSG 0 1)\n((template $mass $size)\n (define $prefix limb)\n";
    for (int i = 0; i < kLimbs; ++i)
    {
        // Each limb makes 3 calls on its transform, 5 on its body and 7 on its joint (15), so 100
        // limbs give 1,500; i % 7 cycles the x position through 0 to 6.
        scene << " (nd TRF (setName (join $prefix " << i << ")) (setLocalPos " << i % 7
              << " 0.05 -0.1) (setLocalRotation 0 0 90)\n"
              << "  (node Part (setName body) (set $mass) (set 0.07 0.08 0.09) (set box $size) "
                 "(set 1000))\n"
              << "  (node Part (setName joint) (attach ../body ../../limb" << (i + 1) % kLimbs
              << "/body) (set 0 0 1) (set 1 0 0) (set -90 90) (set 3 100) (set 0.01)))\n";
    }
    // Closes the list opened after the header with the template and define.
    scene << ")\n";
    return scene.str();
}

void BM_ImportRobotSizedScene(benchmark::State& state)
{
    boost::shared_ptr<dazozoziz::Core> core(new dazozoziz::Core());
    // The core is handed its own shared pointer, and this must happen before any class is
    // registered or node created.
    core->Construct(core);
    // Without log streams, no log output falls into the timing.
    core->GetLogServer()->RemoveAllStreams();
    core->RegisterClassObject(new rizivu::Class_BaseNode(), "rizivu/");
    core->RegisterClassObject(new rizivu::Class_Transform(), "rizivu/");
    core->RegisterClassObject(new rizivu::Class_SceneImporter(), "rizivu/");
    core->RegisterClassObject(new Class_RubySceneImporter(), "");
    core->RegisterClassObject(new importbench::Class_Part(), "");
    boost::shared_ptr<RubySceneImporter> importer = boost::dynamic_pointer_cast<RubySceneImporter>(
        core->CreateContext()->New("RubySceneImporter", "/sys/server/importer"));
    boost::shared_ptr<rizivu::BaseNode> root = boost::dynamic_pointer_cast<rizivu::BaseNode>(
        core->CreateContext()->New("rizivu/BaseNode", "/usr/scene/robot"));
    // The two values are bound to $mass and $size in that order.
    boost::shared_ptr<dazozoziz::ParameterList> parameter(new dazozoziz::ParameterList());
    parameter->AddValue(std::string("0.3"));
    parameter->AddValue(std::string("0.1"));
    const std::string scene = RobotScene();
    for (auto _ : state)
    {
        // On failure the loop stops at once, so the error is reported once and no later iteration
        // times a partial import.
        if (!importer->ParseScene(scene, root, parameter))
        {
            state.SkipWithError("the scene did not import");
            break;
        }
        // Unlinking the 100 limbs leaves the root empty, so each iteration imports into the same
        // state; the unlinking is timed with the import.
        root->UnlinkChildren();
    }
    // Throughput is iterations times the scene text's length, e.g. 1,000 iterations of a
    // 60,000-byte scene report 60 MB.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(scene.size()));
    // The name is spelled as the core declares it; the core is torn down only after timing ends.
    core->Desctruct();
}
BENCHMARK(BM_ImportRobotSizedScene)->Unit(benchmark::kMicrosecond);

} // namespace

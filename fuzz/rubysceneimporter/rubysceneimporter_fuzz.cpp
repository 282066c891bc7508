// Bytes as an RSG scene below a small tree: a root with a scene node and a transform below it.
// The file has four arguments (a text, an int, a float, a bool) and the scene dictionary is on.
// There is no scene server, so "importScene" opens nothing, and every "eval" becomes "join", so
// that no input runs as script text. Afterwards the importer must hold no environment and keep
// the name of text read from a string.
#include "../support/fuzzcore.h"

#include <dazozoziz/classobject.h>
#include <dazozoziz/core.h>
#include <dazozoziz/corecontext.h>
#include <dazozoziz/gcvalue.h>
#include <dazozoziz/leaf.h>
#include <dazozoziz/parameterlist.h>
#include <rizivu/sceneserver/basenode.h>
#include <rizivu/sceneserver/scenedict.h>
#include <rizivu/sceneserver/transform.h>
#include <rubysceneimporter/rubysceneimporter.h>
#include <soccer/agentstate/agentstate.h>
#include <soccer/ball/ball.h>
#include <soccer/objectstate/objectstate.h>
#include <soccer/soccernode/soccernode.h>

#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace fuzzimport
{

// A scene node whose "record" calls are deferred; it keeps the count of arguments it saw.
class Recording : public rizivu::BaseNode
{
public:
    int mArguments = 0;
};

DECLARE_CLASS(Recording);

dazozoziz::GCValue record(Recording* self, const dazozoziz::ParameterList& in)
{
    self->mArguments += in.GetSize();
    return true;
}

void Class_Recording::DefineClass()
{
    DefineBaseClass("rizivu/BaseNode");
    DefineFunction<&record>("record");
}

// No scene node: "node Plain" must be refused.
class Plain : public dazozoziz::Leaf
{
};

DECLARE_CLASS(Plain);

void Class_Plain::DefineClass()
{
    DefineBaseClass("dazozoziz/Leaf");
}

} // namespace fuzzimport

namespace
{

const char* const kFromString = "<from string>";

struct Fixture
{
    boost::shared_ptr<dazozoziz::Core> core;
    boost::shared_ptr<RubySceneImporter> importer;
    boost::shared_ptr<rizivu::BaseNode> root;
    boost::shared_ptr<dazozoziz::ParameterList> parameter;
};

Fixture* gFixture = nullptr;

void AddChild(const std::string& classPath, const std::string& name)
{
    boost::shared_ptr<dazozoziz::Leaf> child =
        boost::dynamic_pointer_cast<dazozoziz::Leaf>(gFixture->core->New(classPath));
    child->SetName(name);
    gFixture->root->AddChildReference(child);
}

// The tree every input starts from.
void ResetTree()
{
    gFixture->root->UnlinkChildren();
    gFixture->root->SetName("R");
    AddChild("rizivu/BaseNode", "a");
    AddChild("rizivu/Transform", "b");
    rizivu::SceneDict::GetInstance().Clear();
}

Fixture* MakeFixture()
{
    Fixture* fixture = new Fixture();
    fixture->core = fuzzcore::MakeQuietCore();
    dazozoziz::Core& core = *fixture->core;
    core.RegisterClassObject(new rizivu::Class_BaseNode(), "rizivu/");
    core.RegisterClassObject(new rizivu::Class_Transform(), "rizivu/");
    core.RegisterClassObject(new rizivu::Class_SceneImporter(), "rizivu/");
    core.RegisterClassObject(new Class_RubySceneImporter(), "");
    core.RegisterClassObject(new fuzzimport::Class_Recording(), "");
    core.RegisterClassObject(new fuzzimport::Class_Plain(), "");
    // The soccer nodes hold their transform strongly until they are unlinked: every input's tree
    // is unlinked before the next, so none may outlive it.
    core.RegisterClassObject(new Class_AgentState(), "");
    core.RegisterClassObject(new Class_ObjectState(), "");
    core.RegisterClassObject(new Class_SoccerNode(), "");
    core.RegisterClassObject(new Class_Ball(), "");
    fixture->importer = boost::dynamic_pointer_cast<RubySceneImporter>(
        core.CreateContext()->New("RubySceneImporter", "/sys/server/importer"));
    fixture->importer->EnableSceneDictionary(true);
    fixture->importer->SetSceneDict(&rizivu::SceneDict::GetInstance());
    fixture->root = boost::dynamic_pointer_cast<rizivu::BaseNode>(
        core.CreateContext()->New("rizivu/BaseNode", "/usr/scene/R"));
    fixture->parameter.reset(new dazozoziz::ParameterList());
    fixture->parameter->AddValue(std::string("text"));
    fixture->parameter->AddValue(7);
    fixture->parameter->AddValue(2.5f);
    fixture->parameter->AddValue(true);
    // Names text from a string; the buffer form below must leave the name as it is.
    fixture->importer->ParseScene(std::string(), fixture->root, fixture->parameter);
    return fixture;
}

void ReplaceEval(std::vector<char>& text)
{
    for (std::size_t i = 0; i + 4 <= text.size(); ++i)
    {
        if (std::memcmp(&text[i], "eval", 4) == 0)
        {
            std::memcpy(&text[i], "join", 4);
        }
    }
}

} // namespace

void fuzzcore::SetUp()
{
    gFixture = MakeFixture();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 16)
    {
        return 0;
    }
    ResetTree();
    // Exactly sized, so that a read past the end is caught.
    std::vector<char> text(data, data + size);
    ReplaceEval(text);
    gFixture->importer->ParseScene(text.data(), static_cast<int>(text.size()), gFixture->root,
                                   gFixture->parameter);
    if (gFixture->importer->GetParameterStackSize() != 0 ||
        gFixture->importer->GetFileName() != kFromString || gFixture->parameter->GetSize() != 4)
    {
        std::abort();
    }
    return 0;
}

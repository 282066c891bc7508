// Bytes shape a scene below an import root, as a scene file would: up to 64 transforms, scene
// nodes and plain nodes with byte-chosen parents, translations and quarter turns (exact, so that
// an order of multiplication that is wrong shows). The import pruning must leave
// no transform without children below the root, and every other scene node where it was.
#include "../support/fuzzcore.h"

#include <dazozoziz/core.h>
#include <dazozoziz/node.h>
#include <rizivu/sceneserver/basenode.h>
#include <rizivu/sceneserver/scene.h>
#include <rizivu/sceneserver/sceneserver.h>
#include <rizivu/sceneserver/transform.h>

#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace
{

const std::size_t gMaxNodes = 64;
const std::size_t gBytesPerNode = 5; // kind, parent, x, y, z

struct Fixture
{
    boost::shared_ptr<dazozoziz::Core> core;
    boost::shared_ptr<rizivu::SceneServer> server;
    boost::shared_ptr<rizivu::Scene> scene;
};

Fixture* gFixture = nullptr;

Fixture* MakeFixture()
{
    Fixture* fixture = new Fixture();
    fixture->core = fuzzcore::MakeQuietCore();
    fixture->core->RegisterClassObject(new rizivu::Class_BaseNode(), "rizivu/");
    fixture->core->RegisterClassObject(new rizivu::Class_Transform(), "rizivu/");
    fixture->core->RegisterClassObject(new rizivu::Class_Scene(), "rizivu/");
    fixture->core->RegisterClassObject(new rizivu::Class_SceneServer(), "rizivu/");
    fixture->server =
        boost::dynamic_pointer_cast<rizivu::SceneServer>(fixture->core->New("rizivu/SceneServer"));
    fixture->core->GetRoot()->AddChildReference(fixture->server);
    fixture->server->CreateScene("/usr/scene");
    fixture->scene = fixture->server->GetActiveScene();
    return fixture;
}

float Coordinate(std::uint8_t byte)
{
    return static_cast<std::int8_t>(byte) / 16.0f;
}

// No turn, or a quarter turn about z, x or y, chosen by bits 2 and 3 of the kind byte.
zoro::Matrix Placement(const std::uint8_t* bytes)
{
    zoro::Matrix m;
    m.Identity();
    const int axis = (bytes[0] >> 2) & 3;
    if (axis > 0)
    {
        // The two axes that turn: (x, y) about z, (y, z) about x, (z, x) about y.
        const int a = axis % 3;
        const int b = (axis + 1) % 3;
        m(a, a) = 0;
        m(b, b) = 0;
        m(b, a) = 1;
        m(a, b) = -1;
    }
    m.Pos() = zoro::Vector3f(Coordinate(bytes[2]), Coordinate(bytes[3]), Coordinate(bytes[4]));
    return m;
}

const char* ClassPath(std::uint8_t kind)
{
    static const char* const paths[] = {"rizivu/Transform", "rizivu/BaseNode", "dazozoziz/Node"};
    return paths[kind % 3];
}

// Node 0 is the import root, below the scene; every later node picks an earlier one as parent.
std::vector<boost::shared_ptr<dazozoziz::Leaf>> Build(const std::uint8_t* data, std::size_t size)
{
    std::vector<boost::shared_ptr<dazozoziz::Leaf>> nodes;
    for (std::size_t offset = 0; offset + gBytesPerNode <= size && nodes.size() < gMaxNodes;
         offset += gBytesPerNode)
    {
        const std::uint8_t* bytes = data + offset;
        boost::shared_ptr<dazozoziz::Leaf> node =
            boost::dynamic_pointer_cast<dazozoziz::Leaf>(gFixture->core->New(ClassPath(bytes[0])));
        boost::shared_ptr<dazozoziz::Leaf> parent =
            nodes.empty() ? boost::shared_ptr<dazozoziz::Leaf>(gFixture->scene)
                          : nodes[bytes[1] % nodes.size()];
        parent->AddChildReference(node);
        boost::shared_ptr<rizivu::Transform> transform =
            boost::dynamic_pointer_cast<rizivu::Transform>(node);
        if (transform)
        {
            transform->SetLocalTransform(Placement(bytes));
        }
        nodes.push_back(node);
    }
    return nodes;
}

bool IsTransform(const boost::shared_ptr<dazozoziz::Leaf>& node)
{
    return static_cast<bool>(boost::dynamic_pointer_cast<rizivu::Transform>(node));
}

// The world placement from the local matrices up the chain, as a fresh hierarchy pass would make
// it: the pass does not reach below plain nodes, whose subtrees keep stale caches. A parent that
// is no scene node ends the chain.
zoro::Matrix FreshWorld(const boost::shared_ptr<dazozoziz::Leaf>& leaf)
{
    zoro::Matrix world;
    world.Identity();
    boost::shared_ptr<dazozoziz::Leaf> parent = leaf->GetParent().lock();
    if (boost::dynamic_pointer_cast<rizivu::BaseNode>(parent))
    {
        world = FreshWorld(parent);
    }
    boost::shared_ptr<rizivu::Transform> transform =
        boost::dynamic_pointer_cast<rizivu::Transform>(leaf);
    return transform ? world * transform->GetLocalTransform() : world;
}

// The scene nodes that are no transforms, with their world positions.
std::vector<std::pair<boost::shared_ptr<rizivu::BaseNode>, zoro::Vector3f>>
Placements(const std::vector<boost::shared_ptr<dazozoziz::Leaf>>& nodes)
{
    std::vector<std::pair<boost::shared_ptr<rizivu::BaseNode>, zoro::Vector3f>> placements;
    for (const boost::shared_ptr<dazozoziz::Leaf>& leaf : nodes)
    {
        boost::shared_ptr<rizivu::BaseNode> node =
            boost::dynamic_pointer_cast<rizivu::BaseNode>(leaf);
        if (node && !IsTransform(leaf))
        {
            placements.emplace_back(node, FreshWorld(node).Pos());
        }
    }
    return placements;
}

void Check(
    const std::vector<boost::shared_ptr<dazozoziz::Leaf>>& nodes,
    const std::vector<std::pair<boost::shared_ptr<rizivu::BaseNode>, zoro::Vector3f>>& before)
{
    for (std::size_t i = 1; i < nodes.size(); ++i)
    {
        if (IsTransform(nodes[i]) && nodes[i]->GetParent().lock() &&
            nodes[i]->GetNumberOfChildren() == 0)
        {
            std::abort();
        }
    }
    for (const auto& placement : before)
    {
        const zoro::Vector3f now = FreshWorld(placement.first).Pos();
        for (int axis = 0; axis < 3; ++axis)
        {
            if (!(std::fabs(now[axis] - placement.second[axis]) <= 1e-4f))
            {
                std::abort();
            }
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
    const std::vector<boost::shared_ptr<dazozoziz::Leaf>> nodes = Build(data, size);
    if (!nodes.empty())
    {
        gFixture->scene->UpdateHierarchy();
        const auto before = Placements(nodes);
        gFixture->server->RemoveTransformPaths(nodes[0]);
        gFixture->scene->UpdateHierarchy();
        Check(nodes, before);
    }
    gFixture->scene->UnlinkChildren();
    return 0;
}

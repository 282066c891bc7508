// The framework class registry: every framework class by class path, in table order, with its
// bases, script functions and factory.
#include <dazozoziz/class.h>
#include <dazozoziz/core.h>
#include <dazozoziz/corecontext.h>
#include <dazozoziz/dazozoziz.h>
#include <dazozoziz/leaf.h>
#include <dazozoziz/logserver.h>
#include <rizivu/agentaspect/agentaspect.h>
#include <rizivu/physicsserver/odeobject.h>
#include <rizivu/rizivu.h>
#include <rizivu/sceneserver/transform.h>

#include <gtest/gtest.h>

#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// One expected framework class, checked by name under rizivu/.
struct Row
{
    const char* name;
    // Used as an index into a ten-slot counter array, so it must lie in 0 to 9.
    int subsystem;
    // True when New must return an instance; false rows are the abstract ones for which New
    // returns null.
    bool instances;
    // Given for the scene-graph, loop and game-control classes only.
    const char* base;
    // Expected command names in any order; they are sorted before the comparison.
    std::vector<std::string> functions;
};

// Built once on the first call and returned by reference; the row order is the order the registry
// must install the classes in, and every row counts towards the totals checked below.
const std::vector<Row>& Table()
{
    static const std::vector<Row> rows = {
        {"SceneServer",
         2,
         true,
         "dazozoziz/Node",
         {"createScene", "setActiveScene", "initSceneImporter"}},
        {"BaseNode", 2, true, "dazozoziz/Node", {"importScene"}},
        {"Camera", 7, true, nullptr, {}},
        {"FPSController", 7, true, nullptr, {}},
        {"Scene", 2, true, "rizivu/BaseNode", {}},
        {"Transform",
         2,
         true,
         "rizivu/BaseNode",
         {"setLocalPos", "setLocalRotation", "setLocalTransform"}},
        {"SceneImporter", 2, false, "dazozoziz/Leaf", {}},
        {"SimulationServer",
         2,
         true,
         "dazozoziz/Node",
         {"quit", "initControlNode", "getTime", "resetTime", "setSimStep", "getSimStep",
          "setAutoTimeMode", "getAutoTimeMode", "setMultiThreads", "setAdjustSpeed",
          "setMaxStepsPerCyle"}},
        {"SimControlNode", 2, true, "dazozoziz/Node", {"setStep"}},
        {"NetControl", 9, true, nullptr, {}},
        {"NetMessage", 9, true, nullptr, {}},
        {"AgentControl", 9, true, nullptr, {}},
        {"MonitorControl", 9, true, nullptr, {}},
        {"MonitorLogger", 9, true, nullptr, {}},
        {"TrainControl", 9, true, nullptr, {}},
        {"GeometryServer", 7, true, nullptr, {}},
        {"MeshExporter", 7, false, nullptr, {}},
        {"MeshImporter", 7, false, nullptr, {}},
        {"StdMeshImporter", 7, true, nullptr, {}},
        {"PhysicsServer", 7, true, nullptr, {}},
        {"Body", 7, true, nullptr, {}},
        {"BodyController", 7, true, nullptr, {}},
        {"DragController", 7, true, nullptr, {}},
        {"VelocityController", 7, true, nullptr, {}},
        {"ODEObject", 7, false, nullptr, {}},
        {"Space", 7, true, nullptr, {}},
        {"World", 7, true, nullptr, {}},
        {"Joint", 7, false, nullptr, {}},
        {"BallJoint", 7, true, nullptr, {}},
        {"HingeJoint", 7, true, nullptr, {}},
        {"FixedJoint", 7, true, nullptr, {}},
        {"SliderJoint", 7, true, nullptr, {}},
        {"UniversalJoint", 7, true, nullptr, {}},
        {"Hinge2Joint", 7, true, nullptr, {}},
        {"Collider", 7, true, nullptr, {}},
        {"TransformCollider", 7, true, nullptr, {}},
        {"BoxCollider", 7, true, nullptr, {}},
        {"CCylinderCollider", 7, true, nullptr, {}},
        {"PlaneCollider", 7, true, nullptr, {}},
        {"RayCollider", 7, true, nullptr, {}},
        {"SphereCollider", 7, true, nullptr, {}},
        {"CollisionHandler", 7, false, nullptr, {}},
        {"ContactJointHandler", 7, true, nullptr, {}},
        {"RecorderHandler", 7, true, nullptr, {}},
        {"AgentAspect", 2, true, "rizivu/Transform", {}},
        {"Effector", 2, false, "rizivu/BaseNode", {}},
        {"Perceptor", 2, false, "rizivu/BaseNode", {"setPredicateName", "setInterval"}},
        {"MonitorServer", 9, true, nullptr, {}},
        {"MonitorSystem", 9, false, nullptr, {}},
        {"CustomMonitor", 9, false, nullptr, {}},
        {"MonitorItem", 2, false, "dazozoziz/Leaf", {}},
        {"MonitorCmdParser", 9, false, nullptr, {}},
        {"BaseParser", 2, false, "dazozoziz/Leaf", {}},
        {"GameControlServer",
         2,
         true,
         "dazozoziz/Node",
         {"initParser", "initEffector", "initControlAspect"}},
        {"ControlAspect", 2, false, "rizivu/BaseNode", {}},
        {"ActionObject", 2, false, "dazozoziz/Leaf", {}},
        {"Behavior", 9, false, nullptr, {}},
    };
    return rows;
}

std::string ClassPath(const Row& row)
{
    // World becomes rizivu/World, the path used for ExistsClass and New, and under /classes/ for
    // Get.
    return std::string("rizivu/") + row.name;
}

class RizivuTest : public testing::Test
{
protected:
    // mBootstrap is declared before mCore, so it is constructed first and the core can be taken
    // from it; mLog is allocated here and handed to the log server.
    RizivuTest()
        : mBootstrap(".tesmar3d"), mCore(mBootstrap.GetCore()), mLog(new std::ostringstream)
    {
        const boost::shared_ptr<dazozoziz::LogServer>& log = mCore->GetLogServer();
        // What the start-up script left pending goes to the console first.
        log->Priority(dazozoziz::LogServer::eNone);
        // Once every other stream is removed, the string stream is the only output and catches
        // normal, warning and error messages from the registry.
        log->RemoveAllStreams();
        log->AddStream(mLog, dazozoziz::LogServer::eNormal | dazozoziz::LogServer::eWarning |
                                 dazozoziz::LogServer::eError);
    }

    // What was logged at normal, warning or error level.
    std::string Logged()
    {
        // The same eNone priority call as in the constructor comes first, so anything still
        // pending reaches the string stream before it is read.
        mCore->GetLogServer()->Priority(dazozoziz::LogServer::eNone);
        return mLog->str();
    }

    dazozoziz::Dazozoziz mBootstrap;
    boost::shared_ptr<dazozoziz::Core> mCore;
    std::ostringstream* mLog; // owned by the log server
};

TEST(RizivuTableTest, HoldsTheFrameworkClassesOfEverySubsystem)
{
    // 15 + 31 + 11 = 57, so no row uses a subsystem other than 2, 7 and 9, and 16 rows expect no
    // instance.
    int perSubsystem[10] = {};
    int abstract = 0;
    for (const Row& row : Table())
    {
        ++perSubsystem[row.subsystem];
        abstract += row.instances ? 0 : 1;
    }
    EXPECT_EQ(Table().size(), 57u);
    EXPECT_EQ(perSubsystem[2], 15);
    EXPECT_EQ(perSubsystem[7], 31);
    EXPECT_EQ(perSubsystem[9], 11);
    EXPECT_EQ(abstract, 16);
}

TEST_F(RizivuTest, InstallsTheClassObjectsInTableOrder)
{
    // Constructing the registry installs its classes under /classes/rizivu; the folder's iteration
    // order must match the table row for row.
    rizivu::Rizivu registry(mBootstrap);
    const boost::shared_ptr<dazozoziz::Leaf> folder = mCore->Get("/classes/rizivu");
    ASSERT_TRUE(folder);
    std::vector<std::string> installed;
    for (const boost::shared_ptr<dazozoziz::Leaf>& classObject : *folder)
    {
        // Each child must be a class object, not some other kind of leaf.
        EXPECT_TRUE(boost::dynamic_pointer_cast<dazozoziz::Class>(classObject));
        installed.push_back(classObject->GetName());
    }
    std::vector<std::string> expected;
    for (const Row& row : Table())
    {
        expected.push_back(row.name);
        EXPECT_TRUE(mCore->ExistsClass(ClassPath(row))) << row.name;
    }
    EXPECT_EQ(installed, expected);
    EXPECT_EQ(Logged(), "");
}

// Concrete rows make an instance of their own class; abstract ones give nothing, silently.
TEST_F(RizivuTest, CreatesInstancesOfTheConcreteClassesOnly)
{
    rizivu::Rizivu registry(mBootstrap);
    std::vector<boost::shared_ptr<dazozoziz::Object>> instances;
    for (const Row& row : Table())
    {
        // Abstract rows must give null, and concrete ones an object whose class name equals the
        // row name, with nothing logged either way.
        const boost::shared_ptr<dazozoziz::Object> instance = mCore->New(ClassPath(row));
        EXPECT_EQ(static_cast<bool>(instance), row.instances) << row.name;
        if (instance)
        {
            EXPECT_EQ(instance->GetClass()->GetName(), row.name);
            // Instances are kept so the physics ones can be released after the checks.
            instances.push_back(instance);
        }
    }
    // Two classes are also cast to their C++ types, so the factory must build the real derived
    // objects.
    EXPECT_TRUE(boost::dynamic_pointer_cast<rizivu::Transform>(mCore->New("rizivu/Transform")));
    EXPECT_TRUE(boost::dynamic_pointer_cast<rizivu::AgentAspect>(mCore->New("rizivu/AgentAspect")));
    EXPECT_EQ(Logged(), "");
    // Physics nodes hand their engine handles back at unlinking, which these never see.
    for (const boost::shared_ptr<dazozoziz::Object>& instance : instances)
    {
        const boost::shared_ptr<rizivu::ODEObject> physics =
            boost::dynamic_pointer_cast<rizivu::ODEObject>(instance);
        if (physics)
        {
            // These objects were never linked into a tree, so their engine handles are released
            // here by hand.
            physics->DestroyODEObject();
        }
    }
}

TEST_F(RizivuTest, SceneGraphLoopAndGameControlClassesHaveTheirBasesAndFunctions)
{
    rizivu::Rizivu registry(mBootstrap);
    for (const Row& row : Table())
    {
        // Rows without a base are skipped; for the rest, the base list must hold exactly the one
        // given base.
        if (row.base == nullptr)
        {
            continue;
        }
        const boost::shared_ptr<dazozoziz::Class> classObject =
            boost::dynamic_pointer_cast<dazozoziz::Class>(mCore->Get("/classes/" + ClassPath(row)));
        ASSERT_TRUE(classObject) << row.name;
        EXPECT_EQ(classObject->GetBaseClasses(), dazozoziz::Class::TStringList({row.base}))
            << row.name;
        std::vector<std::string> functions;
        // Names come out in the map's own order and are compared with the sorted expected list, so
        // the map must yield them sorted.
        for (const auto& entry : classObject->GetCommandMap())
        {
            functions.push_back(entry.first);
        }
        std::vector<std::string> expected = row.functions;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(functions, expected) << row.name;
    }
}

// Every base path of every registered class resolves, up to the framework's own classes.
TEST_F(RizivuTest, EveryClassSupportsLeafThroughRegisteredBases)
{
    rizivu::Rizivu registry(mBootstrap);
    // Stdout is captured and must stay empty while each class walks its bases.
    testing::internal::CaptureStdout();
    for (const Row& row : Table())
    {
        const boost::shared_ptr<dazozoziz::Class> classObject =
            boost::dynamic_pointer_cast<dazozoziz::Class>(mCore->Get("/classes/" + ClassPath(row)));
        ASSERT_TRUE(classObject) << row.name;
        // SupportsClass must follow the registered bases up to Leaf; for example, Scene goes
        // through rizivu/BaseNode to dazozoziz/Node.
        EXPECT_TRUE(classObject->SupportsClass("Leaf")) << row.name;
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// A refused registration stops neither the others nor the construction.
TEST_F(RizivuTest, ConstructionCompletesWhenTheClassFolderIsALeaf)
{
    // A plain leaf takes the place of the class folder, so the registry cannot add classes beneath
    // it.
    ASSERT_TRUE(mCore->CreateContext()->New("dazozoziz/Leaf", "/classes/rizivu"));
    {
        // The registry is built and destroyed in its own scope; reaching the checks shows neither
        // step failed outright.
        rizivu::Rizivu registry(mBootstrap);
    }
    const boost::shared_ptr<dazozoziz::Leaf> folder = mCore->Get("/classes/rizivu");
    ASSERT_TRUE(folder);
    // The leaf is left in place and no class was registered, so Transform is absent.
    EXPECT_TRUE(folder->IsLeaf());
    EXPECT_FALSE(mCore->ExistsClass("rizivu/Transform"));
}

// The class objects belong to the core, not to the registry object.
TEST_F(RizivuTest, ClassesOutliveTheRegistryObject)
{
    {
        rizivu::Rizivu registry(mBootstrap);
    }
    // After the registry object is gone, a concrete class still instantiates, while the abstract
    // SceneImporter still gives null.
    EXPECT_TRUE(mCore->New("rizivu/Transform"));
    EXPECT_FALSE(mCore->New("rizivu/SceneImporter"));
}

} // namespace

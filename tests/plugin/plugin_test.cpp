// The registration of the plugin classes: every row of the table below lies directly below
// "/classes" under its bare name, in table order, names its base and makes its instances.
#include <plugin.h>

#include <dazozoziz/class.h>
#include <dazozoziz/core.h>
#include <dazozoziz/dazozoziz.h>
#include <dazozoziz/leaf.h>
#include <rizivu/rizivu.h>

#include <gtest/gtest.h>

#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>
#include <vector>

namespace
{

// One expected registration: row is the position shown in failure messages, classPath the bare
// name under "/classes", base the single base class it declares.
struct Row
{
    int row;
    std::string classPath;
    std::string base;
    // Abstract classes make no instances.
    bool concrete;
};

// Later plugin classes join at their table positions.
const std::vector<Row> kRows = {
    {1, "SexpParser", "rizivu/BaseParser", true},
    {2, "RubySceneImporter", "rizivu/SceneImporter", true},
    {3, "CollisionPerceptor", "rizivu/Perceptor", true},
    {4, "PerceptorHandler", "rizivu/CollisionHandler", true},
    {5, "TouchPerceptor", "CollisionPerceptor", true},
    {6, "TouchPerceptorHandler", "rizivu/ContactJointHandler", true},
    {7, "ForceResistancePerceptor", "rizivu/Perceptor", true},
    {8, "GyroRatePerceptor", "rizivu/Perceptor", true},
    {9, "Hinge2Effector", "rizivu/Effector", true},
    {10, "Hinge2Perceptor", "rizivu/Perceptor", true},
    {11, "TimePerceptor", "rizivu/Perceptor", true},
    {12, "HingeEffector", "rizivu/Effector", true},
    {13, "HingePerceptor", "rizivu/Perceptor", true},
    {14, "UniversalJointEffector", "rizivu/Effector", true},
    {15, "UniversalJointPerceptor", "rizivu/Perceptor", true},
    {16, "AgentState", "ObjectState", true},
    {17, "ObjectState", "SoccerNode", true},
    {18, "SoccerNode", "rizivu/BaseNode", true},
    {19, "VisionPerceptor", "rizivu/Perceptor", true},
    {20, "Ball", "rizivu/Transform", true},
    {21, "BallStateAspect", "SoccerControlAspect", true},
    {22, "GameStateAspect", "SoccerControlAspect", true},
    {23, "GameStateItem", "rizivu/MonitorItem", true},
    {24, "SoccerControlAspect", "rizivu/ControlAspect", false},
    {25, "SoccerRuleAspect", "SoccerControlAspect", true},
};

// Builds the bootstrap, then the framework classes, then the plugin, each from the one before.
class PluginTest : public testing::Test
{
protected:
    PluginTest()
    {
        // The bootstrap reports on the console.
        testing::internal::CaptureStdout();
        mBootstrap.reset(new dazozoziz::Dazozoziz(".tesmar3d", "../../"));
        // The bootstrap's console output is captured and dropped.
        testing::internal::GetCapturedStdout();
        // The framework classes the plugin classes derive from.
        mRizivu.reset(new rizivu::Rizivu(*mBootstrap));
        // Created last, once the framework classes its rows name as bases exist.
        mPlugin.reset(new plugin::Plugin(*mBootstrap));
    }

    const boost::shared_ptr<dazozoziz::Core>& Core() { return mBootstrap->GetCore(); }

    // Null when nothing lies at the path or what lies there is not a class object.
    boost::shared_ptr<dazozoziz::Class> ClassAt(const std::string& path)
    {
        return boost::dynamic_pointer_cast<dazozoziz::Class>(Core()->Get(path));
    }

    // Declared in build order, so the members are destroyed in reverse: plugin first, bootstrap
    // last.
    std::unique_ptr<dazozoziz::Dazozoziz> mBootstrap;
    std::unique_ptr<rizivu::Rizivu> mRizivu;
    std::unique_ptr<plugin::Plugin> mPlugin;
};

TEST_F(PluginTest, EveryRowLiesBelowClassesByBareNameInTableOrder)
{
    std::vector<std::string> expectedOrder;
    for (const Row& row : kRows)
    {
        SCOPED_TRACE(row.classPath);
        expectedOrder.push_back(row.classPath);
        boost::shared_ptr<dazozoziz::Class> classObject = ClassAt("/classes/" + row.classPath);
        ASSERT_TRUE(classObject) << "row " << row.row;
        EXPECT_EQ(row.classPath, classObject->GetName());
        // The base list must hold exactly the row's one base, by the name written in the table.
        EXPECT_EQ(dazozoziz::Class::TStringList{row.base}, classObject->GetBaseClasses());
        // A plugin class must not also appear under the framework's "rizivu/" prefix.
        EXPECT_FALSE(Core()->Test("/classes/rizivu/" + row.classPath));

        // Made by bare name; the abstract SoccerControlAspect must give null, and every other row
        // an instance of the class found above.
        boost::shared_ptr<dazozoziz::Object> instance = Core()->New(row.classPath);
        EXPECT_EQ(row.concrete, static_cast<bool>(instance));
        if (instance)
        {
            EXPECT_EQ(classObject, instance->GetClass());
        }
    }
    std::vector<std::string> order;
    // Walks the children of "/classes" in stored order and keeps only table names, so framework
    // classes lying between them do not matter; a name appearing twice would break the comparison.
    for (const boost::shared_ptr<dazozoziz::Leaf>& child : *Core()->Get("/classes"))
    {
        for (const Row& row : kRows)
        {
            if (row.classPath == child->GetName())
            {
                order.push_back(child->GetName());
            }
        }
    }
    EXPECT_EQ(expectedOrder, order);
}

TEST_F(PluginTest, BasesResolveWithoutWarning)
{
    // Any warning from resolving a base would reach stdout, which must stay empty.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(ClassAt("/classes/RubySceneImporter")->SupportsClass("SceneImporter"));
    EXPECT_TRUE(ClassAt("/classes/SexpParser")->SupportsClass("BaseParser"));
    EXPECT_TRUE(ClassAt("/classes/TouchPerceptor")->SupportsClass("Perceptor"));
    // AgentState reaches SoccerNode through ObjectState, and BaseNode one step further through
    // SoccerNode.
    EXPECT_TRUE(ClassAt("/classes/AgentState")->SupportsClass("SoccerNode"));
    EXPECT_TRUE(ClassAt("/classes/AgentState")->SupportsClass("BaseNode"));
    EXPECT_TRUE(ClassAt("/classes/Ball")->SupportsClass("Transform"));
    EXPECT_TRUE(ClassAt("/classes/GameStateItem")->SupportsClass("MonitorItem"));
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
}

TEST_F(PluginTest, DestroyingThePluginKeepsTheClasses)
{
    // Only the plugin object is destroyed; the core and the classes registered in it remain.
    mPlugin.reset();
    for (const Row& row : kRows)
    {
        EXPECT_TRUE(ClassAt("/classes/" + row.classPath)) << row.classPath;
    }
}

} // namespace

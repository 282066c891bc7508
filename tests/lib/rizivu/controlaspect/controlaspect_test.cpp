// Control aspects find the active scene and their sibling aspects below the game control server.
#include "../support/simulationfixture.h"

#include <dazozoziz/classobject.h>
#include <dazozoziz/leaf.h>
#include <rizivu/controlaspect/controlaspect.h>
#include <rizivu/gamecontrolserver/gamecontrolserver.h>
#include <rizivu/sceneserver/scene.h>
#include <rizivu/sceneserver/sceneserver.h>

#include <gtest/gtest.h>

namespace
{

// Binds the sibling aspect named "OtherAspect" when linked, as the game rules do.
class TestRuleAspect : public rizivu::ControlAspect
{
public:
    // Tests how a control aspect under the game control server finds the active scene through the
    // SceneServer and binds a sibling aspect by class name into a cached path. TestRuleAspect does
    // that lookup in OnLink, so it runs when InitControlAspect links it; a sibling created later
    // is found only after the tree refreshes its cached values. Each missing piece is reported as
    // an error, checked right after the call that causes it.
    void Update(float) override {}
    void OnLink() override { GetControlAspect(other, "OtherAspect"); }

    // Stays expired until a lookup runs while a sibling named OtherAspect exists.
    dazozoziz::Leaf::CachedPath<rizivu::ControlAspect> other;
};

class OtherAspect : public rizivu::ControlAspect
{
public:
    void Update(float) override {}
};

} // namespace

DECLARE_CLASS(TestRuleAspect);
void Class_TestRuleAspect::DefineClass()
{
    DefineBaseClass("rizivu/ControlAspect");
}
DECLARE_CLASS(OtherAspect);
void Class_OtherAspect::DefineClass()
{
    DefineBaseClass("rizivu/ControlAspect");
}

namespace
{

class ControlAspectTest : public SimulationFixture
{
protected:
    ControlAspectTest()
    {
        RegisterTestClass(new Class_TestRuleAspect());
        RegisterTestClass(new Class_OtherAspect());
        mGameControl = MakeGameControlServer();
    }

    boost::shared_ptr<TestRuleAspect> AddRules()
    {
        // InitControlAspect names the new child after its class, so it can be fetched as
        // 'TestRuleAspect'.
        EXPECT_TRUE(mGameControl->InitControlAspect("TestRuleAspect"));
        return boost::dynamic_pointer_cast<TestRuleAspect>(
            mGameControl->GetChild("TestRuleAspect"));
    }

    boost::shared_ptr<rizivu::GameControlServer> mGameControl;
};

TEST_F(ControlAspectTest, ActiveSceneComesFromTheSceneServer)
{
    boost::shared_ptr<TestRuleAspect> rules = AddRules();
    // Drops the set-up log, so the errors checked next come only from GetActiveScene.
    ForgetLog();
    EXPECT_FALSE(rules->GetActiveScene());
    EXPECT_EQ(TakeErrors(), "(ControlAspect) cannot get SceneServer\n");

    boost::shared_ptr<rizivu::SceneServer> sceneServer =
        Install<rizivu::SceneServer>("rizivu/SceneServer", "/sys/server/scene");
    // A SceneServer with no scene gives a different error from having no SceneServer at all.
    EXPECT_FALSE(rules->GetActiveScene());
    EXPECT_EQ(TakeErrors(), "(ControlAspect) SceneServer reported no active scene\n");

    ASSERT_TRUE(sceneServer->CreateScene("/usr/scene"));
    EXPECT_EQ(rules->GetActiveScene(), ActiveScene());
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(ControlAspectTest, SiblingAspectIsFoundOnceItExists)
{
    boost::shared_ptr<TestRuleAspect> rules = AddRules();
    EXPECT_TRUE(rules->other.expired());
    EXPECT_EQ(TakeErrors(), "(ControlAspect) found no OtherAspect\n");

    ASSERT_TRUE(mGameControl->InitControlAspect("OtherAspect"));
    // Refreshing from the root runs the cached lookup again, which now finds the new sibling.
    mCore->GetRoot()->UpdateCached();
    EXPECT_EQ(rules->other.get(), mGameControl->GetChild("OtherAspect"));
    EXPECT_EQ(TakeErrors(), "");
}

} // namespace

/*
 * Checks loading a class bundle through the core. A good import registers its classes under bare
 * names, and repeating it changes nothing. A library without the entry point, or a file that
 * cannot be opened, fails with the logged errors. Garbage collection drops bundles that no
 * registered class uses, and an instance can keep its class alive after the core is gone. Each
 * test runs on the core that the shared CoreTest fixture builds, and output is captured so the
 * exact log lines can be compared.
 */
#include "treetestsupport.h"

#include <dazozoziz/class.h>
#include <dazozoziz/core.h>
#include <dazozoziz/leaf.h>
#include <dazozoziz/scriptserver.h>

#include <gtest/gtest.h>

#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <string>

namespace
{

using dazozoziz::Core;
using dazozoziz::Leaf;
using dazozoziz::Object;
using treetest::Capture;
using treetest::Output;

// Absolute names, so the dynamic linker does not search its own paths.
const std::string kBundle = std::string(TESMAR_TEST_BUNDLE_DIR) + "/testbundle";
// Names a library that loads but has no Dazozoziz_RegisterBundle function, so the import fails
// only after the file is opened.
const std::string kNoEntry = std::string(TESMAR_TEST_BUNDLE_DIR) + "/noentrybundle";

// Adds nothing to the shared fixture; the tests use its core member directly.
class BundleTest : public treetest::CoreTest
{
};

TEST_F(BundleTest, ImportRegistersTheClassesUnderTheirBareNames)
{
    bool imported = false;
    // Capture runs the lambda and returns what it wrote to standard output and standard error, so
    // a good import must write nothing to either.
    Output output = Capture([&] { imported = core->ImportBundle(kBundle); });
    EXPECT_TRUE(imported);
    EXPECT_EQ(output.out + output.err, "");
    ASSERT_TRUE(core->ExistsClass("BundleThing"));
    boost::shared_ptr<Leaf> thing = boost::dynamic_pointer_cast<Leaf>(core->New("BundleThing"));
    ASSERT_TRUE(thing);
    EXPECT_EQ(thing->GetClass()->GetName(), "BundleThing");
    // After the import the class holds a non-null bundle reference.
    EXPECT_TRUE(thing->GetClass()->GetBundle());
    // The class's base is declared by the path "dazozoziz/Leaf", yet SupportsClass is asked with
    // the bare class name.
    EXPECT_TRUE(thing->GetClass()->SupportsClass("Leaf"));

    // A second import opens nothing and registers nothing again.
    EXPECT_TRUE(core->ImportBundle(kBundle));
    // This renamed path would exist only if the class had been registered a second time.
    EXPECT_FALSE(core->Test("/classes/BundleThing_2>"));
}

// A library without the entry point and a name that cannot be opened both make ImportBundle return
// false, each with its own message on standard error.
TEST_F(BundleTest, ImportFailures)
{
    bool imported = true;
    Output output = Capture([&] { imported = core->ImportBundle(kNoEntry); });
    EXPECT_FALSE(imported);
    // The library does open, so the only message logged is the core's complaint about the missing
    // entry point.
    EXPECT_EQ(output.err, "ERROR: (Core) No entry point!\n");

    // Here dlopen itself fails, so no entry point is ever looked up.
    output = Capture([&] { imported = core->ImportBundle("nosuch"); });
    EXPECT_FALSE(imported);
    // The text after the tab comes from the dynamic loader and varies, so only the prefix and the
    // final core line are compared.
    EXPECT_EQ(output.err.rfind("(SharedLibrary) ERROR: dlopen failed for nosuch with: \n\t", 0), 0u)
        << output.err;
    const std::string last = "\n(Core) ERROR: Could not open 'nosuch'\n";
    // Keeps substr from running on output shorter than the expected tail.
    ASSERT_GT(output.err.size(), last.size());
    EXPECT_EQ(output.err.substr(output.err.size() - last.size()), last);
    EXPECT_EQ(output.out, "");
}

// The bundle stays in the core's table after its class is unlinked, until the next collection;
// after that, an import opens it and registers the class again.
TEST_F(BundleTest, GarbageCollectionDropsBundlesThatNoClassUses)
{
    ASSERT_TRUE(core->ImportBundle(kBundle));
    // BundleThing is still registered at this point, so this collection keeps the bundle.
    core->GarbageCollectBundles();
    core->Get("/classes/BundleThing")->Unlink();
    // Still in the table: importing again registers nothing.
    EXPECT_TRUE(core->ImportBundle(kBundle));
    EXPECT_FALSE(core->ExistsClass("BundleThing"));

    // No class uses the bundle any more, so this collection drops it and the next import registers
    // BundleThing afresh.
    core->GarbageCollectBundles();
    EXPECT_TRUE(core->ImportBundle(kBundle));
    EXPECT_TRUE(core->ExistsClass("BundleThing"));
}

// After the core is torn down, only the instance keeps its class alive, and releasing the instance
// must end the class without any output.
TEST_F(BundleTest, InstancesMayOutliveTheCore)
{
    ASSERT_TRUE(core->ImportBundle(kBundle));
    boost::shared_ptr<Object> thing = core->New("BundleThing");
    ASSERT_TRUE(thing);
    const boost::weak_ptr<dazozoziz::Class> thingClass = thing->GetClass();
    // Torn down as the bootstrap does: the scripts' context would keep the old tree otherwise.
    dazozoziz::gMyPrivateContext.reset();
    // Desctruct, then reset, releases the core's tree and then the core itself, all before the
    // instance is dropped.
    core->Desctruct();
    core.reset();
    ASSERT_FALSE(thingClass.expired()) << "the instance is the last holder of its class";
    Output output = Capture([&] { thing.reset(); });
    EXPECT_TRUE(thingClass.expired());
    EXPECT_EQ(output.out + output.err, "");
    // TearDown expects a constructed core, so a fresh one is built and given its own shared
    // pointer through Construct.
    core.reset(new Core()); // for TearDown
    core->Construct(core);
}

} // namespace

/*
 * Tests class objects. SupportsClass and GetCmdProc search a class's own table first and then its
 * bases in the listed order. The tests also cover the tree functions that scripts call, how
 * Create, Invoke and GetClass behave on failure, and how a class tracks and reports its instances.
 * The fixture starts the Ruby interpreter, builds the core and registers three test classes below
 * "tesmar/". ClassAt fetches a class object from /classes, and Call runs a function found through
 * an object's class. Kick's bare base entry exercises the warning path, and Shoot's two bases
 * exercise the search order.
 */
#include "treetestsupport.h"

#include <dazozoziz/class.h>
#include <dazozoziz/classobject.h>
#include <dazozoziz/core.h>
#include <dazozoziz/gcvalue.h>
#include <dazozoziz/leaf.h>
#include <dazozoziz/node.h>
#include <dazozoziz/parameterlist.h>
#include <dazozoziz/rubywrapper.h>

#include <gtest/gtest.h>

#include <boost/any.hpp>
#include <boost/shared_ptr.hpp>

#include <string>

// Classes of the agent's namespace, registered below "tesmar/": Kick names its base by the bare
// class name, which is never found there.
namespace classtest
{

using dazozoziz::GCValue;
using dazozoziz::ParameterList;

// Abstract base of Kick and Shoot; it only contributes script functions.
class Action : public dazozoziz::Node
{
};
class Kick : public Action
{
};
class Shoot : public Action
{
};

// Each script function returns a fixed value, so a test can tell which class table answered a
// lookup.
GCValue actionName(Action*, const ParameterList&)
{
    return GCValue("action");
}
GCValue shootName(Shoot*, const ParameterList&)
{
    return GCValue("shoot");
}
GCValue kickOnly(Kick*, const ParameterList&)
{
    return GCValue(true);
}

// Declared abstract, so Create on this class returns null, as CreateFailuresAreSilent checks.
DECLARE_ABSTRACTCLASS(Action);
DECLARE_CLASS(Kick);
DECLARE_CLASS(Shoot);

void Class_Action::DefineClass()
{
    DefineBaseClass("dazozoziz/Node");
    // Bound under two names: Shoot overrides "name" with its own function, while "actionOnly"
    // reaches Shoot only through its Action base.
    DefineFunction<&actionName>("name");
    DefineFunction<&actionName>("actionOnly");
}

void Class_Kick::DefineClass()
{
    // Since this base never resolves, Kick reaches neither Action nor Action's functions:
    // SupportsClass warns on every search, while GetCmdProc misses without output.
    DefineBaseClass("Action");
    DefineFunction<&kickOnly>("kickOnly");
}

// Two bases: the first entry that has a function wins, and each is searched depth first.
void Class_Shoot::DefineClass()
{
    DefineBaseClass("tesmar/Kick");
    DefineBaseClass("tesmar/Action");
    DefineFunction<&shootName>("name");
}

} // namespace classtest

namespace
{

using dazozoziz::Class;
using dazozoziz::GCValue;
using dazozoziz::Leaf;
using dazozoziz::Node;
using dazozoziz::Object;
using dazozoziz::ParameterList;
using treetest::Address;
using treetest::Capture;
using treetest::Output;

class ClassTest : public treetest::CoreTest
{
protected:
    // Registering under "tesmar/" places the classes at /classes/tesmar/Action and so on, which is
    // where ClassAt and New look them up.
    void SetUp() override
    {
        dazozoziz::RbStartInterpreter();
        CoreTest::SetUp();
        core->RegisterClassObject(new classtest::Class_Action(), "tesmar/");
        core->RegisterClassObject(new classtest::Class_Kick(), "tesmar/");
        core->RegisterClassObject(new classtest::Class_Shoot(), "tesmar/");
    }

    // Records a failure naming the path when nothing is there, or when the object there is not a
    // Class, and then returns null.
    boost::shared_ptr<Class> ClassAt(const std::string& classPath)
    {
        boost::shared_ptr<Class> found =
            boost::dynamic_pointer_cast<Class>(core->Get("/classes/" + classPath));
        EXPECT_TRUE(found) << classPath;
        return found;
    }

    // Calls a script function found through the class of the object.
    GCValue Call(const boost::shared_ptr<Object>& object, const std::string& function,
                 const ParameterList& parameter = ParameterList())
    {
        // The function is looked up through the object's own class rather than a class the caller
        // names, so it resolves the way a script call would.
        Class::TCmdProc proc = object->GetClass()->GetCmdProc(function);
        EXPECT_NE(proc, nullptr) << function;
        // A missing function records a failure and returns a default GCValue, so the test can go
        // on.
        return proc != nullptr ? proc(object.get(), parameter) : GCValue();
    }

    // GetString leaves the text unchanged when the value holds no string, so the placeholder
    // appears in a failed comparison.
    static std::string Text(const GCValue& value)
    {
        std::string text = "(not a string)";
        value.GetString(text);
        return text;
    }
};

// SupportsClass matches the bare class name of the class itself or of any base it reaches; a full
// path such as "dazozoziz/Leaf" never matches. Each case also fixes the exact output.
TEST_F(ClassTest, SupportsClassComparesClassNamesThroughTheBases)
{
    struct Case
    {
        const char* classPath;
        const char* className;
        bool supported;
        const char* out;
    };
    // The warning goes to standard output, not standard error, whenever a search enters Kick's
    // base list.
    const char* kickWarning = "(Class) WARNING: Illegal BaseClass 'Action' in Class 'Kick'\n";
    const Case cases[] = {
        {"dazozoziz/Leaf", "Leaf", true, ""},
        {"dazozoziz/Node", "Leaf", true, ""},
        {"dazozoziz/ClassClass", "Leaf", true, ""},
        {"dazozoziz/ClassClass", "ClassClass", true, ""},
        {"dazozoziz/Node", "dazozoziz/Leaf", false, ""},
        {"dazozoziz/Leaf", "Node", false, ""},
        {"test/Hinge", "Node", true, ""},
        {"tesmar/Shoot", "Kick", true, ""},
        // Kick, the first base, is searched first and warns about its own base.
        {"tesmar/Shoot", "Action", true, kickWarning},
    };
    for (const Case& c : cases)
    {
        boost::shared_ptr<Class> classObject = ClassAt(c.classPath);
        // Starts at the opposite of the expected answer, so a call that never assigns fails the
        // check.
        bool supported = !c.supported;
        Output output = Capture([&] { supported = classObject->SupportsClass(c.className); });
        EXPECT_EQ(supported, c.supported) << c.classPath << " " << c.className;
        EXPECT_EQ(output.out, c.out) << c.classPath << " " << c.className;
        EXPECT_EQ(output.err, "") << c.classPath << " " << c.className;
    }
}

TEST_F(ClassTest, ABareBaseEntryBelowANamespaceIsNeverFound)
{
    boost::shared_ptr<Class> kick = ClassAt("tesmar/Kick");
    // The second call warns again, so a failed base lookup is not remembered between calls.
    for (int call = 0; call < 2; ++call)
    {
        bool supported = true;
        Output output = Capture([&] { supported = kick->SupportsClass("Action"); });
        EXPECT_FALSE(supported);
        EXPECT_EQ(output.out, "(Class) WARNING: Illegal BaseClass 'Action' in Class 'Kick'\n");
        EXPECT_EQ(output.err, "");
    }
    Output output = Capture(
        [&]
        {
            // The unresolved base also hides Action's functions from Kick, while Kick's own table
            // still answers; neither lookup prints anything.
            EXPECT_EQ(kick->GetCmdProc("actionOnly"), nullptr);
            EXPECT_NE(kick->GetCmdProc("kickOnly"), nullptr);
        });
    EXPECT_EQ(output.out + output.err, "");
}

// Shoot's own "name" hides Action's. "actionOnly" comes from the second base because Kick cannot
// reach Action. getFullPath is reached through Action, Node and Leaf.
TEST_F(ClassTest, GetCmdProcPrefersTheOwnTableThenTheFirstBase)
{
    boost::shared_ptr<Object> shoot = core->New("tesmar/Shoot");
    ASSERT_TRUE(shoot);
    EXPECT_EQ(Text(Call(shoot, "name")), "shoot");
    EXPECT_EQ(Text(Call(shoot, "actionOnly")), "action");
    // Found through Kick, the first base, before Action.
    EXPECT_EQ(ClassAt("tesmar/Shoot")->GetCmdProc("kickOnly"),
              ClassAt("tesmar/Kick")->GetCmdProc("kickOnly"));
    EXPECT_EQ(ClassAt("tesmar/Shoot")->GetCmdProc("getFullPath"),
              ClassAt("dazozoziz/Leaf")->GetCmdProc("getFullPath"));
    EXPECT_FALSE(ClassAt("tesmar/Shoot")->SupportsCommand("nothing"));
    EXPECT_TRUE(ClassAt("dazozoziz/Node")->SupportsCommand("setName"));
}

// Calls getName, getFullPath, isLeaf, setName and unlinkChildren through the class tables on a
// small tree under /top/.
TEST_F(ClassTest, TreeScriptFunctions)
{
    boost::shared_ptr<treetest::RecordingNode> top = MakeNode("top");
    core->GetRoot()->AddChildReference(top);
    boost::shared_ptr<Leaf> leaf = Make("dazozoziz/Leaf", "x");
    boost::shared_ptr<Leaf> sibling = Make("dazozoziz/Leaf", "y");
    top->AddChildReference(leaf);
    top->AddChildReference(sibling);

    EXPECT_EQ(Text(Call(leaf, "getName")), "x");
    EXPECT_EQ(Text(Call(top, "getFullPath")), "/top/");
    bool isLeaf = false;
    EXPECT_TRUE(Call(leaf, "isLeaf").GetBool(isLeaf));
    EXPECT_TRUE(isLeaf);
    EXPECT_TRUE(Call(top, "isLeaf").GetBool(isLeaf));
    EXPECT_FALSE(isLeaf);

    struct Case
    {
        std::vector<boost::any> parameters;
        bool result;
        const char* name;
    };
    // setName renames and answers true only when given exactly one string or int, and an int
    // becomes its decimal text (7 becomes "7"). No parameter, two parameters or a bool leave "x"
    // in place and answer false.
    const Case cases[] = {
        {{}, false, "x"},
        {{std::string("a"), std::string("b")}, false, "x"},
        {{true}, false, "x"},
        {{7}, true, "7"},
        // No check against the siblings.
        {{std::string("y")}, true, "y"},
    };
    for (const Case& c : cases)
    {
        // Reset in each round, so every case starts from "x".
        leaf->SetName("x");
        ParameterList parameter;
        for (const boost::any& value : c.parameters)
        {
            parameter.AddValue(value);
        }
        bool result = !c.result;
        EXPECT_TRUE(Call(leaf, "setName", parameter).GetBool(result));
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(leaf->GetName(), c.name);
    }
    // The last case left the name "y", which is also the sibling's name, and the full path follows
    // the new name.
    EXPECT_EQ(Text(Call(leaf, "getFullPath")), "/top/y");

    bool unlinked = false;
    // Answers true and leaves top with no children.
    EXPECT_TRUE(Call(top, "unlinkChildren").GetBool(unlinked));
    EXPECT_TRUE(unlinked);
    EXPECT_EQ(top->GetNumberOfChildren(), 0);
}

// Node's unlinkChildren, called on a plain Leaf, does nothing and returns a nil value.
TEST_F(ClassTest, AFunctionEntryAnswersNilForAnObjectOfAnotherClass)
{
    boost::shared_ptr<Object> leaf = core->New("dazozoziz/Leaf");
    Class::TCmdProc unlinkChildren = ClassAt("dazozoziz/Node")->GetCmdProc("unlinkChildren");
    ASSERT_NE(unlinkChildren, nullptr);
    EXPECT_TRUE(unlinkChildren(leaf.get(), ParameterList()).IsNil());
}

// When Invoke runs, only the root holds top, and the child's unlink hook unlinks top in the middle
// of the call; Invoke must keep its own reference until the call ends.
TEST_F(ClassTest, InvokeHoldsTheObjectDuringTheCall)
{
    boost::shared_ptr<treetest::RecordingNode> top = MakeNode("top");
    core->GetRoot()->AddChildReference(top);
    top->AddChildReference(MakeLeaf("a"));
    // After the reset the tree is the only owner of top; raw does not hold it.
    Node* raw = top.get();
    top.reset();
    // unlinkChildren on the root's child, which then unlinks itself in the hook below.
    boost::shared_ptr<treetest::RecordingLeaf> child =
        boost::static_pointer_cast<treetest::RecordingLeaf>(raw->GetChild("a"));
    child->onUnlink = [raw] { raw->Unlink(); };
    child.reset();
    raw->Invoke("unlinkChildren", ParameterList());
    // The last recorded event is top's own unlink, made from inside the call.
    EXPECT_EQ(treetest::Events().back(), "unlink top /");
    // Nothing happens for a function that no class has.
    boost::shared_ptr<Leaf> leaf = Make("dazozoziz/Leaf", "x");
    leaf->Invoke("nothing", ParameterList());
    EXPECT_EQ(leaf->GetName(), "x");
}

// Create returns null without output for an abstract class, for a class whose construction
// refuses, and also for ClassClass.
TEST_F(ClassTest, CreateFailuresAreSilent)
{
    struct Case
    {
        const char* classPath;
    };
    // An abstract class makes nothing; a refused construction is dropped.
    const Case cases[] = {{"tesmar/Action"}, {"test/Refusing"}, {"dazozoziz/ClassClass"}};
    for (const Case& c : cases)
    {
        boost::shared_ptr<Class> classObject = ClassAt(c.classPath);
        // Starts non-null, so the check sees Create replace it with null.
        boost::shared_ptr<Object> made(new Leaf());
        Output output = Capture([&] { made = classObject->Create(); });
        EXPECT_FALSE(made) << c.classPath;
        EXPECT_EQ(output.out + output.err, "") << c.classPath;
    }
}

// A Class_Leaf built outside the core still gives each instance its class and its self pointer.
// Leaf and Node default to placeholder names that differ only in case.
TEST_F(ClassTest, InstancesKnowTheirClassAndLeaveItsListWhenTheyDie)
{
    boost::shared_ptr<Class> classObject(new dazozoziz::Class_Leaf());
    // Construct gives the class its own shared pointer, with no base class.
    classObject->Construct(classObject, boost::shared_ptr<Class>());
    boost::shared_ptr<Object> first = classObject->Create();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetClass(), classObject);
    EXPECT_EQ(first->GetSelf().lock(), first);
    EXPECT_EQ(boost::static_pointer_cast<Leaf>(first)->GetName(), "<unnamed>");
    EXPECT_EQ(boost::static_pointer_cast<Leaf>(core->New("dazozoziz/Node"))->GetName(),
              "<Unnamed>");

    // An entry of an object that died elsewhere goes with the next instance that dies.
    classObject->AttachInstance(boost::shared_ptr<Object>(new Leaf()));
    // With the expired entry and this instance both gone, destroying the class prints no leak
    // report.
    first.reset();
    Output output = Capture([&] { classObject.reset(); });
    EXPECT_EQ(output.out, "");
}

// A class destroyed while entries remain prints their count, then each live entry's address, with
// "(expired)" for entries whose object has died; dead entries count towards the total too.
TEST_F(ClassTest, LeakReportListsLiveAndExpiredEntries)
{
    boost::shared_ptr<Object> alive(new Leaf());
    boost::shared_ptr<Class> classObject(new dazozoziz::Class_Leaf());
    classObject->AttachInstance(alive);
    classObject->AttachInstance(boost::shared_ptr<Object>(new Leaf()));
    Output output = Capture([&] { classObject.reset(); });
    EXPECT_EQ(output.out,
              "(Class) Leaked 2 instances...\n    " + Address(alive.get()) + "\n    (expired)\n");
}

// Objects built directly rather than through a class have no class. GetClass logs an error naming
// the object and its path, with "/" after a Node's path and "unknown" for a bare Object. A leaf
// named ClassClass gets null with no output.
TEST_F(ClassTest, ClasslessObjectsReportGetClass)
{
    struct Case
    {
        boost::shared_ptr<Object> object;
        const char* expected;
    };
    const Case cases[] = {
        {boost::shared_ptr<Object>(new Leaf("x")),
         "(Object) ERROR: failed to get Class object for 'x' installed at 'x'\n"},
        {boost::shared_ptr<Object>(new Node("n")),
         "(Object) ERROR: failed to get Class object for 'n' installed at 'n/'\n"},
        {boost::shared_ptr<Object>(new Object()),
         "(Object) ERROR: failed to get Class object for unknown\n"},
        {boost::shared_ptr<Object>(new Leaf("ClassClass")), ""},
    };
    for (const Case& c : cases)
    {
        Output output = Capture([&] { EXPECT_FALSE(c.object->GetClass()); });
        EXPECT_EQ(output.err, c.expected);
        EXPECT_EQ(output.out, "");
    }
}

// The class is attached to a core that then dies. Every lookup that needs the core logs the class
// error; GetCore logs it twice on standard error and adds the object's line on standard output.
TEST_F(ClassTest, ReportsWhenTheCoreIsGone)
{
    boost::shared_ptr<Class> leafClass(new dazozoziz::Class_Leaf());
    leafClass->Construct(leafClass, boost::shared_ptr<Class>());
    {
        boost::shared_ptr<dazozoziz::Core> gone(new dazozoziz::Core());
        // The core is released at the end of this block, leaving the class attached to a core that
        // no longer exists.
        leafClass->AttachTo(gone);
    }
    boost::shared_ptr<Leaf> leaf = boost::static_pointer_cast<Leaf>(leafClass->Create());
    leaf->SetName("x");
    const std::string classLine = "(Class) ERROR: failed to get dazozoziz Core for class 'Leaf'\n";

    Output output = Capture([&] { EXPECT_FALSE(leaf->GetCore()); });
    EXPECT_EQ(output.err, classLine + classLine);
    EXPECT_EQ(output.out,
              "(Object) ERROR: failed to get dazozoziz core for 'x' installed at 'x'\n");

    // Only the own name and table count without a core.
    output = Capture(
        [&]
        {
            EXPECT_TRUE(leafClass->SupportsClass("Leaf"));
            EXPECT_FALSE(leafClass->SupportsClass("Node"));
            // getName sits in Leaf's own table, so it is found even without a core.
            EXPECT_NE(leafClass->GetCmdProc("getName"), nullptr);
            EXPECT_EQ(leafClass->GetCmdProc("unlinkChildren"), nullptr);
        });
    EXPECT_EQ(output.err, classLine + classLine);
    EXPECT_EQ(output.out, "");
}

using ClassDeathTest = ClassTest;

// GetLog and Invoke on a classless object, and GetFile on an object whose class was never attached
// to a core, each end the process with a fatal message.
TEST_F(ClassDeathTest, ServerAccessWithoutClassOrCoreStopsTheProgram)
{
    boost::shared_ptr<Leaf> classless(new Leaf("x"));
    // The expected message is a regular expression, so its parentheses are escaped.
    EXPECT_DEATH(classless->GetLog(),
                 "\\(Object\\) FATAL: GetLog called on an object without a class object for "
                 "'x' installed at 'x'");
    EXPECT_DEATH(classless->Invoke("getName", ParameterList()), "FATAL: Invoke called");

    boost::shared_ptr<Class> unattached(new dazozoziz::Class_Leaf());
    unattached->Construct(unattached, boost::shared_ptr<Class>());
    boost::shared_ptr<Object> made = unattached->Create();
    EXPECT_DEATH(made->GetFile(), "\\(Object\\) FATAL: GetFile needs a live core");
}

} // namespace

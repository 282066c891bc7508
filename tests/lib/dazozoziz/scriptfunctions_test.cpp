/*
 * Tests the functions the script server gives Ruby for making, finding, selecting, calling and
 * deleting objects in the core's tree, and the handle numbers that tie Ruby handle objects to C++
 * objects. Probe, a leaf class registered under test/, offers record, which notes the kind and
 * value of each element a call delivers, and explode, which throws. The fixture registers Probe
 * and resets its statics before each test; its helpers read the global context's selection and
 * capture what a failing script prints.
 */
#include "scripttestsupport.h"

#include <dazozoziz/classobject.h>
#include <dazozoziz/core.h>
#include <dazozoziz/corecontext.h>
#include <dazozoziz/gcvalue.h>
#include <dazozoziz/handleregistry.h>
#include <dazozoziz/leaf.h>
#include <dazozoziz/node.h>
#include <dazozoziz/parameterlist.h>
#include <dazozoziz/scriptserver.h>

#include <gtest/gtest.h>
#include <ruby.h>

#include <boost/any.hpp>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

using dazozoziz::GCValue;
using dazozoziz::HandleRegistry;
using dazozoziz::Leaf;
using dazozoziz::Node;
using dazozoziz::ParameterList;

// A leaf whose script functions show what a call delivered.
class Probe : public Leaf
{
public:
    // One entry per element of the last "record" call: its kind and value.
    static std::vector<std::string>& Received()
    {
        // Function-local statics shared by every test in the process, which is why the fixture
        // clears them.
        static std::vector<std::string> received;
        return received;
    }
    static int& Calls()
    {
        static int calls = 0;
        return calls;
    }
};

DECLARE_CLASS(Probe);

std::string Describe(const boost::any& element)
{
    std::ostringstream text;
    if (element.empty())
    {
        text << "empty";
    }
    else if (const int* i = boost::any_cast<int>(&element))
    {
        text << "int " << *i;
    }
    else if (const float* f = boost::any_cast<float>(&element))
    {
        // Exact comparison: it shows whether the Ruby Float 0.1 arrived as the float 0.1f.
        text << "float " << (*f == 0.1f ? "0.1f" : "other");
    }
    else if (char* const* s = boost::any_cast<char*>(&element))
    {
        // Script strings arrive as char*, not std::string.
        text << "char* " << *s;
    }
    else if (const bool* b = boost::any_cast<bool>(&element))
    {
        text << "bool " << *b;
    }
    else
    {
        text << "other kind";
    }
    return text.str();
}

GCValue record(Probe* /*probe*/, const ParameterList& parameter)
{
    ++Probe::Calls();
    Probe::Received().clear();
    for (const boost::any& element : parameter)
    {
        Probe::Received().push_back(Describe(element));
    }
    // The element count goes back to the script as an Integer.
    return GCValue(parameter.GetSize());
}

GCValue explode(Probe* /*probe*/, const ParameterList& /*parameter*/)
{
    throw std::runtime_error("probe exploded");
}

void Class_Probe::DefineClass()
{
    // Probe extends Leaf and adds both functions under the names scripts call.
    DefineBaseClass("dazozoziz/Leaf");
    DefineFunction<&record>("record");
    DefineFunction<&explode>("explode");
}

class ScriptFunctionsTest : public scripttest::ScriptFixture
{
protected:
    ScriptFunctionsTest()
    {
        // Registered under the test/ prefix, so scripts create it as test/Probe.
        core->RegisterClassObject(new Class_Probe(), "test/");
        Probe::Calls() = 0;
        Probe::Received().clear();
    }

    std::string SelectedPath()
    {
        return dazozoziz::gMyPrivateContext->GetSelection()->GetFullPath();
    }

    // Evaluates text that must fail with a script error; returns what was printed.
    std::string Failing(const std::string& text)
    {
        bool ok = true;
        // A script error is printed instead of reaching C++; Eval reports it by returning false.
        const std::string out = Stdout([&] { ok = script->Eval(text); });
        EXPECT_FALSE(ok) << text;
        return out;
    }
};

TEST_F(ScriptFunctionsTest, NewInstallsSelectsAndHandsOutAHandle)
{
    EXPECT_EQ(Eval("h = new('dazozoziz/Node', 'a'); h.setName('z')").Get(), Qtrue);
    EXPECT_EQ(SelectedPath(), "/z/");
    EXPECT_EQ(EvalString("get('/z').getFullPath"), "/z/");
    // The selection is where relative paths start.
    EXPECT_EQ(EvalString("new('dazozoziz/Node', 'b/c'); selectCall('getFullPath', [])"), "/z/b/c/");

    // Unknown classes and impossible paths give nil; the selection stays.
    EXPECT_TRUE(Eval("new('nosuch/Class', 'x')").IsNil());
    // An empty path cannot be made either.
    EXPECT_TRUE(Eval("new('dazozoziz/Node', '')").IsNil());
    EXPECT_EQ(SelectedPath(), "/z/b/c/");
    EXPECT_EQ(Logged().error->Text(), "(Core::New) unkown class 'nosuch/Class'\n");
}

TEST_F(ScriptFunctionsTest, HandlesOfOneObjectShareTheirNumber)
{
    // Two lookups of /sys give distinct Ruby objects that carry one @n; another object gets
    // another @n.
    EXPECT_EQ(Eval("$hn_a = get('/sys'); $hn_b = selectObject('/sys'); "
                   "$hn_a.instance_variable_get(:@n) == $hn_b.instance_variable_get(:@n) && "
                   "!$hn_a.equal?($hn_b)")
                  .Get(),
              Qtrue);
    EXPECT_EQ(Eval("get('/sys/server').instance_variable_get(:@n) != "
                   "$hn_a.instance_variable_get(:@n)")
                  .Get(),
              Qtrue);
    // thisCall reaches the object through its number alone.
    EXPECT_EQ(EvalString("thisCall($hn_a.instance_variable_get(:@n), 'getName', [])"), "sys");
}

TEST_F(ScriptFunctionsTest, ArgumentsBecomeParameterListElements)
{
    Eval("new('test/Probe', 'probe')");
    // Integers within int become int, Floats float, Strings char*, true and false bool; nil, a
    // Symbol, 2**70 and an Array arrive as empty elements yet still count, so record returns 10.
    EXPECT_EQ(
        Eval("selectCall('record', [1, 0.1, 's', nil, :s, 2**70, true, false, [1], -5])").Get(),
        INT2FIX(10));
    EXPECT_EQ(Probe::Received(),
              (std::vector<std::string>{"int 1", "float 0.1f", "char* s", "empty", "empty", "empty",
                                        "bool 1", "bool 0", "empty", "int -5"}));
    // Both ends of the int range convert without error.
    EXPECT_EQ(Eval("selectCall('record', [2**31 - 1, -2**31])").Get(), INT2FIX(2));
    EXPECT_EQ(Probe::Received(), (std::vector<std::string>{"int 2147483647", "int -2147483648"}));
    // Handle calls deliver the same way.
    EXPECT_EQ(Eval("get('/probe').record('t')").Get(), INT2FIX(1));
    EXPECT_EQ(Probe::Received(), (std::vector<std::string>{"char* t"}));
}

// Each is raised before anything is looked up or called.
TEST_F(ScriptFunctionsTest, WrongArgumentsAreScriptErrors)
{
    Eval("new('test/Probe', 'probe'); $wa_probe = get('/probe').instance_variable_get(:@n)");
    ClearLog();
    struct Case
    {
        const char* script;
        const char* printed;
    };
    // Each text must be a prefix of what is printed, matched by rfind(..., 0) == 0. 2**40 here is
    // a RangeError, while 2**70 in the previous test became an empty element.
    const Case cases[] = {
        {"selectCall('record', [2**40])",
         "#<RangeError: integer 1099511627776 too big to convert to `int'>"},
        {"selectCall('record', [-2**31 - 1])",
         "#<RangeError: integer -2147483649 too small to convert to `int'>"},
        {"selectCall('record', 5)", "#<TypeError: wrong argument type Integer (expected Array)>"},
        {"selectCall('record', [\"a\\0b\"])", "#<ArgumentError: string contains null byte>"},
        {"selectCall(:record, [])", "#<TypeError: no implicit conversion of Symbol into String>"},
        {"thisCall($wa_probe, 'record', [1, 2**40])", "#<RangeError: integer 1099511627776"},
        {"thisCall(nil, 'record', [])", "#<TypeError: no implicit conversion from nil>"},
        {"thisCall(2**70, 'record', [])",
         "#<RangeError: bignum too big to convert into `unsigned long long'>"},
        {"get(5)", "#<TypeError: no implicit conversion of Integer into String>"},
        {"selectObject(nil)", "#<TypeError: no implicit conversion of nil into String>"},
        {"new('dazozoziz/Node', 5)", "#<TypeError: no implicit conversion of Integer into String>"},
        {"delete(\"/pro\\0be\")", "#<ArgumentError: string contains null byte>"},
        {"run(1)", "#<TypeError: no implicit conversion of Integer into String>"},
        {"ls(1)", "#<ArgumentError: wrong number of arguments (given 1, expected 0)>"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.script);
        const std::string out = Failing(c.script);
        EXPECT_EQ(out.rfind(c.printed, 0), 0u) << out;
    }
    // None of the cases reached the probe, moved the selection, logged anything or removed /probe.
    EXPECT_EQ(Probe::Calls(), 0);
    EXPECT_EQ(SelectedPath(), "/probe");
    EXPECT_EQ(Logged().debug->Text() + Logged().error->Text(), "");
    EXPECT_TRUE(core->Get("/probe"));
}

TEST_F(ScriptFunctionsTest, CallsThatFindNoFunctionOrObjectGiveNil)
{
    EXPECT_TRUE(Eval("selectCall('nosuch', [])").IsNil());
    EXPECT_EQ(Logged().error->Text(), "(ScriptServer) ERROR: Unknown function 'nosuch'\n");

    // Numbers that name nothing reach nothing.
    ClearLog();
    for (const char* script :
         {"thisCall(0, 'getName', [])", "thisCall(-1, 'getName', [])",
          "thisCall(2**64 - 1, 'getName', [])", "thisCall(1.5, 'getName', [])"})
    {
        EXPECT_TRUE(Eval(script).IsNil()) << script;
    }
    EXPECT_EQ(Logged().error->Text(), "");

    // A function that throws reports and gives nil; the script goes on.
    Eval("new('test/Probe', 'bomb')");
    // The global set after the failing call shows evaluation went on in the same script.
    EXPECT_EQ(Eval("$fn_before = selectCall('explode', []); $fn_after = 1; $fn_before").Get(),
              Qnil);
    EXPECT_EQ(Eval("$fn_after").Get(), INT2FIX(1));
    EXPECT_EQ(Logged().error->Text(),
              "(ScriptServer) ERROR: 'selectCall' failed: probe exploded\n");
}

TEST_F(ScriptFunctionsTest, HandlesOfObjectsOutsideTheTreeReachNothing)
{
    Eval("$gone_x = new('dazozoziz/Node', '/x'); $gone_y = new('dazozoziz/Node', '/x/y'); "
         "$gone_k = new('dazozoziz/Node', '/k')");
    // y is reachable while x is still in the tree.
    EXPECT_EQ(EvalString("$gone_y.getName"), "y");
    Eval("delete('/x')");
    EXPECT_TRUE(Eval("$gone_x.getName").IsNil());
    // Below an unlinked node, and for an object that no longer exists at all.
    EXPECT_TRUE(Eval("$gone_y.getName").IsNil());
    EXPECT_EQ(EvalString("$gone_k.getName"), "k");
    // The context still holds its selection, which is no longer in the tree.
    EXPECT_EQ(EvalString("selectCall('getName', [])"), "k");
    EXPECT_EQ(Logged().error->Text(), "");
}

TEST_F(ScriptFunctionsTest, SelectionAndItsStack)
{
    Eval("selectObject('/sys/server')");
    EXPECT_TRUE(Eval("selectObject('/nope')").IsNil());
    EXPECT_EQ(SelectedPath(), "/sys/server/");
    EXPECT_EQ(EvalString("selectObject('log').getName"), "log");

    Eval("pushd; selectObject('/sys'); pushd; selectObject('/classes')");
    const std::string out = Stdout([&] { Eval("dirs"); });
    // dirs lists the stack newest first: /sys was pushed after /sys/server/log.
    EXPECT_EQ(out, "sys/\nlog/\n");
    Eval("popd");
    EXPECT_EQ(SelectedPath(), "/sys/");
    // The first popd returns to /sys/server/log and empties the stack; the other two leave the
    // selection as it is.
    Eval("popd; popd; popd");
    EXPECT_EQ(SelectedPath(), "/sys/server/log/");

    Eval("selectObject('/')");
    EXPECT_EQ(Stdout([&] { Eval("ls"); }), "classes/\nsys/\n");
}

TEST_F(ScriptFunctionsTest, BundlesAndFurtherScriptsAreReachedThroughTheCore)
{
    testing::internal::CaptureStderr();
    EXPECT_TRUE(Eval("importBundle('nosuch')").IsNil());
    const std::string stderrText = testing::internal::GetCapturedStderr();
    // The loader's failure goes to stderr, the core's to the error log.
    EXPECT_EQ(stderrText.rfind("(SharedLibrary) ERROR: dlopen failed for nosuch", 0), 0u);
    const std::string error = Logged().error->Text();
    EXPECT_NE(error.find("(Core) ERROR: Could not open 'nosuch'\n"), std::string::npos) << error;

    ClearLog();
    EXPECT_TRUE(Eval("run('fn_missing.rb')").IsNil());
    EXPECT_EQ(Logged().error->Text(),
              "(FileServer::OpenResource) Cannot locate file 'fn_missing.rb'\n");
}

// The handle class comes from the start-up script; without it the object is still made.
TEST_F(ScriptFunctionsTest, WithoutTheHandleClassLookupsPrintTheErrorAndGiveNil)
{
    // Removes the Ruby class that wraps handles, so turning the new object into a handle fails.
    Eval("Object.send(:remove_const, :DazozozizObject)");
    GCValue made(true);
    const std::string out =
        Stdout([&] { EXPECT_TRUE(script->Eval("new('dazozoziz/Node', '/orphan')", made)); });
    EXPECT_TRUE(made.IsNil());
    EXPECT_EQ(out.rfind("#<NameError: uninitialized constant DazozozizObject>\n", 0), 0u) << out;
    EXPECT_TRUE(core->Get("/orphan"));
    // Defines the class again; the run must succeed.
    EXPECT_TRUE(script->Run("dazozoziz.rb"));
}

TEST_F(ScriptFunctionsTest, WithoutAContextEveryFunctionGivesNil)
{
    dazozoziz::gMyPrivateContext.reset();
    GCValue results;
    const std::string out = Stdout(
        [&]
        {
            // Eleven functions, each of which must give nil, so compact leaves nothing.
            results = Eval("[get('/sys'), selectObject('/sys'), new('dazozoziz/Node', '/nc'), "
                           "selectCall('getName', []), ls, pushd, popd, dirs, run('x.rb'), "
                           "delete('/sys'), importBundle('x')].compact.size");
        });
    EXPECT_EQ(results.Get(), INT2FIX(0));
    EXPECT_EQ(out, "");
    EXPECT_FALSE(core->Get("/nc"));
    EXPECT_TRUE(core->Get("/sys"));
}

// Numbers are serials, not addresses: a new object never answers to a dead object's number.
TEST_F(ScriptFunctionsTest, RegistryNumbersNameOneLiveObjectInTheTree)
{
    HandleRegistry registry;
    boost::shared_ptr<dazozoziz::CoreContext> context = core->CreateContext();
    const boost::shared_ptr<Leaf> root = core->GetRoot();
    boost::shared_ptr<Leaf> child = context->New("dazozoziz/Node", "/registry/child");

    // Each object gets its own number, and asking again for the same object gives the same one.
    const HandleRegistry::THandle rootNumber = registry.GetHandle(root);
    const HandleRegistry::THandle childNumber = registry.GetHandle(child);
    EXPECT_NE(rootNumber, childNumber);
    EXPECT_EQ(registry.GetHandle(child), childNumber);
    // Find resolves a number only for an object in the tree below the given root: not under a null
    // root, not for an unissued number, and not for the root searched below child.
    EXPECT_EQ(registry.Find(childNumber, root), child);
    EXPECT_EQ(registry.Find(rootNumber, root), root);
    EXPECT_FALSE(registry.Find(childNumber, boost::shared_ptr<Leaf>()));
    EXPECT_FALSE(registry.Find(childNumber + 100, root));
    EXPECT_FALSE(registry.Find(rootNumber, child));

    context->Delete("/registry/child");
    // Once the child is deleted from the tree, its number resolves to nothing, even while child
    // still holds it.
    EXPECT_FALSE(registry.Find(childNumber, root));
    child.reset();
    context.reset();
    // Many objects come and go; without the sanitizer's quarantine some take the old address.
    for (int i = 0; i < 1000; ++i)
    {
        boost::shared_ptr<Leaf> other = core->CreateContext()->New("dazozoziz/Node", "/registry/o");
        ASSERT_TRUE(other);
        const HandleRegistry::THandle number = registry.GetHandle(other);
        // Numbers only grow, so a new object, even one at a reused address, never gets
        // childNumber.
        EXPECT_GT(number, childNumber);
        EXPECT_FALSE(registry.Find(childNumber, root));
        EXPECT_EQ(registry.Find(number, root), other);
        // Unlinking frees the path for the next round.
        other->Unlink();
    }
}

} // namespace

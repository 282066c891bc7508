/*
 * Tests the script server that embeds the Ruby interpreter. The fixtures come from
 * scripttest::ScriptFixture; its script server, core, Eval, Stdout and log helpers are used
 * throughout. The tests cover evaluation and its errors, reading and creating two-piece variables,
 * and running script files, including nested runs, runs that overflow the stack and fiber stacks.
 * They also cover init-script lookup through a dot directory under $HOME, and the bootstrap that
 * builds the servers and runs the project script. Runs that can overflow the machine stack go to a
 * forked child, which reports back through a file in the test's temporary directory.
 */
#include "scripttestsupport.h"

#include "../../support/childprocess.h"
#include "../../support/tempdir.h"

#include <dazozoziz/cachedpath.h>
#include <dazozoziz/classobject.h>
#include <dazozoziz/core.h>
#include <dazozoziz/corecontext.h>
#include <dazozoziz/dazozoziz.h>
#include <dazozoziz/gcvalue.h>
#include <dazozoziz/leaf.h>
#include <dazozoziz/node.h>
#include <dazozoziz/scriptserver.h>

#include <zoro/stdfile.h>

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <optional>
#include <ruby.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

using dazozoziz::GCValue;
using dazozoziz::Leaf;
using dazozoziz::Node;
using dazozoziz::ScriptServer;
using scripttest::kRefreshLine;

// Keeps a cached path to a node that scripts are expected to create.
class PathHolder : public Leaf
{
public:
    // Registered on link, so the holder's target stays expired until a node exists at that path
    // and a refresh resolves it; CachedPathsFindWhatAScriptCreated checks both states.
    void OnLink() override { RegisterCachedPath(target, "/made/by/script"); }

    // Resolved from the path given in OnLink; expired while nothing lives there.
    Leaf::CachedPath<Node> target;
};

// Its class object Class_PathHolder is registered under "test/" by
// CachedPathsFindWhatAScriptCreated, which can then create "test/PathHolder".
DECLARE_CLASS(PathHolder);

// Gives the class Leaf as its base class, so an instance is a plain leaf that can be placed in the
// tree.
void Class_PathHolder::DefineClass()
{
    DefineBaseClass("dazozoziz/Leaf");
}

// Adds nothing to scripttest::ScriptFixture; it only names the group of evaluation and variable
// tests.
class ScriptServerTest : public scripttest::ScriptFixture
{
};

TEST_F(ScriptServerTest, EvalRunsWithTheWholeCoreLibraryAndKeepsItsState)
{
    GCValue value;
    // Each piece needs a different part of the core library: [65].pack('C') is "A",
    // Float('2.5').to_s is "2.5" and Time.now.class.to_s is "Time", so the joined text is
    // "A2.5Time".
    ASSERT_TRUE(script->Eval("[65].pack('C') + Float('2.5').to_s + Time.now.class.to_s", value));
    std::string text;
    ASSERT_TRUE(value.GetString(text));
    EXPECT_EQ(text, "A2.5Time");
    // The global set here is read back through a second server below, which shows both servers
    // share one interpreter state.
    EXPECT_TRUE(script->Eval("$evaltest_kept = 11"));

    // A second server joins the running interpreter instead of starting another.
    boost::shared_ptr<ScriptServer> second =
        boost::dynamic_pointer_cast<ScriptServer>(core->New("dazozoziz/ScriptServer"));
    ASSERT_TRUE(second);
    // A server made with New and no path keeps the placeholder name "<unnamed>".
    EXPECT_EQ(second->GetName(), "<unnamed>");
    int kept = 0;
    ASSERT_TRUE(second->Eval("$evaltest_kept", value));
    EXPECT_TRUE(value.GetInt(kept));
    EXPECT_EQ(kept, 11);
}

// Each script error is printed as the exception's inspection and its own backtrace, the result
// is false and nil, and the interpreter goes on.
TEST_F(ScriptServerTest, ScriptErrorsArePrintedAndSurvived)
{
    struct Case
    {
        const char* script;
        const char* printed;
    };
    // One case for each way an evaluation can end badly: a syntax error, a raise with its
    // backtrace, exit (caught as SystemExit, so the test process goes on), an uncaught throw and
    // an unknown name. Some messages go on with text that varies, so only a prefix is compared.
    const Case cases[] = {
        {"def (", "#<SyntaxError"},
        {"def evaltest_fail; raise 'boom'; end; evaltest_fail",
         "#<RuntimeError: boom>\n\tfrom eval:1:in `evaltest_fail'\n\tfrom eval:1:in `<main>'\n"},
        {"exit", "#<SystemExit: exit>\n"},
        {"throw :evaltest", "#<UncaughtThrowError: uncaught throw :evaltest>\n"},
        {"evaltest_nothing", "#<NameError: undefined local variable or method `evaltest_nothing'"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.script);
        // Starts non-nil, so IsNil after the failed Eval shows that Eval set the result to nil.
        GCValue value(true);
        bool ok = true;
        const std::string out = Stdout([&] { ok = script->Eval(c.script, value); });
        EXPECT_FALSE(ok);
        EXPECT_TRUE(value.IsNil());
        // rfind with position 0 only matches at the start, so this checks that the output begins
        // with the expected text.
        EXPECT_EQ(out.rfind(c.printed, 0), 0u) << out;
        // The pending exception has been cleared, so the next evaluation does not inherit it.
        EXPECT_EQ(rb_errinfo(), Qnil);

        // A following 1+1 that still gives 2 shows the interpreter survived the error.
        int two = 0;
        EXPECT_TRUE(script->Eval("1+1", value));
        EXPECT_TRUE(value.GetInt(two));
        EXPECT_EQ(two, 2);
    }
}

TEST_F(ScriptServerTest, VariableNamesAreTwoCapitalisedPieces)
{
    // The variables are singleton methods of a module; a name "A.B" reads as calling B on the
    // constant A.
    Eval("module VarNames; def self.Port; 3100; end; end");
    // Leading, trailing and doubled dots are ignored, so each of these splits into the same two
    // pieces, VarNames and Port.
    for (const char* name :
         {"VarNames.Port", "VarNames..Port", ".VarNames.Port.", "VarNames.Port."})
    {
        int port = 0;
        EXPECT_TRUE(script->GetVariable(name, port)) << name;
        EXPECT_EQ(port, 3100) << name;
        EXPECT_TRUE(script->ExistsVariable(name)) << name;
    }
    // Invalid names never reach the interpreter, so nothing is logged.
    for (const char* name : {"varNames.Port", "VarNames", "VarNames.port", "A.B.C", "", "..",
                             "VarNames.\xc3\x84rger", "VarNames.Port.X"})
    {
        EXPECT_TRUE(script->GetVariable(name).IsNil()) << name;
        EXPECT_FALSE(script->ExistsVariable(name)) << name;
    }
    // An empty debug log shows the rejected names were never evaluated, since a failed lookup in
    // the interpreter logs there.
    EXPECT_EQ(Logged().debug->Text(), "");
}

TEST_F(ScriptServerTest, TypedReadsOfVariables)
{
    // One module method per kind of value, so each typed read below can be checked against every
    // kind.
    Eval("module VarKinds; def self.Int; 3100; end; def self.Frac; 3100.7; end; "
         "def self.Text; '3100'; end; def self.Small; 0.1; end; def self.Yes; true; end; "
         "def self.One; 1; end; def self.Nan; Float::NAN; end; def self.Nil; nil; end; end");
    struct Case
    {
        const char* name;
        std::optional<int> asInt;
        std::optional<std::string> asString;
        std::optional<bool> asBool;
    };
    const std::nullopt_t no = std::nullopt;
    // An int read truncates 3100.7 to 3100 and 0.1 to 0 and refuses text and NaN. A text read
    // formats numbers ("3100.7", "nan"). A bool read takes only true, not 1. Nil fails every read.
    const Case cases[] = {
        {"VarKinds.Int", 3100, "3100", no}, {"VarKinds.Frac", 3100, "3100.7", no},
        {"VarKinds.Text", no, "3100", no},  {"VarKinds.Small", 0, "0.1", no},
        {"VarKinds.Yes", no, no, true},     {"VarKinds.One", 1, "1", no},
        {"VarKinds.Nan", no, "nan", no},    {"VarKinds.Nil", no, no, no},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The sentinel -5 shows that a failed read leaves its output untouched.
        int i = -5;
        EXPECT_EQ(script->GetVariable(c.name, i), c.asInt.has_value());
        EXPECT_EQ(i, c.asInt.value_or(-5));
        std::string s = "untouched";
        // "untouched" plays the same role for text reads.
        EXPECT_EQ(script->GetVariable(c.name, s), c.asString.has_value());
        EXPECT_EQ(s, c.asString.value_or("untouched"));
        bool b = false;
        EXPECT_EQ(script->GetVariable(c.name, b), c.asBool.has_value());
        EXPECT_EQ(b, c.asBool.value_or(false));
    }
    // A float read refuses NaN even though a text read of the same variable gives "nan".
    float nan = 1.5f;
    EXPECT_FALSE(script->GetVariable("VarKinds.Nan", nan));
    EXPECT_EQ(nan, 1.5f);
    // Only the debug log is checked here; a refused set value goes to the error log, as the next
    // test shows.
    EXPECT_EQ(Logged().debug->Text(), "");
}

// A value the script did set and the read cannot take is one error line with the value; the
// read fails as for a missing variable.
TEST_F(ScriptServerTest, SetValuesOfAnotherKindAreLogged)
{
    Eval("module VarWrong; def self.Text; 'abc'; end; def self.Huge; 1e20; end; "
         "def self.Nan; Float::NAN; end; def self.One; 1; end; def self.Sym; :x; end; "
         "def self.Nil; nil; end; end");
    const std::string prefix = "(ScriptServer) ERROR: script variable ";
    // Shared outputs captured by reference in every read below; their values are not checked, only
    // the result and the log.
    int i = 0;
    float f = 0.0f;
    bool b = false;
    std::string s;
    struct Case
    {
        std::function<bool()> read;
        std::string error;
    };
    // Text, 1e20 (beyond int range), NaN, the integer 1 and a symbol each give one error line with
    // the value's inspection. Nil, an undefined method and an invalid name fail silently in the
    // error log.
    const std::vector<Case> cases = {
        {[&] { return script->GetVariable("VarWrong.Text", i); },
         prefix + "'VarWrong.Text' is \"abc\", which cannot be read as an int\n"},
        {[&] { return script->GetVariable("VarWrong.Huge", i); },
         prefix + "'VarWrong.Huge' is 1.0e+20, which cannot be read as an int\n"},
        {[&] { return script->GetVariable("VarWrong.Nan", f); },
         prefix + "'VarWrong.Nan' is NaN, which cannot be read as a finite number\n"},
        {[&] { return script->GetVariable("VarWrong.One", b); },
         prefix + "'VarWrong.One' is 1, which cannot be read as true or false\n"},
        {[&] { return script->GetVariable("VarWrong.Sym", s); },
         prefix + "'VarWrong.Sym' is :x, which cannot be read as a text\n"},
        {[&] { return script->GetVariable("VarWrong.Nil", i); }, ""},
        {[&] { return script->GetVariable("VarWrong.Missing", f); }, ""},
        {[&] { return script->GetVariable("varWrong.Text", s); }, ""},
    };
    for (std::size_t n = 0; n < cases.size(); ++n)
    {
        SCOPED_TRACE(n);
        // Cleared before each read, so the compared text is that read's alone.
        ClearLog();
        EXPECT_FALSE(cases[n].read());
        EXPECT_EQ(Logged().error->Text(), cases[n].error);
    }
    // Reads that match the value's kind succeed and add no error line.
    ClearLog();
    EXPECT_TRUE(script->GetVariable("VarWrong.One", i));
    EXPECT_TRUE(script->GetVariable("VarWrong.Text", s));
    EXPECT_EQ(Logged().error->Text(), "");
}

TEST_F(ScriptServerTest, VariablesTheScriptDoesNotProvideAreNil)
{
    // VarNilSpace is a constant whose value is nil, unlike VarUndefinedSpace, which does not
    // exist.
    Eval("module VarMissing; def self.Raising; raise 'no'; end; end; VarNilSpace = nil");
    struct Case
    {
        const char* name;
        const char* debug;
    };
    // A missing method, a raising method and an undefined constant each give a Ruby error line on
    // the debug log. "Var-Space" passes the name check and fails only in the interpreter. A nil
    // first piece gives nil without any log line.
    const Case cases[] = {
        {"VarMissing.Nothing", "(ScriptServer) Ruby ERROR: #<NoMethodError: undefined method "
                               "`Nothing' for VarMissing:Module"},
        {"VarMissing.Raising", "(ScriptServer) Ruby ERROR: #<RuntimeError: no>\n"},
        {"VarUndefinedSpace.Port",
         "(ScriptServer) Ruby ERROR: #<NameError: uninitialized constant VarUndefinedSpace>\n"},
        {"Var-Space.Port",
         "(ScriptServer) Ruby ERROR: #<NameError: uninitialized constant Var-Space>\n"},
        {"VarNilSpace.Port", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClearLog();
        int port = 7;
        EXPECT_TRUE(script->GetVariable(c.name).IsNil());
        EXPECT_FALSE(script->GetVariable(c.name, port));
        EXPECT_EQ(port, 7);
        const std::string debug = Logged().debug->Text();
        EXPECT_EQ(debug.rfind(c.debug, 0), 0u) << debug;
        // Each failing lookup writes two "(ScriptServer)" lines to the debug log, the Ruby error
        // being the first; the nil-space case writes none.
        EXPECT_EQ(Count(debug, "(ScriptServer)"), c.debug[0] != '\0' ? 2 : 0) << debug;
        // The interpreter's pending exception is cleared after every failed lookup, as after Eval.
        EXPECT_EQ(rb_errinfo(), Qnil);
    }
}

TEST_F(ScriptServerTest, CreateVariableKeepsValuesLiteral)
{
    // The quote, the #{} and the backslashes would change meaning if pasted into Ruby source;
    // reading back the same bytes shows the value reaches the interpreter literally.
    script->CreateVariable("CreatedVar.Text", "a'#{1}\\n\\");
    script->CreateVariable("CreatedVar.Number", 2.5f);
    script->CreateVariable("CreatedVar.Count", -3);
    // A doubled dot is ignored here as in reads, so this creates CreatedVar.Dotted.
    script->CreateVariable("CreatedVar..Dotted", "d");
    std::string text;
    ASSERT_TRUE(script->GetVariable("CreatedVar.Text", text));
    EXPECT_EQ(text, "a'#{1}\\n\\");
    float number = 0.0f;
    ASSERT_TRUE(script->GetVariable("CreatedVar.Number", number));
    EXPECT_EQ(number, 2.5f);
    int count = 0;
    ASSERT_TRUE(script->GetVariable("CreatedVar.Count", count));
    EXPECT_EQ(count, -3);
    ASSERT_TRUE(script->GetVariable("CreatedVar.Dotted", text));
    EXPECT_EQ(text, "d");

    // A name the variables cannot have is refused by the script, as a script error.
    const std::string out = Stdout([&] { script->CreateVariable("CreatedVar.A.B", 1); });
    EXPECT_EQ(out.rfind("#<ArgumentError: variable name 'CreatedVar.A.B'", 0), 0u) << out;
}

// Adds a temporary directory for script files, a forked-child runner and helpers for self-running
// scripts.
class ScriptRunTest : public ScriptServerTest
{
protected:
    // Counts the refresh lines in the normal log; the log is not cleared between runs in a test,
    // so the count accumulates.
    int Refreshes() { return Count(Logged().normal->Text(), kRefreshLine); }

    struct ChildRun
    {
        std::string summary; // the summary text's value, then the run's result
        std::string out;     // what the run printed
    };

    // Runs file in a forked child, so that a run which overflows its stack cannot take the test
    // program with it; prepare may change the child's process first (false: it could not).
    ChildRun RunFileInChild(
        const std::string& file, const std::string& summary,
        const std::function<bool()>& prepare = [] { return true; })
    {
        // The report file is the only channel from the child back to the parent.
        const std::string report = dir.Path("report.txt");
        // Without this, a child that died before writing would leave the parent reading an earlier
        // child's report.
        std::remove(report.c_str()); // an earlier child's
        const ChildOutcome outcome = RunInChild(
            [&]
            {
                if (!prepare())
                {
                    // Any exit code other than 0 makes the ExitedWith(0) check below fail, so a
                    // refused prepare is visible.
                    return 2;
                }
                bool ok = false;
                const std::string out = Stdout([&] { ok = script->Run(file); });
                // First line: the summary's value, a space and the result streamed as 1 or 0; the
                // run's printed output follows from the second line.
                std::ofstream(report) << EvalString(summary) << " " << ok << "\n" << out;
                return 0;
            });
        // Checked before reading, though the report is read anyway, so a crash also shows what was
        // written.
        EXPECT_TRUE(outcome.ExitedWith(0)) << outcome.Describe();

        std::ifstream in(report);
        ChildRun run;
        // The first line is the summary and result; whatever is left is the printed output.
        std::getline(in, run.summary);
        std::ostringstream out;
        out << in.rdbuf();
        run.out = out.str();
        return run;
    }

    // Scripts that count their depth in globals named after prefix: nested runs itself until it
    // is levels deep, itself runs itself without end. An outer script that runs them ends with
    // $<prefix>_after = $<prefix>_depth.
    struct SelfRunning
    {
        // Path of the script that runs itself until its counter reaches levels.
        std::string nested;
        // Path of the script that runs itself with no limit.
        std::string itself;
        std::string summary; // script text: [nested's depth, itself deeper, the outer went on]
    };
    // With prefix "stacktest" and 50 levels, the nested file raises $stacktest_nested by one and
    // runs itself while it is below 50, so it stops at 50. The itself file raises $stacktest_depth
    // with no stop, and the summary evaluates to "[50, true, true]" when all goes well.
    SelfRunning WriteSelfRunningScripts(const std::string& prefix, int levels)
    {
        const std::string nested = "$" + prefix + "_nested";
        const std::string depth = "$" + prefix + "_depth";
        return {dir.Write(prefix + "_nested.rb", nested + " = (" + nested + " || 0) + 1\n" +
                                                     "run(__FILE__) if " + nested + " < " +
                                                     std::to_string(levels) + "\n"),
                dir.Write(prefix + "_itself.rb",
                          depth + " = (" + depth + " || 0) + 1\nrun(__FILE__)\n"),
                "[" + nested + ", " + depth + " > " + nested + ", $" + prefix +
                    "_after == " + depth + "].inspect"};
    }

    // The innermost run of the self-running file was refused at its line 2, and nothing else
    // failed.
    static void ExpectOneTooDeepError(const ChildRun& run, const std::string& itself)
    {
        EXPECT_EQ(run.out.rfind("#<SystemStackError: stack level too deep>\n\tfrom " + itself +
                                    ":2:in `run'\n\tfrom " + itself + ":2:in `<main>'\n",
                                0),
                  0u)
            << run.out.substr(0, 500);
        // Exactly one inspected exception was printed, so no outer run failed as well.
        EXPECT_EQ(Count(run.out, "#<"), 1);
    }

    // Holds every script file a test writes; removed with the fixture.
    TempDir dir;
};

TEST_F(ScriptRunTest, RunRefreshesAfterEveryEvaluation)
{
    const std::string good = dir.Write("good.rb", "$runtest_good = 1\n");
    const std::string bad = dir.Write("bad.rb", "$runtest_bad = 1\nraise 'bad script'\n");

    EXPECT_TRUE(script->Run(good));
    // One refresh per run; the counts below are cumulative: 1, 2, 3.
    EXPECT_EQ(Refreshes(), 1);

    // A failing run returns false yet still refreshes, as the count of 2 shows.
    const std::string out = Stdout([&] { EXPECT_FALSE(script->Run(bad)); });
    EXPECT_EQ(out.rfind("#<RuntimeError: bad script>\n\tfrom " + bad + ":2:in `<main>'\n", 0), 0u)
        << out;
    EXPECT_EQ(Refreshes(), 2);
    // The line before the raise ran, and its effect stays.
    EXPECT_EQ(Eval("$runtest_bad").Get(), INT2FIX(1));

    // An open file runs the same way.
    EXPECT_TRUE(script->Run(boost::make_shared<zoro::StdFile>(good.c_str(), "rb")));
    EXPECT_EQ(Refreshes(), 3);
    EXPECT_EQ(Logged().error->Text(), "");
}

// The interpreter's messages name the script file and the line; text evaluated without a file
// keeps the interpreter's own name for it.
TEST_F(ScriptRunTest, ScriptErrorsNameTheFileAndTheLine)
{
    const std::string syntax = dir.Write("syntax.rb", "$runtest_syntax = 1\n\ndef (\n");
    const std::string raising = dir.Write("raising.rb", "\n\nraise 'raised'\n");
    const std::string outer = dir.Write("calling.rb", "\nrun('" + raising + "')\n");
    struct Case
    {
        std::string file;
        std::string printed;
    };
    // Each printed error names the innermost file and line first; a nested run adds the outer
    // script's run and <main> frames.
    const std::vector<Case> cases = {
        {syntax, "#<SyntaxError: " + syntax + ":3: "},
        {raising, "#<RuntimeError: raised>\n\tfrom " + raising + ":3:in `<main>'\n"},
        {outer, "#<RuntimeError: raised>\n\tfrom " + raising + ":3:in `<main>'\n\tfrom " + outer +
                    ":2:in `run'\n\tfrom " + outer + ":2:in `<main>'\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        const std::string out = Stdout([&] { script->Run(c.file); });
        EXPECT_EQ(out.rfind(c.printed, 0), 0u) << out;
        // Nothing of the evaluation itself follows the scripts' own frames.
        EXPECT_EQ(out.find("`eval'"), std::string::npos) << out;
    }
    const std::string out = Stdout([&] { script->Eval("\nraise 'evaluated'"); });
    EXPECT_EQ(out, "#<RuntimeError: evaluated>\n\tfrom eval:2:in `<main>'\n");
}

// The outer run still succeeds after the nested failure, its third line runs, and each of the two
// runs refreshes once.
TEST_F(ScriptRunTest, ScriptsRunFurtherScriptsAndGoOnAfterTheirErrors)
{
    const std::string bad = dir.Write("nested_bad.rb", "raise 'inner'\n");
    const std::string outer =
        dir.Write("outer.rb", "$runtest_before = 1\nrun('" + bad + "')\n$runtest_after = 2\n");
    bool ok = false;
    const std::string out = Stdout([&] { ok = script->Run(outer); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(out.rfind("#<RuntimeError: inner>\n", 0), 0u) << out;
    EXPECT_EQ(Eval("$runtest_after").Get(), INT2FIX(2));
    EXPECT_EQ(Refreshes(), 2);
}

// Every nested run takes machine stack of its own. Nesting as deep as a start-up's goes on as
// before; a script that runs itself ends in one script error, raised at the innermost run, and
// every run before it returns, whatever the size of the stack. A small one reaches the limit in
// few levels.
TEST_F(ScriptRunTest, AScriptThatRunsItselfEndsInAScriptErrorBeforeTheStackRunsOut)
{
    // 50 levels is the depth the nested script must reach without an error even under the small
    // stack set below.
    const SelfRunning scripts = WriteSelfRunningScripts("stacktest", 50);
    const std::string outer =
        dir.Write("outer.rb", "run('" + scripts.nested + "')\nrun('" + scripts.itself +
                                  "')\n$stacktest_after = $stacktest_depth\n");
    // Lowers the child's stack limit, soft and hard, to 1 << 20 = 1048576 bytes; only the child is
    // changed, so the test program keeps its own limit.
    const ChildRun run = RunFileInChild(outer, scripts.summary,
                                        []
                                        {
                                            const rlim_t small = rlim_t(1) << 20; // bytes
                                            const rlimit limit = {small, small};
                                            return setrlimit(RLIMIT_STACK, &limit) == 0;
                                        });
    // 50 levels without an error; a deeper self-run; the outer script went on; its run succeeded.
    EXPECT_EQ(run.summary, "[50, true, true] 1");
    ExpectOneTooDeepError(run, scripts.itself);
}

// A fiber, and Enumerator#next, which runs on one, has a machine stack of its own apart from the
// thread's: a nested run there is refused only when that stack runs short, and a script that runs
// itself there ends in a script error as on the thread's stack (a fiber's stack is small).
TEST_F(ScriptRunTest, ANestedRunInsideAFiberIsRefusedOnlyWhenTheFibersOwnStackRunsShort)
{
    // 10 levels must still fit on a fiber's own stack without an error.
    const SelfRunning scripts = WriteSelfRunningScripts("fibertest", 10);
    struct Case
    {
        const char* name;
        const char* before; // Ruby text around a run
        const char* after;
    };
    // Each pair wraps a run: Fiber.new { ... }.resume, or an Enumerator block that runs on next; y
    // << 1 gives next a value to return so it does not raise StopIteration.
    const Case cases[] = {
        {"Fiber", "Fiber.new { ", " }.resume"},
        {"Enumerator#next", "Enumerator.new { |y| ", "; y << 1 }.next"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The same file name is rewritten for each case; each case runs in a fresh child, so the
        // depth globals start from nothing.
        const std::string outer = dir.Write(
            "fiber_outer.rb", std::string(c.before) + "run('" + scripts.nested + "')" + c.after +
                                  "\n" + c.before + "run('" + scripts.itself + "')" + c.after +
                                  "\n$fibertest_after = $fibertest_depth\n");
        // No stack limit is set: the small stack here is the fiber's own.
        const ChildRun run = RunFileInChild(outer, scripts.summary);
        // Ten levels without an error; a deeper self-run; the outer script went on.
        EXPECT_EQ(run.summary, "[10, true, true] 1");
        ExpectOneTooDeepError(run, scripts.itself);
    }
}

// A script's local variables are its own, whoever runs it; what it defines at its top level
// (methods, constants, globals) is the top level's and reaches every later script.
TEST_F(ScriptRunTest, ScriptFilesKeepTheirLocalsToThemselves)
{
    // The inner script records whether it sees the outer script's local and whether its self is
    // the top-level object, then defines a local, a method and a constant.
    dir.Write("scope_inner.rb", R"(
$scopetest_inner_sees = [defined?(scopetest_secret), self.equal?(TOPLEVEL_BINDING.receiver)]
scopetest_inner = 1
def scopetest_defined; 7; end
ScopetestConstant = 3
)");
    // The sibling, run after inner.rb, looks for both scripts' locals and uses inner's method and
    // constant.
    dir.Write("scope_sibling.rb", R"(
$scopetest_sibling_sees = [defined?(scopetest_secret), defined?(scopetest_inner)]
$scopetest_definitions = [scopetest_defined, Object.private_method_defined?(:scopetest_defined),
                          Object.const_get(:ScopetestConstant, false)]
)");
    // The outer script holds a local of its own, runs both scripts from its own directory, then
    // looks for inner's local.
    const std::string outer = dir.Write("scope_outer.rb", R"(
scopetest_secret = 42
run(File.join(File.dirname(__FILE__), 'scope_inner.rb'))
run(File.join(File.dirname(__FILE__), 'scope_sibling.rb'))
$scopetest_outer_sees = [defined?(scopetest_inner)]
)");
    // No output means no script raised.
    EXPECT_EQ(Stdout([&] { EXPECT_TRUE(script->Run(outer)); }), "");

    struct Case
    {
        const char* global;
        const char* inspected;
    };
    // Locals stay in the script that made them, while inner's top-level method is a private method
    // of Object and its constant is Object's, so both reach the sibling.
    const Case cases[] = {
        {"$scopetest_inner_sees", "[nil, true]"},
        {"$scopetest_outer_sees", "[nil]"},
        {"$scopetest_sibling_sees", "[nil, nil]"},
        {"$scopetest_definitions", "[7, true, 3]"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(EvalString(std::string(c.global) + ".inspect"), c.inspected) << c.global;
    }
}

// Nothing evaluated, nothing refreshed.
TEST_F(ScriptRunTest, FilesThatCannotBeReadRunNothing)
{
    // A missing path is reported by the file server; a null file fails without adding a line, so
    // the error log holds only the one line below.
    EXPECT_FALSE(script->Run("runtest_missing.rb"));
    EXPECT_FALSE(script->Run(boost::shared_ptr<zoro::RFile>()));
    EXPECT_EQ(Logged().error->Text(),
              "(FileServer::OpenResource) Cannot locate file 'runtest_missing.rb'\n");

    // A FIFO and a directory both exist under a script name yet are not regular files.
    const std::string fifo = dir.Path("pipe.rb");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A writer keeps the file server's opening of the pipe from blocking.
    const int writer = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    // 18 is the byte length of the text written into the pipe.
    ASSERT_EQ(write(writer, "$runtest_fifo = 1\n", 18), 18);
    const std::string directory = dir.Path("folder.rb");
    ASSERT_EQ(mkdir(directory.c_str(), 0700), 0);

    // Both are refused before anything is read, so the FIFO's text never runs and no refresh
    // happens.
    for (const std::string& name : {fifo, directory})
    {
        SCOPED_TRACE(name);
        ClearLog();
        EXPECT_FALSE(script->Run(name));
        EXPECT_EQ(Logged().error->Text(),
                  "(ScriptServer) ERROR: cannot read script '" + name +
                      "': not a regular file or its size cannot be taken\n");
    }
    // Closed only after both runs, so the pipe stays openable while it is tried.
    close(writer);
    EXPECT_EQ(Refreshes(), 0);
    EXPECT_TRUE(Eval("$runtest_fifo").IsNil());
}

TEST_F(ScriptRunTest, CachedPathsFindWhatAScriptCreated)
{
    // Registered under "test/" so the context below can create "test/PathHolder".
    core->RegisterClassObject(new Class_PathHolder(), "test/");
    boost::shared_ptr<PathHolder> holder = boost::dynamic_pointer_cast<PathHolder>(
        core->CreateContext()->New("test/PathHolder", "/holder"));
    ASSERT_TRUE(holder);
    EXPECT_TRUE(holder->target.expired());

    // The script creates the node, and after the run the cached path resolves to that same node in
    // the core.
    EXPECT_TRUE(script->Run(dir.Write("make.rb", "new('dazozoziz/Node', '/made/by/script')\n")));
    EXPECT_FALSE(holder->target.expired());
    EXPECT_EQ(holder->target.get(), core->Get("/made/by/script"));
}

TEST_F(ScriptRunTest, ScriptFunctionRefreshesTheTree)
{
    // Called from script on the script server node, this refresh logs one refresh line of its own.
    Eval("get('/sys/server/script').updateCachedAllNodes");
    EXPECT_EQ(Refreshes(), 1);
}

class InitScriptTest : public ScriptRunTest
{
protected:
    // Points $HOME at the temporary root and names the dot directory ".inittest", so the
    // user-local copy lives at dir/.inittest. The prefix makes the "scripts" directory resolve
    // under dir.
    InitScriptTest()
    {
        const char* home = std::getenv("HOME");
        mHome = home != nullptr ? std::optional<std::string>(home) : std::nullopt;
        setenv("HOME", dir.Root().c_str(), 1);
        script->SetDotName(".inittest");
        script->SetInitRelPathPrefix(dir.Root() + "/");
        mkdir(dir.Path("scripts").c_str(), 0700);
    }
    // Puts $HOME back as it was, unset if it was unset, since later tests and the bootstrap read
    // it.
    ~InitScriptTest() override
    {
        if (mHome)
        {
            setenv("HOME", mHome->c_str(), 1);
        }
        else
        {
            unsetenv("HOME");
        }
    }

    // Where a user-local init script is looked for first and copied to.
    std::string DotScript(const std::string& name) { return dir.Path(".inittest/" + name); }

private:
    // The $HOME value before the fixture changed it; empty when it was unset.
    std::optional<std::string> mHome;
};

TEST_F(InitScriptTest, FoundScriptIsRunAndCopiedIntoTheDotDirectory)
{
    dir.Write("scripts/inittest_a.rb", "$inittest_runs = ($inittest_runs || 0) + 1\n");
    // A user-local script is first looked for in the dot directory, which does not exist yet;
    // found under scripts, it runs and is then copied into the dot directory, which is created.
    EXPECT_TRUE(script->RunInitScript("inittest_a.rb", "scripts", ScriptServer::IS_USERLOCAL));
    EXPECT_EQ(Eval("$inittest_runs").Get(), INT2FIX(1));
    const std::string normal = Logged().normal->Text();
    EXPECT_NE(normal.find("(ScriptServer) Created Directory '" + dir.Path(".inittest") + "'\n"),
              std::string::npos)
        << normal;
    EXPECT_NE(normal.find("(ScriptServer) Script ended OK " + dir.Root() +
                          "/scripts/inittest_a.rb\n"
                          "Copying " +
                          dir.Root() + "/scripts/inittest_a.rb to " + DotScript("inittest_a.rb") +
                          "\n"),
              std::string::npos)
        << normal;
    // The debug log shows the dot directory was tried first and had no copy.
    EXPECT_NE(Logged().debug->Text().find("(ScriptServer) : Did not find init script '" +
                                          DotScript("inittest_a.rb") + "'\n"),
              std::string::npos);

    // The copy in the dot directory now comes first.
    ClearLog();
    // The original now raises; the run count of 2 and the clean error log show the copy ran
    // instead.
    dir.Write("scripts/inittest_a.rb", "raise 'not this one'\n");
    EXPECT_TRUE(script->RunInitScript("inittest_a.rb", "scripts", ScriptServer::IS_USERLOCAL));
    EXPECT_EQ(Eval("$inittest_runs").Get(), INT2FIX(2));
    EXPECT_EQ(Logged().debug->Text(),
              "(ScriptServer) : Ran init script '" + DotScript("inittest_a.rb") + "'\n");
    EXPECT_EQ(Logged().error->Text(), "");
}

TEST_F(InitScriptTest, ErrorsAndMissingScripts)
{
    // A common script is not looked for in the dot directory, nor copied.
    dir.Write("scripts/inittest_b.rb", "$inittest_common = 1\n");
    // Common scripts run from the scripts directory and never leave a copy in the dot directory.
    EXPECT_TRUE(script->RunInitScript("inittest_b.rb", "scripts", ScriptServer::IS_COMMON));
    EXPECT_FALSE(std::ifstream(DotScript("inittest_b.rb")).good());

    ClearLog();
    EXPECT_FALSE(script->RunInitScript("inittest_none.rb", "scripts", ScriptServer::IS_COMMON));
    // A script found nowhere gives two "Script not found" lines and a final error, and the run
    // fails.
    EXPECT_EQ(Count(Logged().error->Text(), "(ScriptServer) Script not found "), 2);
    EXPECT_NE(Logged().error->Text().find(
                  "(ScriptServer) ERROR: Cannot locate init script 'inittest_none.rb'\n"),
              std::string::npos);

    // An error in the dot directory's copy ends the search.
    mkdir(dir.Path(".inittest").c_str(), 0700);
    dir.Write(".inittest/inittest_c.rb", "raise 'broken copy'\n");
    dir.Write("scripts/inittest_c.rb", "$inittest_fallback = 1\n");
    ClearLog();
    Stdout(
        [&] {
            // The copy raises; the run fails without falling back to the good script under
            // scripts, as the nil global shows. Stdout only keeps the printed exception out of the
            // test output.
            EXPECT_FALSE(
                script->RunInitScript("inittest_c.rb", "scripts", ScriptServer::IS_USERLOCAL));
        });
    EXPECT_TRUE(Eval("$inittest_fallback").IsNil());
    EXPECT_EQ(Logged().error->Text(), "(ScriptServer) Error in script " +
                                          DotScript("inittest_c.rb") +
                                          "\n(ScriptServer) ERROR: Found error in init script '" +
                                          DotScript("inittest_c.rb") + "'\n");
}

TEST_F(InitScriptTest, WithoutAUsableDotDirectoryTheScriptStillRuns)
{
    dir.Write("scripts/inittest_d.rb", "$inittest_d = ($inittest_d || 0) + 1\n");
    // An empty dot name only warns; the script still runs from scripts.
    script->SetDotName("");
    EXPECT_TRUE(script->RunInitScript("inittest_d.rb", "scripts", ScriptServer::IS_USERLOCAL));
    EXPECT_EQ(Logged().warning->Text(), "(ScriptServer) WARNING: Dot directory name unset.\n");

    ClearLog();
    script->SetDotName(".inittest");
    // With $HOME unset the dot directory cannot be placed, which also only warns.
    unsetenv("HOME");
    EXPECT_TRUE(script->RunInitScript("inittest_d.rb", "scripts", ScriptServer::IS_USERLOCAL));
    EXPECT_EQ(Logged().warning->Text(), "(ScriptServer) WARNING: $HOME is unset.\n");

    // Only the last directory is made: a missing parent leaves the dot directory unusable.
    ClearLog();
    setenv("HOME", dir.Root().c_str(), 1);
    // The parent "inittest_none" does not exist, so creating the dot directory fails with an
    // error, yet the script still runs.
    script->SetDotName("inittest_none/.inittest");
    EXPECT_TRUE(script->RunInitScript("inittest_d.rb", "scripts", ScriptServer::IS_USERLOCAL));
    const std::string error = Logged().error->Text();
    EXPECT_EQ(error.rfind("(ScriptServer) ERROR: Cannot create directory '" +
                              dir.Path("inittest_none/.inittest") + "'\n",
                          0),
              0u)
        << error;
    // All three runs above executed the script, each adding one.
    EXPECT_EQ(Eval("$inittest_d").Get(), INT2FIX(3));
}

// The bootstrap as the application base builds it, against the console.
TEST(BootstrapTest, BuildsTheServersAndRunsTheProjectScriptOnce)
{
    // Captured so the single refresh line printed during the bootstrap's life can be compared at
    // the end.
    testing::internal::CaptureStdout();
    {
        // The bootstrap object builds the core and its servers and runs the project script; they
        // live until the end of this block.
        dazozoziz::Dazozoziz bootstrap(".tesmar3d", "../../");
        const boost::shared_ptr<dazozoziz::Core>& core = bootstrap.GetCore();
        boost::shared_ptr<Leaf> servers = core->Get("/sys/server");
        boost::shared_ptr<Leaf> classes = core->Get("/classes/dazozoziz");
        ASSERT_TRUE(servers && classes);
        std::string names;
        for (const boost::shared_ptr<Leaf>& server : *servers)
        {
            names += server->GetName() + " ";
        }
        // The servers are created in this order, and no others.
        EXPECT_EQ(names, "log file script random ");
        names.clear();
        for (const boost::shared_ptr<Leaf>& classObject : *classes)
        {
            names += classObject->GetName() + " ";
        }
        // The class objects registered under /classes/dazozoziz, in their order of registration.
        EXPECT_EQ(names, "Node ClassClass Leaf FileServer FileSystem LogServer RandomServer "
                         "ScriptServer ");
        GCValue defined;
        // This constant must be defined once start-up has finished.
        EXPECT_TRUE(core->GetScriptServer()->Eval("defined?(DazozozizObject)", defined));
        EXPECT_FALSE(defined.IsNil());
        // A global context refers to the bootstrap's core while it lives; destroying the bootstrap
        // clears it, as checked after the block.
        EXPECT_EQ(dazozoziz::gMyPrivateContext->GetCore(), core);
    }
    EXPECT_FALSE(dazozoziz::gMyPrivateContext);
    // Exactly one refresh line: the project script ran once.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), kRefreshLine);
}

TEST(BootstrapTest, StartUpGoesOnWithoutTheProjectScript)
{
    // An installed copy would be found from any working directory, so the missing-script case
    // cannot be set up.
    if (std::ifstream("/usr/local/share/tesmar3d/dazozoziz.rb").good())
    {
        GTEST_SKIP() << "the project script is installed in the data directory";
    }
    TempDir empty;
    // getcwd with a null buffer allocates the path, freed with std::free below.
    char* previous = getcwd(nullptr, 0);
    // An empty working directory, so the relative lookup of the project script finds nothing.
    ASSERT_EQ(chdir(empty.Root().c_str()), 0);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    {
        dazozoziz::Dazozoziz bootstrap(".tesmar3d", "../../");
        EXPECT_TRUE(bootstrap.GetCore()->GetScriptServer());
    }
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(chdir(previous), 0);
    std::free(previous);
    // Only the file server's locate line goes to stderr; stdout stays empty, as no script ran to
    // print a refresh line.
    EXPECT_EQ(err, "(FileServer::OpenResource) Cannot locate file 'dazozoziz.rb'\n");
    EXPECT_EQ(out, "");
}

// Each runs in a fresh process that starts the interpreter with the bootstrap.
TEST(BootstrapDeathTest, SignalsAndShutdown)
{
    // The "threadsafe" style re-executes the test program for each death test instead of forking
    // this one, whose interpreter is already running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // SIGTERM ends the process by that signal.
    EXPECT_EXIT(
        {
            dazozoziz::Dazozoziz bootstrap(".tesmar3d", "../../");
            std::raise(SIGTERM);
        },
        testing::KilledBySignal(SIGTERM), "");
    // SIGSEGV is caught: the process prints "(Core) caught signal 11", later "(Core) exit", and
    // exits with code 1.
    EXPECT_EXIT(
        {
            dazozoziz::Dazozoziz bootstrap(".tesmar3d", "../../");
            std::raise(SIGSEGV);
        },
        testing::ExitedWithCode(1), "^\\(Core\\) caught signal 11\n(.|\n)*\\(Core\\) exit\n$");
    // Destroying the bootstrap after a script made a node, then exiting, must end with code 0.
    EXPECT_EXIT(
        {
            {
                dazozoziz::Dazozoziz bootstrap(".tesmar3d", "../../");
                bootstrap.GetCore()->GetScriptServer()->Eval("new('dazozoziz/Node', '/kept')");
            }
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace

// Template arguments, defines, "$" references and the "join" and "eval" expressions of scene
// files.
#include "importerfixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Prefix of every importer error for text parsed from a string.
const std::string kInString = "(RubySceneImporter) ERROR: in file '<from string>': ";

class ParametersTest : public ImporterFixture
{
protected:
    // The arguments the one "record" call of graph was made with; empty when it failed.
    std::string Recorded()
    {
        // The text after the first ':' of the first non-"link" entry, such as "agent7" from
        // "transform 0 0 0:agent7".
        for (const std::string& entry : Journal())
        {
            if (entry != "link")
            {
                return entry.substr(entry.find(':') + 1);
            }
        }
        return "";
    }
};

TEST_F(ParametersTest, ValuesOfArguments)
{
    struct Case
    {
        std::string value;
        bool result;
        std::string recorded;
        std::string error;
    };
    // Traces with $n = 7: (join left (join $n leg)) gives "left7leg", and (eval (join 1 0) * $n)
    // evaluates "10 * 7" to 70. The last two cases fail without logging anything.
    const std::vector<Case> cases = {
        {"(join agent $n)", true, "agent7", ""},
        {"(join)", true, "", ""},
        {"(join left (join $n leg))", true, "left7leg", ""},
        {"\"$n\"", true, "7", ""},
        {"(eval 1 + 2)", true, "3", ""},
        {"(eval 1.0 / 3)", true, "0.333333", ""},
        {"(eval \"'a' + 'b'\")", true, "ab", ""},
        {"(eval (join 1 0) * $n)", true, "70", ""},
        {"(eval nil)", false, "", "failed to get string result form expresion result"},
        {"(eval 2 ** 40)", false, "", "failed to get string result form expresion result"},
        {"(eval)", false, "", "empty eval expression in parameter list"},
        {"(eval $zz)", false, "", "unknown parameter 'zz'"},
        {"$zz", false, "", "unknown parameter 'zz'"},
        {"(frob a)", false, "", "unknown expression type 'frob' in parameter list"},
        {"((join a))", false, "", ""},
        {"()", false, "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        // Each case starts from an empty journal and an empty root.
        importertest::Journal().clear();
        mRoot->UnlinkChildren();
        // The graph defines $n, makes a Recorder whose record call uses the value under test, then
        // a BaseNode named after. A failing value stops the graph before after is made.
        EXPECT_EQ(c.result, Parse("((define $n 7) (node Recorder (record " + c.value +
                                  ")) (node BaseNode (setName after)))"));
        EXPECT_EQ(c.recorded, Recorded());
        // The node made before the failing call stays.
        EXPECT_EQ(c.result ? 2 : 1, mRoot->GetNumberOfChildren());
        // Errors arrive with the "<from string>" prefix and a newline; cases without an error text
        // must log nothing.
        EXPECT_EQ(c.error.empty() ? "" : kInString + c.error + "\n", TakeErrors());
    }
}

TEST_F(ParametersTest, AFailingEvalNamesItsCommand)
{
    // The failing evaluation's own output on stdout is captured and dropped.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(Parse("((node Recorder (record (eval raise))))"));
    testing::internal::GetCapturedStdout();
    // The logged command is the expression text followed by a space.
    EXPECT_EQ(kInString + "failed to eval expression raise \n", TakeErrors());
}

TEST_F(ParametersTest, JoinNamesANode)
{
    EXPECT_TRUE(Parse("((define $n 7) (node BaseNode (setName (join agent $n))))"));
    // The joined value becomes the node's name, so the child is found as agent7.
    EXPECT_TRUE(mRoot->GetChild("agent7"));
}

TEST_F(ParametersTest, TemplateArgumentsAndDefines)
{
    struct Case
    {
        std::string graph;
        std::vector<boost::any> arguments;
        bool result;
        std::string recorded;
        std::string error;
    };
    // Traces: one argument for two template names fails only when $b is used. 5, 2.5f and "s" are
    // read as "5", "2.5" and "s", but a bool is not. With the empty atom and the list, $a takes
    // "0", the empty atom is skipped, $b takes "1" and (x) ends the names, so $c never exists. A
    // define copies the value at that moment, so $c keeps "A" after $a is redefined as z.
    const std::vector<Case> cases = {
        {"((template $a $b) (node Recorder (record $a $b)))",
         {std::string("x")},
         false,
         "",
         "parameter value 'b' not supplied"},
        {"((template $a $b) (node Recorder (record $a)))", {std::string("x")}, true, "x", ""},
        {"((template $i $f $s) (node Recorder (record $i $f $s)))",
         {5, 2.5f, std::string("s")},
         true,
         "5,2.5,s",
         ""},
        {"((template $a) (node Recorder (record $a)))",
         {true},
         false,
         "",
         "failed to read parameter value 'a'"},
        {"((template a))", {}, false, "", "template parameter name expected"},
        {"((template $))", {}, false, "", "template parameter name expected"},
        {"((template $a $a))", {}, false, "", "duplicate template parameter name 'a'"},
        {"((template))", {}, false, "", ""},
        // A list or an empty atom ends or is passed over.
        {"((template $a \"\" $b (x) $c) (node Recorder (record $b)))",
         {std::string("0"), std::string("1")},
         true,
         "1",
         ""},
        {"((define $x 1) (define $x 2) (node Recorder (record $x)))", {}, true, "2", ""},
        {"((define $d own) (node Recorder (record $d)))",
         {std::string("p0"), std::string("p1")},
         true,
         "own",
         ""},
        {"((template $a $b) (define $b B) (node Recorder (record $a $b)))",
         {std::string("A")},
         true,
         "A,B",
         ""},
        {"((template $a) (define $c $a) (define $a z) (node Recorder (record $a $c)))",
         {std::string("A")},
         true,
         "z,A",
         ""},
        // A template name takes the number of names entered before it, defines included.
        {"((define $d D) (template $a) (node Recorder (record $a)))",
         {std::string("P")},
         true,
         "D",
         ""},
        {"((define x 1))", {}, false, "", "parameter name expected"},
        {"((define (x) 1))", {}, false, "", "parameter name expected"},
        {"((define))", {}, false, "", "parameter name expected"},
        {"((define $x))", {}, false, "", "define without value"},
        {"((define $x $y))", {}, false, "", "unknown parameter 'y'"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.graph);
        importertest::Journal().clear();
        // The case's values become the parameter list passed as template arguments.
        boost::shared_ptr<dazozoziz::ParameterList> arguments = Params(c.arguments);
        EXPECT_EQ(c.result, Parse(c.graph, arguments));
        EXPECT_EQ(c.recorded, Recorded());
        EXPECT_EQ(c.error.empty() ? "" : kInString + c.error + "\n", TakeErrors());
        // Parsing must neither consume nor extend the caller's list.
        EXPECT_EQ(static_cast<int>(c.arguments.size()), arguments->GetSize())
            << "the caller's list stays as it was";
    }
}

} // namespace

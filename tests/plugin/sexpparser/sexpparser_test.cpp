/*
 * Checks how SexpParser turns text into predicate lists and back, how it reports a bad list on
 * stderr, and how the class registry creates it. Parse results are compared as name:parameters
 * strings made by the Render helpers. Generate is checked one parameter type at a time, then with
 * several predicates together, then as the inverse of Parse. Each Parse call must return a list of
 * its own, and the parser must keep parsing after an error.
 */
#include <sexpparser/sexpparser.h>

#include <dazozoziz/core.h>
#include <dazozoziz/object.h>
#include <rizivu/gamecontrolserver/baseparser.h>
#include <rizivu/gamecontrolserver/predicate.h>

#include <boost/any.hpp>
#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace std::string_literals;
using dazozoziz::ParameterList;
using rizivu::Predicate;
using rizivu::PredicateList;

// The exact stderr line Parse writes when a stray ")" closes more than was opened; cases compare
// whole captured output against it.
const std::string kBadlyFormed = "Badly formed s-expression.  Parser exiting.\n";

// Lists as [..]; every parsed atom must be text, anything else shows up as "?".
std::string Render(const ParameterList& list)
{
    std::string text;
    for (const boost::any& entry : list)
    {
        // No blank goes before the first entry, so an empty list renders as "" and a predicate
        // without parameters as "a:".
        text += text.empty() ? "" : " ";
        if (const std::string* atom = boost::any_cast<std::string>(&entry))
        {
            text += *atom;
        }
        else if (const ParameterList* nested = boost::any_cast<ParameterList>(&entry))
        {
            text += "[" + Render(*nested) + "]";
        }
        else
        {
            text += "?";
        }
    }
    return text;
}

// One "name:parameters" string per predicate, in list order, so the list's order is checked too.
std::vector<std::string> Render(const PredicateList& predicates)
{
    std::vector<std::string> rendered;
    for (const Predicate& predicate : predicates)
    {
        rendered.push_back(predicate.name + ":" + Render(predicate.parameter));
    }
    return rendered;
}

TEST(SexpParserTest, ParseKeepsEveryPredicateUpToTheFirstFault)
{
    struct Case
    {
        std::string input;
        std::vector<std::string> predicates; // name:parameters
        std::string errors;
    };
    // Text before the first "(" is skipped. An unclosed last predicate is dropped without any
    // message. A "(" with no name, or with a list where the name should be, yields no predicate.
    // Double quotes group blanks into one atom and are removed, as is a leading quote mark.
    const Case cases[] = {
        {"", {}, ""},
        {"   ", {}, ""},
        {"(a 1)(b 2)", {"a:1", "b:2"}, ""},
        {"(a 1)(b 2", {"a:1"}, ""},
        {"(a 1))(b 2)", {"a:1"}, kBadlyFormed},
        {"hello (a 1)", {"a:1"}, ""},
        {"()", {}, ""},
        {"((a) 1)", {}, ""},
        {"(a)", {"a:"}, ""},
        {"(t (now 12.5))", {"t:[now 12.5]"}, ""},
        {"(See (B (pol 1 -2 3.5)) () (x (y (z))))", {"See:[B [pol 1 -2 3.5]] [] [x [y [z]]]"}, ""},
        {"(say \"a b\" 'c)", {"say:a b c"}, ""},
        {"(a 1)\0(b 2)"s, {"a:1"}, ""},
    };
    // One parser serves every case, so an earlier error case must not affect later parses.
    SexpParser parser;
    for (const Case& c : cases)
    {
        // Capturing stderr around Parse alone means each case's error text is compared separately.
        testing::internal::CaptureStderr();
        const boost::shared_ptr<PredicateList> predicates = parser.Parse(c.input);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.errors) << c.input;
        // Even on empty or badly formed input, Parse must return a list and never a null pointer.
        ASSERT_TRUE(predicates) << c.input;
        EXPECT_EQ(Render(*predicates), c.predicates) << c.input;
    }
}

TEST(SexpParserTest, EachParseGivesANewList)
{
    SexpParser parser;
    // The first result is checked after the second Parse, so the second call must not refill or
    // clear the first list.
    const boost::shared_ptr<PredicateList> first = parser.Parse("(a 1)");
    const boost::shared_ptr<PredicateList> second = parser.Parse("(b 2)");
    EXPECT_NE(first, second);
    EXPECT_EQ(Render(*first), std::vector<std::string>{"a:1"});
    EXPECT_EQ(Render(*second), std::vector<std::string>{"b:2"});
}

// A parameter value stored in a boost::any, with the exact text Generate must write for it.
struct GenerateCase
{
    boost::any value;
    std::string text;
};

TEST(SexpParserTest, GenerateWritesEachKnownTypeAndFlagsTheRest)
{
    // A static array keeps the char* stored in the case valid for the whole test.
    static char letters[] = "p";
    char* pointer = letters;
    // Floats are rounded to two decimals (12.3456 gives 12.35, -1.234 gives -1.23) and ints are
    // written plainly. Unsigned, double, bool and char* values are written as an error list.
    // Strings go out as they are, with no quotes.
    const GenerateCase cases[] = {
        {std::string("hj1"), "(x hj1)"},
        {2.0f, "(x 2.00)"},
        {0.5f, "(x 0.50)"},
        {-1.234f, "(x -1.23)"},
        {12.3456f, "(x 12.35)"},
        {2, "(x 2)"},
        {-7, "(x -7)"},
        {2u, "(x (error data format unknown))"},
        {2.0, "(x (error data format unknown))"},
        {true, "(x (error data format unknown))"},
        {pointer, "(x (error data format unknown))"},
        {std::string("a b"), "(x a b)"},
        {std::string(""), "(x )"},
    };
    SexpParser parser;
    for (const GenerateCase& c : cases)
    {
        boost::shared_ptr<PredicateList> list(new PredicateList());
        Predicate& predicate = list->AddPredicate();
        predicate.name = "x";
        predicate.parameter.AddValue(c.value);
        EXPECT_EQ(parser.Generate(list), c.text);
    }
}

TEST(SexpParserTest, GenerateWritesPredicatesBackToBack)
{
    SexpParser parser;
    // A null list and an empty list both generate "", with no parentheses.
    EXPECT_EQ(parser.Generate(boost::shared_ptr<PredicateList>()), "");
    boost::shared_ptr<PredicateList> list(new PredicateList());
    EXPECT_EQ(parser.Generate(list), "");

    list->AddPredicate().name = "a";
    Predicate& hj = list->AddPredicate();
    hj.name = "HJ";
    ParameterList& n = hj.parameter.AddList();
    n.AddValue(std::string("n"));
    n.AddValue(std::string("hj1"));
    ParameterList& ax = hj.parameter.AddList();
    ax.AddValue(std::string("ax"));
    ax.AddValue(12.3456f);
    hj.parameter.AddList();
    hj.parameter.AddValue(3);
    // A blank always follows the name, even with no parameters ("(a )"). Parameters are separated
    // by blanks and predicates are written with nothing between them.
    EXPECT_EQ(parser.Generate(list), "(a )(HJ (n hj1) (ax 12.35) () 3)");
}

TEST(SexpParserTest, ParsedTextGeneratesBackUnchanged)
{
    // Every atom here can come back unchanged. Parsed atoms stay strings, so "12.5" is not
    // rewritten as "12.50", and "(a )" keeps its blank.
    const std::string texts[] = {
        "(t (now 12.5))",
        "(a )",
        "(time (now 0.00))(GYR (n torso) (rt 0.01 -0.02 3.00))"
        "(See (B (pol 1 -2 3)) (F1L (pol 4 5 6)))",
        "(x (a (b (c d))) () e)",
    };
    SexpParser parser;
    for (const std::string& text : texts)
    {
        EXPECT_EQ(parser.Generate(parser.Parse(text)), text);
    }

    // texts go out unquoted: a blank splits them on the way back
    boost::shared_ptr<PredicateList> list(new PredicateList());
    Predicate& say = list->AddPredicate();
    say.name = "say";
    say.parameter.AddValue(std::string("a b"));
    // Render joins the two atoms with a blank, so the text looks like the original "a b". The size
    // check below shows that it came back as two atoms.
    EXPECT_EQ(Render(*parser.Parse(parser.Generate(list))), std::vector<std::string>{"say:a b"});
    EXPECT_EQ(parser.Parse(parser.Generate(list))->begin()->parameter.GetSize(), 2);
}

TEST(SexpParserTest, ClassObjectsMakeOnlyTheConcreteParser)
{
    // Captures stderr across setup so that registering and creating objects must log nothing.
    testing::internal::CaptureStderr();
    boost::shared_ptr<dazozoziz::Core> core(new dazozoziz::Core());
    core->Construct(core);
    // The abstract BaseParser class is registered too, so creating the SexpParser can resolve its
    // base class.
    const bool registered = core->RegisterClassObject(new rizivu::Class_BaseParser(), "rizivu/") &&
                            core->RegisterClassObject(new Class_SexpParser(), "/");
    // A class object for an abstract class must create nothing, so this pointer is expected to be
    // null.
    const boost::shared_ptr<dazozoziz::Object> abstract = core->New("rizivu/BaseParser");
    const boost::shared_ptr<rizivu::BaseParser> parser =
        boost::dynamic_pointer_cast<rizivu::BaseParser>(core->New("SexpParser"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    EXPECT_TRUE(registered);
    EXPECT_FALSE(abstract);
    ASSERT_TRUE(parser);
    EXPECT_EQ(Render(*parser->Parse("(a 1)")), std::vector<std::string>{"a:1"});
    // SupportsClass sees the base class through the registered hierarchy, and the parser adds no
    // script commands.
    EXPECT_TRUE(parser->GetClass()->SupportsClass("BaseParser"));
    EXPECT_TRUE(parser->GetClass()->GetCommandMap().empty());
    core->Desctruct();
}

} // namespace

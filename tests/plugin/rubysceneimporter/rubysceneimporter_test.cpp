// Reading RSG scene files: headers, syntax errors, graph and delta lists, class lookup, method
// calls now and later, switches, the dictionary and nested imports.
#include "importerfixture.h"

#include <rizivu/physicsserver/body.h>
#include <rizivu/sceneserver/transform.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using rizivu::BaseNode;
using rizivu::SceneDict;

namespace
{

// Prefix of every importer error for text parsed from a string.
const std::string kInString = "(RubySceneImporter) ERROR: in file '<from string>': ";

class RubySceneImporterTest : public ImporterFixture
{
protected:
    // Imports through the scene server, as "importScene" does; the file lies in the test's
    // folder, so its located name is its path.
    bool ImportFile(const std::string& path) { return mServer->ImportScene(path, mRoot, Params()); }

    // Adds plain BaseNodes below R in the given order.
    void AddChildren(const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
        {
            Add<BaseNode>(mRoot, "rizivu/BaseNode", name);
        }
    }
};

TEST_F(RubySceneImporterTest, BuildsNestedNodesThroughTheSceneServer)
{
    // Writes a two-level scene into the test's folder.
    const std::string path =
        mDir.Write("a.rsg", "(RSG 0 1)\n((node BaseNode (setName a) (node BaseNode (setName b))))");
    EXPECT_TRUE(ImportFile(path));
    // Node a lands under R and b under a, at their full paths.
    EXPECT_TRUE(mCore->Get("/usr/scene/R/a/b"));
    EXPECT_EQ("", TakeErrors());
    EXPECT_EQ("", mImporter->GetFileName()) << "ImportScene restores the name";
}

TEST_F(RubySceneImporterTest, RefusedHeadersWriteNoImporterLine)
{
    AddChildren({"kept"});
    // The cases cover other version numbers, a missing number, a foreign keyword, a bare atom,
    // lists in place of the keyword or a number, an oversized number and an empty header. Each
    // refusal must leave "kept" as R's only child.
    for (const char* text :
         {"(RubySceneGraph 0 2)", "(RubySceneGraph 1 1)", "(RubySceneGraph 0 -1)", "(RSG 0)",
          "(Foo 0 1)", "RSG", "((RSG) 0 1)", "(RSG 0 (1))", "(RSG 0 99999999999)", ""})
    {
        SCOPED_TRACE(text);
        const std::string path = mDir.Write("h.rsg", std::string(text) + "\n((node BaseNode))");
        EXPECT_FALSE(ImportFile(path));
        // Only the scene server's line appears; the importer itself logs nothing for a refused
        // header.
        EXPECT_EQ("(SceneServer) ERROR: cannot import scene file '" + path + "'\n", TakeErrors());
        EXPECT_EQ(std::vector<std::string>{"kept"}, Names(mRoot));
    }
}

// Tolerated headers: trailing atoms, leading zeros or trailing letters in the numbers, and a word
// as the first number. The RDS header makes a delta scene, so "kept" is renamed n rather than
// joined by a new n.
TEST_F(RubySceneImporterTest, HeaderFormsThatPass)
{
    struct Case
    {
        std::string header;
        std::vector<std::string> children;
    };
    // A delta scene changes the existing child instead of adding one.
    const std::vector<Case> cases = {
        {"(RubySceneGraph 0 1)", {"kept", "n"}},
        {"(RSG 0 1 extra)", {"kept", "n"}},
        {"(RSG 00 1abc)", {"kept", "n"}},
        {"(RSG zero 1)", {"kept", "n"}},
        {"(RDS 0 1)", {"n"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.header);
        mRoot->UnlinkChildren();
        AddChildren({"kept"});
        EXPECT_TRUE(
            mImporter->ParseScene(c.header + "\n((node BaseNode (setName n)))", mRoot, Params()));
        EXPECT_EQ(c.children, Names(mRoot));
        EXPECT_EQ("", TakeErrors());
    }
}

TEST_F(RubySceneImporterTest, ASyntaxErrorNamesTheLineAndEmptiesTheRoot)
{
    struct Case
    {
        std::string text;
        int line;
    };
    const std::vector<Case> cases = {
        {"(RSG 0 1)\n", 2},
        {"(RSG 0 1)", 1},
        {"(RSG 0 1)\n((node BaseNode)\n", 3},
        {"(RSG 0 1)\n" + std::string(513, '(') + std::string(513, ')'), 2},
        {"(RDS 0 1)\n", 2},
        {"(RSG 0 1)\n)", 2},
        {std::string("(RSG 0 1)\n((node BaseNode)\0)", 28), 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Two children are added before every case, so the count of zero below shows that each
        // syntax error unlinks all of R's children.
        AddChildren({"c1", "c2"});
        // The parser's own report on stderr is captured and dropped.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(mImporter->ParseScene(c.text, mRoot, Params()));
        testing::internal::GetCapturedStderr();
        EXPECT_EQ("(RubySceneImporter) ERROR: failed to parse S-Expressions. Last read line was " +
                      std::to_string(c.line) + "\n",
                  TakeErrors());
        EXPECT_EQ(0, mRoot->GetNumberOfChildren());
    }
}

TEST_F(RubySceneImporterTest, TextAfterTheGraphIsNeverRead)
{
    testing::internal::CaptureStderr();
    // The stray ")" after the empty graph makes a syntax error when it is read, as in the case
    // above; here nothing reaches stderr.
    EXPECT_TRUE(mImporter->ParseScene("(RSG 0 1)\n()\n)", mRoot, Params()));
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
}

TEST_F(RubySceneImporterTest, AnAtomForTheGraphFailsSilentlyAndTouchesNothing)
{
    AddChildren({"kept"});
    // Even with complete scenes set to empty the root, both failing calls leave "kept" in place.
    mImporter->SetUnlinkOnCompleteScenes(true);
    EXPECT_FALSE(mImporter->ParseScene("(RSG 0 1)\nnode\n", mRoot, Params()));
    EXPECT_FALSE(mImporter->ParseScene("(RDS 0 1)\nnode\n", mRoot, Params()));
    EXPECT_EQ(std::vector<std::string>{"kept"}, Names(mRoot));
    EXPECT_EQ("", TakeErrors());
}

TEST_F(RubySceneImporterTest, ClassLookupAndItsFailures)
{
    const std::string path = mDir.Write("t.rsg", "(RSG 0 1)\n((node Foo))");
    // Called on the importer directly with a file, the message names the file's path.
    EXPECT_FALSE(mImporter->ImportScene(path, mRoot, Params()));
    EXPECT_EQ("(RubySceneImporter) ERROR: in file '" + path + "': unknown class 'Foo'\n",
              TakeErrors());

    struct Case
    {
        std::string graph;
        std::string errors;
    };
    // SMN is a short form the importer expands to SingleMatNode, as the message shows. A node
    // without a class, a class given as a list and a select without a name all fail without a
    // message.
    const std::vector<Case> cases = {
        {"((nd SMN))", kInString + "unknown class 'SingleMatNode'\n"},
        {"((node SexpParser))",
         "(RubySceneImporter) ERROR: in file '<from string>SexpParser': is not derived from "
         "BaseNode'\n"},
        {"((node))", ""},
        {"((node (BaseNode)))", ""},
        {"((sel))", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.graph);
        EXPECT_FALSE(Parse(c.graph));
        EXPECT_EQ(c.errors, TakeErrors());
    }
    // None of the failing graphs left a node under R.
    EXPECT_EQ(0, mRoot->GetNumberOfChildren());

    // Bare name, then "rizivu/", then "zeradaz/".
    EXPECT_TRUE(Parse("((node Body (setName b1)) (node rizivu/Body (setName b2)) "
                      "(nd TRF (setName t)) (nd BN (setName n)))"));
    // With no bare Body registered, Body resolves to rizivu/Body; TRF and BN are short forms that
    // give a Transform and a BaseNode.
    EXPECT_TRUE(boost::dynamic_pointer_cast<rizivu::Body>(mRoot->GetChild("b1")));
    EXPECT_TRUE(boost::dynamic_pointer_cast<rizivu::Body>(mRoot->GetChild("b2")));
    EXPECT_TRUE(boost::dynamic_pointer_cast<rizivu::Transform>(mRoot->GetChild("t")));
    EXPECT_EQ("BaseNode", mRoot->GetChild("n")->GetClass()->GetName());
    // Bodies without a world complain themselves; the importer has nothing to say.
    EXPECT_EQ(std::string::npos, TakeErrors().find("RubySceneImporter"));
}

TEST_F(RubySceneImporterTest, ABareNameClassWinsOverThePrefixedOnes)
{
    // Registering the test Body under its bare name makes "Body" resolve to it rather than to the
    // framework's class.
    RegisterTestClass(new importertest::Class_Body());
    EXPECT_TRUE(Parse("((node Body (setName b)))"));
    EXPECT_TRUE(boost::dynamic_pointer_cast<importertest::Body>(mRoot->GetChild("b")));
}

TEST_F(RubySceneImporterTest, ListsKeepTheirCurrentNodeToThemselves)
{
    // After the list of a, the current node returns to R, so d becomes R's child.
    EXPECT_TRUE(Parse("((node BaseNode (setName a) (node BaseNode (setName b)) "
                      "(node BaseNode (setName c))) (node BaseNode (setName d)))"));
    EXPECT_EQ((std::vector<std::string>{"a", "d"}), Names(mRoot));
    EXPECT_EQ((std::vector<std::string>{"b", "c"}), Names(mRoot->GetChild("a")));
}

TEST_F(RubySceneImporterTest, UnknownMethodsAreLoggedButNeverFailTheImport)
{
    // The unknown method is logged with the node's path and class, and the import still succeeds.
    EXPECT_TRUE(Parse("((node BaseNode (setName x) (bogus 1)))"));
    EXPECT_TRUE(mRoot->GetChild("x"));
    // ParseScene leaves its "<from string>" name set afterwards, while an import through the scene
    // server leaves it empty.
    EXPECT_EQ("<from string>", mImporter->GetFileName());
    EXPECT_EQ(kInString + "unknown method name 'bogus' for node '/usr/scene/R/x/' (a BaseNode)\n",
              TakeErrors());
}

// Calls the transform class knows run while the file is read; the others after the graph, in
// file order, with the state the immediate calls left.
TEST_F(RubySceneImporterTest, TransformCallsRunAtOnceAndTheOthersAfterTheGraph)
{
    // Trace: setLocalPos and setName run as they are read, and record is held back. The first
    // recorder ends as n at (4, 5, 6), so both of its records show that; the second keeps the name
    // transform and the origin. The held calls run even though node Foo fails the parse.
    EXPECT_FALSE(Parse("((node Recorder (record a) (setLocalPos 1 2 3) (setName n) (record b) "
                       "(setLocalPos 4 5 6)) (node Recorder (record c)) (node Foo))"));
    EXPECT_EQ(
        (std::vector<std::string>{"link", "link", "n 4 5 6:a", "n 4 5 6:b", "transform 0 0 0:c"}),
        Journal());
    EXPECT_EQ(kInString + "unknown class 'Foo'\n", TakeErrors());
}

TEST_F(RubySceneImporterTest, SelectTakesADirectSceneChildOnly)
{
    // k is a BaseNode child of R.
    AddChildren({"k"});
    // plain is a child that is not a BaseNode.
    Add<dazozoziz::Leaf>(mRoot, "dazozoziz/Node", "plain");
    // A missing name, "..", "." and the child that is not a BaseNode all fail, and each is logged
    // without the importer's prefix.
    for (const char* name : {"nothere", "..", ".", "plain"})
    {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Parse("((sel " + std::string(name) + "))"));
        EXPECT_EQ("ERROR: Select: " + std::string(name) + " not found\n", TakeErrors());
    }
    ForgetLog();
    // Inside the select list the current node is k, so m goes under it and pwd prints k; the pwd
    // after the list prints R again.
    EXPECT_TRUE(Parse("((select k pwd (node BaseNode (setName m))) (pwd))"));
    EXPECT_TRUE(mCore->Get("/usr/scene/R/k/m"));
    EXPECT_EQ("DEBUG: pwd: /usr/scene/R/k/\nDEBUG: pwd: /usr/scene/R/\n", TakeDebug());
}

TEST_F(RubySceneImporterTest, SwitchChoosesOneCase)
{
    struct Case
    {
        std::string graph;
        bool result;
        std::vector<std::string> children;
        std::string debug;
        std::string errors;
    };
    const std::string inString = "(RubySceneImporter) ERROR: in file '<from string>': ";
    // Labels are compared with the switch value, and a label can be an expression, as (join b)
    // matches $v = b. Messages about missing cases or sentences go to the debug log, not the error
    // log. An atom as the execute sentence does nothing. An unknown parameter in a sentence or in
    // the switch value fails with an error, and an empty switch fails silently.
    const std::vector<Case> cases = {
        {"((switch x (y (nd BN (setName no))) junk (x (nd BN (setName yes)) (nd BN))))",
         true,
         {"yes"},
         "",
         ""},
        {"((define $v b) (switch $v ((join a) (nd BN (setName A))) ((join b) (nd BN (setName "
         "B)))))",
         true,
         {"B"},
         "",
         ""},
        // No equal label fails the enclosing list: "after" is never made.
        {"((switch z (x (nd BN))) (nd BN (setName after)))",
         false,
         {},
         inString + "no switch case equal to 'z'\n",
         ""},
        {"((switch x () (x (nd BN))))", false, {}, inString + "no switch case equal to 'x'\n", ""},
        {"((switch z) (nd BN (setName after)))",
         true,
         {"after"},
         inString + "no case sentences of switch 'z'\n",
         ""},
        {"((switch x (x)))", false, {}, inString + "no execute sentences in case 'x'\n", ""},
        // A failing case still gives a switch that succeeded.
        {"((switch x (x (node Foo))) (nd BN (setName after)))",
         true,
         {"after"},
         "",
         inString + "unknown class 'Foo'\n"},
        {"((switch x (x plain)))", true, {}, "", ""},
        {"((switch x (x $nope)))", false, {}, "", inString + "unknown parameter 'nope'\n"},
        {"((switch $nope (x y)))", false, {}, "", inString + "unknown parameter 'nope'\n"},
        {"((switch))", false, {}, "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.graph);
        // Each case starts with an empty root and an empty log.
        mRoot->UnlinkChildren();
        ForgetLog();
        EXPECT_EQ(c.result, Parse(c.graph));
        EXPECT_EQ(c.children, Names(mRoot));
        EXPECT_EQ(c.debug, TakeDebug());
        EXPECT_EQ(c.errors, TakeErrors());
    }
}

TEST_F(RubySceneImporterTest, DeltaListsFollowTheExistingChildren)
{
    AddChildren({"c1", "c2"});
    // A delta scene walks R's existing children in order, so c1 and c2 are renamed p and q.
    EXPECT_TRUE(mImporter->ParseScene(
        "(RDS 0 1)\n((node BaseNode (setName p)) (node BaseNode (setName q)))", mRoot, Params()));
    EXPECT_EQ((std::vector<std::string>{"p", "q"}), Names(mRoot));

    // Three entries for two children: the scene fails without a message once the third has no
    // child left to follow, after x and y were applied.
    EXPECT_FALSE(mImporter->ParseScene(
        "(RDS 0 1)\n((nd BN (setName x)) (nd BN (setName y)) (nd BN (setName z)))", mRoot,
        Params()));
    EXPECT_EQ((std::vector<std::string>{"x", "y"}), Names(mRoot));
    EXPECT_EQ("", TakeErrors());

    // Other lists stay on the current node; keywords of graph lists are method names here.
    EXPECT_TRUE(mImporter->ParseScene("(RDS 0 1)\n(() ((node BN) (setName u)) (template a))", mRoot,
                                      Params()));
    EXPECT_EQ((std::vector<std::string>{"x", "y"}), Names(mRoot));
    // R itself was renamed u by the setName inside the nested list, which is why the logged path
    // is /usr/scene/u/.
    EXPECT_EQ("u", mRoot->GetName());
    EXPECT_EQ(kInString + "unknown method name 'template' for node '/usr/scene/u/' (a BaseNode)\n",
              TakeErrors());

    Add<dazozoziz::Leaf>(mRoot, "dazozoziz/Node", "plain");
    // With a node that is not a BaseNode as the third child, the third entry fails the scene
    // silently and w is never set.
    EXPECT_FALSE(
        mImporter->ParseScene("(RDS 0 1)\n((nd BN) (nd BN) (nd BN (setName w)))", mRoot, Params()));
    EXPECT_EQ("", TakeErrors());
    EXPECT_EQ((std::vector<std::string>{"x", "y", "plain"}), Names(mRoot));
}

TEST_F(RubySceneImporterTest, AutoUnlinkEmptiesTheRootForCompleteScenesOnly)
{
    AddChildren({"old"});
    // By default a complete scene adds to R.
    EXPECT_TRUE(Parse("((nd BN (setName new1)))"));
    EXPECT_EQ((std::vector<std::string>{"old", "new1"}), Names(mRoot));

    // The switch is set through the script call, from the string "true".
    EXPECT_TRUE(IsTrue(Call(*mImporter, "setUnlinkOnCompleteScenes", {std::string("true")})));
    // No argument, two arguments and the string "yes" are each refused.
    for (const std::vector<boost::any>& refused :
         {std::vector<boost::any>{}, std::vector<boost::any>{false, false},
          std::vector<boost::any>{std::string("yes")}})
    {
        EXPECT_TRUE(IsFalse(Call(*mImporter, "setUnlinkOnCompleteScenes", refused)));
    }
    // A delta scene is not emptied first, so old becomes delta.
    EXPECT_TRUE(mImporter->ParseScene("(RDS 0 1)\n((nd BN (setName delta)))", mRoot, Params()));
    EXPECT_EQ((std::vector<std::string>{"delta", "new1"}), Names(mRoot));
    // A complete scene now empties R first.
    EXPECT_TRUE(Parse("((nd BN (setName new2)))"));
    EXPECT_EQ(std::vector<std::string>{"new2"}, Names(mRoot));

    // Switched off again, complete scenes add beside the existing children.
    EXPECT_TRUE(IsTrue(Call(*mImporter, "setUnlinkOnCompleteScenes", {false})));
    EXPECT_TRUE(Parse("((nd BN (setName new3)))"));
    EXPECT_EQ((std::vector<std::string>{"new2", "new3"}), Names(mRoot));
}

TEST_F(RubySceneImporterTest, TheDictionaryRecordsTheLineOfTheClassAtom)
{
    // Lines: the header is 1, "(" is 2, off is 3, the seven empty lines are 4 to 10, "(node" is
    // 11, and BaseNode with on is 12.
    const std::string path =
        mDir.Write("d.rsg", "(RSG 0 1)\n(\n(node BaseNode (setName off))\n" + std::string(7, '\n') +
                                "(node\nBaseNode (setName on)))");
    EXPECT_TRUE(ImportFile(path));
    // The dictionary is off by default, so nothing is recorded.
    EXPECT_EQ(nullptr, SceneDict::GetInstance().Lookup(mRoot->GetChild("off")));

    EXPECT_TRUE(IsTrue(Call(*mImporter, "enableSceneDictionary", {true})));
    EXPECT_TRUE(IsFalse(Call(*mImporter, "enableSceneDictionary", {std::string("yes")})));
    mRoot->UnlinkChildren();
    EXPECT_TRUE(ImportFile(path));
    const SceneDict::FileRef* ref = SceneDict::GetInstance().Lookup(mRoot->GetChild("on"));
    ASSERT_NE(nullptr, ref);
    EXPECT_EQ(path, ref->fname);
    EXPECT_EQ(12u, ref->line);

    EXPECT_TRUE(IsTrue(Call(*mImporter, "enableSceneDictionary", {false})));
    mRoot->UnlinkChildren();
    EXPECT_TRUE(ImportFile(path));
    // Once turned off, it records nothing for a new import.
    EXPECT_EQ(nullptr, SceneDict::GetInstance().Lookup(mRoot->GetChild("on")));
    EXPECT_EQ("", TakeErrors());
}

// A imports B below its first node: B runs whole, deferred calls included, before A goes on,
// and neither sees the other's variables.
TEST_F(RubySceneImporterTest, ANestedImportRunsInItsOwnEnvironment)
{
    // Trace: A defines $a and makes inA, which imports B with the argument 5. B makes b5 and
    // records 5, then fails on $a, which only A knows; its held record still runs before A goes
    // on. A makes next, fails on $v, which only B knew, and then runs inA's held record with 1.
    const std::string b = mDir.Write(
        "B.rsg", "(RSG 0 1)\n((template $v) (node Recorder (setName (join b $v)) (record $v)) "
                 "(node Recorder (setName $a)))");
    const std::string a = mDir.Write(
        "A.rsg", "(RSG 0 1)\n((define $a 1) (node Recorder (setName inA) (importScene " + b +
                     " 5) (record $a)) (node Recorder (setName next)) (node Recorder "
                     "(setName $v)))");
    EXPECT_FALSE(ImportFile(a));
    EXPECT_EQ((std::vector<std::string>{"link", "link", "link", "b5 0 0 0:5", "link", "link",
                                        "inA 0 0 0:1"}),
              Journal());
    EXPECT_EQ("(RubySceneImporter) ERROR: in file '" + b + "': unknown parameter 'a'\n" +
                  "(SceneServer) ERROR: cannot import scene file '" + b + "'\n" +
                  "(RubySceneImporter) ERROR: in file '" + a + "': unknown parameter 'v'\n" +
                  "(SceneServer) ERROR: cannot import scene file '" + a + "'\n",
              TakeErrors());
    // The importer's file name is empty again after both imports.
    EXPECT_EQ("", mImporter->GetFileName());
}

// A file that imports itself is read 16 times over; the 17th import is refused and the outer
// files go on.
TEST_F(RubySceneImporterTest, SelfImportStopsAtTheNestingLimit)
{
    const std::string path = mDir.Path("self.rsg");
    // Each copy wraps its node in 500 extra parentheses and imports its own path into that node.
    mDir.Write("self.rsg", "(RSG 0 1)\n(" + std::string(500, '(') + "node Recorder (importScene " +
                               path + ")" + std::string(500, ')') + ")");
    // The outermost import succeeds; only the refused innermost one logs, once.
    EXPECT_TRUE(ImportFile(path));
    // Sixteen recorders, one for each file read.
    EXPECT_EQ(std::vector<std::string>(16, "link"), Journal());
    EXPECT_EQ("(RubySceneImporter) ERROR: in file '" + path + "': scene files nested too deeply\n" +
                  "(SceneServer) ERROR: cannot import scene file '" + path + "'\n",
              TakeErrors());
}

TEST_F(RubySceneImporterTest, FilesThatCannotBeReadAreRefused)
{
    const std::string fifo = mDir.Path("fifo.rsg");
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    // Should opening wait for a writer after all, the alarm ends the test program.
    alarm(10);
    // A directory and a pipe are both refused with the importer's open error alone.
    for (const std::string& path : {mDir.Root(), fifo})
    {
        SCOPED_TRACE(path);
        EXPECT_FALSE(mImporter->ImportScene(path, mRoot, Params()));
        EXPECT_EQ("(RubySceneImporter) ERROR: cannot open file '" + path + "'\n", TakeErrors());
    }
    alarm(0);
    // A missing file also gets the file server's locate message first.
    EXPECT_FALSE(mImporter->ImportScene(mDir.Path("missing.rsg"), mRoot, Params()));
    EXPECT_EQ("(FileServer::OpenResource) Cannot locate file '" + mDir.Path("missing.rsg") +
                  "'\n(RubySceneImporter) ERROR: cannot open file '" + mDir.Path("missing.rsg") +
                  "'\n",
              TakeErrors());
}

TEST_F(RubySceneImporterTest, ANullRootOrParameterList)
{
    // A null root fails with a message even for an empty graph.
    EXPECT_FALSE(mImporter->ParseScene("(RSG 0 1)\n()", boost::shared_ptr<BaseNode>(), Params()));
    EXPECT_EQ(kInString + "no root node to import into\n", TakeErrors());
    // A null parameter list is accepted, and defines still work without it.
    EXPECT_TRUE(mImporter->ParseScene("(RSG 0 1)\n((define $d 1) (nd BN (setName $d)))", mRoot,
                                      boost::shared_ptr<dazozoziz::ParameterList>()));
    EXPECT_TRUE(mRoot->GetChild("1"));
}

} // namespace

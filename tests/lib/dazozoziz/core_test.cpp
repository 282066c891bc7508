/*
 * Tests the core. It covers what Construct puts in the tree, making instances with New, resolving
 * paths with Get and Test and the cache behind them, and cached paths that a component registers.
 * It also covers the CoreContext commands that navigate and edit the tree, teardown through the
 * bootstrap, and the crash handler. The fixture adds Sink, which hangs a string stream on the log
 * server to collect messages of a chosen mask, and Root, which returns the root as a Node. Lookups
 * are compared by shared pointer identity, so a cached answer and a fresh walk must return the
 * very same object.
 */
#include "treetestsupport.h"

#include <dazozoziz/cachedpath.h>
#include <dazozoziz/class.h>
#include <dazozoziz/core.h>
#include <dazozoziz/corecontext.h>
#include <dazozoziz/dazozoziz.h>
#include <dazozoziz/fileserver.h>
#include <dazozoziz/leaf.h>
#include <dazozoziz/logserver.h>
#include <dazozoziz/node.h>

#include <gtest/gtest.h>

#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>

#include <csignal>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using dazozoziz::Class;
using dazozoziz::Core;
using dazozoziz::CoreContext;
using dazozoziz::Leaf;
using dazozoziz::LogServer;
using dazozoziz::Node;
using dazozoziz::Object;
using treetest::Capture;
using treetest::Names;
using treetest::Output;

class CoreTest : public treetest::CoreTest
{
protected:
    // A log target of the given mask; the log server owns it.
    std::ostringstream& Sink(unsigned int mask)
    {
        // The returned reference stays valid only while the core's log server lives.
        std::ostringstream* sink = new std::ostringstream();
        core->GetLogServer()->AddStream(sink, mask);
        return *sink;
    }

    // The static cast relies on the root being created as a Node, which
    // ConstructBuildsTheRegistryAndTheServers checks.
    boost::shared_ptr<Node> Root() { return boost::static_pointer_cast<Node>(core->GetRoot()); }
};

// Construct leaves classes/ and sys/ at the root, the framework classes under /classes/dazozoziz,
// the servers under /sys/server, and a root with an empty name and class Node.
TEST_F(CoreTest, ConstructBuildsTheRegistryAndTheServers)
{
    Output output = Capture([&] { core->CreateContext()->ListObjects(); });
    EXPECT_EQ(output.out, "classes/\nsys/\n");

    boost::shared_ptr<Leaf> framework = core->Get("/classes/dazozoziz");
    ASSERT_TRUE(framework);
    // The class names are listed in the order that iterating the framework node yields them.
    EXPECT_EQ(Names(Leaf::TLeafList(framework->begin(), framework->end())),
              "Node ClassClass Leaf FileServer FileSystem LogServer RandomServer ScriptServer");

    boost::shared_ptr<Leaf> classClass = core->Get("/classes/dazozoziz/ClassClass");
    ASSERT_TRUE(classClass);
    // ClassClass is its own class, and it is also the class of the Leaf class object.
    EXPECT_EQ(classClass->GetClass(), classClass);
    EXPECT_EQ(core->Get("/classes/dazozoziz/Leaf")->GetClass(), classClass);
    EXPECT_EQ(core->Get("/sys/server/log"), core->GetLogServer());
    EXPECT_EQ(core->Get("/sys/server/file"), core->GetFileServer());
    EXPECT_TRUE(core->GetScriptServer());
    EXPECT_TRUE(core->Test("/sys/server/script"));
    EXPECT_TRUE(core->Test("/sys/server/random"));
    EXPECT_EQ(core->GetRoot()->GetName(), "");
    EXPECT_EQ(core->GetRoot()->GetClass()->GetName(), "Node");
}

// A second core, built and torn down inside the capture, writes nothing, even while an instance it
// made is still held.
TEST_F(CoreTest, ConstructionAndTeardownAreQuiet)
{
    Output output = Capture(
        []
        {
            boost::shared_ptr<Core> fresh(new Core());
            fresh->Construct(fresh);
            boost::shared_ptr<Object> held = fresh->New("dazozoziz/Node");
            fresh->Desctruct();
        });
    EXPECT_EQ(output.out, "");
    EXPECT_EQ(output.err, "");
}

// New returns a fresh instance with no parent and does not install it; ClassClass and FileSystem
// yield null and log nothing.
TEST_F(CoreTest, NewMakesInstancesOutsideTheTree)
{
    struct Case
    {
        const char* classPath;
        const char* name; // nullptr: nothing is made
    };
    const Case cases[] = {
        {"dazozoziz/Leaf", "<unnamed>"},
        {"dazozoziz/Node", "<Unnamed>"},
        {"dazozoziz/ClassClass", nullptr},
        {"dazozoziz/FileSystem", nullptr},
    };
    for (const Case& c : cases)
    {
        boost::shared_ptr<Leaf> made;
        Output output =
            Capture([&] { made = boost::dynamic_pointer_cast<Leaf>(core->New(c.classPath)); });
        EXPECT_EQ(output.out + output.err, "") << c.classPath;
        if (c.name == nullptr)
        {
            EXPECT_FALSE(made) << c.classPath;
            continue;
        }
        ASSERT_TRUE(made) << c.classPath;
        EXPECT_EQ(made->GetName(), c.name);
        EXPECT_TRUE(made->GetParent().expired());
        // The root has no child under the instance's name that is this instance, so New did not
        // put it in the tree.
        EXPECT_NE(core->Get("/" + made->GetName()), made);
    }
}

// "dazozoziz" is found but is no class, so only New's error appears. For "nosuch", Get's lookup
// fails too; the sink takes debug and error messages, so it receives both lines, and New's error
// also goes to standard error.
TEST_F(CoreTest, NewReportsWhatIsNoClass)
{
    boost::shared_ptr<Object> made;
    Output output = Capture([&] { made = core->New("dazozoziz"); });
    EXPECT_FALSE(made);
    EXPECT_EQ(output.err, "(Core::New) unkown class 'dazozoziz'\n");
    EXPECT_EQ(output.out, "");

    // Added only now, so the sink does not see the first call's output.
    std::ostringstream& debug = Sink(LogServer::eDebug | LogServer::eError);
    output = Capture([&] { made = core->New("nosuch"); });
    EXPECT_FALSE(made);
    EXPECT_EQ(debug.str(), "(Core::Get) Could not find object '/classes/nosuch'\n"
                           "(Core::New) unkown class 'nosuch'\n");
    EXPECT_EQ(output.err, "(Core::New) unkown class 'nosuch'\n");
}

// ExistsClass takes a path below /classes, so the bare "Leaf" is not found.
TEST_F(CoreTest, ExistsClassTakesClassPaths)
{
    EXPECT_TRUE(core->ExistsClass("dazozoziz/Leaf"));
    EXPECT_TRUE(core->ExistsClass("test/Hinge"));
    EXPECT_FALSE(core->ExistsClass("Leaf"));
    EXPECT_FALSE(core->ExistsClass("dazozoziz/Nothing"));
}

// Paths split on both / and \, collapse repeated separators and ignore a trailing one. Going ".."
// above the root, a wrong letter case and a path through a leaf all fail. The start object counts
// only for relative paths, so "../sys" from sys goes up to the root and back down.
TEST_F(CoreTest, PathSyntax)
{
    boost::shared_ptr<Leaf> root = core->GetRoot();
    boost::shared_ptr<Leaf> sys = core->Get("/sys");
    boost::shared_ptr<Leaf> log = core->GetLogServer();
    boost::shared_ptr<Leaf> leafClass = core->Get("/classes/dazozoziz/Leaf");
    ASSERT_TRUE(sys && log && leafClass);
    struct Case
    {
        const char* path;
        boost::shared_ptr<Leaf> start;
        boost::shared_ptr<Leaf> expected;
    };
    const Case cases[] = {
        {"/", root, root},
        {"", root, root},
        {"..", root, nullptr},
        {".", sys, sys},
        {"/sys//server/log/", root, log},
        {"\\sys\\\\server\\log\\", root, log},
        {"server/log", sys, log},
        {"../sys", sys, sys},
        {"/classes//dazozoziz/Leaf/", sys, leafClass},
        {"\\classes\\dazozoziz\\Leaf\\", sys, leafClass},
        {"Sys", root, nullptr},
        {"/sys/server/log/more", root, nullptr},
        // A relative path without a start walks from the root.
        {"sys", nullptr, sys},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(core->Get(c.path, c.start), c.expected) << c.path;
        // Test must agree with Get in every case.
        EXPECT_EQ(core->Test(c.path, c.start), static_cast<bool>(c.expected)) << c.path;
    }
    EXPECT_EQ(core->Get("sys"), sys);
    EXPECT_TRUE(core->Test("/classes"));
}

// Test stays quiet on a miss, while Get logs the path as it was given at debug level.
TEST_F(CoreTest, OnlyGetReportsAMissAtDebugLevel)
{
    std::ostringstream& debug = Sink(LogServer::eDebug);
    Output output = Capture(
        [&]
        {
            EXPECT_FALSE(core->Test("/nothing"));
            EXPECT_FALSE(core->Test("nothing", core->Get("/sys")));
        });
    EXPECT_EQ(debug.str(), "");
    output = Capture([&] { EXPECT_FALSE(core->Get("..")); });
    EXPECT_EQ(debug.str(), "(Core::Get) Could not find object '..'\n");
    EXPECT_EQ(output.out + output.err, "");
}

// A missing child is made as a Node, with path /made/.
TEST_F(CoreTest, GetChildMakesAMissingNodeOnce)
{
    boost::shared_ptr<Leaf> first = core->GetChild(core->GetRoot(), "made");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetClass()->GetName(), "Node");
    EXPECT_EQ(first->GetFullPath(), "/made/");
    // The second call returns the node made by the first instead of making another.
    EXPECT_EQ(core->GetChild(core->GetRoot(), "made"), first);
    // An existing child is returned whatever its class; a leaf has no children.
    boost::shared_ptr<Leaf> leafClass = core->GetChild(core->Get("/classes/dazozoziz"), "Leaf");
    EXPECT_EQ(leafClass, core->Get("/classes/dazozoziz/Leaf"));
    EXPECT_FALSE(core->GetChild(leafClass, "x"));
    // A ".." name resolves to the parent rather than making a child.
    EXPECT_EQ(core->GetChild(first, ".."), core->GetRoot());
}

// An empty sub directory puts the class directly under /classes, where New finds it by its bare
// name.
TEST_F(CoreTest, RegisterClassObjectInstallsBelowTheSubDirectory)
{
    EXPECT_TRUE(core->RegisterClassObject(new treetest::Class_Joint(), ""));
    boost::shared_ptr<Leaf> bare = core->Get("/classes/Joint");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->GetClass(), core->Get("/classes/dazozoziz/ClassClass"));
    EXPECT_TRUE(core->New("Joint"));
    // A second class of the same name is renamed by the tree's rule and still counts as done.
    EXPECT_TRUE(core->RegisterClassObject(new treetest::Class_Joint(), "test/"));
    EXPECT_TRUE(core->Test("/classes/test/Joint_7>"));
    // A leaf on the way cannot take children.
    EXPECT_FALSE(core->RegisterClassObject(new treetest::Class_Joint(), "dazozoziz/Leaf/"));
}

// The cache answers a path it has seen with the object found then, while that object exists.
TEST_F(CoreTest, CacheKeepsFoundObjectsUnderTheirOldPaths)
{
    // sys serves below as a start object, which gives the same text a different cache key.
    boost::shared_ptr<Leaf> sys = core->Get("/sys");
    boost::shared_ptr<Leaf> log = core->Get("/sys/server/log");
    ASSERT_TRUE(log);
    // The rename leaves the earlier cache entry pointing at the log server, so the old path still
    // answers while a walk finds the new name.
    log->SetName("renamed");
    EXPECT_EQ(core->Get("/sys/server/log"), log);
    EXPECT_EQ(core->Get("/sys/server/renamed"), log);
    // Other texts and other start objects are other keys, walked afresh.
    EXPECT_FALSE(core->Test("/sys//server/log"));
    EXPECT_FALSE(core->Test("/sys/server/log", sys));
    // Unlinking does not end the object while the test still holds it, so the cached answer
    // remains.
    log->Unlink();
    EXPECT_EQ(core->Get("/sys/server/log"), log);
}

// A miss is not cached, so a node added later is found. Once that node dies, its entry stops
// answering, and a new node with the same name is found by walking the tree.
TEST_F(CoreTest, CacheForgetsMissesAndDeadObjects)
{
    EXPECT_FALSE(core->Test("/later"));
    boost::shared_ptr<Leaf> later = MakeNode("later");
    Root()->AddChildReference(later);
    EXPECT_EQ(core->Get("/later"), later);

    later->Unlink();
    // Both steps are needed: while the test still held the node, the cache would keep returning
    // it.
    later.reset();
    EXPECT_FALSE(core->Test("/later"));
    boost::shared_ptr<Leaf> again = MakeNode("later");
    Root()->AddChildReference(again);
    EXPECT_EQ(core->Get("/later"), again);
}

// The held leaf is still alive and cached under the dead start's key; only the start in the key
// keeps that entry from answering other lookups.
TEST_F(CoreTest, ALookupFromADeadStartIsNotAnsweredForAnotherStart)
{
    boost::shared_ptr<Leaf> held = MakeLeaf("x");
    {
        boost::shared_ptr<Node> start = MakeNode("start");
        start->AddChildReference(held);
        ASSERT_EQ(core->Get("x", start), held);
    }
    // Same path text as the dead start's lookup. An empty start means the root, so the root's
    // child must come back, not the leaf cached under the old key.
    boost::shared_ptr<Leaf> top = MakeLeaf("x");
    Root()->AddChildReference(top);
    EXPECT_EQ(core->Get("x", boost::shared_ptr<Leaf>()), top);
    EXPECT_EQ(core->Get("x"), top);
}

// CacheKey compares its start by owner rather than by address: a second shared pointer with its
// own count is a different key, even at the same address. An empty start sorts before any owned
// one, and path texts must match exactly.
TEST_F(CoreTest, CacheKeysTellStartsApartByOwnershipAndKeepTheirOrder)
{
    boost::shared_ptr<Leaf> start = MakeNode("s");
    boost::shared_ptr<Leaf> child = MakeLeaf("c");
    // Another owner at the same address, as a new object in a dead start's memory would be.
    boost::shared_ptr<Leaf> sameAddress(start.get(), [](Leaf*) {});
    Core::CacheKey own(start, "c");
    Core::CacheKey other(sameAddress, "c");
    Core::CacheKey none(boost::shared_ptr<Leaf>(), "c");
    EXPECT_FALSE(own == other);
    EXPECT_TRUE(own < other || other < own);
    EXPECT_TRUE(none < own && none < other);
    EXPECT_TRUE(own == Core::CacheKey(start, "c"));
    EXPECT_FALSE(own == Core::CacheKey(start, "c/"));

    // Cached only under own, so lookups with the other two keys find nothing.
    core->PutCachedInternal(own, child);
    EXPECT_TRUE(core->GetCachedInternal(other).expired());
    EXPECT_TRUE(core->GetCachedInternal(none).expired());
    EXPECT_EQ(core->GetCachedInternal(own).lock(), child);

    // A dead start keeps its key's place.
    const bool ownFirst = own < other;
    // The key's ordering must not change when its start dies, or a sorted container holding the
    // key could no longer find it.
    start.reset();
    EXPECT_EQ(own < other, ownFirst);
    EXPECT_TRUE(none < own);
    EXPECT_EQ(core->GetCachedInternal(own).lock(), child);
    EXPECT_TRUE(core->GetCachedInternal(none).expired());
}

// Starts die and new ones may take their addresses; every lookup still answers for its own start.
TEST_F(CoreTest, ManyDyingStartsKeepTheCacheConsistent)
{
    // Each round makes a start and drops it, so a later start may reuse freed memory; repeated
    // lookups must still give each start its own child.
    std::vector<boost::shared_ptr<Leaf>> children;
    for (int i = 0; i < 600; ++i)
    {
        boost::shared_ptr<Node> start = MakeNode("s");
        boost::shared_ptr<Leaf> child = MakeLeaf("c");
        start->AddChildReference(child);
        ASSERT_EQ(core->Get("c", start), child) << i;
        ASSERT_EQ(core->Get("c", start), child) << i;
        // An absolute path resolves from the root, whatever the start.
        ASSERT_TRUE(core->Test("/classes", start)) << i;
        // Half of the children outlive their start.
        if (i % 2 == 0)
        {
            children.push_back(child);
        }
    }
    // None of the children is under the root, so no entry from a dead start may answer this
    // rootless lookup.
    EXPECT_FALSE(core->Test("c"));
    EXPECT_EQ(core->Get("/sys/server/log"), core->GetLogServer());
}

// A CachedPath resolves its path through the core and keeps the result only when it is of its
// type. Its key, a path and a root, survives a missing core, and Update resolves the stored key
// again.
TEST_F(CoreTest, CachedPathsCountOnlyObjectsOfTheirType)
{
    Core::CachedPath<LogServer> log;
    log.Cache(core, "/sys/server/log");
    EXPECT_FALSE(log.expired());
    EXPECT_EQ(log.get(), core->GetLogServer());
    EXPECT_EQ(log.operator->(), core->GetLogServer().get());
    EXPECT_EQ(log.GetKey().path, "/sys/server/log");
    // The key holds the root through a weak pointer, so it has to be locked before comparing.
    EXPECT_TRUE(log.GetKey().root.lock() == core->GetRoot());

    // Found and cached by the core, but not a LogServer.
    Core::CachedPath<LogServer> file;
    file.Cache(core, "sys/server/file");
    EXPECT_TRUE(core->Test("sys/server/file"));
    EXPECT_TRUE(file.expired());
    EXPECT_FALSE(file.get());
    EXPECT_EQ(file.operator->(), nullptr);
    file.Update(core);
    EXPECT_TRUE(file.expired());

    // Without a core: expired, key kept.
    log.Update(boost::shared_ptr<Core>());
    EXPECT_TRUE(log.expired());
    EXPECT_EQ(log.GetKey().path, "/sys/server/log");
    // Cache without a core does not even store the new path.
    log.Cache(boost::shared_ptr<Core>(), "/other");
    EXPECT_EQ(log.GetKey().path, "/sys/server/log");
    log.Update(core);
    EXPECT_EQ(log.get(), core->GetLogServer());
    log.reset();
    EXPECT_TRUE(log.expired());
}

// A component that finds its partner through a registered cached path.
class Holder : public treetest::RecordingLeaf
{
public:
    // Expired until an object is found at /partner and the tree refreshes the registration.
    Leaf::CachedPath<Node> partner;

    // The path is registered in the link hook, when the holder has a place in the tree, after the
    // base hook has recorded the event.
    void OnLink() override
    {
        RecordingLeaf::OnLink();
        RegisterCachedPath(partner, "/partner");
    }
};

// The registered path stays expired until a partner exists and the tree is refreshed from the
// root.
TEST_F(CoreTest, RegisteredCachedPathsRefreshWithTheTree)
{
    boost::shared_ptr<Holder> holder(new Holder());
    holder->Construct(holder,
                      boost::dynamic_pointer_cast<Class>(core->Get("/classes/test/RecordingLeaf")));
    Root()->AddChildReference(holder);
    EXPECT_TRUE(holder->partner.expired());

    boost::shared_ptr<Node> partner = MakeNode("partner");
    Root()->AddChildReference(partner);
    // UpdateCached from the root resolves the holder's registered path again, which fills partner.
    core->GetRoot()->UpdateCached();
    EXPECT_EQ(holder->partner.get(), partner);

    // A rename drops the registration: the tree no longer refreshes it.
    holder->SetName("renamed");
    partner->Unlink();
    partner.reset();
    boost::shared_ptr<Node> next = MakeNode("partner");
    Root()->AddChildReference(next);
    core->GetRoot()->UpdateCached();
    EXPECT_TRUE(holder->partner.expired());
}

// New makes any missing nodes on the way as Node, selects what it made and resolves relative paths
// from the current selection. It refuses a path below a Leaf, an empty path and an unknown class
// without moving the selection, and of these only the unknown class logs anything.
TEST_F(CoreTest, ContextNewCreatesThePathAndSelects)
{
    boost::shared_ptr<CoreContext> context = core->CreateContext();
    boost::shared_ptr<Leaf> c = context->New("dazozoziz/Node", "a/b/c");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->GetFullPath(), "/a/b/c/");
    EXPECT_EQ(core->Get("/a/b")->GetClass()->GetName(), "Node");
    EXPECT_EQ(context->GetSelection(), c);
    boost::shared_ptr<Leaf> d = context->New("dazozoziz/Node", "d");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->GetFullPath(), "/a/b/c/d/");

    boost::shared_ptr<Leaf> x = context->New("dazozoziz/Leaf", "/x");
    ASSERT_TRUE(x);
    EXPECT_EQ(context->GetSelection(), x);
    Output output = Capture(
        [&]
        {
            EXPECT_FALSE(context->New("dazozoziz/Leaf", "y"));
            EXPECT_FALSE(context->New("dazozoziz/Node", ""));
        });
    EXPECT_EQ(output.out + output.err, "");
    EXPECT_EQ(context->GetSelection(), x);
    output = Capture([&] { EXPECT_FALSE(context->New("nosuch", "/z")); });
    EXPECT_EQ(output.err, "(Core::New) unkown class 'nosuch'\n");
    EXPECT_EQ(context->GetSelection(), x);
}

// With true, Install keeps the object's own name and treats the path as its parent. With false, it
// renames the object to the last part of the path and makes missing parents. Neither form moves
// the selection.
TEST_F(CoreTest, ContextInstall)
{
    boost::shared_ptr<CoreContext> context = core->CreateContext();
    boost::shared_ptr<Leaf> named = MakeLeaf("own");
    EXPECT_TRUE(context->Install(named, "/", true));
    EXPECT_EQ(named->GetFullPath(), "/own");
    boost::shared_ptr<Leaf> renamed = MakeLeaf("own");
    EXPECT_TRUE(context->Install(renamed, "/p/q", false));
    EXPECT_EQ(renamed->GetFullPath(), "/p/q");
    EXPECT_EQ(context->GetSelection(), core->GetRoot());

    struct Case
    {
        const char* path;
        bool named;
    };
    // Refused: an empty path, a path below the leaf /own, and /own as the parent, which is itself
    // a leaf; each refusal leaves the leaf without a parent.
    const Case refused[] = {{"", false}, {"/own/below", false}, {"/own", true}};
    for (const Case& c : refused)
    {
        boost::shared_ptr<Leaf> leaf = MakeLeaf("r");
        EXPECT_FALSE(context->Install(leaf, c.path, c.named)) << c.path;
        EXPECT_TRUE(leaf->GetParent().expired()) << c.path;
    }
    // A null object is refused, here with the third argument left at its default.
    EXPECT_FALSE(context->Install(boost::shared_ptr<Leaf>(), "/x"));
}

// Select resolves relative to the current selection and returns the new one, or null without
// moving. Push saves the selection and Pop restores it. Pop on an empty stack and Dir with nothing
// pushed print nothing.
TEST_F(CoreTest, ContextSelectionAndStack)
{
    boost::shared_ptr<CoreContext> context = core->CreateContext();
    boost::shared_ptr<Leaf> root = core->GetRoot();
    boost::shared_ptr<Leaf> server = core->Get("/sys/server");
    Output output = Capture(
        [&]
        {
            EXPECT_FALSE(context->Select(".."));
            context->Pop();
            context->Dir();
        });
    EXPECT_EQ(output.out + output.err, "");
    EXPECT_EQ(context->GetSelection(), root);

    EXPECT_EQ(context->Select("sys/server"), server);
    EXPECT_EQ(context->Select(".."), core->Get("/sys"));
    context->Push();
    context->Select("server/log");
    context->Push();
    EXPECT_EQ(context->Select("/classes"), core->Get("/classes"));
    // Dir prints the pushed selections, newest first, each followed by a slash, rather than the
    // children of /classes.
    output = Capture([&] { context->Dir(); });
    EXPECT_EQ(output.out, "log/\nsys/\n");
    context->Pop();
    EXPECT_EQ(context->GetSelection(), core->GetLogServer());
    context->Pop();
    EXPECT_EQ(context->GetSelection(), core->Get("/sys"));
    // Relative Test and Get now resolve from the restored selection, /sys.
    EXPECT_TRUE(context->Test("server"));
    EXPECT_EQ(context->Get("server/file"), core->GetFileServer());
    EXPECT_EQ(context->GetCore(), core);
}

// Delete only unlinks the object, so the selection and the pushed entry still point at it. A
// missing path answers false without output.
TEST_F(CoreTest, ContextDeleteOnlyUnlinks)
{
    boost::shared_ptr<CoreContext> context = core->CreateContext();
    boost::shared_ptr<Leaf> a = context->New("dazozoziz/Node", "/a");
    context->New("dazozoziz/Node", "/a/b");
    context->Select("/a");
    context->Push();
    EXPECT_TRUE(context->Delete("/a"));
    EXPECT_TRUE(a->GetParent().expired());
    EXPECT_EQ(context->GetSelection(), a);
    // Relative paths now resolve in the unlinked subtree, absolute ones from the root.
    EXPECT_EQ(context->Get("b"), a->GetChild("b"));
    EXPECT_FALSE(context->Test("/a/b"));
    EXPECT_TRUE(context->Test("/sys"));
    Output output = Capture([&] { EXPECT_FALSE(context->Delete("/nothing")); });
    EXPECT_EQ(output.out + output.err, "");
    context->Pop();
    EXPECT_EQ(context->GetSelection(), a);
}

// ListObjects prints the selection's children in order, with a slash after each one that can hold
// children; a Leaf selection prints nothing.
TEST_F(CoreTest, ContextListsChildrenOfTheSelection)
{
    boost::shared_ptr<CoreContext> context = core->CreateContext();
    context->New("dazozoziz/Leaf", "/sys/server/log/plain");
    context->Select("/sys/server");
    Output output = Capture([&] { context->ListObjects(); });
    EXPECT_EQ(output.out, "log/\nfile/\nscript\nrandom/\n");
    context->Select("log/plain");
    output = Capture([&] { context->ListObjects(); });
    EXPECT_EQ(output.out, "");
}

// The bootstrap tears the tree down when it leaves scope, but a context made from it keeps the
// core alive. That core then has no root and no log server, so absolute paths and New fail, and
// the core ends with the last context.
TEST_F(CoreTest, BootstrapTearsDownTheTreeThatContextsOutlive)
{
    boost::weak_ptr<Core> built;
    boost::weak_ptr<Leaf> log;
    boost::shared_ptr<CoreContext> context;
    // The bootstrap's output is captured only to keep the test quiet; it is never checked.
    Capture(
        [&]
        {
            dazozoziz::Dazozoziz bootstrap("dotname");
            built = bootstrap.GetCore();
            log = bootstrap.GetCore()->GetLogServer();
            context = bootstrap.CreateContext();
            EXPECT_TRUE(context->Test("/sys/server/log"));
        });
    // The context keeps the core, which no longer has a tree: absolute paths find nothing.
    ASSERT_FALSE(built.expired());
    EXPECT_FALSE(built.lock()->GetRoot());
    EXPECT_FALSE(built.lock()->GetLogServer());
    EXPECT_FALSE(context->Test("/sys"));
    EXPECT_FALSE(context->New("dazozoziz/Node", "/x"));
    context.reset();
    EXPECT_TRUE(built.expired());
    EXPECT_TRUE(log.expired());
}

using CoreDeathTest = CoreTest;

// The core's signal handler reports the signal number and a back trace, then exits with code 1,
// for both a segmentation fault and an abort. EXPECT_EXIT runs each raise in a child process.
TEST_F(CoreDeathTest, CrashesAreReportedWithABackTrace)
{
    struct Case
    {
        int signal;
        const char* number;
    };
    const Case cases[] = {{SIGSEGV, "11"}, {SIGABRT, "6"}};
    for (const Case& c : cases)
    {
        // The pattern requires at least one frame, frame 0 on its own line followed by a blank
        // line, then any text, and finally the exit line.
        const std::string report = std::string("^\\(Core\\) caught signal ") + c.number +
                                   "\n\\(Core\\) dumping [1-9][0-9]* stack frames\\.\n"
                                   "\\[0\\] [^\n]+\n\n(.|\n)*\\(Core\\) exit\n$";
        EXPECT_EXIT(std::raise(c.signal), testing::ExitedWithCode(1), report);
    }
}

} // namespace

/*
 * Tests the tree of nodes and leaves: how a linked child is renamed on a name clash, how full
 * paths are cached and recomputed, how GetChild and the class searches walk the children, and how
 * Unlink, UnlinkChildren, UpdateCached and Dump behave. Each test builds its tree from the
 * fixture's MakeNode, MakeLeaf and Make, whose recording types append a line such as "link a
 * /top/" (event, own name, parent's full path) to Events() when their link, unlink and update
 * hooks run. Tests clear Events() after setting up, so only the step under test is compared.
 */
#include "treetestsupport.h"

#include <dazozoziz/leaf.h>
#include <dazozoziz/node.h>

#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>

#include <iterator>
#include <string>
#include <vector>

namespace
{

using dazozoziz::Leaf;
using dazozoziz::Node;
using treetest::Body;
using treetest::Capture;
using treetest::Events;
using treetest::Hinge;
using treetest::Joint;
using treetest::Names;
using treetest::Output;
using treetest::RecordingLeaf;
using treetest::RecordingNode;

// Expected Events() contents, in the order the hooks ran.
typedef std::vector<std::string> Lines;

class TreeTest : public treetest::CoreTest
{
protected:
    // A node "top" below the root, so full paths are absolute.
    boost::shared_ptr<RecordingNode> Top()
    {
        // A fresh node on each call; the clash test relies on this to start every case with no
        // siblings.
        boost::shared_ptr<RecordingNode> top = MakeNode("top");
        EXPECT_TRUE(core->GetRoot()->AddChildReference(top));
        // Drops the link event of top itself, so a test sees only its own events.
        Events().clear();
        return top;
    }
};

TEST_F(TreeTest, ClashingNamesGetTheChildCountAppended)
{
    // One clash case: the leaves added to top first, the name of the leaf linked after them, and
    // the name it ends up with.
    struct Case
    {
        std::vector<std::string> siblings;
        std::string linked;
        std::string expected;
    };
    // The appended number is the sibling count plus one: with "a" and "b" present, a third "a"
    // becomes "a_3>". "." and ".." clash too, as GetChild answers them with the node itself and
    // its parent.
    const Case cases[] = {
        {{"a", "b"}, "a", "a_3>"},
        {{}, "x", "x"},
        {{}, ".", "._1>"},
        {{"b"}, ".", "._2>"},
        // ".." names the new parent's parent, which exists for "top".
        {{}, "..", ".._1>"},
        // The new name is not checked again.
        {{"a", "a_3>"}, "a", "a_3>"},
    };
    for (const Case& c : cases)
    {
        // Each case gets a new top, which is unlinked at the end so the root does not collect
        // clashing "top" children.
        boost::shared_ptr<RecordingNode> top = Top();
        for (const std::string& name : c.siblings)
        {
            top->AddChildReference(MakeLeaf(name));
        }
        boost::shared_ptr<RecordingLeaf> leaf = MakeLeaf(c.linked);
        ASSERT_TRUE(top->AddChildReference(leaf));
        // The clash-renamed form is also what the full path is built from.
        EXPECT_EQ(leaf->GetName(), c.expected) << c.linked;
        EXPECT_EQ(leaf->GetFullPath(), "/top/" + c.expected);
        top->Unlink();
    }
}

TEST_F(TreeTest, OnLinkSeesTheFinalNameAndParent)
{
    boost::shared_ptr<RecordingNode> top = Top();
    top->AddChildReference(MakeLeaf("a"));
    boost::shared_ptr<RecordingLeaf> leaf = MakeLeaf("a");
    std::string pathInHook;
    // The hook reads the path during AddChildReference, so it shows whether the rename happened
    // before onLink ran.
    leaf->onLink = [&] { pathInHook = leaf->GetFullPath(); };
    top->AddChildReference(leaf);
    // The first line comes from the sibling already named "a"; the second shows the hook ran after
    // the rename.
    EXPECT_EQ(Events(), (Lines{"link a /top/", "link a_2> /top/"}));
    EXPECT_EQ(pathInHook, "/top/a_2>");
}

TEST_F(TreeTest, FullPaths)
{
    boost::shared_ptr<RecordingNode> top = Top();
    boost::shared_ptr<RecordingLeaf> leaf = MakeLeaf("x");
    EXPECT_EQ(core->GetRoot()->GetFullPath(), "/");
    // An unlinked node's path is its name with a trailing slash, an unlinked leaf's just its name.
    EXPECT_EQ(MakeNode("x")->GetFullPath(), "x/");
    EXPECT_EQ(leaf->GetFullPath(), "x");
    // A path computed while unlinked is dropped on linking.
    top->AddChildReference(leaf);
    EXPECT_EQ(leaf->GetFullPath(), "/top/x");
    leaf->Unlink();
    EXPECT_EQ(leaf->GetFullPath(), "x");

    // Nor does the text of the name the clash replaced survive.
    boost::shared_ptr<RecordingLeaf> twin = MakeLeaf("x");
    top->AddChildReference(leaf);
    // Caches the unlinked path "x" in twin before linking it next to the leaf named "x".
    ASSERT_EQ(twin->GetFullPath(), "x");
    top->AddChildReference(twin);
    EXPECT_EQ(twin->GetFullPath(), "/top/x_2>");
}

TEST_F(TreeTest, DescendantsKeepStalePathTextAfterAnAncestorChanges)
{
    boost::shared_ptr<RecordingNode> top = Top();
    boost::shared_ptr<RecordingNode> mid = MakeNode("mid");
    boost::shared_ptr<RecordingLeaf> leaf = MakeLeaf("leaf");
    top->AddChildReference(mid);
    mid->AddChildReference(leaf);
    ASSERT_EQ(leaf->GetFullPath(), "/top/mid/leaf");

    // The rename reaches mid's own path at once, but the leaf keeps the text it cached earlier.
    mid->SetName("renamed");
    EXPECT_EQ(mid->GetFullPath(), "/top/renamed/");
    EXPECT_EQ(leaf->GetFullPath(), "/top/mid/leaf");
    mid->Unlink();
    EXPECT_EQ(mid->GetFullPath(), "renamed/");
    EXPECT_EQ(leaf->GetFullPath(), "/top/mid/leaf");
    // Only clearing the cache makes the leaf rebuild its path, now from the unlinked "renamed/".
    leaf->ClearCachedData();
    EXPECT_EQ(leaf->GetFullPath(), "renamed/leaf");
}

TEST_F(TreeTest, GetChildAnswersDotsFirstThenChildrenInPreOrder)
{
    boost::shared_ptr<Node> root = boost::static_pointer_cast<Node>(core->GetRoot());
    boost::shared_ptr<RecordingNode> top = Top();
    boost::shared_ptr<RecordingNode> a = MakeNode("a");
    boost::shared_ptr<RecordingLeaf> deep = MakeLeaf("x");
    boost::shared_ptr<RecordingLeaf> later = MakeLeaf("x");
    top->AddChildReference(a);
    a->AddChildReference(deep);
    top->AddChildReference(later);

    // The root has no parent, so ".." yields an empty pointer.
    EXPECT_FALSE(root->GetChild(".."));
    EXPECT_EQ(root->GetChild("."), root);
    EXPECT_EQ(deep->GetChild("."), deep);
    EXPECT_EQ(deep->GetChild(".."), a);
    // A leaf named "x" is not its own child named "x".
    EXPECT_FALSE(deep->GetChild("x"));
    EXPECT_EQ(top->GetChild("x"), later);
    // The recursive search goes in pre-order, so deep, below a, comes before later, linked after
    // a.
    EXPECT_EQ(top->GetChild("x", true), deep);
    EXPECT_FALSE(top->GetChild("top/a"));

    boost::shared_ptr<RecordingLeaf> twin = MakeLeaf("twin");
    top->AddChildReference(twin);
    // SetName after linking bypasses the clash check, so two children are named "a" and the first
    // in list order wins.
    twin->SetName("a");
    EXPECT_EQ(top->GetChild("a"), a);

    Leaf::TLeafList found;
    // GetChildren appends to found without clearing it, so the two calls add up in order.
    top->GetChildren("x", found, true);
    top->GetChildren("..", found);
    EXPECT_EQ(found, (Leaf::TLeafList{deep, later, root}));
}

TEST_F(TreeTest, UnlinkRunsTheHookOnlyForALinkedLeaf)
{
    boost::shared_ptr<RecordingNode> top = Top();
    boost::shared_ptr<RecordingLeaf> leaf = MakeLeaf("x");
    // Never linked, so Unlink records no event.
    leaf->Unlink();
    EXPECT_TRUE(Events().empty());

    top->AddChildReference(leaf);
    std::string pathInHook;
    leaf->onUnlink = [&] { pathInHook = leaf->GetFullPath(); };
    leaf->Unlink();
    // The hook runs before the leaf loses its parent, so the path still shows "/top/".
    EXPECT_EQ(pathInHook, "/top/x");
    EXPECT_TRUE(leaf->GetParent().expired());
    EXPECT_EQ(top->GetNumberOfChildren(), 0);
    EXPECT_EQ(Events(), (Lines{"link x /top/", "unlink x /top/"}));
}

TEST_F(TreeTest, UnlinkKeepsTheLeafAliveThroughItsHook)
{
    boost::shared_ptr<RecordingNode> top = Top();
    boost::weak_ptr<RecordingLeaf> watched;
    {
        boost::shared_ptr<RecordingLeaf> leaf = MakeLeaf("x");
        top->AddChildReference(leaf);
        watched = leaf;
        // Runs while top's list may already have let go of the leaf; the test checks Unlink keeps
        // it alive through the hook.
        leaf->onUnlink = [&] { EXPECT_FALSE(watched.expired()); };
    }
    // After the block only top's list owns the leaf, so the temporary from lock() is the only
    // other reference.
    watched.lock()->Unlink();
    EXPECT_TRUE(watched.expired());
}

TEST_F(TreeTest, UnlinkChildrenGoesDeepestFirst)
{
    boost::shared_ptr<RecordingNode> top = Top();
    boost::shared_ptr<RecordingNode> c = MakeNode("c");
    boost::shared_ptr<RecordingLeaf> g = MakeLeaf("g");
    boost::shared_ptr<RecordingLeaf> d = MakeLeaf("d");
    top->AddChildReference(c);
    c->AddChildReference(g);
    top->AddChildReference(d);
    Events().clear();

    top->UnlinkChildren();
    // c's own child g is unlinked before c, then the next sibling d.
    EXPECT_EQ(Events(), (Lines{"unlink g /top/c/", "unlink c /top/", "unlink d /top/"}));
    EXPECT_EQ(top->GetNumberOfChildren(), 0);
    EXPECT_EQ(c->GetNumberOfChildren(), 0);
    EXPECT_TRUE(g->GetParent().expired());
}

TEST_F(TreeTest, UnlinkChildrenSurvivesHooksThatUnlinkSiblings)
{
    boost::shared_ptr<RecordingNode> top = Top();
    boost::shared_ptr<RecordingLeaf> a = MakeLeaf("a");
    boost::shared_ptr<RecordingLeaf> b = MakeLeaf("b");
    top->AddChildReference(a);
    top->AddChildReference(b);
    // The hook removes a sibling that UnlinkChildren has not reached yet; the expected events show
    // b unlinked only once.
    a->onUnlink = [&] { b->Unlink(); };
    Events().clear();
    top->UnlinkChildren();
    EXPECT_EQ(Events(), (Lines{"unlink a /top/", "unlink b /top/"}));
    EXPECT_EQ(top->GetNumberOfChildren(), 0);
}

TEST_F(TreeTest, AddingALinkedLeafMovesIt)
{
    boost::shared_ptr<RecordingNode> top = Top();
    boost::shared_ptr<RecordingNode> other = MakeNode("other");
    top->AddChildReference(other);
    boost::shared_ptr<RecordingLeaf> a = MakeLeaf("a");
    boost::shared_ptr<RecordingLeaf> b = MakeLeaf("b");
    top->AddChildReference(a);
    top->AddChildReference(b);
    Events().clear();

    // Adding a leaf to its own parent unlinks it and links it again at the end of the list,
    // without a clash rename.
    ASSERT_TRUE(top->AddChildReference(a));
    EXPECT_EQ(Names(Leaf::TLeafList(top->begin(), top->end())), "other b a");
    ASSERT_TRUE(other->AddChildReference(a));
    EXPECT_EQ(Names(Leaf::TLeafList(top->begin(), top->end())), "other b");
    EXPECT_EQ(other->GetChild("a"), a);
    EXPECT_EQ(a->GetFullPath(), "/top/other/a");
    // Each move shows as an unlink from the old parent followed by a link to the new one.
    EXPECT_EQ(Events(),
              (Lines{"unlink a /top/", "link a /top/", "unlink a /top/", "link a /top/other/"}));
}

// The pointer handed in may be the list entry that the call erases.
TEST_F(TreeTest, ChildrenPassedByTheirOwnListEntry)
{
    boost::shared_ptr<RecordingNode> top = Top();
    boost::shared_ptr<RecordingNode> other = MakeNode("other");
    top->AddChildReference(other);
    top->AddChildReference(MakeLeaf("only"));
    top->AddChildReference(MakeLeaf("b"));

    // Passes a reference to top's own list entry for "only", which the move erases from that list.
    ASSERT_TRUE(other->AddChildReference(*std::next(top->begin())));
    EXPECT_EQ(Names(Leaf::TLeafList(top->begin(), top->end())), "other b");
    ASSERT_EQ(other->GetNumberOfChildren(), 1);
    EXPECT_EQ((*other->begin())->GetFullPath(), "/top/other/only");

    // Same with the first entry of the list the leaf is added back to: "other" moves to the end.
    ASSERT_TRUE(top->AddChildReference(*top->begin()));
    EXPECT_EQ(Names(Leaf::TLeafList(top->begin(), top->end())), "b other");

    // Removing by the list entry itself leaves the remaining child intact.
    top->RemoveChildReference(*top->begin());
    EXPECT_EQ(Names(Leaf::TLeafList(top->begin(), top->end())), "other");
}

TEST_F(TreeTest, AddChildReferenceRefusals)
{
    boost::shared_ptr<RecordingNode> top = Top();
    // Both leaves are made directly, not by the fixture, so they have no class object.
    boost::shared_ptr<Leaf> classless(new Leaf("loose"));
    boost::shared_ptr<Leaf> classClassName(new Leaf("ClassClass"));
    boost::shared_ptr<RecordingLeaf> plain = MakeLeaf("plain");
    // Starting from true, each entry shows that its call really returned false.
    bool added[4] = {true, true, true, true};
    Output output = Capture(
        [&]
        {
            added[0] = top->AddChildReference(boost::shared_ptr<Leaf>());
            added[1] = top->AddChildReference(classless);
            added[2] = top->AddChildReference(classClassName);
            added[3] = plain->AddChildReference(MakeLeaf("child"));
        });
    EXPECT_FALSE(added[0] || added[1] || added[2] || added[3]);
    // Only the classless leaf prints errors; the null pointer, "ClassClass" and the child refused
    // by a plain leaf are refused without output.
    EXPECT_EQ(output.err, "(Object) ERROR: failed to get Class object for 'loose' installed at "
                          "'loose'\n"
                          "(Node::AddChildReference) ERROR: object loose has no assigned class "
                          "object.\n");
    EXPECT_EQ(output.out, "");
    EXPECT_EQ(top->GetNumberOfChildren(), 0);
    EXPECT_TRUE(classless->GetParent().expired());
}

TEST_F(TreeTest, NodeDestructionUnlinksNothing)
{
    boost::shared_ptr<RecordingLeaf> kept = MakeLeaf("kept");
    {
        // Only this block owns the node, so it is destroyed at the closing brace with kept still
        // in its list.
        boost::shared_ptr<RecordingNode> doomed = MakeNode("doomed");
        doomed->AddChildReference(kept);
        Events().clear();
    }
    EXPECT_TRUE(Events().empty());
    // The child's weak parent pointer expires with the node, and no unlink hook runs.
    EXPECT_TRUE(kept->GetParent().expired());
    EXPECT_EQ(kept->GetFullPath(), "kept");
    kept->Unlink();
    // With no parent left, Unlink does nothing and records nothing.
    EXPECT_TRUE(Events().empty());
}

TEST_F(TreeTest, ClassNameSearches)
{
    boost::shared_ptr<RecordingNode> top = Top();
    boost::shared_ptr<Body> body = Make<Body>("test/Body", "body");
    boost::shared_ptr<Hinge> hinge = Make<Hinge>("test/Hinge", "hinge");
    boost::shared_ptr<Joint> joint = Make<Joint>("test/Joint", "joint");
    boost::shared_ptr<Leaf> plain = Make("dazozoziz/Leaf", "plain");
    top->AddChildReference(body);
    body->AddChildReference(hinge);
    top->AddChildReference(joint);
    top->AddChildReference(plain);

    // The class is matched by its name without the "dazozoziz/" prefix, so the full name finds
    // nothing.
    EXPECT_EQ(top->GetChildOfClass("Leaf"), plain);
    EXPECT_FALSE(top->GetChildOfClass("dazozoziz/Leaf", true));
    // hinge sits below body, so only the recursive search sees it.
    EXPECT_EQ(top->GetChildOfClass("Hinge"), nullptr);
    EXPECT_EQ(top->GetChildOfClass("Hinge", true), hinge);
    EXPECT_EQ(top->GetChildSupportingClass("Joint"), joint);
    // Pre-order reaches hinge inside body before the top-level joint, and a Hinge supports the
    // Joint class.
    EXPECT_EQ(top->GetChildSupportingClass("Joint", true), hinge);
    EXPECT_FALSE(plain->GetChildSupportingClass("Leaf", true));

    Leaf::TLeafList list;
    top->GetChildrenSupportingClass("Joint", list, true);
    // Both leaves that support Joint, in pre-order.
    EXPECT_EQ(Names(list), "hinge joint");
    list.clear();
    top->GetChildrenSupportingClass("Node", list);
    // plain is only a Leaf, so it does not support Node.
    EXPECT_EQ(Names(list), "body joint");
    list.clear();
    top->GetChildrenOfClass("Joint", list, true);
    // GetChildrenOfClass wants the exact class, so hinge is left out.
    EXPECT_EQ(Names(list), "joint");

    EXPECT_EQ(hinge->GetParentSupportingClass("Body").lock(), body);
    EXPECT_EQ(hinge->GetParentSupportingClass("RecordingNode").lock(), body);
    // The search starts at the parent.
    EXPECT_TRUE(body->GetParentSupportingClass("Body").expired());
}

TEST_F(TreeTest, RunTimeTypeSearches)
{
    // x (no T) has a T child x1; t (a T) has a T child t1; y (no T) has a T child y1.
    boost::shared_ptr<RecordingNode> top = Top();
    // x and y are plain recording nodes, while t and its child t1 are Joints; x1 is a Hinge, found
    // by the Joint searches too.
    boost::shared_ptr<RecordingNode> x = MakeNode("x");
    boost::shared_ptr<Joint> t = Make<Joint>("test/Joint", "t");
    boost::shared_ptr<RecordingNode> y = MakeNode("y");
    top->AddChildReference(x);
    top->AddChildReference(t);
    top->AddChildReference(y);
    boost::shared_ptr<Hinge> x1 = Make<Hinge>("test/Hinge", "x1");
    x->AddChildReference(x1);
    t->AddChildReference(Make<Joint>("test/Joint", "t1"));
    y->AddChildReference(Make<Joint>("test/Joint", "y1"));

    // The two flags passed to ListChildrenSupportingClass and the names expected from that call.
    struct Case
    {
        bool recursive;
        bool shallow;
        const char* expected;
    };
    const Case cases[] = {
        {true, true, "x1 t"},
        {true, false, "x1 t t1 y1"},
        {false, false, "t"},
        {false, true, "t"},
    };
    for (const Case& c : cases)
    {
        Leaf::TLeafList list;
        top->ListChildrenSupportingClass<Joint>(list, c.recursive, c.shallow);
        EXPECT_EQ(Names(list), c.expected) << c.recursive << c.shallow;
    }

    EXPECT_EQ(top->FindChildSupportingClass<Joint>(false), t);
    // Recursive, the search finds x1 in pre-order before t.
    EXPECT_EQ(top->FindChildSupportingClass<Joint>(true), x1);
    EXPECT_EQ(top->FindChildSupportingClass<Hinge>(false), nullptr);
    EXPECT_EQ(MakeLeaf("plain")->FindChildSupportingClass<Leaf>(true), nullptr);

    EXPECT_EQ(x1->FindParentSupportingClass<RecordingNode>().lock(), x);
    // The search starts at the parent, so x answers for both RecordingNode and Node.
    EXPECT_EQ(x1->FindParentSupportingClass<Node>().lock(), x);
    // A T without a T ancestor: the element itself is never tested.
    EXPECT_TRUE(t->FindParentSupportingClass<Joint>().expired());
    EXPECT_TRUE(MakeLeaf("loose")->FindParentSupportingClass<Node>().expired());
}

TEST_F(TreeTest, UpdateCachedWalksTheSubtreeInPreOrderWithoutItsOwnHook)
{
    boost::shared_ptr<RecordingNode> top = Top();
    boost::shared_ptr<RecordingNode> a = MakeNode("a");
    top->AddChildReference(a);
    a->AddChildReference(MakeLeaf("a1"));
    top->AddChildReference(MakeLeaf("b"));
    Events().clear();

    top->UpdateCached();
    // top's own update hook does not run; every descendant's runs, in pre-order.
    EXPECT_EQ(Events(), (Lines{"update a /top/", "update a1 /top/a/", "update b /top/"}));
}

TEST_F(TreeTest, UpdateCachedSkipsChildrenThatHooksRemoved)
{
    boost::shared_ptr<RecordingNode> top = Top();
    boost::shared_ptr<RecordingLeaf> a = MakeLeaf("a");
    boost::shared_ptr<RecordingLeaf> b = MakeLeaf("b");
    boost::shared_ptr<RecordingLeaf> c = MakeLeaf("c");
    top->AddChildReference(a);
    top->AddChildReference(b);
    top->AddChildReference(c);
    // a removes b and links a new child; the walk goes over the children it started with.
    a->onUpdate = [&]
    {
        // The walk does not reach b after this unlink, and the leaf linked here is not visited.
        b->Unlink();
        top->AddChildReference(MakeLeaf("late"));
    };
    Events().clear();

    top->UpdateCached();
    EXPECT_EQ(Events(),
              (Lines{"update a /top/", "unlink b /top/", "link late /top/", "update c /top/"}));
}

TEST_F(TreeTest, UpdateCachedHoldsTheNodeWhileAHookDropsIt)
{
    boost::shared_ptr<RecordingNode> top = Top();
    boost::weak_ptr<RecordingNode> watched;
    {
        boost::shared_ptr<RecordingNode> mid = MakeNode("mid");
        top->AddChildReference(mid);
        boost::shared_ptr<RecordingLeaf> a = MakeLeaf("a");
        mid->AddChildReference(a);
        mid->AddChildReference(MakeLeaf("b"));
        watched = mid;
        // The hook unlinks mid, which drops the last owning reference while mid's walk is still
        // running.
        a->onUpdate = [&] { watched.lock()->Unlink(); };
    }
    Events().clear();
    // Only the parent's list owns the node during the walk.
    RecordingNode* mid = watched.lock().get();
    // Called through a raw pointer, so nothing in the test keeps mid alive.
    mid->UpdateCached();
    // b's update shows "mid/" as its parent path because mid was unlinked by then; the walk still
    // reaches b.
    EXPECT_EQ(Events(), (Lines{"update a /top/mid/", "unlink mid /top/", "update b mid/"}));
    // mid is destroyed only after UpdateCached returns, so the call held it during the walk.
    EXPECT_TRUE(watched.expired());
}

TEST_F(TreeTest, DumpTexts)
{
    // top is not linked to the root, so the test's pointer is its only owner and its use count is
    // 1.
    boost::shared_ptr<RecordingNode> top = MakeNode("top");
    boost::shared_ptr<RecordingLeaf> leaf = MakeLeaf("x");
    top->AddChildReference(leaf);
    std::string leafLine = "Object: " + treetest::Address(leaf.get()) + " " +
                           treetest::Address(leaf.get()) + " - use count = 2\n";
    std::string topLine = "Object: " + treetest::Address(top.get()) + " " +
                          treetest::Address(top.get()) + " - use count = 1\n";

    Output output = Capture([&] { top->Dump(); });
    EXPECT_EQ(output.out, topLine + "Leaf: 'top'\nNode: numChildren = 1\n" + leafLine +
                              "Leaf: 'x'\n\nEnd Node\n");

    // A leaf not held by any shared pointer dumps as expired with use count 0.
    Leaf unowned("loose");
    output = Capture([&] { unowned.Dump(); });
    EXPECT_EQ(output.out, "Object: " + treetest::Address(&unowned) +
                              " (expired) - use count = 0\nLeaf: 'loose'\n");
}

} // namespace

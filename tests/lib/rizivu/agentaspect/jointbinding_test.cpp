// Joint effectors and perceptors bind to the nearest joint of their type above them, at every
// link and refresh, and let go when unlinked.
#include "../support/simulationfixture.h"

#include <dazozoziz/classobject.h>
#include <rizivu/agentaspect/jointeffector.h>
#include <rizivu/agentaspect/jointperceptor.h>
#include <rizivu/physicsserver/hingejoint.h>
#include <rizivu/physicsserver/joint.h>
#include <rizivu/physicsserver/odeobject.h>
#include <rizivu/physicsserver/universaljoint.h>
#include <rizivu/physicsserver/world.h>
#include <rizivu/sceneserver/basenode.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{

// Tests that JointEffector and JointPerceptor set mJoint to the closest ancestor whose type
// matches their template argument. Plain BaseNode subclasses act as joints, and the bound test
// classes expose mJoint through Joint(). Bind installs a small tree and then the bound node, so
// the search runs as the bound node is linked; the table cases vary the depth, nesting, derivation
// and type. Each case clears /usr afterwards, so the next one starts from an empty tree. The last
// test registers the physics joint classes and checks the same search against real HingeJoint and
// UniversalJoint nodes in a scene.
class TestJoint : public rizivu::BaseNode
{
};

// Derives from TestJoint, so a node bound to TestJoint also accepts it.
class TestDerivedJoint : public TestJoint
{
};

// Shares only BaseNode with TestJoint, so it never satisfies a TestJoint binding.
class TestOtherJoint : public rizivu::BaseNode
{
};

class TestHingeEffector : public rizivu::JointEffector<TestJoint>
{
public:
    TestHingeEffector() : rizivu::JointEffector<TestJoint>("hinge") {}
    std::string GetPredicate() override { return GetName(); }
    boost::shared_ptr<rizivu::ActionObject> GetActionObject(const rizivu::Predicate&) override
    {
        return boost::shared_ptr<rizivu::ActionObject>();
    }
    // Exposes the protected mJoint set by the JointEffector base, so tests can see what it bound
    // to.
    boost::shared_ptr<TestJoint> Joint() const { return mJoint; }
};

class TestHingePerceptor : public rizivu::JointPerceptor<TestJoint>
{
public:
    bool Percept(boost::shared_ptr<rizivu::PredicateList>) override { return false; }
    boost::shared_ptr<TestJoint> Joint() const { return mJoint; }
};

// The robot's kinds: bound to the physics joints themselves.
class HingeProbe : public rizivu::JointEffector<rizivu::HingeJoint>
{
public:
    HingeProbe() : rizivu::JointEffector<rizivu::HingeJoint>("hinge") {}
    std::string GetPredicate() override { return GetName(); }
    boost::shared_ptr<rizivu::ActionObject> GetActionObject(const rizivu::Predicate&) override
    {
        return boost::shared_ptr<rizivu::ActionObject>();
    }
    // Typed as HingeJoint, so a UniversalJoint parent cannot satisfy it.
    boost::shared_ptr<rizivu::HingeJoint> Joint() const { return mJoint; }
};

class UniversalProbe : public rizivu::JointPerceptor<rizivu::UniversalJoint>
{
public:
    bool Percept(boost::shared_ptr<rizivu::PredicateList>) override { return false; }
    boost::shared_ptr<rizivu::UniversalJoint> Joint() const { return mJoint; }
};

} // namespace

DECLARE_CLASS(HingeProbe);
void Class_HingeProbe::DefineClass()
{
    DefineBaseClass("rizivu/Effector");
}
DECLARE_CLASS(UniversalProbe);
void Class_UniversalProbe::DefineClass()
{
    DefineBaseClass("rizivu/Perceptor");
}
DECLARE_CLASS(TestJoint);
void Class_TestJoint::DefineClass()
{
    DefineBaseClass("rizivu/BaseNode");
}
DECLARE_CLASS(TestDerivedJoint);
void Class_TestDerivedJoint::DefineClass()
{
    // The base is named by the same bare name under which the binding cases create TestJoint
    // nodes.
    DefineBaseClass("TestJoint");
}
DECLARE_CLASS(TestOtherJoint);
void Class_TestOtherJoint::DefineClass()
{
    DefineBaseClass("rizivu/BaseNode");
}
DECLARE_CLASS(TestHingeEffector);
void Class_TestHingeEffector::DefineClass()
{
    DefineBaseClass("rizivu/Effector");
}
DECLARE_CLASS(TestHingePerceptor);
void Class_TestHingePerceptor::DefineClass()
{
    DefineBaseClass("rizivu/Perceptor");
}

namespace
{

class JointBindingTest : public SimulationFixture
{
protected:
    // Only the TestJoint family and its bound nodes are registered here; the physics classes and
    // probes are registered inside the one test that needs them.
    JointBindingTest()
    {
        RegisterTestClass(new Class_TestJoint());
        RegisterTestClass(new Class_TestDerivedJoint());
        RegisterTestClass(new Class_TestOtherJoint());
        RegisterTestClass(new Class_TestHingeEffector());
        RegisterTestClass(new Class_TestHingePerceptor());
    }

    // Builds the nodes in order, the bound node last at "/usr/.../bound"; returns the joint it
    // bound to.
    template <class TBound>
    boost::shared_ptr<TestJoint> Bind(const std::vector<std::pair<std::string, std::string>>& tree,
                                      const std::string& boundClass, const std::string& boundPath,
                                      boost::shared_ptr<TBound>& bound)
    {
        // Nodes are installed in vector order, so each parent must come before its children in the
        // list.
        for (const std::pair<std::string, std::string>& node : tree)
        {
            Install<dazozoziz::Leaf>(node.first, node.second);
        }
        // Installing the bound node links it under the tree just built, which is when it searches
        // upward for its joint.
        bound = Install<TBound>(boundClass, boundPath);
        // A failed install leaves no bound node, and then an empty joint, so the path check fails
        // instead of dereferencing null.
        return bound ? bound->Joint() : boost::shared_ptr<TestJoint>();
    }
};

struct BindingCase
{
    std::string name;
    std::vector<std::pair<std::string, std::string>> tree;
    std::string boundPath;
    std::string jointPath; // full path of the joint bound to; empty for none
};

// Node full paths end in a slash. In 'nested joints' the inner joint wins because it is the closer
// match; 'unrelated joint' expects no binding and one error.
const std::vector<BindingCase> kBindingCases = {
    {"directly below", {{"TestJoint", "/usr/j"}}, "/usr/j/bound", "/usr/j/"},
    {"two levels below",
     {{"TestJoint", "/usr/j"}, {"rizivu/BaseNode", "/usr/j/mid"}},
     "/usr/j/mid/bound",
     "/usr/j/"},
    {"nested joints",
     {{"TestJoint", "/usr/outer"}, {"TestJoint", "/usr/outer/inner"}},
     "/usr/outer/inner/bound",
     "/usr/outer/inner/"},
    {"derived joint", {{"TestDerivedJoint", "/usr/d"}}, "/usr/d/bound", "/usr/d/"},
    {"unrelated joint", {{"TestOtherJoint", "/usr/u"}}, "/usr/u/bound", ""},
};

TEST_F(JointBindingTest, EffectorBindsToTheNearestJointOfItsType)
{
    for (const BindingCase& c : kBindingCases)
    {
        SCOPED_TRACE(c.name);
        boost::shared_ptr<TestHingeEffector> effector;
        boost::shared_ptr<TestJoint> joint =
            Bind(c.tree, "TestHingeEffector", c.boundPath, effector);
        EXPECT_EQ(joint ? joint->GetFullPath() : "", c.jointPath);
        // An unbound case must log exactly one error at link time; a bound case must log none.
        EXPECT_EQ(TakeErrors(),
                  c.jointPath.empty() ? "(TestHingeEffector) ERROR: found no Joint parent\n" : "");
        // Clearing /usr between cases stops a later case from binding to an earlier case's joint.
        mCore->Get("/usr")->UnlinkChildren();
    }
}

TEST_F(JointBindingTest, PerceptorBindsToTheNearestJointOfItsType)
{
    for (const BindingCase& c : kBindingCases)
    {
        SCOPED_TRACE(c.name);
        boost::shared_ptr<TestHingePerceptor> perceptor;
        boost::shared_ptr<TestJoint> joint =
            Bind(c.tree, "TestHingePerceptor", c.boundPath, perceptor);
        EXPECT_EQ(joint ? joint->GetFullPath() : "", c.jointPath);
        EXPECT_EQ(TakeErrors(),
                  c.jointPath.empty() ? "(TestHingePerceptor) ERROR: found no Joint parent\n" : "");
        mCore->Get("/usr")->UnlinkChildren();
    }
}

TEST_F(JointBindingTest, UnboundNodeComplainsAtEveryRefresh)
{
    boost::shared_ptr<TestHingeEffector> effector;
    Bind({{"TestOtherJoint", "/usr/u"}}, "TestHingeEffector", "/usr/u/e", effector);
    // The refresh repeats the failed search, which adds a second copy of the error logged at link.
    effector->UpdateCached();
    EXPECT_EQ(TakeErrors(), "(TestHingeEffector) ERROR: found no Joint parent\n"
                            "(TestHingeEffector) ERROR: found no Joint parent\n");
    EXPECT_FALSE(effector->Joint());
}

TEST_F(JointBindingTest, UnlinkReleasesAndRelinkRebinds)
{
    boost::shared_ptr<TestHingePerceptor> perceptor;
    boost::shared_ptr<TestJoint> first =
        Bind({{"TestJoint", "/usr/first"}, {"TestJoint", "/usr/second"}}, "TestHingePerceptor",
             "/usr/first/p", perceptor);
    ASSERT_TRUE(first);
    // Unlinking clears mJoint but leaves the joint itself in the tree.
    perceptor->Unlink();
    EXPECT_FALSE(perceptor->Joint());
    EXPECT_TRUE(mCore->Get("/usr/first"));

    boost::shared_ptr<dazozoziz::Leaf> second = mCore->Get("/usr/second");
    // Adding the perceptor under /usr/second starts a new search, which binds there without
    // errors.
    ASSERT_TRUE(second->AddChildReference(perceptor));
    EXPECT_EQ(perceptor->Joint(), second);
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(JointBindingTest, RobotProbesBindToPhysicsJointsOfTheirKind)
{
    const std::string rizivu = "rizivu/";
    // The physics classes are registered under 'rizivu/' so the class paths used below resolve.
    mCore->RegisterClassObject(new rizivu::Class_ODEObject(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_World(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_Joint(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_HingeJoint(), rizivu);
    mCore->RegisterClassObject(new rizivu::Class_UniversalJoint(), rizivu);
    RegisterTestClass(new Class_HingeProbe());
    RegisterTestClass(new Class_UniversalProbe());
    MakeSceneServer();
    Install<rizivu::World>("rizivu/World", "/usr/scene/world");
    boost::shared_ptr<rizivu::HingeJoint> hinge =
        Install<rizivu::HingeJoint>("rizivu/HingeJoint", "/usr/scene/hinge");
    boost::shared_ptr<rizivu::UniversalJoint> universal =
        Install<rizivu::UniversalJoint>("rizivu/UniversalJoint", "/usr/scene/universal");
    // Drops what setting up the scene and joints logged, so the error checks see only the probes.
    ForgetLog();

    boost::shared_ptr<HingeProbe> hingeEffector =
        Install<HingeProbe>("HingeProbe", "/usr/scene/hinge/effector");
    boost::shared_ptr<UniversalProbe> universalPerceptor =
        Install<UniversalProbe>("UniversalProbe", "/usr/scene/universal/perceptor");
    EXPECT_EQ(hingeEffector->Joint(), hinge);
    EXPECT_EQ(universalPerceptor->Joint(), universal);
    EXPECT_EQ(TakeErrors(), "");

    boost::shared_ptr<HingeProbe> misplaced =
        Install<HingeProbe>("HingeProbe", "/usr/scene/universal/effector");
    EXPECT_FALSE(misplaced->Joint());
    EXPECT_EQ(TakeErrors(), "(HingeProbe) ERROR: found no Joint parent\n");

    // Joints go before their world.
    for (const boost::shared_ptr<rizivu::Joint>& joint :
         std::vector<boost::shared_ptr<rizivu::Joint>>{hinge, universal})
    {
        // Each joint's probe goes first and then the joint, while the world is still in place.
        joint->UnlinkChildren();
        joint->Unlink();
    }
}

} // namespace

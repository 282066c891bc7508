#pragma once
// Shared pieces of the object, tree and core tests: a constructed core, tree classes whose hooks
// record what they see, a small type hierarchy for the run-time type searches, and output capture.
#include <dazozoziz/class.h>
#include <dazozoziz/classobject.h>
#include <dazozoziz/core.h>
#include <dazozoziz/leaf.h>
#include <dazozoziz/node.h>

#include <gtest/gtest.h>

#include <boost/pointer_cast.hpp>
#include <boost/shared_ptr.hpp>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace treetest
{

// Hook calls in the order they happened, as "<hook> <name> <parent's full path or ->".
inline std::vector<std::string>& Events()
{
    static std::vector<std::string> events;
    return events;
}

template <class TBase> class Recording : public TBase
{
public:
    // Runs inside the hook, after it was recorded; lets a test change the tree from a hook.
    std::function<void()> onLink;
    std::function<void()> onUnlink;
    std::function<void()> onUpdate;

    void OnLink() override
    {
        Record("link");
        Run(onLink);
    }
    void OnUnlink() override
    {
        Record("unlink");
        Run(onUnlink);
    }
    void UpdateCachedInternal() override
    {
        Record("update");
        Run(onUpdate);
    }

private:
    void Record(const std::string& hook)
    {
        boost::shared_ptr<dazozoziz::Node> parent = this->GetParent().lock();
        Events().push_back(hook + " " + this->GetName() + " " +
                           (parent ? parent->GetFullPath() : std::string("-")));
    }
    static void Run(const std::function<void()>& action)
    {
        if (action)
        {
            action();
        }
    }
};

class RecordingLeaf : public Recording<dazozoziz::Leaf>
{
};
class RecordingNode : public Recording<dazozoziz::Node>
{
};

// Run-time type hierarchy: Body and Joint are nodes, Hinge is a Joint.
class Body : public RecordingNode
{
};
class Joint : public RecordingNode
{
};
class Hinge : public Joint
{
};

// An object whose construction is refused.
class Refusing : public dazozoziz::Leaf
{
public:
    bool ConstructInternal() override { return false; }
};

DECLARE_CLASS(RecordingLeaf);
DECLARE_CLASS(RecordingNode);
DECLARE_CLASS(Body);
DECLARE_CLASS(Joint);
DECLARE_CLASS(Hinge);
DECLARE_CLASS(Refusing);

inline void Class_RecordingLeaf::DefineClass()
{
    DefineBaseClass("dazozoziz/Leaf");
}
inline void Class_RecordingNode::DefineClass()
{
    DefineBaseClass("dazozoziz/Node");
}
inline void Class_Body::DefineClass()
{
    DefineBaseClass("test/RecordingNode");
}
inline void Class_Joint::DefineClass()
{
    DefineBaseClass("test/RecordingNode");
}
inline void Class_Hinge::DefineClass()
{
    DefineBaseClass("test/Joint");
}
inline void Class_Refusing::DefineClass()
{
    DefineBaseClass("dazozoziz/Leaf");
}

// A constructed core with the test classes registered under "test/".
class CoreTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Events().clear();
        core.reset(new dazozoziz::Core());
        core->Construct(core);
        core->RegisterClassObject(new Class_RecordingLeaf(), "test/");
        core->RegisterClassObject(new Class_RecordingNode(), "test/");
        core->RegisterClassObject(new Class_Body(), "test/");
        core->RegisterClassObject(new Class_Joint(), "test/");
        core->RegisterClassObject(new Class_Hinge(), "test/");
        core->RegisterClassObject(new Class_Refusing(), "test/");
    }

    void TearDown() override { core->Desctruct(); }

    // A new, unlinked object of a class path, as the given type.
    template <class T = dazozoziz::Leaf>
    boost::shared_ptr<T> Make(const std::string& classPath, const std::string& name)
    {
        boost::shared_ptr<T> made = boost::dynamic_pointer_cast<T>(core->New(classPath));
        EXPECT_TRUE(made) << classPath;
        if (made)
        {
            made->SetName(name);
        }
        return made;
    }

    boost::shared_ptr<RecordingNode> MakeNode(const std::string& name)
    {
        return Make<RecordingNode>("test/RecordingNode", name);
    }
    boost::shared_ptr<RecordingLeaf> MakeLeaf(const std::string& name)
    {
        return Make<RecordingLeaf>("test/RecordingLeaf", name);
    }

    boost::shared_ptr<dazozoziz::Core> core;
};

// Output of one block of code on standard output and standard error.
struct Output
{
    std::string out;
    std::string err;
};

inline Output Capture(const std::function<void()>& action)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    action();
    Output output;
    output.err = testing::internal::GetCapturedStderr();
    output.out = testing::internal::GetCapturedStdout();
    return output;
}

// An address as the framework's diagnostic lines print it.
inline std::string Address(const void* object)
{
    std::ostringstream text;
    text << object;
    return text.str();
}

// Names of the leaves of a list, joined by blanks.
inline std::string Names(const dazozoziz::Leaf::TLeafList& list)
{
    std::string names;
    for (dazozoziz::Leaf::TLeafList::const_iterator i = list.begin(); i != list.end(); ++i)
    {
        names += (names.empty() ? "" : " ") + (*i)->GetName();
    }
    return names;
}

} // namespace treetest

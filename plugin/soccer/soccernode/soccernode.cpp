#include <soccer/soccernode/soccernode.h>

#include <dazozoziz/logserver.h>
#include <dazozoziz/node.h>
#include <rizivu/sceneserver/transform.h>

#include <boost/pointer_cast.hpp>

#include <ostream>

SoccerNode::SoccerNode() = default;

SoccerNode::~SoccerNode() = default;

void SoccerNode::UpdateCached()
{
    rizivu::BaseNode::UpdateCached();
    // Any ancestor whose class claims to be a transform counts (a ball, an agent aspect); one
    // that claims it without being a rizivu::Transform is treated as none.
    mTransformParent = boost::dynamic_pointer_cast<rizivu::Transform>(
        GetParentSupportingClass("Transform").lock());
    if (!mTransformParent)
    {
        GetLog()->Error() << "Error: (SoccerNode: " << GetName()
                          << ") parent node is not derived from TransformNode" << std::endl;
    }
}

void SoccerNode::OnLink()
{
    rizivu::BaseNode::OnLink();
    UpdateCached();
}

void SoccerNode::OnUnlink()
{
    rizivu::BaseNode::OnUnlink();
    mTransformParent.reset();
}

void Class_SoccerNode::DefineClass()
{
    DefineBaseClass("rizivu/BaseNode");
}

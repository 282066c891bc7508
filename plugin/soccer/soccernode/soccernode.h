#pragma once
// SoccerNode: marks a soccer object of a scene (flag, goal post, ball, player) inside the
// transform that places it, and knows that transform. The binding is found again at every link
// and every refresh of the tree; it holds an ancestor, a cycle that only unlinking breaks.
#include <dazozoziz/classobject.h>
#include <rizivu/sceneserver/basenode.h>

#include <boost/shared_ptr.hpp>

namespace rizivu
{
class Transform;
}

class SoccerNode : public rizivu::BaseNode
{
public:
    SoccerNode();
    ~SoccerNode() override;

    void UpdateCached() override;
    void OnLink() override;
    void OnUnlink() override;

    // Empty while unlinked or when no transform lies above the node.
    boost::shared_ptr<rizivu::Transform> GetTransformParent() const { return mTransformParent; }

protected:
    boost::shared_ptr<rizivu::Transform> mTransformParent;
};

DECLARE_CLASS(SoccerNode);

#pragma once
// OppModel: the agent's team and opponent model, the node "oppmodel" below the agent node path.
// The skills hold a reference to it; its contents belong to the decision layer.
#include <dazozoziz/classobject.h>
#include <dazozoziz/leaf.h>

class OppModel : public dazozoziz::Leaf
{
public:
    OppModel();
    ~OppModel() override;
};

DECLARE_CLASS(OppModel);

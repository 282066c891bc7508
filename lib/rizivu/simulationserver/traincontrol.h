#pragma once
// rizivu::TrainControl: the server side of in-process agents. Each agent is a rizivu::Behavior in
// the tree; the node gives it a body through the game control server, realizes its last command
// at the start of a cycle, lets it think on its last percepts and collects the next ones at the
// end. A command so takes effect one cycle after it was chosen.
//
// Not the agent program's own cycle node, which shares the short name.
#include <dazozoziz/classobject.h>
#include <dazozoziz/leaf.h>
#include <rizivu/gamecontrolserver/gamecontrolserver.h>
#include <rizivu/gamecontrolserver/predicate.h>
#include <rizivu/simulationserver/simcontrolnode.h>

#include <boost/shared_ptr.hpp>

#include <set>
#include <string>

namespace rizivu
{

class Behavior;

class TrainControl : public SimControlNode
{
public:
    struct Client
    {
        int id = -1; // the agent's id in the game control server; -1 before it is given
        boost::shared_ptr<Behavior> behavior;
        std::string command; // realized at the next start step
        boost::shared_ptr<PredicateList> senselist; // percepts of the last end step
    };

    // Ordered by the identity of the record: tests must not rely on the order of agents.
    typedef std::set<boost::shared_ptr<Client>> TClientSet;

    TrainControl();
    ~TrainControl() override;

    void OnLink() override;
    void OnUnlink() override;
    void StartCycle() override;
    void ActAgent() override;
    void EndCycle() override;

    // Called by a behaviour when it is linked into or unlinked from the tree.
    void ClientConnect(boost::shared_ptr<Behavior> behavior);
    void ClientDisconnect(boost::shared_ptr<Behavior> behavior);

protected:
    TClientSet mClientSet;
    dazozoziz::Leaf::CachedPath<GameControlServer> mGameControlServer;
    int mNextClientId; // agents connected so far
};

DECLARE_CLASS(TrainControl);

} // namespace rizivu

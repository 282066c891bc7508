#pragma once
// rizivu::Behavior: the base of an in-process agent. Linked into the tree while the node
// "/sys/server/simulation/TrainControl" exists, it becomes an agent of that node, which then holds
// it as a second owner until it is unlinked. Each cycle it thinks on its last percepts and sets
// the command that is realized at the start of the next cycle.
//
// Not the agent program's own decision class, which shares the short name.
#include <dazozoziz/classobject.h>
#include <dazozoziz/leaf.h>
#include <rizivu/gamecontrolserver/predicate.h>

#include <boost/shared_ptr.hpp>

#include <string>

namespace rizivu
{

class TrainControl;

class Behavior : public dazozoziz::Leaf
{
public:
    Behavior();
    ~Behavior() override;

    // The agent's initial message; the system never asks for it.
    virtual std::string Init() = 0;
    // Decides the next command from percepts (empty in the first cycle) and sets it.
    virtual void Think(boost::shared_ptr<PredicateList> percepts) = 0;

    void OnLink() override;
    void OnUnlink() override;

    void SetCommand(const std::string& command) { mCommand = command; }
    std::string GetCommand() const { return mCommand; }

protected:
    dazozoziz::Leaf::CachedPath<TrainControl> mTrainControl;
    std::string mCommand; // the command of the current cycle

private:
    // Shares ownership with the tree's reference to this object.
    boost::shared_ptr<Behavior> SharedSelf();
};

DECLARE_ABSTRACTCLASS(Behavior);

} // namespace rizivu

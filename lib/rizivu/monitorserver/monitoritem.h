#pragma once
// rizivu::MonitorItem: a source of monitor predicates. The monitor server collects the initial
// predicates of its items once for every monitor that connects, and their update predicates for
// every monitor update.
#include <dazozoziz/classobject.h>
#include <dazozoziz/leaf.h>
#include <rizivu/gamecontrolserver/predicate.h>

namespace rizivu
{

class MonitorItem : public dazozoziz::Leaf
{
public:
    MonitorItem();
    ~MonitorItem() override;

    // Sent once when a monitor connects.
    virtual void GetInitialPredicates(PredicateList& pList) = 0;
    // Sent with every monitor update.
    virtual void GetPredicates(PredicateList& pList) = 0;
};

DECLARE_ABSTRACTCLASS(MonitorItem);

} // namespace rizivu

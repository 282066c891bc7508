#pragma once
// rizivu::ActionObject: one parsed command on its way from the parser to the effector that
// realizes it. Concrete actions add the values they carry.
#include <dazozoziz/classobject.h>
#include <dazozoziz/object.h>

#include <boost/shared_ptr.hpp>

#include <list>
#include <string>

namespace rizivu
{

class ActionObject : public dazozoziz::Object
{
public:
    // One command message's actions, in message order.
    typedef std::list<boost::shared_ptr<ActionObject>> TList;

    explicit ActionObject(const std::string& predicate);
    ~ActionObject() override;

    // The name of the predicate the action was made from.
    std::string GetPredicate() const { return mPredicate; }

protected:
    std::string mPredicate;
};

DECLARE_ABSTRACTCLASS(ActionObject);

} // namespace rizivu

#pragma once
// rizivu::BaseParser: turns message text into a predicate list and a predicate list back into
// text. The s-expression parser plugin is its implementation; the game control server and the
// world model hold one.
#include <dazozoziz/classobject.h>
#include <dazozoziz/leaf.h>
#include <rizivu/gamecontrolserver/predicate.h>

#include <boost/shared_ptr.hpp>

#include <string>

namespace rizivu
{

class BaseParser : public dazozoziz::Leaf
{
public:
    // Never null; text without a usable expression gives an empty list.
    virtual boost::shared_ptr<PredicateList> Parse(const std::string& input) = 0;
    // A null list gives "".
    virtual std::string Generate(boost::shared_ptr<PredicateList> input) = 0;
};

DECLARE_ABSTRACTCLASS(BaseParser);

} // namespace rizivu

#pragma once
// SexpParser: the message parser over the project's s-expression reader. Every atom becomes
// text; readers convert on access. Generated text writes floats with two decimals and texts as
// they are, so a text holding a blank or a parenthesis does not survive a round trip. A parser
// keeps nothing between calls.
#include <dazozoziz/classobject.h>
#include <dazozoziz/parameterlist.h>
#include <rizivu/gamecontrolserver/baseparser.h>
#include <rizivu/gamecontrolserver/predicate.h>
#include <sexp/sexp.h>

#include <boost/shared_ptr.hpp>

#include <sstream>
#include <string>

class SexpParser : public rizivu::BaseParser
{
public:
    boost::shared_ptr<rizivu::PredicateList> Parse(const std::string& input) override;
    std::string Generate(boost::shared_ptr<rizivu::PredicateList> input) override;

private:
    // The elements of a sibling chain, nested lists filled as they are added.
    void SexpToList(dazozoziz::ParameterList& parameterList, const sexp_t* element);
    // At most one predicate: only a list that starts with an atom names one.
    void SexpToPredicate(rizivu::PredicateList& list, const sexp_t* expression);
    void PredicateToString(std::stringstream& stream, const rizivu::Predicate& predicate);
    void ListToString(std::stringstream& stream, const dazozoziz::ParameterList& parameterList);
};

DECLARE_CLASS(SexpParser);

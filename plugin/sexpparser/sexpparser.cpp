/*
 * Converts between message text and predicate lists. Parse hands the whole input to the
 * s-expression reader through one continuation and takes top-level expressions one at a time. Each
 * list that starts with an atom becomes a predicate whose other elements fill its parameter list,
 * with nested lists kept as nested lists. Generate walks the list the other way and writes each
 * predicate as "(name params)": texts as they are, floats with two decimals, ints, and nested
 * lists in parentheses. The two deleters let unique_ptr hand the reader's continuation and
 * expressions back to the reader's own destroy functions.
 */
#include <sexpparser/sexpparser.h>

#include <boost/any.hpp>

#include <iomanip>
#include <memory>

namespace
{

struct ContinuationDeleter
{
    void operator()(pcont_t* cc) const { destroy_continuation(cc); }
};

// Each parsed expression is destroyed at the end of its loop pass, after SexpToPredicate has taken
// its atoms into the predicate list.
struct ExpressionDeleter
{
    void operator()(sexp_t* expression) const { destroy_sexp(expression); }
};

} // namespace

boost::shared_ptr<rizivu::PredicateList> SexpParser::Parse(const std::string& input)
{
    boost::shared_ptr<rizivu::PredicateList> predicates(new rizivu::PredicateList());
    if (input.empty())
    {
        return predicates;
    }
    // No continuation means no memory: the message is lost, the caller still gets a list.
    std::unique_ptr<pcont_t, ContinuationDeleter> cc(init_continuation(input.c_str()));
    if (!cc)
    {
        return predicates;
    }
    for (;;)
    {
        // The same full input is passed on every call, and the continuation carries where the
        // reader stopped. A null result ends the loop, so predicates already built are kept.
        std::unique_ptr<sexp_t, ExpressionDeleter> expression(
            iparse_sexp(input.data(), input.size(), cc.get()));
        if (!expression)
        {
            break;
        }
        SexpToPredicate(*predicates, expression.get());
    }
    return predicates;
}

void SexpParser::SexpToPredicate(rizivu::PredicateList& list, const sexp_t* expression)
{
    // A top-level atom, an empty list, or a list whose head is itself a list adds nothing. For
    // example, "(see)" gives predicate "see" with no parameters, while "((a) b)" gives none.
    if (expression->ty != SEXP_LIST)
    {
        return;
    }
    const sexp_t* first = expression->list;
    if (first == nullptr || first->ty != SEXP_VALUE)
    {
        return;
    }
    rizivu::Predicate& predicate = list.AddPredicate();
    predicate.name = first->val;
    // For "(move 1 (x 2))", SexpToList gets the chain "1", "(x 2)": it reserves 2, adds the value
    // "1", then adds a nested list holding "x" and "2".
    SexpToList(predicate.parameter, first->next);
}

// Recursion follows the nesting, which the reader bounds.
void SexpParser::SexpToList(dazozoziz::ParameterList& parameterList, const sexp_t* element)
{
    // Sized once: grown entry by entry, a list moved its values several times.
    int count = 0;
    for (const sexp_t* sibling = element; sibling != nullptr; sibling = sibling->next)
    {
        ++count;
    }
    parameterList.Reserve(count);
    for (; element != nullptr; element = element->next)
    {
        if (element->ty == SEXP_VALUE)
        {
            // Atoms stay text, so "1.5" is stored as the string "1.5", not as a float.
            parameterList.AddValue(std::string(element->val));
        }
        else
        {
            // The reference from AddList is valid only until the next entry is added here.
            SexpToList(parameterList.AddList(), element->list);
        }
    }
}

std::string SexpParser::Generate(boost::shared_ptr<rizivu::PredicateList> input)
{
    if (!input)
    {
        // A null list gives empty text rather than an error.
        return "";
    }
    std::stringstream stream;
    for (const rizivu::Predicate& predicate : *input)
    {
        PredicateToString(stream, predicate);
    }
    return stream.str();
}

void SexpParser::PredicateToString(std::stringstream& stream, const rizivu::Predicate& predicate)
{
    // The blank after the name is always written, so a predicate without parameters comes out as
    // "(see )".
    stream << "(" << predicate.name << " ";
    ListToString(stream, predicate.parameter);
    stream << ")";
}

void SexpParser::ListToString(std::stringstream& stream,
                              const dazozoziz::ParameterList& parameterList)
{
    // The float format stays set on the stream for the rest of Generate. For example, 1.0f is
    // written as "1.00" and 0.456f as "0.46".
    stream << std::fixed << std::setprecision(2);
    const char* separator = "";
    for (const boost::any& entry : parameterList)
    {
        // The separator is empty before the first entry and a blank afterwards, so blanks fall
        // only between entries.
        stream << separator;
        separator = " ";
        if (const std::string* text = boost::any_cast<std::string>(&entry))
        {
            stream << *text;
        }
        else if (const float* number = boost::any_cast<float>(&entry))
        {
            stream << *number;
        }
        else if (const int* number = boost::any_cast<int>(&entry))
        {
            stream << *number;
        }
        else if (const dazozoziz::ParameterList* nested =
                     boost::any_cast<dazozoziz::ParameterList>(&entry))
        {
            stream << "(";
            ListToString(stream, *nested);
            stream << ")";
        }
        else
        {
            // An entry of any other type writes this placeholder text, and the generated message
            // still goes out.
            stream << "(error data format unknown)";
        }
    }
}

void Class_SexpParser::DefineClass()
{
    DefineBaseClass("rizivu/BaseParser");
}

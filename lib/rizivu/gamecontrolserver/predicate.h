#pragma once
// rizivu::Predicate: one message element, a name and its parameters, as in (GYR (n N) (rt X Y Z)).
// Parameters are values and nested lists; a nested list is named by its first entry. Readers
// walk a predicate with Predicate::Iterator and find named nested lists with FindParameter.
// rizivu::PredicateList: the predicates of one message, held by value and passed by shared
// pointer.
//
// An iterator points into a list it does not own: it stays valid while that predicate or list
// lives unchanged. The default iterator walks an empty list that lives as long as the program.
#include <dazozoziz/parameterlist.h>

#include <boost/any.hpp>

#include <list>
#include <string>

namespace rizivu
{

class Predicate
{
public:
    typedef dazozoziz::ParameterList::TVector::const_iterator TParameterIterator;

    // A position inside one parameter list, which may be a nested list of a predicate.
    class Iterator
    {
    public:
        Iterator(const dazozoziz::ParameterList& walked, TParameterIterator position);
        explicit Iterator(const dazozoziz::ParameterList& walked);
        explicit Iterator(const Predicate& predicate);
        // Over nullParamList, so at its end.
        Iterator();

        // At the end, an empty value on which every read fails.
        const boost::any& operator*() const;
        // Stays at the end once there.
        Iterator& operator++();
        Iterator begin() const;
        Iterator end() const;
        // Iterators over different lists are never equal, not even at their ends.
        bool operator==(const Iterator& other) const;
        bool operator!=(const Iterator& other) const;

        const TParameterIterator& GetIterator() const { return iter; }
        // Lets ParameterList::AdvanceValue move this iterator.
        TParameterIterator& GetIterator() { return iter; }
        const dazozoziz::ParameterList* GetList() const { return list; }

    protected:
        const dazozoziz::ParameterList* list; // never null
        TParameterIterator iter;
    };

    // The list of every default iterator; built on first use, so it is there for iterators made
    // during static initialisation too.
    static const dazozoziz::ParameterList& nullParamList();

    Iterator begin() const;

    // Finds the first nested list of iter's list named name, searching from that list's first
    // entry wherever iter stands, and moves iter to the value after the name. False, with iter
    // unchanged, when there is no such list or the first one has no value.
    bool FindParameter(Iterator& iter, const std::string& name) const;
    // Moves iter to the first entry of the nested list it stands on; false, with iter unchanged,
    // on any other entry and at the end.
    bool DescentList(Iterator& iter) const;

    // Reads the entry at iter with the conversions of ParameterList; iter does not move.
    template <typename T>
    bool GetValue(const Iterator& iter, T& value) const
    {
        return iter.GetList()->GetValue(iter.GetIterator(), value);
    }

    // Reads the entry at iter and moves iter past it.
    template <typename T>
    bool AdvanceValue(Iterator& iter, T& value) const
    {
        return iter.GetList()->AdvanceValue(iter.GetIterator(), value);
    }

    // Reads the first value of the nested list named name; iter ends inside that list, behind
    // the value read.
    template <typename T>
    bool AdvanceValue(Iterator& iter, const std::string& name, T& value) const
    {
        return FindParameter(iter, name) && AdvanceValue(iter, value);
    }

    // The same without moving the caller's iterator.
    template <typename T>
    bool GetValue(const Iterator& iter, const std::string& name, T& value) const
    {
        Iterator copy(iter);
        return AdvanceValue(copy, name, value);
    }

    std::string name;
    dazozoziz::ParameterList parameter;
};

// The name test of FindParameter: the entry is a non-empty nested list whose first entry, read
// as text, is name exactly. A first entry that cannot be read as text counts as "".
struct ParameterName
{
    bool operator()(const boost::any& entry, const std::string& name) const;
};

class PredicateList
{
public:
    typedef std::list<Predicate> TList;

    PredicateList();
    virtual ~PredicateList();

    // An empty predicate at the end, for the caller to fill; the reference stays valid until the
    // list is cleared or destroyed.
    Predicate& AddPredicate();

    TList::const_iterator begin() const;
    TList::const_iterator end() const;
    int GetSize() const;
    void Clear();

protected:
    TList mList;
};

} // namespace rizivu

/*
 * Predicate::Iterator keeps a pointer to the list it walks and a position in it. Every constructor
 * ends in the two-argument one, and the default one points at the shared empty list from
 * nullParamList. Dereference and increment both check for the end, so reads past a short list fail
 * through the value reads instead of running off the vector. FindParameter uses ParameterName to
 * find a named nested list, and DescentList enters the nested list an iterator stands on.
 */
#include <rizivu/gamecontrolserver/predicate.h>

#include <algorithm>

namespace rizivu
{

using dazozoziz::ParameterList;

Predicate::Iterator::Iterator(const ParameterList& walked, TParameterIterator position)
    : list(&walked), iter(position)
{
}

Predicate::Iterator::Iterator(const ParameterList& walked) : Iterator(walked, walked.begin()) {}

Predicate::Iterator::Iterator(const Predicate& predicate) : Iterator(predicate.parameter) {}

Predicate::Iterator::Iterator() : Iterator(nullParamList()) {}

const boost::any& Predicate::Iterator::operator*() const
{
    // Malformed messages leave readers at the end of a list; they get a value nothing reads.
    static const boost::any empty;
    return iter == list->end() ? empty : *iter;
}

Predicate::Iterator& Predicate::Iterator::operator++()
{
    if (iter != list->end())
    {
        ++iter;
    }
    return *this;
}

Predicate::Iterator Predicate::Iterator::begin() const
{
    return Iterator(*list, list->begin());
}

Predicate::Iterator Predicate::Iterator::end() const
{
    return Iterator(*list, list->end());
}

bool Predicate::Iterator::operator==(const Iterator& other) const
{
    return list == other.list && iter == other.iter;
}

bool Predicate::Iterator::operator!=(const Iterator& other) const
{
    return !(*this == other);
}

const ParameterList& Predicate::nullParamList()
{
    static const ParameterList empty;
    return empty;
}

Predicate::Iterator Predicate::begin() const
{
    return Iterator(*this);
}

bool Predicate::FindParameter(Iterator& iter, const std::string& name) const
{
    const ParameterList& list = *iter.GetList();
    const TParameterIterator found =
        std::find_if(list.begin(), list.end(),
                     [&name](const boost::any& entry) { return ParameterName()(entry, name); });
    if (found == list.end())
    {
        return false;
    }
    // ParameterName only matches nested lists, so this cast cannot come back empty.
    const ParameterList& named = *boost::any_cast<ParameterList>(&*found);
    // A nested list that holds only its name, such as (n), has no value for the iterator to stand
    // on.
    if (named.GetSize() < 2)
    {
        return false;
    }
    // Skips the name: for (n N), iter now stands on N.
    iter = Iterator(named, named.begin() + 1);
    return true;
}

bool Predicate::DescentList(Iterator& iter) const
{
    // At the end *iter is the empty value, which is no list either.
    const ParameterList* nested = boost::any_cast<ParameterList>(&*iter);
    if (nested == nullptr)
    {
        return false;
    }
    iter = Iterator(*nested);
    return true;
}

bool ParameterName::operator()(const boost::any& entry, const std::string& name) const
{
    const ParameterList* list = boost::any_cast<ParameterList>(&entry);
    if (list == nullptr || list->IsEmpty())
    {
        return false;
    }
    std::string first;
    // A local copy of the position, so reading the name moves nothing the caller holds.
    Predicate::TParameterIterator position = list->begin();
    list->AdvanceValue(position, first);
    return first == name;
}

PredicateList::PredicateList() = default;

PredicateList::~PredicateList() = default;

Predicate& PredicateList::AddPredicate()
{
    mList.emplace_back();
    return mList.back();
}

PredicateList::TList::const_iterator PredicateList::begin() const
{
    return mList.begin();
}

PredicateList::TList::const_iterator PredicateList::end() const
{
    return mList.end();
}

int PredicateList::GetSize() const
{
    return static_cast<int>(mList.size());
}

void PredicateList::Clear()
{
    mList.clear();
}

} // namespace rizivu

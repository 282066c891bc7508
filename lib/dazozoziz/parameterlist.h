#pragma once
// dazozoziz::ParameterList: the ordered, dynamically typed values of one script call or one parsed
// message. Readers never look at the stored kinds themselves; they walk the list with a const
// iterator and ask AdvanceValue for the type they want, which applies the fixed conversions.
#include <boost/any.hpp>
#include <string>
#include <vector>

namespace zoro
{
class Vector2f;
class Vector3f;
class Matrix;
} // namespace zoro

namespace dazozoziz
{

class ParameterList
{
public:
    typedef std::vector<boost::any> TVector;

    ParameterList();
    ParameterList(const ParameterList& other);
    ParameterList& operator=(const ParameterList& other);
    virtual ~ParameterList();

    void AddValue(const boost::any& value);
    // Takes over a temporary value instead of copying it: parsers add every atom this way.
    void AddValue(boost::any&& value);
    // The reference points into this list: adding anything else may move it.
    ParameterList& AddList();

    int GetSize() const;
    // Room for count values in all, so that adding them does not move the list.
    void Reserve(int count);
    bool IsEmpty() const;
    void Clear();
    void Pop_Front();
    void Pop_Back();

    TVector::const_iterator begin() const;
    TVector::const_iterator end() const;
    TVector::iterator begin();
    TVector::iterator end();
    // An index outside [0, GetSize()) gives end().
    TVector::const_iterator operator[](int index) const;
    TVector::iterator operator[](int index);

    // On success the value is written and iter moves past what was consumed; on failure both stay
    // as they were.
    bool AdvanceValue(TVector::const_iterator& iter, std::string& value) const;
    bool AdvanceValue(TVector::const_iterator& iter, float& value) const;
    bool AdvanceValue(TVector::const_iterator& iter, double& value) const;
    bool AdvanceValue(TVector::const_iterator& iter, int& value) const;
    bool AdvanceValue(TVector::const_iterator& iter, bool& value) const;
    bool AdvanceValue(TVector::const_iterator& iter, unsigned int& value) const;
    bool AdvanceValue(TVector::const_iterator& iter, zoro::Vector3f& value) const;
    bool AdvanceValue(TVector::const_iterator& iter, zoro::Vector2f& value) const;
    bool AdvanceValue(TVector::const_iterator& iter, zoro::Matrix& value) const;

    // Reads like AdvanceValue without moving the caller's iterator.
    template <typename TValue>
    bool GetValue(const TVector::const_iterator& iter, TValue& value) const
    {
        TVector::const_iterator copy = iter;
        return AdvanceValue(copy, value);
    }

private:
    template <typename TStored, typename TTarget>
    bool GetValueInternal(TVector::const_iterator& iter, TTarget& value) const;
    template <typename TTarget>
    bool ConvertStringValue(TVector::const_iterator& iter, TTarget& value) const;
    template <typename TComponent, int N, typename TVec>
    bool GetVectorValue(TVector::const_iterator& iter, TVec& value) const;

    TVector mList;
};

} // namespace dazozoziz

/*
 * Stores a call's values as boost::any and reads them back by target type. Each AdvanceValue
 * overload tries the stored kinds it accepts in a fixed order, exact type first, then parses text
 * with strtod. Vectors and matrices are read either as one stored value or as consecutive scalars
 * gathered on a copy of the iterator, so a partial match leaves the caller's iterator where it
 * was. The helpers advance only on success, which lets the overloads chain them with ||.
 */
#include <dazozoziz/parameterlist.h>

#include <dazozoziz/numbertext.h>
#include <zoro/matrix.h>
#include <zoro/vector2.h>
#include <zoro/vector3.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

namespace dazozoziz
{

namespace
{

// Degrees to radians with the constant the scene descriptions were written against.
const double gDegToRadFactor = 0.017453292519943295;

// Both text kinds; a null character pointer holds no text and so matches neither.
const char* GetText(const boost::any& element)
{
    if (const std::string* text = boost::any_cast<std::string>(&element))
    {
        return text->c_str();
    }
    // Only a stored char* matches here: boost::any_cast needs the exact type, so a stored const
    // char* is neither kind of text and reads as a foreign kind.
    if (char* const* text = boost::any_cast<char*>(&element))
    {
        return *text;
    }
    return nullptr;
}

bool FromText(double number, float& value)
{
    value = static_cast<float>(number);
    return true;
}

bool FromText(double number, double& value)
{
    value = number;
    return true;
}

// Out-of-range texts saturate; nan and inf carry no number and fail like a foreign kind.
bool FromText(double number, int& value)
{
    if (!std::isfinite(number))
    {
        return false;
    }
    // The bounds sit just outside int's range: 3e9 saturates to 2147483647, while -2147483648.5
    // still truncates toward zero to -2147483648, just as 3.7 gives 3.
    if (number >= 2147483648.0)
    {
        value = std::numeric_limits<int>::max();
    }
    else if (number <= -2147483649.0)
    {
        value = std::numeric_limits<int>::min();
    }
    else
    {
        value = static_cast<int>(number);
    }
    return true;
}

// Through a 64-bit signed value (saturating), of which the low 32 bits are kept: the text -1
// gives 4294967295.
bool FromText(double number, unsigned int& value)
{
    if (!std::isfinite(number))
    {
        return false;
    }
    std::int64_t whole = 0;
    // 2^63 and -2^63 bound the signed 64-bit range; for example "5e9" gives whole 5000000000,
    // whose low 32 bits are 705032704.
    if (number >= 9223372036854775808.0)
    {
        whole = std::numeric_limits<std::int64_t>::max();
    }
    else if (number < -9223372036854775808.0)
    {
        whole = std::numeric_limits<std::int64_t>::min();
    }
    else
    {
        whole = static_cast<std::int64_t>(number);
    }
    value = static_cast<unsigned int>(static_cast<std::uint64_t>(whole));
    return true;
}

} // namespace

ParameterList::ParameterList() = default;

ParameterList::ParameterList(const ParameterList& other) = default;

ParameterList& ParameterList::operator=(const ParameterList& other) = default;

ParameterList::~ParameterList() = default;

void ParameterList::AddValue(const boost::any& value)
{
    mList.push_back(value);
}

void ParameterList::AddValue(boost::any&& value)
{
    mList.push_back(std::move(value));
}

ParameterList& ParameterList::AddList()
{
    // The nested list is stored by value inside the new element and reached through any_cast, so
    // the caller fills it in place.
    mList.push_back(ParameterList());
    return *boost::any_cast<ParameterList>(&mList.back());
}

int ParameterList::GetSize() const
{
    return static_cast<int>(mList.size());
}

void ParameterList::Reserve(int count)
{
    if (count > 0)
    {
        mList.reserve(static_cast<std::size_t>(count));
    }
}

bool ParameterList::IsEmpty() const
{
    return mList.empty();
}

void ParameterList::Clear()
{
    mList.clear();
}

void ParameterList::Pop_Front()
{
    if (!mList.empty())
    {
        mList.erase(mList.begin());
    }
}

void ParameterList::Pop_Back()
{
    if (!mList.empty())
    {
        mList.pop_back();
    }
}

ParameterList::TVector::const_iterator ParameterList::begin() const
{
    return mList.begin();
}

ParameterList::TVector::const_iterator ParameterList::end() const
{
    return mList.end();
}

ParameterList::TVector::iterator ParameterList::begin()
{
    return mList.begin();
}

ParameterList::TVector::iterator ParameterList::end()
{
    return mList.end();
}

ParameterList::TVector::const_iterator ParameterList::operator[](int index) const
{
    if (index < 0 || index >= GetSize())
    {
        return mList.end();
    }
    return mList.begin() + index;
}

ParameterList::TVector::iterator ParameterList::operator[](int index)
{
    if (index < 0 || index >= GetSize())
    {
        return mList.end();
    }
    return mList.begin() + index;
}

template <typename TStored, typename TTarget>
bool ParameterList::GetValueInternal(TVector::const_iterator& iter, TTarget& value) const
{
    // Matches only when the stored type is exactly TStored; the cast to TTarget then applies the
    // language's conversion, so a stored int 2 read as bool gives true.
    const TStored* stored = boost::any_cast<TStored>(&*iter);
    if (stored == nullptr)
    {
        return false;
    }
    value = static_cast<TTarget>(*stored);
    // The iterator moves only after a match, so a failed try leaves it for the next kind in the
    // caller's || chain.
    ++iter;
    return true;
}

template <typename TTarget>
bool ParameterList::ConvertStringValue(TVector::const_iterator& iter, TTarget& value) const
{
    const char* text = GetText(*iter);
    if (text == nullptr)
    {
        return false;
    }
    // Leading numeric prefix only: "1.5m" is 1.5 and a text without a number is 0.
    if (!FromText(std::strtod(text, nullptr), value))
    {
        // Only an int or unsigned target fails here, on a text such as "nan" or "inf"; strtod also
        // skips leading white space and reads "0x10" as 16.
        return false;
    }
    ++iter;
    return true;
}

template <typename TComponent, int N, typename TVec>
bool ParameterList::GetVectorValue(TVector::const_iterator& iter, TVec& value) const
{
    if (iter == mList.end())
    {
        return false;
    }
    typedef zoro::TVector<TComponent, N, TVec> TBase;
    if (const TBase* whole = boost::any_cast<TBase>(&*iter))
    {
        value = TVec(whole->mData);
        ++iter;
        return true;
    }

    // Components are read on a copy: (1, "2") for three components fails with iter unchanged,
    // while (1, "2", 3.5) gives (1, 2, 3.5) and moves iter by three.
    TVector::const_iterator position = iter;
    TVec result;
    for (int i = 0; i < N; ++i)
    {
        TComponent component;
        if (!AdvanceValue(position, component))
        {
            return false;
        }
        result[i] = component;
    }
    value = result;
    iter = position;
    return true;
}

bool ParameterList::AdvanceValue(TVector::const_iterator& iter, std::string& value) const
{
    if (iter == mList.end())
    {
        return false;
    }
    const boost::any& element = *iter;
    if (char* const* text = boost::any_cast<char*>(&element))
    {
        if (*text == nullptr)
        {
            return false;
        }
        value = *text;
    }
    else if (const std::string* text = boost::any_cast<std::string>(&element))
    {
        value = *text;
    }
    else if (const float* number = boost::any_cast<float>(&element))
    {
        // A float is widened and printed with six significant digits, so 0.1f comes out as "0.1"
        // rather than its exact double value.
        value = FormatDouble(*number);
    }
    else if (const double* number = boost::any_cast<double>(&element))
    {
        value = FormatDouble(*number);
    }
    else if (const int* number = boost::any_cast<int>(&element))
    {
        value = std::to_string(*number);
    }
    else
    {
        // A stored bool or unsigned int, like any other kind, is not turned into text and fails.
        return false;
    }
    ++iter;
    return true;
}

bool ParameterList::AdvanceValue(TVector::const_iterator& iter, float& value) const
{
    // Exact float first, then a double narrowed, then an int, then numeric text; a stored unsigned
    // int is not among them and fails.
    return iter != mList.end() &&
           (GetValueInternal<float>(iter, value) || GetValueInternal<double>(iter, value) ||
            GetValueInternal<int>(iter, value) || ConvertStringValue(iter, value));
}

bool ParameterList::AdvanceValue(TVector::const_iterator& iter, double& value) const
{
    return iter != mList.end() &&
           (GetValueInternal<double>(iter, value) || GetValueInternal<float>(iter, value) ||
            GetValueInternal<int>(iter, value) || ConvertStringValue(iter, value));
}

// A stored float or double is refused: an integer parameter never silently drops a fraction.
bool ParameterList::AdvanceValue(TVector::const_iterator& iter, int& value) const
{
    // After int, a stored unsigned int is cast to int; text is parsed and truncated, so "3.7"
    // gives 3 although a stored 3.7 fails.
    return iter != mList.end() &&
           (GetValueInternal<int>(iter, value) || GetValueInternal<unsigned int>(iter, value) ||
            ConvertStringValue(iter, value));
}

bool ParameterList::AdvanceValue(TVector::const_iterator& iter, unsigned int& value) const
{
    // A stored int converts modulo 2^32, so -1 gives 4294967295, the same as the text "-1"; a
    // stored float fails.
    return iter != mList.end() &&
           (GetValueInternal<unsigned int>(iter, value) || GetValueInternal<int>(iter, value) ||
            ConvertStringValue(iter, value));
}

// Only the exact words count as text: "TRUE" and "1" are no booleans.
bool ParameterList::AdvanceValue(TVector::const_iterator& iter, bool& value) const
{
    if (iter == mList.end())
    {
        return false;
    }
    // Text is tried only when neither a stored bool nor a stored int matched; a stored float or
    // double fails.
    if (GetValueInternal<bool>(iter, value) || GetValueInternal<int>(iter, value))
    {
        return true;
    }
    const char* text = GetText(*iter);
    if (text == nullptr)
    {
        return false;
    }
    if (std::strcmp(text, "true") == 0)
    {
        value = true;
    }
    else if (std::strcmp(text, "false") == 0)
    {
        value = false;
    }
    else
    {
        return false;
    }
    ++iter;
    return true;
}

bool ParameterList::AdvanceValue(TVector::const_iterator& iter, zoro::Vector3f& value) const
{
    return GetVectorValue<float, 3>(iter, value);
}

bool ParameterList::AdvanceValue(TVector::const_iterator& iter, zoro::Vector2f& value) const
{
    return GetVectorValue<float, 2>(iter, value);
}

// A whole matrix, else 16 values in storage order, else a position and rotation angles in
// degrees applied about x, then y, then z in the matrix's own frame.
bool ParameterList::AdvanceValue(TVector::const_iterator& iter, zoro::Matrix& value) const
{
    if (iter == mList.end())
    {
        return false;
    }
    if (GetValueInternal<zoro::Matrix>(iter, value))
    {
        return true;
    }

    TVector::const_iterator position = iter;
    float elements[16];
    int count = 0;
    while (count < 16 && AdvanceValue(position, elements[count]))
    {
        ++count;
    }
    // Sixteen readable values always win, so a position, a rotation and ten further numbers would
    // be read as one full matrix.
    if (count == 16)
    {
        std::memcpy(value.m, elements, sizeof(elements));
        iter = position;
        return true;
    }

    // Back to the start: for example (1, 2, 3, 0, 90, 0) reads six values above, falls short of
    // sixteen and lands here.
    position = iter;
    zoro::Vector3f translation;
    zoro::Vector3f rotation;
    if (!AdvanceValue(position, translation) || !AdvanceValue(position, rotation))
    {
        return false;
    }
    zoro::Matrix result;
    // Degrees become radians, for example 90 gives 1.5707964 as a float.
    result.RotationX(static_cast<float>(rotation.x() * gDegToRadFactor));
    result.RotateY(static_cast<float>(rotation.y() * gDegToRadFactor));
    result.RotateZ(static_cast<float>(rotation.z() * gDegToRadFactor));
    result.Pos() = translation;
    value = result;
    iter = position;
    return true;
}

} // namespace dazozoziz

/*
 * Defines vector arithmetic once for any element type and length, with the concrete class passed
 * in as TYPE so that each operator returns that class. The binary operators copy the vector
 * through Self and hand the work to the compound operators, which loop over mData. Length and
 * Normalize build on Dot. TVector2 and TVector3 add named component access and Set over the same
 * mData array, and TVector3 adds the cross product.
 */
#pragma once
// zoro::TVector, TVector2, TVector3: the one implementation of every vector operation. TYPE is the
// concrete vector class (Vector2f, Vector3f), so results come back as that class, not as a base.
#include <cmath>
#include <cstddef>
#include <cstring>

namespace zoro
{

template <typename DATATYPE, int ELEMENTS, typename TYPE> class TVector
{
public:
    // Components stay unset, as for a plain float array: callers assign before reading.
    TVector() = default;

    // operator[], Get and El are three names for the same unchecked index into mData, so i must
    // lie between 0 and ELEMENTS-1.
    DATATYPE& operator[](int i) { return mData[i]; }
    const DATATYPE& operator[](int i) const { return mData[i]; }
    DATATYPE& Get(int i) { return mData[i]; }
    const DATATYPE& Get(int i) const { return mData[i]; }
    DATATYPE& El(int i) { return mData[i]; }
    const DATATYPE& El(int i) const { return mData[i]; }

    // Copying through Self keeps the result in TYPE, and the compound operator then does the
    // component loop, so each operation has its loop in one place.
    TYPE operator+(const TVector& v) const
    {
        TYPE r(Self());
        r += v;
        return r;
    }
    TYPE operator-(const TVector& v) const
    {
        TYPE r(Self());
        r -= v;
        return r;
    }
    TYPE operator*(DATATYPE s) const
    {
        TYPE r(Self());
        r *= s;
        return r;
    }
    TYPE operator/(DATATYPE s) const
    {
        TYPE r(Self());
        r /= s;
        return r;
    }
    // The copy only gives r its type; the loop overwrites every component with its negated value.
    TYPE operator-() const
    {
        TYPE r(Self());
        for (int i = 0; i < ELEMENTS; ++i)
            r.mData[i] = -mData[i];
        return r;
    }

    TYPE& operator+=(const TVector& v)
    {
        for (int i = 0; i < ELEMENTS; ++i)
            mData[i] += v.mData[i];
        return Self();
    }
    TYPE& operator-=(const TVector& v)
    {
        for (int i = 0; i < ELEMENTS; ++i)
            mData[i] -= v.mData[i];
        return Self();
    }
    TYPE& operator*=(DATATYPE s)
    {
        for (int i = 0; i < ELEMENTS; ++i)
            mData[i] *= s;
        return Self();
    }
    TYPE& operator/=(DATATYPE s)
    {
        for (int i = 0; i < ELEMENTS; ++i)
            mData[i] /= s;
        return Self();
    }

    // Byte equality on purpose: 0 and -0 differ, an identical NaN is equal.
    bool operator==(const TVector& v) const
    {
        return std::memcmp(mData, v.mData, sizeof(mData)) == 0;
    }
    bool operator!=(const TVector& v) const { return !(*this == v); }

    // Sums the component products: (1,2,3)·(4,5,6) = 4+10+18 = 32. SquareLength is the dot with
    // itself, so (3,4) gives 25 and a Length of 5.
    DATATYPE Dot(const TVector& v) const
    {
        DATATYPE sum = 0;
        for (int i = 0; i < ELEMENTS; ++i)
            sum += mData[i] * v.mData[i];
        return sum;
    }
    DATATYPE SquareLength() const { return Dot(*this); }
    DATATYPE Length() const { return std::sqrt(SquareLength()); }

    // No zero-length test: callers only normalise vectors that have a direction.
    TYPE& Normalize() { return *this *= DATATYPE(1) / Length(); }
    // Normalizes a copy and leaves this vector unchanged. Normalize multiplies by one reciprocal
    // instead of dividing each component.
    TYPE Normalized() const
    {
        TYPE r(Self());
        r.Normalize();
        return r;
    }

    void Fill(DATATYPE value)
    {
        for (int i = 0; i < ELEMENTS; ++i)
            mData[i] = value;
    }
    void Zero() { Fill(DATATYPE(0)); }

    // A hidden friend, so that the scalar converts (2.0 * v) instead of failing deduction.
    friend TYPE operator*(DATATYPE s, const TVector& v) { return v * s; }

    DATATYPE mData[ELEMENTS];

protected:
    // The cast to TYPE holds only if TYPE really derives from this TVector, as Vector2f and
    // Vector3f do.
    TYPE& Self() { return static_cast<TYPE&>(*this); }
    const TYPE& Self() const { return static_cast<const TYPE&>(*this); }
};

template <typename DATATYPE, typename TYPE> class TVector2 : public TVector<DATATYPE, 2, TYPE>
{
public:
    DATATYPE& x() { return this->mData[0]; }
    const DATATYPE& x() const { return this->mData[0]; }
    DATATYPE& y() { return this->mData[1]; }
    const DATATYPE& y() const { return this->mData[1]; }

    void Set(DATATYPE x, DATATYPE y)
    {
        this->mData[0] = x;
        this->mData[1] = y;
    }
};

template <typename DATATYPE, typename TYPE> class TVector3 : public TVector<DATATYPE, 3, TYPE>
{
public:
    DATATYPE& x() { return this->mData[0]; }
    const DATATYPE& x() const { return this->mData[0]; }
    DATATYPE& y() { return this->mData[1]; }
    const DATATYPE& y() const { return this->mData[1]; }
    DATATYPE& z() { return this->mData[2]; }
    const DATATYPE& z() const { return this->mData[2]; }

    void Set(DATATYPE x, DATATYPE y, DATATYPE z)
    {
        this->mData[0] = x;
        this->mData[1] = y;
        this->mData[2] = z;
    }
    // Copies component by component through the three-value Set.
    void Set(const TVector3& v) { Set(v.x(), v.y(), v.z()); }

    // Worked case: (1,0,0)×(0,1,0) = (0·0−0·1, 0·0−1·0, 1·1−0·0) = (0,0,1). Swapping the operands
    // negates the result.
    TYPE Cross(const TVector3& o) const
    {
        TYPE r;
        r.Set(y() * o.z() - z() * o.y(), z() * o.x() - x() * o.z(), x() * o.y() - y() * o.x());
        return r;
    }
};

} // namespace zoro

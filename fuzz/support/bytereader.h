#pragma once
// Turns fuzzer bytes into numbers: each number is NaN, +-inf, +-1e30, 0, a fixed-point value (a
// signed 16-bit integer divided by the reader's divisor) or raw float bits. Bytes past the end
// read as 0.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace fuzzcore
{

class ByteReader
{
public:
    ByteReader(const std::uint8_t* data, std::size_t size, float fixedDivisor)
        : mData(data), mSize(size), mPos(0), mDivisor(fixedDivisor)
    {
    }

    std::uint8_t Byte() { return mPos < mSize ? mData[mPos++] : 0; }

    float Number()
    {
        switch (Byte() % 8)
        {
        case 0:
            return std::numeric_limits<float>::quiet_NaN();
        case 1:
            return std::numeric_limits<float>::infinity();
        case 2:
            return -std::numeric_limits<float>::infinity();
        case 3:
            return 1e30f;
        case 4:
            return -1e30f;
        case 5:
            return 0.0f;
        case 6:
            return Fixed();
        default:
            return Raw();
        }
    }

private:
    float Fixed()
    {
        const std::int16_t value =
            static_cast<std::int16_t>(static_cast<std::uint16_t>(Byte() << 8 | Byte()));
        return value / mDivisor;
    }

    float Raw()
    {
        std::uint8_t bytes[4] = {Byte(), Byte(), Byte(), Byte()};
        float value = 0.0f;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }

    const std::uint8_t* mData;
    std::size_t mSize;
    std::size_t mPos;
    float mDivisor;
};

} // namespace fuzzcore

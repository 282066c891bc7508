/*
 * EnsureFit grows the capacity by doubling, and Reallocate copies the held indices into fresh
 * storage. Cache calls EnsureFit and then checks the room again, because EnsureFit gives up past
 * the 32-bit range.
 */
#include <rizivu/geometryserver/indexbuffer.h>

#include <algorithm>
#include <cstdint>

namespace rizivu
{

namespace
{

// The most indices a 32-bit count can hold.
constexpr std::uint64_t gMaxCapacity = 0xFFFFFFFFu;

} // namespace

IndexBuffer::IndexBuffer() : mMaxIndex(0), mNumIndex(0) {}

IndexBuffer::~IndexBuffer() = default;

void IndexBuffer::EnsureFit(unsigned int count)
{
    if (!mIndex)
    {
        // The first allocation is exactly count, with nothing held yet.
        mIndex.reset(new unsigned int[count]);
        mMaxIndex = count;
        mNumIndex = 0;
        return;
    }

    // 64-bit arithmetic: near the top of the range the need and the doubling would wrap.
    const std::uint64_t need = static_cast<std::uint64_t>(mNumIndex) + count;
    if (need <= mMaxIndex)
    {
        return;
    }
    if (need > gMaxCapacity)
    {
        return;
    }

    std::uint64_t capacity = mMaxIndex;
    // A capacity of zero, left by a first call with count 0, would never grow by doubling.
    if (capacity == 0)
    {
        capacity = need;
    }
    // Capacity 4 with 3 held and count 6: need is 9, so capacity doubles to 8 and then to 16.
    while (capacity < need)
    {
        capacity *= 2;
    }
    // Doubling can pass the 32-bit range: a capacity of 3000000000 doubles to 6000000000 and is
    // cut to 4294967295.
    Reallocate(static_cast<std::uint32_t>(std::min(capacity, gMaxCapacity)));
}

void IndexBuffer::Reallocate(std::uint32_t capacity)
{
    boost::shared_array<unsigned int> storage(new unsigned int[capacity]);
    std::copy(mIndex.get(), mIndex.get() + mNumIndex, storage.get());
    mIndex = storage;
    mMaxIndex = capacity;
}

void IndexBuffer::Cache(unsigned int numIndex, const unsigned int* index)
{
    EnsureFit(numIndex);
    if (static_cast<std::uint64_t>(mNumIndex) + numIndex > mMaxIndex)
    {
        return;
    }
    std::copy(index, index + numIndex, mIndex.get() + mNumIndex);
    mNumIndex += numIndex;
}

void IndexBuffer::Cache(unsigned int index)
{
    Cache(1, &index);
}

void IndexBuffer::Flush()
{
    mNumIndex = 0;
}

} // namespace rizivu

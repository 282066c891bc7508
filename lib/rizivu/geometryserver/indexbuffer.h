#pragma once
// rizivu::IndexBuffer: a growable array of vertex indices, three per triangle. The storage is a
// shared array, so a mesh and its clients can hold it without copying; growth always copies into
// new storage and leaves arrays handed out earlier as they were.
#include <boost/shared_array.hpp>

#include <cstdint>

namespace rizivu
{

class IndexBuffer
{
public:
    IndexBuffer();
    virtual ~IndexBuffer();

    // Makes room for count further indices. A total need beyond the 32-bit range leaves the
    // buffer as it is; Cache then adds nothing.
    void EnsureFit(unsigned int count);
    void Cache(unsigned int numIndex, const unsigned int* index);
    void Cache(unsigned int index);
    // Forgets the held indices but keeps the storage for the next ones.
    void Flush();

    int GetNumIndex() const { return static_cast<int>(mNumIndex); }
    const boost::shared_array<unsigned int>& GetIndex() const { return mIndex; }

protected:
    std::uint32_t mMaxIndex; // capacity of mIndex, in indices
    std::uint32_t mNumIndex; // indices held
    boost::shared_array<unsigned int> mIndex;

private:
    void Reallocate(std::uint32_t capacity);
};

} // namespace rizivu

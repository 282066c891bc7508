// Index buffers: exact capacities as they grow, what survives growth and flushing, and needs
// beyond the 32-bit range; meshes start empty.
#include <rizivu/geometryserver/indexbuffer.h>
#include <rizivu/geometryserver/trimesh.h>

#include <gtest/gtest.h>

#include <boost/shared_array.hpp>

#include <numeric>
#include <vector>

namespace
{

// Exposes the capacity, which the buffer keeps to itself.
class InspectedIndexBuffer : public rizivu::IndexBuffer
{
public:
    // mMaxIndex is the capacity in indices, read here through the subclass.
    unsigned int GetMaxIndex() const { return mMaxIndex; }
};

// Returns count consecutive values from first; Sequence(3, 100) gives 100, 101, 102.
std::vector<unsigned int> Sequence(unsigned int count, unsigned int first)
{
    std::vector<unsigned int> values(count);
    std::iota(values.begin(), values.end(), first);
    return values;
}

// Copies only the first GetNumIndex entries and leaves the unused capacity out.
std::vector<unsigned int> Held(const rizivu::IndexBuffer& buffer)
{
    const unsigned int* index = buffer.GetIndex().get();
    return std::vector<unsigned int>(index, index + buffer.GetNumIndex());
}

TEST(IndexBufferTest, GrowsToTheDocumentedCapacities)
{
    struct Case
    {
        const char* what;
        unsigned int ensure;   // EnsureFit on the new buffer first, unless 0xFFFFFFFF
        unsigned int first;    // indices cached first
        unsigned int second;   // then these
        unsigned int capacity; // expected afterwards
    };
    // "doubles" traces 5 → 10 → 20 → 40 for a need of 25; "from capacity 0" cannot double 0, so it
    // jumps straight to the need of 3; "one doubling" goes from 4 to 8 for a need of 5.
    const Case cases[] = {
        {"fresh buffer takes exactly the first batch", 0xFFFFFFFFu, 36, 0, 36},
        {"doubles from 5 until 25 fit", 0xFFFFFFFFu, 5, 20, 40},
        {"from capacity 0 straight to the need", 0, 3, 0, 3},
        {"room already there", 10, 4, 6, 10},
        {"one doubling", 0xFFFFFFFFu, 4, 1, 8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        InspectedIndexBuffer buffer;
        // 0xFFFFFFFF only marks that no EnsureFit call is made.
        if (c.ensure != 0xFFFFFFFFu)
        {
            buffer.EnsureFit(c.ensure);
        }
        std::vector<unsigned int> first = Sequence(c.first, 100);
        std::vector<unsigned int> second = Sequence(c.second, 200);
        buffer.Cache(c.first, first.data());
        buffer.Cache(c.second, second.data());
        EXPECT_EQ(buffer.GetMaxIndex(), c.capacity);
        first.insert(first.end(), second.begin(), second.end());
        EXPECT_EQ(Held(buffer), first);
    }
}

TEST(IndexBufferTest, ReservedRoomIsNeverReallocated)
{
    InspectedIndexBuffer buffer;
    // Reserves room for all 540 indices up front, so the single-index calls below never grow the
    // buffer.
    buffer.EnsureFit(540);
    const unsigned int* storage = buffer.GetIndex().get();
    for (unsigned int i = 0; i < 540; ++i)
    {
        buffer.Cache(i);
    }
    EXPECT_EQ(buffer.GetIndex().get(), storage);
    EXPECT_EQ(buffer.GetMaxIndex(), 540u);
    EXPECT_EQ(Held(buffer), Sequence(540, 0));
}

TEST(IndexBufferTest, GrowthLeavesEarlierArraysToTheirHolders)
{
    rizivu::IndexBuffer buffer;
    std::vector<unsigned int> first = Sequence(4, 1);
    buffer.Cache(4, first.data());
    const boost::shared_array<unsigned int> old = buffer.GetIndex();
    // A fifth index exceeds the capacity of 4, so new storage is allocated; the shared_array held
    // in old still holds the first four values.
    buffer.Cache(7);
    EXPECT_NE(buffer.GetIndex().get(), old.get());
    EXPECT_EQ(std::vector<unsigned int>(old.get(), old.get() + 4), first);
}

TEST(IndexBufferTest, FlushKeepsStorageAndWritesFromTheStart)
{
    InspectedIndexBuffer buffer;
    std::vector<unsigned int> first = Sequence(6, 10);
    buffer.Cache(6, first.data());
    const unsigned int* storage = buffer.GetIndex().get();
    // Flush resets the count but keeps the storage and its capacity, so the next batch is written
    // from index 0 into the same array.
    buffer.Flush();
    EXPECT_EQ(buffer.GetNumIndex(), 0);
    std::vector<unsigned int> second = {7, 8};
    buffer.Cache(2, second.data());
    EXPECT_EQ(buffer.GetIndex().get(), storage);
    EXPECT_EQ(buffer.GetMaxIndex(), 6u);
    EXPECT_EQ(Held(buffer), second);
}

// A total need above 2^32 - 1 cannot be counted: the buffer stays as it is and nothing is
// written past its storage (the source is never read either, so a short one is safe here).
TEST(IndexBufferTest, NeedBeyondTheIndexRangeChangesNothing)
{
    InspectedIndexBuffer buffer;
    std::vector<unsigned int> first = Sequence(5, 0);
    buffer.Cache(5, first.data());
    const unsigned int* storage = buffer.GetIndex().get();
    unsigned int source = 9;
    // 5 already held plus 0xFFFFFFFF would overflow 32 bits, so Cache must leave the buffer
    // unchanged.
    buffer.Cache(0xFFFFFFFFu, &source);
    // 0xFFFFFFFB plus the 5 already held is exactly 2^32, one past the range.
    buffer.EnsureFit(0xFFFFFFFBu);
    EXPECT_EQ(buffer.GetIndex().get(), storage);
    EXPECT_EQ(buffer.GetMaxIndex(), 5u);
    EXPECT_EQ(Held(buffer), first);
}

TEST(TriMeshTest, StartsEmptyAndCountsTheGivenVertices)
{
    rizivu::TriMesh mesh;
    EXPECT_EQ(mesh.GetVertexCount(), 0);
    EXPECT_EQ(mesh.GetName(), "");
    EXPECT_FALSE(mesh.GetPos());
    EXPECT_TRUE(mesh.GetFaces().empty());

    // Three floats per vertex, so 24 vertices need 72 floats.
    boost::shared_array<float> pos(new float[3 * 24]);
    mesh.SetPos(pos, 24);
    EXPECT_EQ(mesh.GetVertexCount(), 24);
    // SetPos keeps the given array itself and takes the vertex count from its second argument.
    EXPECT_EQ(mesh.GetPos().get(), pos.get());
}

} // namespace

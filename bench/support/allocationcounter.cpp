/*
 * Replaces every global operator new and delete form with versions built on malloc, aligned_alloc
 * and free that keep two counters: gTotal rises on each successful allocation, and gLive rises
 * with it and falls when a non-null block is released. The throwing forms go through Allocate or
 * AllocateAligned, the nothrow forms turn bad_alloc into a null return, and all eight delete forms
 * ignore size and alignment and call Release. Live and Total give callers the two counts.
 */
#include "allocationcounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{

// Relaxed order is enough: the counters only tally and order no other memory.
std::atomic<std::int64_t> gLive(0);
std::atomic<std::int64_t> gTotal(0);

void* Allocate(std::size_t size)
{
    // A zero size becomes 1 so each new still returns a distinct non-null block, which is counted.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr)
    {
        throw std::bad_alloc();
    }
    gLive.fetch_add(1, std::memory_order_relaxed);
    gTotal.fetch_add(1, std::memory_order_relaxed);
    return block;
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment)
{
    const std::size_t align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a size that is a multiple of the alignment.
    const std::size_t rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;
    // For example, size 20 with alignment 16 rounds to (20 + 15) / 16 * 16 = 32, and size 0
    // becomes 16.
    void* block = std::aligned_alloc(align, rounded);
    if (block == nullptr)
    {
        throw std::bad_alloc();
    }
    gLive.fetch_add(1, std::memory_order_relaxed);
    gTotal.fetch_add(1, std::memory_order_relaxed);
    return block;
}

void Release(void* block)
{
    // Deleting null is a no-op and leaves gLive unchanged.
    if (block != nullptr)
    {
        gLive.fetch_sub(1, std::memory_order_relaxed);
        // free also releases aligned_alloc blocks, so one Release serves plain and aligned forms
        // alike.
        std::free(block);
    }
}

} // namespace

namespace allocationcounter
{

std::int64_t Live()
{
    return gLive.load(std::memory_order_relaxed);
}

std::int64_t Total()
{
    return gTotal.load(std::memory_order_relaxed);
}

} // namespace allocationcounter

void* operator new(std::size_t size)
{
    return Allocate(size);
}

void* operator new[](std::size_t size)
{
    return Allocate(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    // The nothrow forms may not throw, so a failed malloc surfaces as null, and nothing is
    // counted.
    try
    {
        return Allocate(size);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return Allocate(size);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
    return AllocateAligned(size, alignment);
}

void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return AllocateAligned(size, alignment);
}

void operator delete(void* block) noexcept
{
    Release(block);
}

void operator delete[](void* block) noexcept
{
    Release(block);
}

// The size the sized forms pass is not needed by free and is ignored.
void operator delete(void* block, std::size_t) noexcept
{
    Release(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    Release(block);
}

void operator delete(void* block, std::align_val_t) noexcept
{
    Release(block);
}

void operator delete[](void* block, std::align_val_t) noexcept
{
    Release(block);
}

void operator delete(void* block, std::size_t, std::align_val_t) noexcept
{
    Release(block);
}

void operator delete[](void* block, std::size_t, std::align_val_t) noexcept
{
    Release(block);
}

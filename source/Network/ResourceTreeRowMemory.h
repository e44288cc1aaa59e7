#pragma once

#include <cstddef>

// The rows of the browser's trees come from blocks mapped from the system, each handed back as soon as the last row
// in it is freed. A list at the limit makes millions of rows, built on one thread and often freed on another: in the
// allocator's arenas the freed rows of one thread stayed resident beside the new rows another thread made, and every
// row paid the allocator's header. A row kept alone (a selection) keeps only its own block and those of its folders.
// Any thread may allocate and free; each allocates from a block of its own.
namespace ResourceTreeRowMemory
{
    // A power of two: a block lies at a multiple of its size.
    constexpr size_t BlockBytes = 256 * 1024;
    // Larger requests throw std::bad_alloc.
    constexpr size_t MaxAllocationBytes = 1024;

    void* allocate(size_t bytes);
    void deallocate(void* pointer);
    // Blocks mapped and not yet handed back, for the tests.
    size_t getNumBlocks();
}

// Allocates through ResourceTreeRowMemory, for std::allocate_shared.
template <typename T>
struct ResourceTreeRowAllocator
{
    using value_type = T;

    ResourceTreeRowAllocator() = default;
    template <typename Other>
    ResourceTreeRowAllocator(ResourceTreeRowAllocator<Other> const&)
    {}

    T* allocate(size_t count) { return static_cast<T*>(ResourceTreeRowMemory::allocate(count * sizeof(T))); }
    void deallocate(T* pointer, size_t) { ResourceTreeRowMemory::deallocate(pointer); }

    template <typename Other>
    bool operator==(ResourceTreeRowAllocator<Other> const&) const
    {
        return true;
    }
};

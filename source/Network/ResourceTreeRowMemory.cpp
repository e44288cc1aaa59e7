/*
 * Hands out memory by moving an offset through a block that belongs to the calling thread, and
 * counts the allocations in the block's header. Freeing rounds the address down to that header and
 * lowers the count, from whichever thread it comes. Space freed inside a block is not used again;
 * the block is unmapped as a whole when its count reaches zero.
 */
#include "ResourceTreeRowMemory.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <new>

namespace
{
    constexpr size_t Alignment = alignof(std::max_align_t);
    static_assert((ResourceTreeRowMemory::BlockBytes & (ResourceTreeRowMemory::BlockBytes - 1)) == 0);

    struct BlockHeader
    {
        // One for each allocation in the block and one while the block is a thread's current block: whoever brings
        // the count to zero hands the block back.
        std::atomic<uint64_t> references = 1;
    };
    // The header's size rounded up to the alignment, so that the first allocation is aligned too:
    // 8 bytes become 16 where the alignment is 16.
    constexpr size_t FirstOffset = (sizeof(BlockHeader) + Alignment - 1) / Alignment * Alignment;

    std::atomic<size_t> numBlocks = 0;

    // Blocks are aligned to their size, so that an allocation finds its block from its own address.
    BlockHeader* mapBlock()
    {
        // Twice the size is mapped because the system aligns only to pages, and such a range
        // always contains one aligned block. If it starts at 300 KiB, the block runs from 512 to
        // 768 KiB, and the 212 KiB before and 44 KiB after it are given back.
        auto mapped = ::mmap(nullptr, 2 * ResourceTreeRowMemory::BlockBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) {
            throw std::bad_alloc();
        }
        auto start = reinterpret_cast<uintptr_t>(mapped);
        auto end = start + 2 * ResourceTreeRowMemory::BlockBytes;
        auto blockStart = (start + ResourceTreeRowMemory::BlockBytes - 1) / ResourceTreeRowMemory::BlockBytes * ResourceTreeRowMemory::BlockBytes;
        auto blockEnd = blockStart + ResourceTreeRowMemory::BlockBytes;
        if (blockStart > start) {
            ::munmap(mapped, blockStart - start);
        }
        if (end > blockEnd) {
            ::munmap(reinterpret_cast<void*>(blockEnd), end - blockEnd);
        }
        ++numBlocks;
        return new (reinterpret_cast<void*>(blockStart)) BlockHeader();
    }

    void release(BlockHeader* block)
    {
        // The ordering makes what other threads did with their rows happen before the unmapping by
        // the last one.
        if (block->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            block->~BlockHeader();
            ::munmap(block, ResourceTreeRowMemory::BlockBytes);
            --numBlocks;
        }
    }

    // The block a thread allocates from; a thread that ends gives up its reference.
    class CurrentBlock
    {
    public:
        ~CurrentBlock()
        {
            if (_block) {
                release(_block);
            }
        }

        void* allocate(size_t bytes)
        {
            if (!_block || _offsetBytes + bytes > ResourceTreeRowMemory::BlockBytes) {
                // Mapped before the old block is released, so that a failure throws with the
                // current block still in place.
                auto block = mapBlock();
                if (_block) {
                    release(_block);
                }
                _block = block;
                _offsetBytes = FirstOffset;
            }
            // Relaxed is enough, as the thread's own reference keeps the count above zero here.
            _block->references.fetch_add(1, std::memory_order_relaxed);
            auto result = reinterpret_cast<char*>(_block) + _offsetBytes;
            _offsetBytes += bytes;
            return result;
        }

    private:
        BlockHeader* _block = nullptr;
        size_t _offsetBytes = 0;
    };
    thread_local CurrentBlock currentBlock;
}

void* ResourceTreeRowMemory::allocate(size_t bytes)
{
    if (bytes == 0 || bytes > MaxAllocationBytes) {
        throw std::bad_alloc();
    }
    // Rounding keeps every later offset aligned: 100 bytes take 112 where the alignment is 16.
    return currentBlock.allocate((bytes + Alignment - 1) / Alignment * Alignment);
}

void ResourceTreeRowMemory::deallocate(void* pointer)
{
    release(reinterpret_cast<BlockHeader*>(reinterpret_cast<uintptr_t>(pointer) / BlockBytes * BlockBytes));
}

size_t ResourceTreeRowMemory::getNumBlocks()
{
    return numBlocks;
}

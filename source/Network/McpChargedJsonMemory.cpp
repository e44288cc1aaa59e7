/*
 * Serves JSON allocations by advancing a pointer through the newest block, and opens another
 * block, charged beforehand, when the rest is too short.
 */
#include "McpChargedJsonMemory.h"

#include <algorithm>
#include <memory>
#include <new>

namespace
{
    // A small request takes a block or two; from a mebibyte on, the allocator maps each block on its own.
    size_t constexpr FirstBlockBytes = 4 * 1024;
    size_t constexpr MaxBlockBytes = 16 * 1024 * 1024;
}

McpChargedJsonMemory::McpChargedJsonMemory(std::shared_ptr<McpRequestCharge> charge)
    : _charge(std::move(charge))
    , _nextBlockBytes(FirstBlockBytes)
{}

McpChargedJsonMemory::~McpChargedJsonMemory() = default;

boost::json::storage_ptr McpChargedJsonMemory::create(std::shared_ptr<McpRequestCharge> charge)
{
    return boost::json::make_shared_resource<McpChargedJsonMemory>(std::move(charge));
}

void* McpChargedJsonMemory::do_allocate(std::size_t bytes, std::size_t alignment)
{
    std::lock_guard lock(_mutex);
    void* free = _free;
    if (!std::align(alignment, bytes, free, _freeBytes)) {
        // The added alignment leaves room for padding, so the second std::align fits: a first
        // request of 10000 bytes aligned to 8 takes a block of 10008, not 4096. The previous
        // block's rest is given up.
        auto blockBytes = std::max(_nextBlockBytes, bytes + alignment);
        if (!_charge->tryAdd(blockBytes)) {
            throw std::bad_alloc();
        }
        _blocks.emplace_back(new std::byte[blockBytes]);
        // Doubles the planned size, not that of an oversized block just taken.
        _nextBlockBytes = std::min(2 * _nextBlockBytes, MaxBlockBytes);
        free = _blocks.back().get();
        _freeBytes = blockBytes;
        std::align(alignment, bytes, free, _freeBytes);
    }
    _free = static_cast<std::byte*>(free) + bytes;
    // std::align has already subtracted the padding.
    _freeBytes -= bytes;
    return free;
}

void McpChargedJsonMemory::do_deallocate(void*, std::size_t, std::size_t)
{}

bool McpChargedJsonMemory::do_is_equal(boost::json::memory_resource const& other) const noexcept
{
    return this == &other;
}

/*
 * Passes each allocation on to the aligned operator new and delete, and adds to the request's
 * charge only when the live total rises above its earlier peak.
 */
#include "McpChargedParserMemory.h"

#include <new>

McpChargedParserMemory::McpChargedParserMemory(std::shared_ptr<McpRequestCharge> charge)
    : _charge(std::move(charge))
{}

boost::json::storage_ptr McpChargedParserMemory::create(std::shared_ptr<McpRequestCharge> charge)
{
    return boost::json::make_shared_resource<McpChargedParserMemory>(std::move(charge));
}

void* McpChargedParserMemory::do_allocate(std::size_t bytes, std::size_t alignment)
{
    {
        std::lock_guard lock(_mutex);
        auto const liveBytes = _liveBytes + bytes;
        // With 100 bytes live and charged, freeing 60 and asking for 80 makes 120 live, so only 20
        // more are charged.
        if (liveBytes > _chargedBytes) {
            if (!_charge->tryAdd(liveBytes - _chargedBytes)) {
                throw std::bad_alloc();
            }
            _chargedBytes = liveBytes;
        }
        _liveBytes = liveBytes;
    }
    return ::operator new(bytes, std::align_val_t(alignment));
}

void McpChargedParserMemory::do_deallocate(void* pointer, std::size_t bytes, std::size_t alignment)
{
    ::operator delete(pointer, bytes, std::align_val_t(alignment));
    std::lock_guard lock(_mutex);
    // The charged count stays at the peak, so memory reused below it is not charged twice.
    _liveBytes -= bytes;
}

bool McpChargedParserMemory::do_is_equal(boost::json::memory_resource const& other) const noexcept
{
    return this == &other;
}

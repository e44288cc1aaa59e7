#include "McpChargedJsonMemory.h"

#include <new>

McpChargedJsonMemory::McpChargedJsonMemory(std::shared_ptr<McpRequestCharge> charge)
    : _charge(std::move(charge))
{}

boost::json::storage_ptr McpChargedJsonMemory::create(std::shared_ptr<McpRequestCharge> charge)
{
    return boost::json::make_shared_resource<McpChargedJsonMemory>(std::move(charge));
}

void* McpChargedJsonMemory::do_allocate(std::size_t bytes, std::size_t alignment)
{
    {
        std::lock_guard lock(_mutex);
        auto const liveBytes = _liveBytes + bytes;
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

void McpChargedJsonMemory::do_deallocate(void* pointer, std::size_t bytes, std::size_t alignment)
{
    ::operator delete(pointer, bytes, std::align_val_t(alignment));
    std::lock_guard lock(_mutex);
    _liveBytes -= bytes;
}

bool McpChargedJsonMemory::do_is_equal(boost::json::memory_resource const& other) const noexcept
{
    return this == &other;
}

#include "McpRequestMemory.h"

#include <algorithm>

McpRequestMemory::McpRequestMemory(McpRequestMemoryLimits const& limits)
    : _limits(limits)
{}

size_t McpRequestMemory::getChargedBytes() const
{
    std::lock_guard lock(_mutex);
    return _chargedBytes;
}

bool McpRequestMemory::tryAdd(size_t chargeBytes, size_t bytes)
{
    std::lock_guard lock(_mutex);
    auto const small = chargeBytes + bytes <= _limits.maxSmallRequestBytes;
    auto const bound = small ? _limits.maxBytes : _limits.maxBytes - std::min(_limits.maxBytes, _limits.smallRequestRoomBytes);
    if (_chargedBytes + bytes > bound) {
        return false;
    }
    _chargedBytes += bytes;
    return true;
}

void McpRequestMemory::add(size_t bytes)
{
    std::lock_guard lock(_mutex);
    _chargedBytes += bytes;
}

void McpRequestMemory::release(size_t bytes)
{
    std::lock_guard lock(_mutex);
    _chargedBytes -= bytes;
}

McpRequestCharge::McpRequestCharge(std::shared_ptr<McpRequestMemory> memory)
    : _memory(std::move(memory))
{}

McpRequestCharge::~McpRequestCharge()
{
    _memory->release(_bytes);
}

bool McpRequestCharge::tryAdd(size_t bytes)
{
    std::lock_guard lock(_mutex);
    auto const growth = _addedBytes + bytes - std::min(_bytes, _addedBytes + bytes);
    if (!_refusing) {
        _memory->add(growth);
    } else if (growth > 0 && !_memory->tryAdd(_bytes, growth)) {
        return false;
    }
    _bytes += growth;
    _addedBytes += bytes;
    return true;
}

void McpRequestCharge::add(size_t bytes)
{
    std::lock_guard lock(_mutex);
    auto const growth = _addedBytes + bytes - std::min(_bytes, _addedBytes + bytes);
    _memory->add(growth);
    _bytes += growth;
    _addedBytes += bytes;
}

bool McpRequestCharge::tryReserve(size_t bytes)
{
    std::lock_guard lock(_mutex);
    if (!_memory->tryAdd(_bytes, bytes)) {
        return false;
    }
    _bytes += bytes;
    return true;
}

void McpRequestCharge::countBeyondTheBound()
{
    std::lock_guard lock(_mutex);
    _refusing = false;
}

size_t McpRequestCharge::getBytes() const
{
    std::lock_guard lock(_mutex);
    return _bytes;
}

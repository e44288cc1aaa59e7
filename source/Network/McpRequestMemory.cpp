/*
 * Keeps one shared account of the bytes that requests hold, and lets each request's charge grow
 * against it. McpRequestCharge passes its current size with every growth, because the account
 * keeps only totals and needs that size to tell small charges from large ones. A charge locks its
 * own mutex before the account's, never the other way round, and gives everything back when it is
 * destroyed.
 */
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
    if (!fits(chargeBytes, bytes)) {
        return false;
    }
    count(chargeBytes, bytes);
    return true;
}

void McpRequestMemory::add(size_t chargeBytes, size_t bytes)
{
    std::lock_guard lock(_mutex);
    count(chargeBytes, bytes);
}

void McpRequestMemory::release(size_t chargeBytes)
{
    std::lock_guard lock(_mutex);
    _chargedBytes -= chargeBytes;
    if (isLarge(chargeBytes)) {
        _largeChargedBytes -= chargeBytes;
    }
}

bool McpRequestMemory::isLarge(size_t chargeBytes) const
{
    return chargeBytes > _limits.maxSmallRequestBytes;
}

bool McpRequestMemory::fits(size_t chargeBytes, size_t bytes) const
{
    if (!isLarge(chargeBytes + bytes)) {
        auto const smallChargedBytes = _chargedBytes - _largeChargedBytes;
        // Small requests may use their own room even when large ones have filled the account.
        return _chargedBytes + bytes <= _limits.maxBytes || smallChargedBytes + bytes <= _limits.smallRequestRoomBytes;
    }
    auto const otherLargeBytes = _largeChargedBytes - (isLarge(chargeBytes) ? chargeBytes : 0);
    auto const largeBound = _limits.maxBytes - std::min(_limits.maxBytes, _limits.smallRequestRoomBytes);
    // A single large request always fits, whatever its size, so that it cannot be refused forever.
    // Others must leave the small room free: with 1000 in all and 200 of room, they stop at 800.
    return otherLargeBytes == 0 || _chargedBytes + bytes <= largeBound;
}

void McpRequestMemory::count(size_t chargeBytes, size_t bytes)
{
    _chargedBytes += bytes;
    if (isLarge(chargeBytes + bytes)) {
        // A charge that becomes large moves over whole: with a bound of 100, 80 growing by 50 adds
        // 130, and a further 20 adds 20. release relies on this.
        _largeChargedBytes += isLarge(chargeBytes) ? bytes : chargeBytes + bytes;
    }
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
    return grow(bytes, _refusing);
}

void McpRequestCharge::add(size_t bytes)
{
    std::lock_guard lock(_mutex);
    grow(bytes, false);
}

bool McpRequestCharge::grow(size_t bytes, bool mayRefuse)
{
    // Only what exceeds the bytes already charged is new: with 1000 reserved and 900 added, 300
    // more grow the charge by 200.
    auto const growth = _addedBytes + bytes - std::min(_bytes, _addedBytes + bytes);
    if (!mayRefuse) {
        _memory->add(_bytes, growth);
    } else if (growth > 0 && !_memory->tryAdd(_bytes, growth)) {
        return false;
    }
    _bytes += growth;
    _addedBytes += bytes;
    return true;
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

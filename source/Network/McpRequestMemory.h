#pragma once

#include <cstddef>
#include <memory>
#include <mutex>

struct McpRequestMemoryLimits
{
    // Held in all by the requests from their first byte until their answers have left.
    size_t maxBytes;
    // What small requests may always take, beside the large ones, so that a state read finds room.
    size_t smallRequestRoomBytes;
    // A request whose charge stays within this is small.
    size_t maxSmallRequestBytes;
};

// The memory that the requests of the MCP endpoint hold: what has arrived of each, the body that the HTTP layer
// reads from it and its parsed form. Each request holds one charge; the mutex guards the count.
// A large request that finds no other large one charged is never refused: a request of the largest size the
// server takes then runs on every machine, and the memory stays within the bound plus that one request.
class McpRequestMemory
{
public:
    explicit McpRequestMemory(McpRequestMemoryLimits const& limits);

    McpRequestMemoryLimits const& getLimits() const { return _limits; }
    size_t getChargedBytes() const;

private:
    friend class McpRequestCharge;

    bool tryAdd(size_t chargeBytes, size_t bytes);
    void add(size_t chargeBytes, size_t bytes);
    void release(size_t chargeBytes);

    bool isLarge(size_t chargeBytes) const;
    bool fits(size_t chargeBytes, size_t bytes) const;
    void count(size_t chargeBytes, size_t bytes);

    McpRequestMemoryLimits const _limits;
    mutable std::mutex _mutex;
    size_t _chargedBytes = 0;
    size_t _largeChargedBytes = 0;  // of _chargedBytes, what large requests hold
};

// What one request holds of the memory, from its first byte until its answer has left and its parsed form is
// gone: whoever holds the request or its answer holds the charge, and the last of them gives it back. It only
// grows until then, so that bytes freed early never let another request in while this one still runs. Room
// reserved ahead is taken by the bytes added later before the charge grows.
class McpRequestCharge
{
public:
    explicit McpRequestCharge(std::shared_ptr<McpRequestMemory> memory);
    ~McpRequestCharge();

    McpRequestCharge(McpRequestCharge const&) = delete;
    McpRequestCharge& operator=(McpRequestCharge const&) = delete;

    // False, taking nothing, where the bytes do not fit beside those of the other requests.
    bool tryAdd(size_t bytes);
    // Bytes that are held already: counted even beyond the bound.
    void add(size_t bytes);
    // Room for bytes that come later; false, taking nothing, where it does not fit.
    bool tryReserve(size_t bytes);
    // From here on, tryAdd counts beyond the bound too: once a request has been parsed, the copies that its call
    // makes of its arguments run where a refusal could no longer be answered, and they end with the call.
    void countBeyondTheBound();
    // What the charge takes of the memory, the reserved room included.
    size_t getBytes() const;

    McpRequestMemory const& getMemory() const { return *_memory; }

private:
    // Under the lock: takes the bytes beyond the reserved room, false where mayRefuse and they do not fit.
    bool grow(size_t bytes, bool mayRefuse);

    std::shared_ptr<McpRequestMemory> const _memory;
    mutable std::mutex _mutex;
    size_t _bytes = 0;
    size_t _addedBytes = 0;  // of _bytes, what was added; the rest is reserved
    bool _refusing = true;
};

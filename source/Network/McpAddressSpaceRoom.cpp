/*
 * Subtracts the mapped memory found in /proc/self/status from the soft RLIMIT_AS limit and
 * compares the rest with the reserve. The answer is kept in an atomic beside the time of the next
 * read, so threads can ask often at little cost.
 */
#include "McpAddressSpaceRoom.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <string_view>

#include "Base/AvailableMemory.h"

namespace
{
    // A burst starts threads by the hundred within a second; the room changes far more slowly.
    auto constexpr ReadInterval = std::chrono::milliseconds(20);
    // /proc/self/status is about 1.5 KiB.
    size_t constexpr StatusBufferBytes = 8192;
}

McpAddressSpaceRoom::McpAddressSpaceRoom(uint64_t reserveBytes)
    : _reserveBytes(reserveBytes)
{}

std::optional<uint64_t> McpAddressSpaceRoom::read()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return std::nullopt;
    }
    auto const file = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        return std::nullopt;
    }
    char status[StatusBufferBytes];
    auto const readBytes = ::read(file, status, sizeof(status));
    ::close(file);
    auto const mapped = readBytes > 0 ? parseMappedMemory(std::string_view(status, static_cast<size_t>(readBytes))) : std::nullopt;
    if (!mapped) {
        return std::nullopt;
    }
    auto const limitBytes = static_cast<uint64_t>(limit.rlim_cur);
    // Mappings above the limit give 0, since the unsigned difference would wrap round to a huge
    // room.
    return limitBytes > *mapped ? limitBytes - *mapped : 0;
}

bool McpAddressSpaceRoom::isShort() const
{
    if (_reserveBytes == 0) {
        return false;
    }
    auto const now = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    auto next = _nextReadNanoseconds.load();
    // Of the threads that find a read due, only the one whose exchange succeeds does it; the
    // others return the stored answer, which is false until the first read ends.
    if (now >= next && _nextReadNanoseconds.compare_exchange_strong(next, now + std::chrono::nanoseconds(ReadInterval).count())) {
        auto const room = read();
        // An unknown room counts as not short.
        _short = room && *room < _reserveBytes;
    }
    return _short;
}

/*
 * Wraps an eventfd: each wake() adds one to its counter, and one read takes the whole sum, so
 * several wakes merge.
 */
#include "McpWakeEvent.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

McpWakeEvent::McpWakeEvent()
    : _descriptor(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{}

McpWakeEvent::~McpWakeEvent()
{
    ::close(_descriptor);
}

int McpWakeEvent::getDescriptor() const
{
    return _descriptor;
}

void McpWakeEvent::wake() const
{
    uint64_t one = 1;
    [[maybe_unused]] auto ignored = ::write(_descriptor, &one, sizeof(one));
}

void McpWakeEvent::takeWakeUps() const
{
    uint64_t count = 0;
    // The descriptor is non-blocking, so this returns at once when no wake is pending.
    [[maybe_unused]] auto ignored = ::read(_descriptor, &count, sizeof(count));
}

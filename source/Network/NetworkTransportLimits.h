#pragma once

#include <chrono>
#include <cstdint>

// How long one request of the community-server client may take and how large its reply may grow. The service
// holds one set for all requests; tests shorten them.
struct NetworkTransportLimits
{
    static constexpr uint64_t MiB = 1024 * 1024;

    // The time of a request that moves little data, from the first connection to the last byte of the reply,
    // attempts and redirections included. A user waits this long at most for a login or a list, and kivo-cli
    // at most this long for its logout at exit.
    std::chrono::milliseconds deadline = std::chrono::seconds(20);
    // Each byte sent or received adds time at this rate (512 kbit/s, a poor mobile link), so a large
    // transfer that keeps moving finishes, while a reply that trickles fails once the deadline is spent.
    // The reply limits below thus also bound the time.
    uint64_t minBytesPerSecond = 64 * 1024;

    // A result is a few hundred bytes; this leaves room for any error page on the way.
    uint64_t maxResultReplyBytes = MiB;
    // Lists take a few megabytes today; one of 100,000 entries takes 32 MB.
    uint64_t maxListReplyBytes = 64 * MiB;
    // Downloaded contents and preview pictures are the largest bodies.
    uint64_t maxContentReplyBytes = 1024 * MiB;
};

#include "McpLoadBudget.h"

#include <algorithm>

#include "McpThreadStack.h"

namespace
{
    // The room of a small answer with its header, which every connection may take beside the large answers,
    // and the chunk that its header is read in.
    uint64_t constexpr ConnectionBytes = 64 * 1024 + 1024 + 4 * 1024;
    uint64_t constexpr AvailableShare = 2;

    size_t scaled(size_t value, double factor)
    {
        return std::max<size_t>(1, static_cast<size_t>(static_cast<double>(value) * factor));
    }
}

uint64_t McpLoadBudget::getMemoryBytes() const
{
    return uint64_t(getMaxThreads()) * McpThreadStack::AddressSpaceBytes + uint64_t(maxConnections) * ConnectionBytes + maxWaitingAnswerBytes + maxRequestBytes;
}

McpLoadBudget McpLoadBudget::fit(McpLoadBudget const& wanted, std::optional<uint64_t> availableBytes)
{
    auto const wantedBytes = wanted.getMemoryBytes();
    if (!availableBytes || wantedBytes <= *availableBytes / AvailableShare) {
        return wanted;
    }
    auto const factor = static_cast<double>(*availableBytes / AvailableShare) / static_cast<double>(wantedBytes);
    return McpLoadBudget{
        .maxCalls = scaled(wanted.maxCalls, factor),
        .threadsBeyondTheCalls = scaled(wanted.threadsBeyondTheCalls, factor),
        .maxConnections = scaled(wanted.maxConnections, factor),
        .maxWaitingAnswerBytes = scaled(wanted.maxWaitingAnswerBytes, factor),
        .maxRequestBytes = scaled(wanted.maxRequestBytes, factor)};
}

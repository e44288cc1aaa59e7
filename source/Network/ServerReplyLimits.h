#pragma once

#include <cstdint>

#include "Base/JsonTreeReader.h"

// Bounds on what a reply of the community server may make us hold. The JSON replies (the list of all
// simulations, user lists, results) stay far below a few megabytes today; downloaded simulations are the
// largest bodies.
namespace ServerReplyLimits
{
    constexpr uint64_t MiB = 1024 * 1024;
    constexpr uint64_t MaxBodyBytes = 1024 * MiB;

    inline JsonTextBudget const JsonReplyBudget{.subject = "a reply of the server", .maxBytes = 64 * MiB, .maxValues = 2'000'000};
}

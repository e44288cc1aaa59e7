#pragma once

#include <cereal/details/helpers.hpp>

namespace cereal
{
    // The message is the same for a scalar alternative and for a record variant index, so a failed
    // read names the cause the same way wherever the bad index sits.
    [[noreturn]] inline void throwUnknownTypeId()
    {
        throw Exception("Unknown type id when deserializing std::variant.");
    }
}

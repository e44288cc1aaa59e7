#pragma once

#include <cstdint>
#include <string>

#include <cereal/details/helpers.hpp>

namespace cereal
{
    // The message is the same for a scalar alternative and for a record variant index, so a failed
    // read names the cause the same way wherever the bad index sits.
    [[noreturn]] inline void throwUnknownTypeId(uint32_t typeId)
    {
        throw Exception(
            "The data holds a value of an unknown kind (type number " + std::to_string(typeId) + "): it is damaged or was written by a newer version.");
    }
}

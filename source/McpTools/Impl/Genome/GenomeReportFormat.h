#pragma once

#include <cstdint>
#include <string>

#include "Base/StringHelper.h"

// "1 genome", "0 genomes", "1,234 creatures"; a negative count is written as 0.
inline std::string formatQuantity(int64_t count, std::string const& noun)
{
    return StringHelper::formatCount(count < 0 ? 0 : static_cast<uint64_t>(count), noun);
}

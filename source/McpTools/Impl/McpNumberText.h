#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include <boost/json.hpp>

#include "Base/StringHelper.h"
#include "Network/McpArguments.h"

// The shortest decimal text that reads back as the same float, as in the JSON answers: 1, 0.2, 12.5, 1e+20.
inline std::string formatShortest(float value)
{
    return McpArguments::toCompactJson(boost::json::value(static_cast<double>(value)));
}

// An estimated number of objects: grouped digits while they fit the integer, else three digits with the
// exponent (1.23e+60).
inline std::string formatEstimatedCount(double count)
{
    if (count >= 0 && count < 1e15) {
        return StringHelper::formatInteger(static_cast<uint64_t>(std::llround(count)), ',');
    }
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%.3g", count);
    return buffer;
}

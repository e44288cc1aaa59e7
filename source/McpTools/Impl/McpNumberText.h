#pragma once

#include <string>

#include <boost/json.hpp>

#include "Network/McpArguments.h"

// The shortest decimal text that reads back as the same float, as in the JSON answers: 1, 0.2, 12.5, 1e+20.
inline std::string formatShortest(float value)
{
    return McpArguments::toCompactJson(boost::json::value(static_cast<double>(value)));
}

#pragma once

#include <boost/json/value.hpp>

// Whether a value that an agent gave in JSON is held as given, judged by the JSON of what was written. A number is
// held as given when it is stored as the float nearest to it (0.1 stays 0.1); any other value that its storage holds
// instead (a weight of 256 kept as 3.96875) differs from it. Arrays are held as given when each element is.
bool isWrittenAsGiven(boost::json::value const& given, boost::json::value const& written);

/*
 * Compares two JSON values recursively and loosens equality only for a pair of numbers of which at
 * least one is a double.
 */
#include "McpWrittenAsGiven.h"

#include <algorithm>

namespace
{
    bool isWholeNumber(boost::json::value const& value)
    {
        return value.is_int64() || value.is_uint64();
    }
}

bool isWrittenAsGiven(boost::json::value const& given, boost::json::value const& written)
{
    // Two whole numbers skip the float comparison, which would take 16777217 for 16777216, and are
    // compared exactly below.
    if (given.is_number() && written.is_number() && !(isWholeNumber(given) && isWholeNumber(written))) {
        return static_cast<float>(given.to_number<double>()) == static_cast<float>(written.to_number<double>());
    }
    if (given.is_array() && written.is_array()) {
        auto const& givenArray = given.get_array();
        auto const& writtenArray = written.get_array();
        return givenArray.size() == writtenArray.size() && std::equal(givenArray.begin(), givenArray.end(), writtenArray.begin(), isWrittenAsGiven);
    }
    return given == written;
}

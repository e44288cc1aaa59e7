#include "JsonText.h"

#include <charconv>
#include <cmath>

#include <boost/json/serialize.hpp>

namespace
{
    void append(std::string& output, boost::json::value const& value, JsonText::DoubleWriter writeDouble)
    {
        if (auto const* object = value.if_object()) {
            output += '{';
            auto first = true;
            for (auto const& member : *object) {
                if (!first) {
                    output += ',';
                }
                first = false;
                output += boost::json::serialize(member.key());
                output += ':';
                append(output, member.value(), writeDouble);
            }
            output += '}';
        } else if (auto const* array = value.if_array()) {
            output += '[';
            auto first = true;
            for (auto const& element : *array) {
                if (!first) {
                    output += ',';
                }
                first = false;
                append(output, element, writeDouble);
            }
            output += ']';
        } else if (value.is_double()) {
            output += writeDouble(value.get_double());
        } else {
            output += boost::json::serialize(value);
        }
    }
}

std::string JsonText::write(boost::json::value const& value, DoubleWriter writeDouble)
{
    std::string result;
    append(result, value, writeDouble);
    return result;
}

std::string JsonText::writeShortestDouble(double value)
{
    if (!std::isfinite(value)) {
        return "null";
    }
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, end);
}

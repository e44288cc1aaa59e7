/*
 * Walks a JSON value depth first and appends its text to a single string shared by all levels of
 * the recursion. Doubles go to the caller's function and strings, keys included, through a UTF-8
 * check; null, booleans and integers are left to the library's serialize.
 */
#include "JsonText.h"

#include <charconv>
#include <cmath>

#include <boost/json/serialize.hpp>

#include "Base/Utf8Text.h"

namespace
{
    // Texts may come from files and servers that held other bytes; an answer that is no UTF-8 cannot be read by a
    // strict client at all, so what is no UTF-8 is written as U+FFFD.
    void appendString(std::string& output, boost::json::string_view text)
    {
        // Both paths leave quotes and escapes to serialize; a second string is built only for a
        // text with an invalid byte.
        if (!Utf8Text::findInvalidByte(text)) {
            output += boost::json::serialize(text);
            return;
        }
        std::string valid;
        Utf8Text::appendReplacingInvalid(valid, text);
        output += boost::json::serialize(boost::json::string_view(valid));
    }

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
                appendString(output, member.key());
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
        } else if (auto const* text = value.if_string()) {
            appendString(output, *text);
        } else if (value.is_double()) {
            // The result goes in as it is, without quotes or escapes, so the function must return
            // a complete JSON token.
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
    // to_chars writes no terminating zero, so the string is cut at the returned end. The longest
    // results, such as -2.2250738585072014e-308, have 24 characters and fit the buffer.
    auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, end);
}

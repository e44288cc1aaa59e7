#include "JsonTreeReader.h"

#include <sstream>
#include <stdexcept>

#include <boost/property_tree/json_parser.hpp>

#include "RegularFile.h"

namespace
{
    constexpr std::string_view Whitespace = " \t\r\n";

    // The parser's texts of the grammar ("expected value") say what to mend; its texts of the encoding ("invalid
    // code sequence", "stray low surrogate") are its own terms, told here as what the text holds.
    std::string describeParserMessage(std::string const& message)
    {
        if (message == "invalid code sequence") {
            return "it holds bytes that are no UTF-8 text";
        }
        if (message.find("surrogate") != std::string::npos) {
            return "it holds a \\u escape that names no character";
        }
        return message;
    }

    boost::property_tree::ptree parse(std::string_view text, std::string const& where)
    {
        std::istringstream stream{std::string(text)};
        boost::property_tree::ptree result;
        try {
            boost::property_tree::read_json(stream, result);
        } catch (boost::property_tree::json_parser_error const& error) {
            throw std::runtime_error(
                "The text is no valid JSON: " + describeParserMessage(error.message()) + " in line " + std::to_string(error.line()) + where + ".");
        }
        return result;
    }

    // Inside a string: steps over the character at i (and the one it escapes), notes where the string ends and
    // returns true; outside of strings false. Every scan of the text goes through here, so all agree on strings.
    bool stepThroughString(std::string_view text, size_t& i, bool& insideString)
    {
        if (!insideString) {
            return false;
        }
        if (text[i] == '\\') {
            ++i;
        } else if (text[i] == '"') {
            insideString = false;
        }
        return true;
    }

    // The end of the value that starts at `start`: the comma or bracket that follows it outside of strings and
    // containers, or the end of the text.
    size_t findValueEnd(std::string_view text, size_t start)
    {
        int depth = 0;
        bool insideString = false;
        for (auto i = start; i < text.size(); ++i) {
            if (stepThroughString(text, i, insideString)) {
                continue;
            }
            auto const character = text[i];
            if (character == '"') {
                insideString = true;
            } else if (character == '[' || character == '{') {
                ++depth;
            } else if ((character == ']' || character == '}') && depth > 0) {
                --depth;
            } else if ((character == ',' || character == ']' || character == '}') && depth == 0) {
                return i;
            }
        }
        return text.size();
    }
}

boost::property_tree::ptree JsonTreeReader::read(std::string const& text, JsonTextBudget const& budget)
{
    checkStructure(text, budget);
    return parse(text, "");
}

void JsonTreeReader::readArray(std::string_view text, JsonTextBudget const& budget, ElementReader const& readElement)
{
    checkStructure(text, budget);
    auto position = text.find_first_not_of(Whitespace);
    if (position == std::string_view::npos || text[position] != '[') {
        throw std::runtime_error("The JSON text is no array.");
    }
    position = text.find_first_not_of(Whitespace, position + 1);
    if (position != std::string_view::npos && text[position] == ']') {
        ++position;
    } else {
        for (size_t index = 0;; ++index) {
            auto end = findValueEnd(text, position == std::string_view::npos ? text.size() : position);
            if (end == text.size()) {
                throw std::runtime_error("The JSON array is not closed.");
            }
            if (text[end] == '}') {
                throw std::runtime_error("The JSON array holds a '}' without its '{' (at byte " + std::to_string(end) + ").");
            }
            readElement(parse(text.substr(position, end - position), " of element " + std::to_string(index + 1)));
            position = end + 1;
            if (text[end] == ']') {
                break;
            }
        }
    }
    if (text.find_first_not_of(Whitespace, position) != std::string_view::npos) {
        throw std::runtime_error("The JSON text goes on after its array.");
    }
}

void JsonTreeReader::checkStructure(std::string_view text, JsonTextBudget const& budget)
{
    if (text.size() > budget.maxBytes) {
        throw std::runtime_error(
            "The JSON text has " + RegularFile::describeSize(text.size()) + ", more than the limit of " + RegularFile::describeSize(budget.maxBytes) + " for "
            + budget.subject + ".");
    }
    int depth = 0;
    // Every value but the first is preceded by a comma or opens a container: counting both bounds the
    // values from above without parsing.
    uint64_t values = 1;
    bool insideString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (stepThroughString(text, i, insideString)) {
            continue;
        }
        auto const character = text[i];
        if (character == '"') {
            insideString = true;
        } else if (character == '[' || character == '{') {
            ++values;
            if (++depth > MaxNestingDepth) {
                throw std::runtime_error(
                    "The JSON text nests objects and arrays deeper than " + std::to_string(MaxNestingDepth) + " levels (at byte " + std::to_string(i) + ").");
            }
        } else if (character == ']' || character == '}') {
            --depth;
        } else if (character == ',') {
            ++values;
        }
        if (values > budget.maxValues) {
            throw std::runtime_error(
                "The JSON text holds more than " + std::to_string(budget.maxValues) + " values, the limit for " + budget.subject + " (at byte "
                + std::to_string(i) + ").");
        }
    }
}

#include "JsonTreeReader.h"

#include <sstream>
#include <stdexcept>

#include <boost/property_tree/json_parser.hpp>

#include "RegularFile.h"

boost::property_tree::ptree JsonTreeReader::read(std::string const& text, JsonTextBudget const& budget)
{
    checkStructure(text, budget);
    std::istringstream stream(text);
    boost::property_tree::ptree result;
    try {
        boost::property_tree::read_json(stream, result);
    } catch (boost::property_tree::json_parser_error const& error) {
        throw std::runtime_error("The text is no valid JSON: " + error.message() + " in line " + std::to_string(error.line()) + ".");
    }
    return result;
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
        auto const character = text[i];
        if (insideString) {
            if (character == '\\') {
                ++i;
            } else if (character == '"') {
                insideString = false;
            }
            continue;
        }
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

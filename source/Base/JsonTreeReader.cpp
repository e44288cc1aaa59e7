#include "JsonTreeReader.h"

#include <sstream>
#include <stdexcept>

#include <boost/property_tree/json_parser.hpp>

boost::property_tree::ptree JsonTreeReader::read(std::string const& text)
{
    checkNestingDepth(text);
    std::istringstream stream(text);
    boost::property_tree::ptree result;
    boost::property_tree::read_json(stream, result);
    return result;
}

void JsonTreeReader::checkNestingDepth(std::string_view text)
{
    int depth = 0;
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
            if (++depth > MaxNestingDepth) {
                throw std::runtime_error(
                    "The JSON text nests objects and arrays deeper than " + std::to_string(MaxNestingDepth) + " levels (at byte " + std::to_string(i) + ").");
            }
        } else if (character == ']' || character == '}') {
            --depth;
        }
    }
}

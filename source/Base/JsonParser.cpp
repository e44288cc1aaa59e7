#include "JsonParser.h"

#include <cstdio>

namespace
{
    std::string toText(float value)
    {
        char buffer[64];
        std::snprintf(buffer, sizeof(buffer), "%.8f", static_cast<double>(value));
        return buffer;
    }

    std::string toText(int value)
    {
        return std::to_string(value);
    }

    std::string toText(bool value)
    {
        return value ? "true" : "false";
    }

    bool isMissing(boost::property_tree::ptree const& tree, std::string const& key)
    {
        auto separator = key.find_last_of('.');
        if (separator == std::string::npos) {
            return true;
        }
        auto parent = tree.get_child_optional(key.substr(0, separator));
        return !parent || parent->find(key.substr(separator + 1)) == parent->not_found();
    }

    template <typename T>
    bool encodeDecodeValue(boost::property_tree::ptree& tree, T& value, T const& defaultValue, std::string const& key, ParserTask task)
    {
        if (task == ParserTask::Encode) {
            tree.put(key, toText(value));
            return false;
        }
        value = tree.get_optional<T>(key).value_or(defaultValue);
        return isMissing(tree, key);
    }
}

bool JsonParser::encodeDecode(boost::property_tree::ptree& tree, float& value, float defaultValue, std::string const& key, ParserTask task)
{
    return encodeDecodeValue(tree, value, defaultValue, key, task);
}

bool JsonParser::encodeDecode(boost::property_tree::ptree& tree, int& value, int defaultValue, std::string const& key, ParserTask task)
{
    return encodeDecodeValue(tree, value, defaultValue, key, task);
}

bool JsonParser::encodeDecode(boost::property_tree::ptree& tree, bool& value, bool defaultValue, std::string const& key, ParserTask task)
{
    return encodeDecodeValue(tree, value, defaultValue, key, task);
}

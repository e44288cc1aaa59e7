/*
 * Moves one float, int or bool between a variable and a property tree, in the direction the task
 * gives. The public overloads pass straight to one template, so the types differ only in their
 * text form, the wording of errors and the extra range checks for float. Decoding first settles
 * the value, from the node or the default, and then finds out separately whether the node is
 * missing.
 */
#include "JsonParser.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

namespace
{
    std::string toText(float value)
    {
        // The longest float text fits: a sign, 39 digits, the point and 8 decimals make 49
        // characters.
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
        // Splits at the last dot: "general.zoom" looks for the child "zoom" directly under
        // "general".
        auto separator = key.find_last_of('.');
        if (separator == std::string::npos) {
            return true;
        }
        auto parent = tree.get_child_optional(key.substr(0, separator));
        return !parent || parent->find(key.substr(separator + 1)) == parent->not_found();
    }

    template <typename T>
    char const* describeType()
    {
        if constexpr (std::is_same_v<T, bool>) {
            return "true or false";
        } else if constexpr (std::is_same_v<T, int>) {
            return "an integer";
        } else {
            return "a finite number";
        }
    }

    // A value that is there but cannot be read is an error naming the key: taking the default instead would
    // make a damaged file look loaded.
    template <typename T>
    T readPresentValue(boost::property_tree::ptree const& node, std::string const& key)
    {
        constexpr size_t MaxQuotedLength = 40;
        // Only a node with children is caught here; an empty object or array has empty text and
        // fails below as unreadable.
        if (!node.empty()) {
            throw std::runtime_error("'" + key + "' holds an object or array where " + describeType<T>() + " is expected.");
        }
        auto value = node.get_value_optional<T>();
        if constexpr (std::is_same_v<T, float>) {
            if (value && !std::isfinite(*value)) {
                value.reset();
            }
        }
        if (!value) {
            auto const quoted = "The value '" + node.data().substr(0, MaxQuotedLength) + "' of '" + key + "'";
            if constexpr (std::is_same_v<T, float>) {
                // Reading again as double tells a number too large for float from text that is no
                // number: "1e39" gets the message with the limit, "abc" the general one below.
                if (auto const wide = node.get_value_optional<double>(); wide && std::isfinite(*wide)) {
                    char limit[32];
                    std::snprintf(limit, sizeof(limit), "%.8g", static_cast<double>(std::numeric_limits<float>::max()));
                    throw std::runtime_error(quoted + " is a finite number beyond what the field holds: its magnitude must not exceed " + limit + ".");
                }
            }
            throw std::runtime_error(quoted + " is not " + describeType<T>() + ".");
        }
        return *value;
    }

    template <typename T>
    bool
    encodeDecodeValue(boost::property_tree::ptree& tree, T& value, T const& defaultValue, std::string const& key, ParserTask task, UnreadableValue unreadable)
    {
        if (task == ParserTask::Encode) {
            // Creates the parent nodes a dotted key needs and replaces a value already there.
            tree.put(key, toText(value));
            return false;
        }
        // The empty path would name the whole tree.
        auto node = key.empty() ? boost::none : tree.get_child_optional(key);
        if (!node) {
            value = defaultValue;
        } else if (unreadable == UnreadableValue::Refuse) {
            value = readPresentValue<T>(*node, key);
        } else {
            // Unreadable text such as "abc" for an int gives an empty optional, and so the
            // default.
            value = node->get_value_optional<T>().value_or(defaultValue);
        }
        return isMissing(tree, key);
    }
}

bool JsonParser::encodeDecode(
    boost::property_tree::ptree& tree,
    float& value,
    float defaultValue,
    std::string const& key,
    ParserTask task,
    UnreadableValue unreadable)
{
    return encodeDecodeValue(tree, value, defaultValue, key, task, unreadable);
}

bool JsonParser::encodeDecode(
    boost::property_tree::ptree& tree,
    int& value,
    int defaultValue,
    std::string const& key,
    ParserTask task,
    UnreadableValue unreadable)
{
    return encodeDecodeValue(tree, value, defaultValue, key, task, unreadable);
}

// Encoding writes the words true or false; decoding also takes 1 and 0, which the tree's stream
// translator tries first.
bool JsonParser::encodeDecode(
    boost::property_tree::ptree& tree,
    bool& value,
    bool defaultValue,
    std::string const& key,
    ParserTask task,
    UnreadableValue unreadable)
{
    return encodeDecodeValue(tree, value, defaultValue, key, task, unreadable);
}

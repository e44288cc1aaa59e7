#pragma once

#include <string>

#include <boost/property_tree/ptree.hpp>

// Direction of a coding pass: one routine per record walks its fields for both directions.
enum class ParserTask
{
    Encode = 0,
    Decode = 1
};

// How decoding treats a value that is present but cannot be read as the field's type.
enum class UnreadableValue
{
    Refuse,      // throw, naming the key: a damaged file must not pass for a loaded one
    TakeDefault  // for files whose every field has a harmless default (camera flights)
};

class JsonParser
{
public:
    // Encode writes the value as text under the dotted key and returns false. Decode sets the value from the
    // tree, or to defaultValue when it is missing, and returns whether the value's node is missing (always
    // true for keys without "."). A value that is present but of another type (text for a number, an
    // object, a number out of range) throws std::runtime_error naming the key, or takes the default.
    static bool encodeDecode(
        boost::property_tree::ptree& tree,
        float& value,
        float defaultValue,
        std::string const& key,
        ParserTask task,
        UnreadableValue unreadable = UnreadableValue::Refuse);
    static bool encodeDecode(
        boost::property_tree::ptree& tree,
        int& value,
        int defaultValue,
        std::string const& key,
        ParserTask task,
        UnreadableValue unreadable = UnreadableValue::Refuse);
    static bool encodeDecode(
        boost::property_tree::ptree& tree,
        bool& value,
        bool defaultValue,
        std::string const& key,
        ParserTask task,
        UnreadableValue unreadable = UnreadableValue::Refuse);
};

/*
 * Moves the fields of one JSON object in or out, as the constructor used decides. A save inserts
 * each value under its JSON name; a load registers the name and then looks the value up, so that
 * the registered names can expose unknown members afterwards. A missing or repeated name is a
 * std::logic_error, while bad input goes to throwJsonInputError.
 */
#include "Persister/Impl/Json/JsonSerializationScope.h"

#include <stdexcept>

JsonSerializationScope::JsonSerializationScope(boost::json::object& output, JsonSerializationOptions options, std::string path)
    : _mode(JsonSerializationMode::Save)
    , _output(&output)
    , _options(options)
    , _path(std::move(path))
{}

JsonSerializationScope::JsonSerializationScope(boost::json::object const& input, std::string path, bool patch)
    : _mode(JsonSerializationMode::Load)
    , _input(&input)
    , _path(std::move(path))
    , _patch(patch)
{}

// Needs a scope made for loading, since _input is null otherwise, and must follow the last field:
// a name not registered yet counts as unknown.
void JsonSerializationScope::checkUnknownFields() const
{
    for (auto const& member : *_input) {
        std::string name(member.key());
        if (_names.contains(name)) {
            continue;
        }
        if (_names.empty()) {
            throwJsonInputError(getFieldPath(name), "unknown field, no fields are allowed here");
        }
        // The set yields the names in sorted order, so the message does not depend on the order of
        // the fields.
        std::string allowed;
        for (auto const& known : _names) {
            if (!allowed.empty()) {
                allowed += ", ";
            }
            allowed += known;
        }
        throwJsonInputError(getFieldPath(name), "unknown field, allowed are: " + allowed);
    }
}

std::string JsonSerializationScope::getJsonName(SerializationKey const& key) const
{
    if (key.jsonName == nullptr) {
        throw std::logic_error("The serialization key " + std::to_string(key.id) + " has no JSON name.");
    }
    return key.jsonName;
}

std::string JsonSerializationScope::getFieldPath(std::string const& jsonName) const
{
    return joinJsonPath(_path, jsonName);
}

void JsonSerializationScope::insertField(std::string const& jsonName, boost::json::value value)
{
    // Checked first because emplace would keep the earlier value and silently drop this one.
    if (_output->contains(jsonName)) {
        throw std::logic_error("The JSON name '" + getFieldPath(jsonName) + "' is used twice.");
    }
    _output->emplace(jsonName, std::move(value));
}

bool JsonSerializationScope::isOmittingDefaults() const
{
    // allAlternatives wins over omitDefaults: with both set, default values are still written.
    return _options.omitDefaults && !_options.allAlternatives;
}

void JsonSerializationScope::registerFieldName(std::string const& jsonName)
{
    if (!_names.insert(jsonName).second) {
        throw std::logic_error("The JSON name '" + getFieldPath(jsonName) + "' is used twice.");
    }
}

boost::json::value const* JsonSerializationScope::findInputField(std::string const& jsonName) const
{
    return _input->if_contains(jsonName);
}

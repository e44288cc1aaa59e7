#pragma once

#include <optional>
#include <set>
#include <string>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "Data/Description/Fields/FieldBound.h"
#include "Data/Description/Fields/SerializationKey.h"
#include "JsonDescriptions.h"
#include "JsonPaths.h"
#include "JsonSerializationOptions.h"
#include "JsonValueForms.h"

namespace cereal
{
    template <typename T>
    struct IsStdOptional : std::false_type
    {};
    template <typename T>
    struct IsStdOptional<std::optional<T>> : std::true_type
    {};
}

// The state of writing or reading one JSON object: the field lists of the descriptions call add and addDesc
// once per field, in the same order for both directions. A nested description, each array element and
// each variant alternative gets a scope of its own. The scope does not own the JSON object.
class JsonSerializationScope
{
public:
    JsonSerializationScope(boost::json::object& output, JsonSerializationOptions options, std::string path);
    JsonSerializationScope(boost::json::object const& input, std::string path, bool patch);

    // A field of a scalar form, a fixed-length scalar array or an optional scalar. The JSON form takes any
    // value of the field's type; the tools check the bound after reading (FieldBoundsWalk.h), where they may
    // correct a value instead of refusing it, and a number beyond the bound is read as a float beyond it. A
    // value that the type cannot hold is refused naming the bound.
    template <typename T>
        requires(!BoundedField<T>)
    void add(SerializationKey const& key, T& member, T const& defaultValue) { addField(key, member, defaultValue, FieldBounds::Unrestricted); }
    template <BoundedField T>
    void add(SerializationKey const& key, T& member, T const& defaultValue, FieldBound const& bound)
    {
        addField(key, member, defaultValue, bound);
    }

    // A field holding a nested description, a variant, an array of descriptions or an optional description.
    template <typename Desc>
    void addDesc(SerializationKey const& key, Desc& member);

    // After a load: refuses the first member of the input object that no field handled.
    void checkUnknownFields() const;

    std::string getJsonName(SerializationKey const& key) const;
    std::string getFieldPath(std::string const& jsonName) const;
    void insertField(std::string const& jsonName, boost::json::value value);

private:
    template <typename T>
    void addField(SerializationKey const& key, T& member, T const& defaultValue, FieldBound const& bound);

    bool isOmittingDefaults() const;
    void registerFieldName(std::string const& jsonName);
    boost::json::value const* findInputField(std::string const& jsonName) const;

    JsonSerializationMode _mode;
    boost::json::object* _output = nullptr;
    boost::json::object const* _input = nullptr;
    JsonSerializationOptions _options;
    std::string _path;
    bool _patch = false;
    std::set<std::string> _names;  // load: every field handled so far, present or not
};

template <typename T>
void JsonSerializationScope::addField(SerializationKey const& key, T& member, T const& defaultValue, FieldBound const& bound)
{
    auto jsonName = getJsonName(key);
    auto fieldPath = getFieldPath(jsonName);
    if (_mode == JsonSerializationMode::Save) {
        if (!(isOmittingDefaults() && member == defaultValue)) {
            insertField(jsonName, cereal::toJsonValue(member));
        }
        return;
    }

    registerFieldName(jsonName);
    if (auto value = findInputField(jsonName)) {
        cereal::fromJsonValue(*value, member, fieldPath, bound);
    } else if (!_patch) {
        member = defaultValue;
    }
    // Scalar arrays of the descriptions have a fixed length, that of the default.
    if constexpr (cereal::IsStdVector<T>::value) {
        if (member.size() != defaultValue.size()) {
            throwJsonInputError(fieldPath, "must have exactly " + std::to_string(defaultValue.size()) + " entries");
        }
    }
}

template <typename Desc>
void JsonSerializationScope::addDesc(SerializationKey const& key, Desc& member)
{
    auto jsonName = getJsonName(key);
    auto fieldPath = getFieldPath(jsonName);
    if (_mode == JsonSerializationMode::Save) {
        if constexpr (cereal::IsStdOptional<Desc>::value) {
            if (member) {
                insertField(jsonName, cereal::saveDescToJson(*member, _options, fieldPath));
            } else if (_options.allAlternatives) {
                insertField(jsonName, cereal::saveDescToJson(typename Desc::value_type(), _options, fieldPath));
            } else if (!_options.omitDefaults) {
                insertField(jsonName, nullptr);
            }
        } else if constexpr (cereal::IsStdVector<Desc>::value) {
            if (!(isOmittingDefaults() && member.empty())) {
                insertField(jsonName, cereal::saveDescToJson(member, _options, fieldPath));
            }
        } else {
            insertField(jsonName, cereal::saveDescToJson(member, _options, fieldPath));
        }
        return;
    }

    registerFieldName(jsonName);
    auto value = findInputField(jsonName);
    if (!value) {
        return;
    }
    if constexpr (cereal::IsStdOptional<Desc>::value) {
        if (value->is_null()) {
            member.reset();
            return;
        }
        if (!(_patch && member)) {
            member.emplace();
        }
        cereal::loadDescFromJson(*value, *member, fieldPath, _patch);
    } else {
        cereal::loadDescFromJson(*value, member, fieldPath, _patch);
    }
}

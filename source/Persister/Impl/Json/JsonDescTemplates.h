/*
 * Converts descriptions to and from JSON by choosing one of three forms at compile time: vectors
 * become arrays, variants become objects keyed by an alternative's name, and other records go
 * through describe with a JsonSerializationScope. Both directions recurse through saveDescToJson
 * and loadDescFromJson, extending the path at array elements and, on loading, at alternatives so
 * that errors can name the place. Loading a variant tries its alternatives by name, and the patch
 * flag travels down through every level.
 */
#pragma once

#include <utility>
#include <variant>

#include "Persister/Impl/Json/JsonDescriptions.h"
#include "Persister/Impl/Json/JsonPaths.h"
#include "Persister/Impl/Json/JsonSerializationScope.h"

#include "Data/Description/Fields/CellTypeFields.h"
#include "Data/Description/Fields/CellTypeModeFields.h"
#include "Data/Description/Fields/GenomeFields.h"
#include "Data/Description/Fields/MutationRatesFields.h"
#include "Data/Description/Fields/ObjectFields.h"

#include "Data/Description/Fields/JsonVariantAlternatives.h"

// The generic part of the JSON form: records through their field lists, arrays of records and variants.
namespace cereal
{
    // Tells variants apart from records, since both have the JSON form of an object.
    template <typename T>
    struct IsStdVariant : std::false_type
    {};
    template <typename... Alternatives>
    struct IsStdVariant<std::variant<Alternatives...>> : std::true_type
    {};

    // The alternatives' names in variant order, joined by ", ".
    template <typename Variant>
    std::string getAlternativeNames()
    {
        std::string result;
        for (auto name : JsonAlternatives<Variant>::names) {
            if (!result.empty()) {
                result += ", ";
            }
            result += name;
        }
        return result;
    }

    template <typename Variant>
    boost::json::object saveActiveAlternativeToJson(Variant const& desc, JsonSerializationOptions options, std::string const& path)
    {
        boost::json::object result;
        // The name is looked up by the variant's index, so JsonAlternatives must list its names in
        // the order of the variant's types: index 1 takes names[1].
        std::visit(
            [&](auto const& alternative) { result.emplace(JsonAlternatives<Variant>::names[desc.index()], saveDescToJson(alternative, options, path)); }, desc);
        return result;
    }

    // The content of "oneOf": every alternative from its default record.
    template <typename Variant, size_t... Index>
    boost::json::object saveAllAlternativesToJson(JsonSerializationOptions options, std::string const& path, std::index_sequence<Index...>)
    {
        // The comma fold runs from left to right, so the members appear in variant order.
        boost::json::object result;
        (result.emplace(JsonAlternatives<Variant>::names[Index], saveDescToJson(std::variant_alternative_t<Index, Variant>(), options, path)), ...);
        return result;
    }

    // Loads the alternative Index when name is its JSON name.
    template <size_t Index, typename Variant>
    bool tryLoadAlternative(std::string const& name, boost::json::value const& value, Variant& desc, std::string const& path, bool patch)
    {
        // A mismatch leaves desc untouched, so the caller can go on to the next alternative.
        if (name != JsonAlternatives<Variant>::names[Index]) {
            return false;
        }
        // Another alternative, or any without patch, starts from its defaults: no field carries over.
        if (!patch || desc.index() != Index) {
            desc.template emplace<Index>();
        }
        loadDescFromJson(value, std::get<Index>(desc), joinJsonPath(path, name), patch);
        return true;
    }

    template <typename Variant, size_t... Index>
    void loadVariantFromJson(boost::json::value const& value, Variant& desc, std::string const& path, bool patch, std::index_sequence<Index...>)
    {
        // The single member's name selects the alternative. An empty object selects none and two
        // members would be ambiguous, so both are refused.
        if (!value.is_object() || value.get_object().size() != 1) {
            throwJsonInputError(path, "must be an object with exactly one of the fields " + getAlternativeNames<Variant>());
        }
        auto const& member = *value.get_object().begin();
        std::string name(member.key());
        // The fold stops at the first alternative whose name matches. If none does, the variant
        // still holds what it held before.
        if (!(tryLoadAlternative<Index>(name, member.value(), desc, path, patch) || ...)) {
            throwJsonInputError(joinJsonPath(path, name), "unknown alternative, allowed are: " + getAlternativeNames<Variant>());
        }
    }

    template <typename Desc>
    JsonFormOf<Desc> saveDescToJson(Desc const& desc, JsonSerializationOptions options, std::string const& path)
    {
        if constexpr (IsStdVector<Desc>::value) {
            boost::json::array result;
            for (size_t index = 0; index < desc.size(); ++index) {
                result.push_back(saveDescToJson(desc[index], options, getJsonElementPath(path, index)));
            }
            // An empty array would show nothing of its element's format, so one default element is
            // written under index 0.
            if (options.allAlternatives && desc.empty()) {
                result.push_back(saveDescToJson(typename Desc::value_type(), options, getJsonElementPath(path, 0)));
            }
            return result;
        } else if constexpr (IsStdVariant<Desc>::value) {
            // Here the held alternative and its values play no part: "oneOf" is built from default
            // records alone.
            if (options.allAlternatives) {
                boost::json::object result;
                result.emplace("oneOf", saveAllAlternativesToJson<Desc>(options, path, std::make_index_sequence<std::variant_size_v<Desc>>()));
                return result;
            }
            return saveActiveAlternativeToJson(desc, options, path);
        } else {
            boost::json::object result;
            JsonSerializationScope scope(result, options, path);
            // The field lists take a non-const reference because they also serve loading. The cast
            // relies on a saving scope never writing to the record, which may really be const.
            describe(scope, const_cast<Desc&>(desc));
            return result;
        }
    }

    template <typename Desc>
    void loadDescFromJson(boost::json::value const& value, Desc& desc, std::string const& path, bool patch)
    {
        if constexpr (IsStdVector<Desc>::value) {
            if (!value.is_array()) {
                throwJsonInputError(path, "must be an array");
            }
            auto const& array = value.get_array();
            // Built aside, so that a faulty element leaves the old array untouched.
            Desc result;
            result.reserve(array.size());
            for (size_t index = 0; index < array.size(); ++index) {
                // With patch, elements are matched by position and the input's length decides the
                // result. Given three old elements, an input of two patches elements 0 and 1 and
                // drops the third; an input of four starts the fourth from defaults.
                auto element = patch && index < desc.size() ? desc[index] : typename Desc::value_type();
                loadDescFromJson(array[index], element, getJsonElementPath(path, index), patch);
                result.push_back(std::move(element));
            }
            desc = std::move(result);
        } else if constexpr (IsStdVariant<Desc>::value) {
            loadVariantFromJson(value, desc, path, patch, std::make_index_sequence<std::variant_size_v<Desc>>());
        } else {
            if (!value.is_object()) {
                throwJsonInputError(path, "must be an object");
            }
            JsonSerializationScope scope(value.get_object(), path, patch);
            // The scope learns the record's fields only through describe, so the check for unknown
            // fields has to come after it.
            describe(scope, desc);
            scope.checkUnknownFields();
        }
    }
}

// For use at global scope, as the names are qualified with cereal. A type with a comma in its
// template arguments needs an alias, because the preprocessor would split it into two macro
// arguments.
#define KIVO_INSTANTIATE_JSON_DESC(Type) \
    template JsonFormOf<Type> cereal::saveDescToJson<Type>(Type const&, JsonSerializationOptions, std::string const&); \
    template void cereal::loadDescFromJson<Type>(boost::json::value const&, Type&, std::string const&, bool);

#pragma once

#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "CellTypeFields.h"
#include "CellTypeModeFields.h"
#include "GenomeFields.h"
#include "JsonVariantAlternatives.h"
#include "MutationRatesFields.h"
#include "ObjectFields.h"
#include "SerializationTypeTraits.h"
#include "SpawningPointFields.h"

template <typename Visitor, typename Desc>
void walkFieldBounds(Visitor& visitor, Desc& desc, std::string const& path);

// A scope for the describe functions that hands every number of a record to a visitor, with the bound its
// field declares and its path in the JSON form ("type.cell.neuralActivity.signals[3]"). The visitor has
//   template <typename Number> void visit(std::string const& path, Number& value, FieldBound const& bound);
// and sees the two components of a vector under the path of the vector.
template <typename Visitor>
class FieldBoundsWalk
{
public:
    FieldBoundsWalk(Visitor& visitor, std::string path)
        : _visitor(visitor)
        , _path(std::move(path))
    {}

    template <typename T>
        requires(!BoundedField<T>)
    void add(SerializationKey const&, T&, T const&) {}

    template <BoundedField T>
    void add(SerializationKey const& key, T& member, T const&, FieldBound const& bound)
    {
        visitValue(getFieldPath(key), member, bound);
    }

    template <typename Desc>
    void addDesc(SerializationKey const& key, Desc& member)
    {
        walkFieldBounds(_visitor, member, getFieldPath(key));
    }

private:
    template <typename T>
    void visitValue(std::string const& path, T& value, FieldBound const& bound)
    {
        if constexpr (std::is_same_v<T, RealVector2D> || std::is_same_v<T, IntVector2D>) {
            _visitor.visit(path, value.x, bound);
            _visitor.visit(path, value.y, bound);
        } else if constexpr (cereal::type_traits::IsOptional<T>::value) {
            if (value) {
                visitValue(path, *value, bound);
            }
        } else if constexpr (cereal::type_traits::IsVector<T>::value) {
            for (size_t index = 0; index < value.size(); ++index) {
                visitValue(path + "[" + std::to_string(index) + "]", value[index], bound);
            }
        } else {
            _visitor.visit(path, value, bound);
        }
    }

    // Keys that exist only in the binary files go by the name of their id.
    std::string getFieldPath(SerializationKey const& key) const
    {
        std::string name = key.jsonName != nullptr ? key.jsonName : std::to_string(key.id);
        if (key.jsonName == nullptr) {
            name.insert(0, 1, '#');
        }
        if (_path.empty()) {
            return name;
        }
        std::string path = _path;
        path.append(".").append(name);
        return path;
    }

    Visitor& _visitor;
    std::string _path;
};

// Walks a record, a list or an optional of records, or a variant of them, under the given path.
template <typename Visitor, typename Desc>
void walkFieldBounds(Visitor& visitor, Desc& desc, std::string const& path)
{
    if constexpr (cereal::type_traits::IsVector<Desc>::value) {
        for (size_t index = 0; index < desc.size(); ++index) {
            walkFieldBounds(visitor, desc[index], path + "[" + std::to_string(index) + "]");
        }
    } else if constexpr (cereal::type_traits::IsOptional<Desc>::value) {
        if (desc) {
            walkFieldBounds(visitor, *desc, path);
        }
    } else if constexpr (cereal::type_traits::IsVariant<Desc>::value) {
        auto const alternativePath = path + "." + JsonAlternatives<Desc>::names[desc.index()];
        std::visit([&](auto& alternative) { walkFieldBounds(visitor, alternative, alternativePath); }, desc);
    } else {
        FieldBoundsWalk<Visitor> scope(visitor, path);
        cereal::describe(scope, desc);
    }
}

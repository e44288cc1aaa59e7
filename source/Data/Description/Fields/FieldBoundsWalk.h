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

// A visitor that only asks whether a value is out of bounds declares `static constexpr bool NeedsPaths = false`:
// the walk then hands it empty paths and builds none, as a path is a string per field.
template <typename Visitor>
concept WithoutFieldPaths = requires
{
    requires !Visitor::NeedsPaths;
};

// A visitor that has `bool isDone() const` ends the walk once it returns true.
template <typename Visitor>
bool isFieldWalkDone(Visitor const& visitor)
{
    if constexpr (requires { visitor.isDone(); }) {
        return visitor.isDone();
    } else {
        return false;
    }
}

// The path of a list element, or none for a visitor without paths.
template <typename Visitor>
std::string getElementPath(std::string const& path, size_t index)
{
    if constexpr (WithoutFieldPaths<Visitor>) {
        return {};
    } else {
        return path + "[" + std::to_string(index) + "]";
    }
}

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
        if (!isFieldWalkDone(_visitor)) {
            visitValue(getFieldPath(key), member, bound);
        }
    }

    template <typename Desc>
    void addDesc(SerializationKey const& key, Desc& member)
    {
        if (!isFieldWalkDone(_visitor)) {
            walkFieldBounds(_visitor, member, getFieldPath(key));
        }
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
            for (size_t index = 0; index < value.size() && !isFieldWalkDone(_visitor); ++index) {
                visitValue(getElementPath<Visitor>(path, index), value[index], bound);
            }
        } else {
            _visitor.visit(path, value, bound);
        }
    }

    // Keys that exist only in the binary files go by the name of their id.
    std::string getFieldPath(SerializationKey const& key) const
    {
        if constexpr (WithoutFieldPaths<Visitor>) {
            return {};
        }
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
        for (size_t index = 0; index < desc.size() && !isFieldWalkDone(visitor); ++index) {
            walkFieldBounds(visitor, desc[index], getElementPath<Visitor>(path, index));
        }
    } else if constexpr (cereal::type_traits::IsOptional<Desc>::value) {
        if (desc) {
            walkFieldBounds(visitor, *desc, path);
        }
    } else if constexpr (cereal::type_traits::IsVariant<Desc>::value) {
        auto const alternativePath = WithoutFieldPaths<Visitor> ? std::string() : path + "." + JsonAlternatives<Desc>::names[desc.index()];
        std::visit([&](auto& alternative) { walkFieldBounds(visitor, alternative, alternativePath); }, desc);
    } else {
        FieldBoundsWalk<Visitor> scope(visitor, path);
        cereal::describe(scope, desc);
    }
}

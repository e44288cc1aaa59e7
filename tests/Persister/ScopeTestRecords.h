/*
 * Defines small records and the functions that pass them through a scope, covering plain fields,
 * nested records, lists, optionals and variants. One function serves both directions, as the mode
 * and the archive type decide whether it writes or reads. Scalar fields are registered with a
 * default from a freshly built record, nested records without one.
 */
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Persister/Impl/SerializationScope.h"

// Small records of this test only: they exercise the scope without the world descriptions.
struct ScalarRecord
{
    // Defaults other than 0 tell a field that took its default from one that was merely zeroed.
    int32_t intValue = 7;
    float floatValue = 1.5f;
    std::optional<int32_t> optionalInt;
    // The default also fixes the length: a stored vector with other than 8 values is refused on
    // loading.
    std::vector<float> floats = std::vector<float>(8, 0.0f);
    std::string text = "default";

    bool operator==(ScalarRecord const&) const = default;
};

struct EmptyRecord
{
    bool operator==(EmptyRecord const&) const = default;
};

struct NestedRecord
{
    ScalarRecord inner;
    std::vector<ScalarRecord> list;
    std::optional<ScalarRecord> optionalInner;
    std::variant<EmptyRecord, ScalarRecord> choice;
    int32_t after = 0;

    bool operator==(NestedRecord const&) const = default;
};

namespace cereal
{
    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, EmptyRecord& record)
    {
        // A scope without entries still stores its two counts, both 0.
        SerializationScope<Archive> scope(mode, archive);
    }

    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, ScalarRecord& record)
    {
        // Supplies the value that loading gives a scalar missing from the file, whatever the
        // record held before.
        ScalarRecord defaults;
        SerializationScope<Archive> scope(mode, archive);
        scope.add(SerializationKey{0, "intValue"}, record.intValue, defaults.intValue, FieldBounds::Unrestricted);
        scope.add(SerializationKey{1, "floatValue"}, record.floatValue, defaults.floatValue, FieldBounds::Unrestricted);
        scope.add(SerializationKey{2, "optionalInt"}, record.optionalInt, defaults.optionalInt, FieldBounds::Unrestricted);
        scope.add(SerializationKey{3, "floats"}, record.floats, defaults.floats, FieldBounds::Unrestricted);
        scope.add(SerializationKey{4, "text"}, record.text, defaults.text);
    }

    template <typename Archive>
    void serializeDesc(ScopeMode mode, Archive& archive, NestedRecord& record)
    {
        NestedRecord defaults;
        SerializationScope<Archive> scope(mode, archive);
        scope.add(SerializationKey{0, "after"}, record.after, defaults.after, FieldBounds::Unrestricted);
        // Key 3 is registered before 1 and 2, although a file stores data keys ascending, so the
        // order of these calls does not set the order of the blobs.
        scope.addDesc(SerializationKey{3, "inner"}, record.inner);
        scope.addDesc(SerializationKey{1, "list"}, record.list);
        scope.addDesc(SerializationKey{2, "optionalInner"}, record.optionalInner);
        scope.addDesc(SerializationKey{4, "choice"}, record.choice);
    }
}

#pragma once

#include <concepts>

#include "FieldBound.h"

// The field list of a record is one template, describe(Scope&, Record&), with one scope.add or scope.addDesc
// per field: the binary scope (SerializationScope) and the JSON scope (JsonSerializationScope) both run it, in
// saving and in loading, so the two forms cannot drift apart in keys, members or defaults. Saving passes the
// record through const_cast and leaves it untouched. Records that store the same fields (mostly a world
// record and its genome twin) share one template, constrained to them with OneOf.
// Every numeric field names its FieldBound in its scope.add, so the reader, the agent tools and the editors
// check it through the same list (FieldBoundsWalk.h) and no field can come without one.
namespace cereal
{
    template <typename T, typename... Records>
    concept OneOf = (std::same_as<T, Records> || ...);
}

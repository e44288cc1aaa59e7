#pragma once

#include <string>

#include "Data/Description/EnergyDesc.h"
#include "Data/Description/Fields/SerializationKeys.h"
#include "Data/Description/ObjectDesc.h"

#include "SerializationScope.h"

// Fields of the stored world records that every version of this program's writer stores and without which a
// record would load as another one (an object without its position or kind). Only the binary form has them: the
// JSON form patches records field by field.
namespace cereal
{
    template <typename Archive, typename Record>
    void requireWrittenFields(SerializationScope<Archive>&, Record const&)
    {}

    template <typename Archive>
    void requireWrittenFields(SerializationScope<Archive>& scope, ObjectDesc const& desc)
    {
        namespace Key = SerializationKeys::Object;
        auto const require = [&](SerializationKey const& key, char const* field) {
            scope.requireStoredOnce(
                key, [&desc, field](size_t timesStored) { return describeStoredField("Object " + std::to_string(desc._id), field, timesStored); });
        };
        require(Key::Pos, "position");
        require(Key::Connections, "connection list");
        require(Key::Type, "kind");
    }

    template <typename Archive>
    void requireWrittenFields(SerializationScope<Archive>& scope, EnergyDesc const& desc)
    {
        scope.requireStoredOnce(SerializationKeys::Energy::Pos, [&desc](size_t timesStored) {
            return describeStoredField("Energy particle " + std::to_string(desc._id), "position", timesStored);
        });
    }
}

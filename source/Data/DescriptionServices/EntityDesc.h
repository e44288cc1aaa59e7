#pragma once

#include <optional>
#include <variant>

#include "Data/Description/ContentDesc.h"

// An object together with what an inspector shows beside it; both optionals are empty for non-cells.
struct ObjectEntityDesc
{
    ObjectDesc _object;
    std::optional<CreatureDesc> _creature;
    std::optional<GenomeDesc> _genome;

    bool operator==(ObjectEntityDesc const&) const = default;
};

// Alternative indices: 0 object, 1 energy particle, 2 spawning point.
using EntityDesc = std::variant<ObjectEntityDesc, EnergyDesc, SpawningPointDesc>;

#pragma once

#include <optional>
#include <string>
#include <vector>

#include "CreatureDesc.h"
#include "EnergyDesc.h"
#include "GenomeDesc.h"
#include "ObjectDesc.h"
#include "SpawningPointDesc.h"
#include "ValueBounds.h"

// The first number of a description outside its range in ValueBounds, for the file reader and the agent
// tools alike. Positions and connections are left to their callers: the reader wraps positions into the world
// and names connections by their partners.
struct ValueOutOfBounds
{
    std::string field;  // the path of the field in the description's JSON form, e.g. "type.solid.energy"
    float value = 0;
    ValueRange range;

    // "'type.solid.energy' must be between 0 and 16777216."
    std::string describeRule() const;
};

std::optional<ValueOutOfBounds> findValueOutOfBounds(ObjectDesc const& object);
std::optional<ValueOutOfBounds> findValueOutOfBounds(EnergyDesc const& energy);
std::optional<ValueOutOfBounds> findValueOutOfBounds(CreatureDesc const& creature);
std::optional<ValueOutOfBounds> findValueOutOfBounds(GenomeDesc const& genome);
std::optional<ValueOutOfBounds> findValueOutOfBounds(SpawningPointDesc const& point);

// Moves the same fields into their ranges, for the editors that correct what was typed rather than refuse it;
// the paths of the fields that were moved.
std::vector<std::string> clampIntoValueBounds(ObjectDesc& object);
std::vector<std::string> clampIntoValueBounds(EnergyDesc& energy);
std::vector<std::string> clampIntoValueBounds(SpawningPointDesc& point);

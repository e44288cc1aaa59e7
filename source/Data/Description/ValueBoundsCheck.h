#pragma once

#include <optional>
#include <string>
#include <vector>

#include "CreatureDesc.h"
#include "EnergyDesc.h"
#include "Fields/FieldBound.h"
#include "GenomeDesc.h"
#include "ObjectDesc.h"
#include "SpawningPointDesc.h"

// The first number of a description outside the bound that its field declares in its describe function, for
// the file reader and the agent tools alike.
struct ValueOutOfBounds
{
    std::string field;  // the path of the field in the description's JSON form, e.g. "type.solid.energy"
    double value = 0;
    FieldBound bound = FieldBounds::Unrestricted;
    bool isInteger = false;  // the field holds whole numbers, shown as such

    // "'type.solid.energy' must be between 0 and 16777216."
    std::string describeRule() const;
    // "must be between 0 and 16777216", or "must be a finite number".
    std::string describeBound() const;
    std::string formatValue() const;
};

std::optional<ValueOutOfBounds> findValueOutOfBounds(ObjectDesc const& object);
std::optional<ValueOutOfBounds> findValueOutOfBounds(EnergyDesc const& energy);
std::optional<ValueOutOfBounds> findValueOutOfBounds(CreatureDesc const& creature);
std::optional<ValueOutOfBounds> findValueOutOfBounds(GenomeDesc const& genome);
std::optional<ValueOutOfBounds> findValueOutOfBounds(SpawningPointDesc const& point);

// Moves the same fields into their bounds, for the editors that correct what was typed rather than refuse it;
// the paths of the fields that were moved.
std::vector<std::string> clampIntoValueBounds(ObjectDesc& object);
std::vector<std::string> clampIntoValueBounds(EnergyDesc& energy);
std::vector<std::string> clampIntoValueBounds(CreatureDesc& creature);
std::vector<std::string> clampIntoValueBounds(GenomeDesc& genome);
std::vector<std::string> clampIntoValueBounds(SpawningPointDesc& point);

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

// A field's path without its list indices, the same field of every element: "genes[0].stiffness" as "genes.stiffness".
std::string withoutListIndices(std::string const& path);

std::optional<ValueOutOfBounds> findValueOutOfBounds(ObjectDesc const& object);
std::optional<ValueOutOfBounds> findValueOutOfBounds(EnergyDesc const& energy);
std::optional<ValueOutOfBounds> findValueOutOfBounds(CreatureDesc const& creature);
std::optional<ValueOutOfBounds> findValueOutOfBounds(GenomeDesc const& genome);
std::optional<ValueOutOfBounds> findValueOutOfBounds(SpawningPointDesc const& point);

// Whether every number is within its bound: the same answer as findValueOutOfBounds, without naming the field.
bool isWithinValueBounds(ObjectDesc const& object);
bool isWithinValueBounds(EnergyDesc const& energy);
bool isWithinValueBounds(CreatureDesc const& creature);
bool isWithinValueBounds(GenomeDesc const& genome);
bool isWithinValueBounds(SpawningPointDesc const& point);

// Moves the same fields into their bounds, for the editors that correct what was typed rather than refuse it;
// the paths of the fields that were moved.
std::vector<std::string> clampIntoValueBounds(ObjectDesc& object);
std::vector<std::string> clampIntoValueBounds(EnergyDesc& energy);
std::vector<std::string> clampIntoValueBounds(CreatureDesc& creature);
std::vector<std::string> clampIntoValueBounds(GenomeDesc& genome);
std::vector<std::string> clampIntoValueBounds(SpawningPointDesc& point);

// A number moved into the bound of its field.
struct CorrectedValue
{
    std::string field;  // the path, as in ValueOutOfBounds
    double stored = 0;
    double written = 0;
    bool isInteger = false;

    // "from nan to 0"
    std::string describeChange() const;
};

// Moves the same fields into their bounds for a save, which must write what the reader takes and never fail
// for a value: a finite number goes to its nearest bound, one that is not finite to the value of its bound
// nearest zero (an infinite velocity as 0); the values that were moved.
std::vector<CorrectedValue> correctIntoValueBounds(ObjectDesc& object);
std::vector<CorrectedValue> correctIntoValueBounds(EnergyDesc& energy);
std::vector<CorrectedValue> correctIntoValueBounds(CreatureDesc& creature);
std::vector<CorrectedValue> correctIntoValueBounds(GenomeDesc& genome);
std::vector<CorrectedValue> correctIntoValueBounds(SpawningPointDesc& point);

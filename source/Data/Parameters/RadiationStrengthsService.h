#pragma once

#include "Data/Parameters/RadiationStrengths.h"
#include "Data/Parameters/SimulationParameters.h"

// Only the sources' strengths are stored; the base's strength is what they leave of 1. Pinned strengths
// keep their values when another strength changes, the others make room.
class RadiationStrengthsService
{
public:
    static RadiationStrengthsService const& get();

    RadiationStrengths getStrengths(SimulationParameters const& parameters) const;

    // Throws KivoException (check failure) when the number of values is not numSources + 1.
    void applyStrengths(SimulationParameters& parameters, RadiationStrengths const& strengths) const;

    // Rebalances after the caller has written a new value at changedIndex; a change that would leave a value
    // negative or no value free to make room is undone.
    void adaptStrengths(RadiationStrengths& strengths, RadiationStrengths const& origStrengths, int changedIndex) const;

    // One more value at the end for a new radiation source, taken proportionally from the unpinned values.
    RadiationStrengths calcStrengthsForAddingSource(RadiationStrengths const& strengths) const;

    // The relative strength of the location with the order number (0 = base).
    float getStrength(SimulationParameters const& parameters, int orderNumber) const;
    void setStrength(float value, SimulationParameters& parameters, int orderNumber) const;

private:
    RadiationStrengthsService() = default;
};

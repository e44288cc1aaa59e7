#pragma once

#include <cstdint>

// Sums over the creatures of one customization mask or lineage at one time.
struct DataPoint
{
    double numCreatures = 0;
    double numGenomes = 0;
    double sumNumCells = 0;
    double sumGenerations = 0;
    double sumGenomeNodes = 0;
    double sumMeanMutationRates = 0;
    double energy = 0;
    double createdCreatures = 0;
    double accumulatedMutations = 0;
    double accumulatedAttackEnergy = 0;
    double accumulatedMuscleDistance = 0;

    DataPoint operator+(DataPoint const& other) const;
    DataPoint operator/(double divisor) const;

    bool operator==(DataPoint const&) const = default;
};

// The values of one lineage at one time.
struct LineageDataPoint
{
    uint32_t customizationMask = 0;     // OR of the customization masks with living creatures
    uint64_t representativeCellId = 0;  // a cell of a most advanced creature, 0 if none
    uint32_t maxGeneration = 0;
    DataPoint values;

    // Keeps the representative of the more advanced side.
    LineageDataPoint operator+(LineageDataPoint const& other) const;
    // Divides the values only.
    LineageDataPoint operator/(double divisor) const;

    bool operator==(LineageDataPoint const&) const = default;
};

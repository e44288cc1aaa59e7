/*
 * Adds and divides statistics samples field by field, so that summing samples and dividing by
 * their number yields an average. LineageDataPoint builds on the DataPoint operators for its
 * values and treats its identifying fields separately, as these cannot be averaged.
 */
#include "DataPoint.h"

#include <algorithm>

DataPoint DataPoint::operator+(DataPoint const& other) const
{
    // A field added to the struct must be added here and in operator/ as well; left out, it would
    // silently come out as 0.
    return DataPoint{
        .numCreatures = numCreatures + other.numCreatures,
        .numGenomes = numGenomes + other.numGenomes,
        .sumNumCells = sumNumCells + other.sumNumCells,
        .sumGenerations = sumGenerations + other.sumGenerations,
        .sumGenomeNodes = sumGenomeNodes + other.sumGenomeNodes,
        .sumMeanMutationRates = sumMeanMutationRates + other.sumMeanMutationRates,
        .energy = energy + other.energy,
        .createdCreatures = createdCreatures + other.createdCreatures,
        .accumulatedMutations = accumulatedMutations + other.accumulatedMutations,
        .accumulatedAttackEnergy = accumulatedAttackEnergy + other.accumulatedAttackEnergy,
        .accumulatedMuscleDistance = accumulatedMuscleDistance + other.accumulatedMuscleDistance,
    };
}

DataPoint DataPoint::operator/(double divisor) const
{
    return DataPoint{
        .numCreatures = numCreatures / divisor,
        .numGenomes = numGenomes / divisor,
        .sumNumCells = sumNumCells / divisor,
        .sumGenerations = sumGenerations / divisor,
        .sumGenomeNodes = sumGenomeNodes / divisor,
        .sumMeanMutationRates = sumMeanMutationRates / divisor,
        .energy = energy / divisor,
        .createdCreatures = createdCreatures / divisor,
        .accumulatedMutations = accumulatedMutations / divisor,
        .accumulatedAttackEnergy = accumulatedAttackEnergy / divisor,
        .accumulatedMuscleDistance = accumulatedMuscleDistance / divisor,
    };
}

LineageDataPoint LineageDataPoint::operator+(LineageDataPoint const& other) const
{
    // On equal generations this side's representative stays, and an id of 0 never replaces an
    // existing one. With id 7 at generation 3 and id 9 at generation 5, the result has id 9 and
    // generation 5.
    auto takeOthersRepresentative = other.representativeCellId != 0 && (representativeCellId == 0 || maxGeneration < other.maxGeneration);
    return LineageDataPoint{
        .customizationMask = customizationMask | other.customizationMask,
        .representativeCellId = takeOthersRepresentative ? other.representativeCellId : representativeCellId,
        .maxGeneration = std::max(maxGeneration, other.maxGeneration),
        .values = values + other.values,
    };
}

LineageDataPoint LineageDataPoint::operator/(double divisor) const
{
    // Starts from a copy so that the mask, the representative and the generation survive the
    // division.
    auto result = *this;
    result.values = values / divisor;
    return result;
}

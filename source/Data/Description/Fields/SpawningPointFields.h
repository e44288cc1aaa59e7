/*
 * Lists, field by field, how a spawning point and its genome entries are stored. Each describe
 * function hands the scope a key, a reference to the member, the value from a default object and,
 * as a rule, bounds; what happens with them is up to the scope, so the list itself is independent
 * of it. Nested descriptions go through addDesc, from the point to its entries and from an entry
 * to its genome.
 */
#pragma once

#include "Data/Description/Fields/SerializationKeys.h"
#include "Data/Description/SpawningPointDesc.h"

#include "Describe.h"

// Spawning points and the genomes they hold; only the binary files store them.
namespace cereal
{
    template <class Scope>
    void describe(Scope& scope, SpawningPointDesc& desc)
    {
        namespace Keys = SerializationKeys::SpawningPoint;
        // Taking the defaults from a default-built object keeps them equal to the struct's own
        // initial values, so a change there reaches this list without an edit here.
        SpawningPointDesc defaults;
        scope.add(Keys::Id, desc._id, defaults._id, FieldBounds::Unrestricted);
        scope.add(Keys::Pos, desc._pos, defaults._pos, FieldBounds::Finite);
        scope.add(Keys::Vel, desc._vel, defaults._vel, ValueBounds::VelocityComponent);
        scope.add(Keys::Mode, desc._mode, defaults._mode, FieldBounds::enumeration(2));
        // Passed without a bounds argument, unlike the other add calls of this function.
        scope.add(Keys::Separation, desc._separation, defaults._separation);
        scope.add(Keys::Interval, desc._interval, defaults._interval, FieldBounds::NonNegativeInteger);
        scope.add(Keys::NumConcatenations, desc._numConcatenations, defaults._numConcatenations, FieldBounds::PositiveInteger);
        scope.add(Keys::AutoTriggerInterval, desc._autoTriggerInterval, defaults._autoTriggerInterval, FieldBounds::PositiveInteger);
        scope.add(Keys::RestrictToColors, desc._restrictToColors, defaults._restrictToColors, FieldBounds::ColorSet);
        scope.add(Keys::MaxNumGenomes, desc._maxNumGenomes, defaults._maxNumGenomes, FieldBounds::NonNegativeInteger);
        scope.add(Keys::Color, desc._color, defaults._color, FieldBounds::Color);
        scope.add(Keys::Radius, desc._radius, defaults._radius, ValueBounds::SpawningPointRadius);
        scope.add(Keys::TimestepsSinceSpawn, desc._timestepsSinceSpawn, defaults._timestepsSinceSpawn, FieldBounds::Unrestricted);
        scope.addDesc(Keys::Genomes, desc._genomes);
    }

    template <class Scope>
    void describe(Scope& scope, SpawningPointGenomeDesc& desc)
    {
        namespace Keys = SerializationKeys::SpawningPointGenome;
        SpawningPointGenomeDesc defaults;
        // The lineage of the creatures spawned from the entry.
        scope.add(Keys::LineageId, desc._lineageId, defaults._lineageId, FieldBounds::NonNegativeInteger);
        scope.add(Keys::Generation, desc._generation, defaults._generation, FieldBounds::NonNegativeInteger);
        scope.addDesc(Keys::Genome, desc._genome);
    }
}

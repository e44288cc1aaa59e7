#pragma once

#include <cstdint>
#include <vector>

#include "Base/Vector2D.h"
#include "DescriptionEnums.h"
#include "GenomeDesc.h"

// One entry of a spawning point's genome list.
struct SpawningPointGenomeDesc
{
    GenomeDesc _genome;
    int32_t _lineageId = 0;
    int32_t _generation = 0;  // spawned creatures count their generations on from it

    bool operator==(SpawningPointGenomeDesc const&) const = default;
};

// A point in the world that places new creatures built from its genomes.
struct SpawningPointDesc
{
    uint64_t _id = 0;
    RealVector2D _pos;
    RealVector2D _vel;   // the seed moves along and pulls the creature under construction until its release
    int32_t _color = 0;  // seeds receive energy by the spawning-point inflow parameter of this colour
    SpawningPointMode _mode = SpawningPointMode_Fixed;
    // true: one creature at a time, released when finished; false: one attached creature, rebuilt from a
    // random genome as soon as it gets separated.
    bool _separation = true;
    int32_t _interval = 2000;  // minimum time steps between two creatures (with separation only)
    int32_t _numConcatenations = 1;
    int32_t _autoTriggerInterval = 50;  // time steps between the construction of two cells
    int32_t _restrictToColors = 1023;   // only genomes without other colours are added to the list
    int32_t _maxNumGenomes = 10;        // a new genome replaces the oldest one when the list is full
    std::vector<SpawningPointGenomeDesc> _genomes;
    float _radius = 1.25f;
    int32_t _timestepsSinceSpawn = 0;

    // Draws a fresh id.
    SpawningPointDesc();

    // Sets a chosen id and keeps the number generator from handing it out again.
    SpawningPointDesc id(uint64_t value);

    bool operator==(SpawningPointDesc const&) const = default;
};

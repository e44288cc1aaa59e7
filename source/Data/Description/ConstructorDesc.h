#pragma once

#include <cstdint>
#include <optional>

#include "DescriptionEnums.h"

// The spawning point id of a seed whose spawning point no longer exists, as the engine reads it back.
constexpr uint64_t LostSpawningPointId = 9223372036854775806ull;

// Constructor of a cell in the world.
struct ConstructorDesc
{
    // Self-trigger every n time steps (phase differs per creature); empty: triggered through channel #0.
    std::optional<int32_t> _autoTriggerInterval = 100;
    // Deviation of the first constructed cell from the middle of the largest gap between the connections.
    float _constructionAngle = 0;
    ProvideEnergy _provideEnergy = ProvideEnergy_CellOnly;
    // Used for construction before the usable energy; external energy inflow is credited here.
    float _reservedEnergy = 0;
    bool _separation = false;  // the offspring detaches after its last cell has been built
    int32_t _numBranches = 1;
    int32_t _numConcatenations = 1;
    // Set when the cell is the seed of the spawning point with this id, or of one that is lost.
    std::optional<uint64_t> _spawningPointId;
    int32_t _geneIndex = 0;
    std::optional<uint64_t> _lastConstructedCellId;
    int32_t _currentOffspring = 0;

    bool operator==(ConstructorDesc const&) const = default;
};

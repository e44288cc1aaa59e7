#pragma once

#include <algorithm>
#include <cstdint>

#include "Data/Description/ContentDesc.h"
#include "Data/DescriptionServices/GenomeDescEditService.h"

// Seeds that each build a creature of 20 cells, one cell per time step, in rows from (5, 5): the world's arrays,
// sized for the seeds when the world is set, must grow within a few tens of time steps.
inline ContentDesc createGrowingSeeds(int numSeeds, int numColumns, float distance)
{
    GeneDesc gene;
    gene._nodes.resize(20);
    GenomeDesc genome;
    genome._genes.push_back(gene);
    ContentDesc result;
    for (int index = 0; index < numSeeds; ++index) {
        RealVector2D const position{5.0f + static_cast<float>(index % numColumns) * distance, 5.0f + static_cast<float>(index / numColumns) * distance};
        auto seed = GenomeDescEditService::get().createSeed(genome, position, 0, true);
        seed._objects.front().getCellRef()._constructor->_autoTriggerInterval = 1;
        result.add(seed, true);
    }
    return result;
}

// The cells that the seeds and what they built hold: statistics of the world count the same.
inline uint64_t countCells(ContentDesc const& content)
{
    return std::count_if(content._objects.begin(), content._objects.end(), [](auto const& object) { return object.getObjectType() == ObjectType_Cell; });
}

#pragma once

#include "Data/Description/ContentDesc.h"
#include "Data/Parameters/SimulationParameters.h"

// About 1,000 seeds of one small self-replicating creature in a pool of fluid, in a 1000 x 1000 world. With
// mutations, the genome's neuron, connection, property and geometry rates are raised so that lineages split.
namespace CreaturesWorld
{
    constexpr int WorldSize = 1000;
    constexpr int SeedsPerRow = 32;  // 32 x 32 = 1,024 seeds

    ContentDesc create(bool withMutations);

    // A large external energy pool feeds the constructors, so the population keeps reproducing.
    SimulationParameters createParameters();
}

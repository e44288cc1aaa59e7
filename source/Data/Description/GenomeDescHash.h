#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "GenomeDesc.h"

// 64-bit hash over the content of a genome, so that genomes can be keys of hash maps. Ids, names, neural-net
// weights, construction angles and digestor conductivities do not contribute: equal keys are always
// confirmed by full equality, so the hash only has to be equal for equal genomes and well spread. It never
// leaves the process. A cell-type or mode variant without alternative throws std::bad_variant_access.
uint64_t calcGenomeHash(GenomeDesc const& genome);

template <>
struct std::hash<GenomeDesc>
{
    size_t operator()(GenomeDesc const& genome) const { return calcGenomeHash(genome); }
};

#pragma once

#include <cstdint>
#include <optional>

#include "Data/Description/ContentDesc.h"

struct RepresentativeGenome
{
    GenomeDesc genome;
    int lineageId = 0;
};

// The genome and lineage of the creature that the cell with that id belongs to, in content that the simulation
// returned for that id; none when the cell no longer exists.
std::optional<RepresentativeGenome> findRepresentativeGenome(ContentDesc const& content, uint64_t cellId);

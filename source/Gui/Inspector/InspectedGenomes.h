#pragma once

#include <optional>
#include <vector>

#include "Data/Description/ContentDesc.h"

// A genome of the selection as the genome editor receives it (id 0), with the lineage of the creatures built
// from it when they all share one.
struct InspectedGenome
{
    GenomeDesc genome;
    std::optional<int> lineageId;
};

// The distinct genomes of the content in content order; equal genomes are merged and keep a lineage only
// when both had the same.
std::vector<InspectedGenome> collectInspectedGenomes(ContentDesc const& content);

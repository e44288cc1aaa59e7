#pragma once

#include <optional>
#include <string>

#include "GenomeDesc.h"
#include "ObjectDesc.h"

// Indices that must lie within a genome, found by the IndexOf of their field's bound: the gene and node of a
// cell within its creature's genome, and every gene index within the genome that holds it. A cell of a
// genome without genes (drawn by hand) keeps index 0. The result describes the problem:
// "has 7 in 'type.cell.geneIndex', but genome 3 has 2 genes".
std::optional<std::string> findIndexOutsideGenome(ObjectDesc const& object, GenomeDesc const& genome);
std::optional<std::string> findIndexOutsideGenome(GenomeDesc const& genome);

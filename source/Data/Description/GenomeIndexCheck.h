#pragma once

#include <optional>
#include <string>

#include "GenomeDesc.h"
#include "ObjectDesc.h"

// Gene indices, found by the IndexOf of their field's bound, that must lie within a genome: those of a cell
// within its creature's genome, and those of a genome's nodes within the genome. A cell of a genome without
// genes (drawn by hand) keeps index 0. Node indices are left to their own range: the engine writes a cell
// whose node index equals the node count of its gene. The result describes the problem:
// "has 7 in 'type.cell.geneIndex', but genome 3 has 2 genes".
std::optional<std::string> findIndexOutsideGenome(ObjectDesc const& object, GenomeDesc const& genome);
std::optional<std::string> findIndexOutsideGenome(GenomeDesc const& genome);

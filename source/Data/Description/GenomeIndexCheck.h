#pragma once

#include <optional>
#include <string>

#include "GenomeDesc.h"
#include "ObjectDesc.h"

// Indices, found by the IndexOf of their field's bound, that must lie within a genome: the gene of a cell
// within its creature's genome and its node within that gene, and the gene indices of a genome's nodes within
// the genome. A cell of a genome without genes (drawn by hand) keeps index 0. A mutation shrinks the genes of
// living cells, so the node of a cell may lie beyond its gene's end, but below MAX_NODES_PER_GENE. The result
// describes the problem: "has 7 in 'type.cell.geneIndex', but genome 3 has 2 genes".
std::optional<std::string> findIndexOutsideGenome(ObjectDesc const& object, GenomeDesc const& genome);
std::optional<std::string> findIndexOutsideGenome(GenomeDesc const& genome);

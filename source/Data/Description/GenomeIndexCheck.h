#pragma once

#include <optional>
#include <string>

#include "GenomeDesc.h"
#include "ObjectDesc.h"

// Gene indices, found by the IndexOf of their field's bound, that must lie within a genome: those of a
// genome's nodes within the genome, which the engine follows unchecked, and those of a cell that an edit gives
// it within its creature's genome. A world the engine grew holds cells beyond: mutations shrink the genome of
// living cells and an injection gives a cell another genome, and the engine checks a cell's indices wherever
// it reads through them, so a loaded file is held only to the first. A cell of a genome without genes (drawn
// by hand) keeps index 0. The result describes the problem: "has 7 in 'type.cell.geneIndex', but genome 3
// has 2 genes".
std::optional<std::string> findIndexOutsideGenome(ObjectDesc const& object, GenomeDesc const& genome);
std::optional<std::string> findIndexOutsideGenome(GenomeDesc const& genome);

#pragma once

#include <optional>
#include <string>

#include "GenomeDesc.h"
#include "ObjectDesc.h"

// Gene indices beyond a genome, by the IndexOf of their field's bound: for a genome those of its own nodes,
// which the file reader and the tools refuse; for a cell those that an edit gives it, checked against its
// creature's genome by the tools only (FieldBound.h says why). A cell of a genome without genes (drawn by hand)
// keeps index 0. The result describes the problem: "has 7 in 'type.cell.geneIndex', but genome 3 has 2 genes".
std::optional<std::string> findIndexOutsideGenome(ObjectDesc const& object, GenomeDesc const& genome);
std::optional<std::string> findIndexOutsideGenome(GenomeDesc const& genome);

#pragma once

#include <string>
#include <vector>

#include <boost/json/value.hpp>

#include "Data/Description/GenomeDesc.h"

#include "GenomeEdit.h"

// Applies one checked edit to one genome (changed in place) and adds what it did to the statistics. Value
// operations work on the JSON view of the level and read the changed view back; a view that the JSON reader
// rejects (a value out of its field's range) throws the reader's std::invalid_argument, with the genome half
// edited, so callers edit copies.
void applyEdit(GenomeEdit const& edit, GenomeDesc& genome, GenomeEditStatistics& statistics, std::vector<std::string> const& cellTypeNames);

// A default genome built once; its id is never handed out to a genome of the world. Reading over a copy of it
// in patch mode gives the same record as reading without patch, without drawing a new id.
GenomeDesc const& getDefaultGenome();

// The part of the view that a path may have changed, wrapped in objects along the path's leading field names,
// e.g. {"cellType": ...} for "cellType.*.mode.*.restrictToColors"; the whole view without a leading field name.
boost::json::value createPatch(boost::json::value const& view, JsonPath const& path);

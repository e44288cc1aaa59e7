#pragma once

#include <optional>
#include <string>
#include <vector>

#include <boost/json/object.hpp>

#include "Data/Description/ContentDesc.h"

#include "GenomeFilter.h"

// Readers of the filter arguments of the genome-edit tools. Every failure is an std::invalid_argument whose
// message names the offending key; callers put their context in front ("where: ...").

std::optional<std::vector<std::string>> getOptionalStrings(boost::json::object const& object, std::string const& key);

// The "conditions" of a filter object; empty when absent.
std::vector<JsonCondition> parseConditions(boost::json::object const& object);

GenomeGeneFilter parseGeneFilter(boost::json::object const& object);
GenomeNodeFilter parseNodeFilter(boost::json::object const& object);

// The "where" of the tool's arguments; the empty filter without it. "similar_to_object_id" reads the genome
// of that cell's creature from the simulation.
GenomeFilter parseCreatureFilter(boost::json::object const& arguments);

// The selection with the cell networks connected to it, or the whole world.
ContentDesc getScopeContent(bool restrictToSelection);

#pragma once

#include <string>
#include <vector>

#include <boost/json/object.hpp>

#include "GenomeEdit.h"

// Readers of the "edits" of mass_edit_genomes and of the level arguments shared with summarize_genomes.
// Every failure is an std::invalid_argument naming the offending key.

struct EditOperationSpec
{
    std::string name;
    std::vector<std::string> keys;  // accepted besides "level", "where" and "op"
};

// In the order of the alternatives of GenomeEditOperation.
std::vector<EditOperationSpec> const& getEditOperationSpecs();
std::vector<std::string> getOperationNames();

struct ParsedGenomeEdit
{
    GenomeEdit edit;
    std::string description;  // e.g. "node scale 'cellType.sensor.maxRange'" for the reports
};

ParsedGenomeEdit parseEdit(boost::json::object const& object);

// "level" of an edit or summary field.
GenomeEditLevel parseLevel(boost::json::object const& object);

// Reads "where" of an edit or summary field into the filter of its level; its messages get "where: " in front.
void parseLevelFilter(boost::json::object const& object, GenomeEditLevel level, GenomeGeneFilter& geneFilter, GenomeNodeFilter& nodeFilter);

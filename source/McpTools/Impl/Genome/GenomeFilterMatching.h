#pragma once

#include <string>
#include <vector>

#include <boost/json/value.hpp>

#include "Data/Description/ContentDesc.h"

#include "GenomeFilter.h"

// Judging creatures, genomes, genes and nodes against the genome filters. Nothing here changes the content
// or throws for data that does not match; only checkCondition rejects a malformed condition.

// The path must exist in the schema of the condition's level and the operand must fit the comparison.
void checkCondition(JsonCondition const& condition, boost::json::value const& levelSchema);

bool matchesGeneFilter(GenomeGeneFilter const& filter, GeneDesc const& gene, int32_t geneIndex, std::vector<std::string> const& cellTypeNames);

// Does not look at filter.genes; callers check the node's gene against it first.
bool matchesNodeFilter(GenomeNodeFilter const& filter, NodeDesc const& node, int32_t nodeIndex, std::vector<std::string> const& cellTypeNames);

// Node positions that differ in cell type or constructor presence, plus the node count differences of
// genes at the same position and all nodes of the genes that only one genome has; 0 is the same structure.
int32_t countNodeDifferences(GenomeDesc const& a, GenomeDesc const& b);

// The genomes carried by creatures that pass every criterion, in ascending genome position. A creature
// whose genome is not in the content is ignored.
std::vector<SelectedGenome> selectGenomes(ContentDesc const& content, GenomeFilter const& filter, std::vector<std::string> const& cellTypeNames);

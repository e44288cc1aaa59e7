#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Base/Vector2D.h"
#include "Data/Description/GenomeDesc.h"

#include "JsonCondition.h"

// The filters of the genome tools. An absent criterion always holds, so an empty filter matches everything.

struct GenomeNodeFilter;

// Picks genes of a genome (the "where" of a gene-level edit, and has_gene); gene 0 is the root gene.
struct GenomeGeneFilter
{
    std::optional<std::vector<int32_t>> indices;
    std::optional<std::vector<std::string>> names;
    std::optional<int32_t> minNodes;
    std::optional<int32_t> maxNodes;
    // Copies of a gene filter share the node filter they point to.
    std::shared_ptr<GenomeNodeFilter const> hasNode;
    std::vector<JsonCondition> conditions;  // on the gene header view
};

// Picks nodes of genes (the "where" of a node-level edit, and has_node). `genes` is evaluated by the caller:
// first the gene against it, then the gene's nodes against the rest.
struct GenomeNodeFilter
{
    GenomeGeneFilter genes;
    std::optional<std::vector<int32_t>> indices;
    std::optional<std::vector<std::string>> cellTypes;  // JSON names of the cell-type alternatives
    std::optional<std::vector<int32_t>> colors;
    std::optional<bool> hasConstructor;
    std::vector<JsonCondition> conditions;  // on the node view
};

// Normalised so that minCorner <= maxCorner in both axes; both borders count as inside.
struct GenomeFilterArea
{
    RealVector2D minCorner;
    RealVector2D maxCorner;
};

// Selects creatures and thereby their genomes; every given criterion must hold.
struct GenomeFilter
{
    // Creature criteria
    std::optional<std::vector<uint64_t>> creatureIds;
    std::optional<std::vector<uint64_t>> objectIds;  // creatures owning one of these cells
    std::optional<std::vector<int32_t>> lineageIds;
    std::optional<std::vector<int32_t>> cellColors;
    std::optional<int32_t> minCells;  // cells of the creature in the content
    std::optional<int32_t> maxCells;
    std::optional<int32_t> minGeneration;
    std::optional<int32_t> maxGeneration;
    std::optional<std::vector<int32_t>> mutationStates;
    std::optional<GenomeFilterArea> area;

    // Genome criteria
    std::optional<std::vector<uint64_t>> genomeIds;
    std::optional<std::vector<std::string>> genomeNames;
    std::optional<std::vector<int32_t>> nodeColors;
    std::optional<GenomeNodeFilter> hasNode;
    std::optional<GenomeGeneFilter> hasGene;
    std::optional<GenomeDesc> similarGenome;
    int32_t maxNodeDifferences = 0;         // only with similarGenome
    std::vector<JsonCondition> conditions;  // on the genome header view
};

// One genome chosen by a filter.
struct SelectedGenome
{
    int32_t genomeIndex = 0;               // in the content's genome list
    std::vector<int32_t> creatureIndices;  // passing creatures carrying it, ascending; never empty
    bool sharedWithUnselected = false;     // a creature carrying it failed a creature criterion
};

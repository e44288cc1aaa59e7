/*
 * Holds the JSON schema fragments against which genome filters are checked, and the checks
 * themselves. The single instance splits the genome schema once into genome, gene and node parts
 * and collects the cell type names. The filter checks then descend from genome to gene and node
 * filters, sending each condition to checkCondition with the fragment of its own level. They only
 * throw or return, so callers run them before genomes are selected.
 */
#include "GenomeMassEditService.h"

#include <stdexcept>

#include "Base/StringHelper.h"
#include "Persister/Interface/SerializerService.h"

#include "GenomeFilterMatching.h"
#include "GenomeJsonViews.h"
#include "MessageFormat.h"

GenomeMassEditService& GenomeMassEditService::get()
{
    static GenomeMassEditService instance;
    return instance;
}

// Each part is taken out before it is removed from its parent, so the order of the steps matters:
// a fragment copied after the removal of its parent's member would be lost. The first array
// element serves as the schema of all genes or nodes.
GenomeMassEditService::GenomeMassEditService()
{
    auto genomeSchema = SerializerService::get().getGenomeJsonSchema();
    auto geneSchema = genomeSchema.at("genes").as_array().at(0).as_object();
    _nodeFields = geneSchema.at("nodes").as_array().at(0);
    removeMember(geneSchema, "nodes");
    _geneFields = std::move(geneSchema);
    removeMember(genomeSchema, "genes");
    removeMember(genomeSchema, "id");
    _genomeFields = std::move(genomeSchema);
    // The key order is kept because summarize looks names up by the index of a node's cell type.
    for (auto const& alternative : _nodeFields.at("cellType").at("oneOf").as_object()) {
        _cellTypeNames.emplace_back(alternative.key());
    }
}

boost::json::value const& GenomeMassEditService::getLevelFields(GenomeEditLevel level) const
{
    switch (level) {
    case GenomeEditLevel_Gene:
        return _geneFields;
    case GenomeEditLevel_Node:
        return _nodeFields;
    default:
        return _genomeFields;
    }
}

// Bounds are only compared when both are set, and equal bounds pass: 5 to 5 asks for exactly 5
// cells.
void GenomeMassEditService::checkFilter(GenomeFilter const& filter) const
{
    if (filter.minCells && filter.maxCells && *filter.maxCells < *filter.minCells) {
        throw std::invalid_argument("The minimum number of cells must not be greater than the maximum.");
    }
    if (filter.minGeneration && filter.maxGeneration && *filter.maxGeneration < *filter.minGeneration) {
        throw std::invalid_argument("The minimum generation must not be greater than the maximum.");
    }
    if (filter.maxNodeDifferences < 0) {
        throw std::invalid_argument("The maximum number of node differences must not be negative.");
    }
    if (filter.hasNode) {
        checkNodeFilter(*filter.hasNode);
    }
    if (filter.hasGene) {
        checkGeneFilter(*filter.hasGene);
    }
    for (auto const& condition : filter.conditions) {
        checkCondition(condition, _genomeFields);
    }
}

void GenomeMassEditService::checkGeneFilter(GenomeGeneFilter const& filter) const
{
    if (filter.minNodes && filter.maxNodes && *filter.maxNodes < *filter.minNodes) {
        throw std::invalid_argument("The minimum number of nodes must not be greater than the maximum.");
    }
    if (filter.hasNode) {
        checkNodeFilter(*filter.hasNode);
    }
    for (auto const& condition : filter.conditions) {
        checkCondition(condition, _geneFields);
    }
}

void GenomeMassEditService::checkNodeFilter(GenomeNodeFilter const& filter) const
{
    // Gene and node filters can contain each other; the recursion ends at a gene filter without
    // hasNode.
    checkGeneFilter(filter.genes);
    if (filter.cellTypes) {
        for (auto const& name : *filter.cellTypes) {
            if (std::ranges::find(_cellTypeNames, name) == _cellTypeNames.end()) {
                throw std::invalid_argument(formatMessage("Unknown cell type '{}', allowed are: {}.", name, StringHelper::joinWithAnd(_cellTypeNames)));
            }
        }
    }
    for (auto const& condition : filter.conditions) {
        checkCondition(condition, _nodeFields);
    }
}

std::vector<SelectedGenome> GenomeMassEditService::selectGenomes(ContentDesc const& content, GenomeFilter const& filter) const
{
    // The leading :: reaches the free function, since the plain name would find this member.
    return ::selectGenomes(content, filter, _cellTypeNames);
}

char const* getGenomeEditLevelName(GenomeEditLevel level)
{
    switch (level) {
    case GenomeEditLevel_Gene:
        return "gene";
    case GenomeEditLevel_Node:
        return "node";
    default:
        return "genome";
    }
}

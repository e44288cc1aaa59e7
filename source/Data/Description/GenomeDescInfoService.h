#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "GeneReference.h"
#include "GenomeDesc.h"

// Read-only questions about a genome. A gene refers to another only through a node's constructor (injector
// gene indices are no references here); gene 0 is the root gene, whose construction starts a new creature.
// Stateless; no operation throws for any genome content.
class GenomeDescInfoService
{
public:
    static GenomeDescInfoService& get();

    int32_t getNumNodes(GenomeDesc const& genome) const;

    // Cells built when the start gene is constructed; -1 when construction never ends (a chain of constructors
    // that returns to a gene under construction without passing gene 0, or unlimited concatenations of a
    // gene with cells).
    int32_t getNumCells(GenomeDesc const& genome, int32_t startGeneIndex) const;

    // The _geneIndex of every constructor in node order, duplicates and out-of-range values included.
    std::vector<int32_t> getReferencedGenes(GeneDesc const& gene) const;

    // Every gene index, ascending, once for each of its nodes whose constructor builds geneIndex.
    std::vector<int32_t> getReferencingGenes(GenomeDesc const& genome, int32_t geneIndex) const;

    // The start gene and everything its constructors reach; targets outside the genome are members but not followed.
    std::set<int32_t> getReachableGenes(GenomeDesc const& genome, int32_t startGeneIndex) const;

    // Ascending by (from, to); constructor targets outside the genome are left out.
    std::vector<GeneReference> getGeneReferences(GenomeDesc const& genome) const;

    // Breadth-first distance from gene 0 per gene; empty for genes no chain of constructors reaches.
    std::vector<std::optional<int32_t>> getGeneDepths(GenomeDesc const& genome) const;

    // One group per kind of creature: its first gene followed by the genes built into the same creature.
    std::vector<std::vector<int32_t>> getCreatureGeneGroups(GenomeDesc const& genome) const;

private:
    GenomeDescInfoService() = default;

    int32_t countCells(GenomeDesc const& genome, int32_t geneIndex, std::vector<int32_t>& genesUnderConstruction) const;

    // Genes built into the same creature as the start gene, layer by layer; genes reached only with
    // separation in a layer are neither listed nor followed from it.
    std::vector<int32_t> getConstructedGenes(GenomeDesc const& genome, int32_t startGeneIndex) const;
};

#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "Base/Vector2D.h"
#include "Data/Description/ContentDesc.h"
#include "Data/Description/GenomeDesc.h"

#include "PreviewGenome.h"

// Changes the structure of a genome while keeping its gene references (the constructor's and the injector's
// _geneIndex) consistent, builds seeds and plans the genome previews.
class GenomeDescEditService
{
public:
    static GenomeDescEditService& get();

    // Inserts behind position index (-1 inserts at the front); a genome without genes gets the gene appended.
    void addGene(GenomeDesc& genome, int32_t index, GeneDesc const& gene) const;
    // References to the removed gene then point at the gene that preceded it (or gene 0).
    void removeGene(GenomeDesc& genome, int32_t index) const;
    // Exchanges genes index and index + 1; std::out_of_range when index + 1 is not a gene.
    void swapGenes(GenomeDesc& genome, int32_t index) const;
    // Returns old to new index of every surviving gene. Constructors aimed at a removed gene are cleared,
    // injectors aimed at one inject gene 0.
    std::map<int32_t, int32_t> removeGenes(GenomeDesc& genome, std::set<int32_t> const& genesToRemove) const;

    void addNode(GeneDesc& gene, int32_t index, NodeDesc const& node) const;
    // A new first or last node gets reference angle 0.
    void removeNode(GeneDesc& gene, int32_t index) const;
    void swapNodes(GeneDesc& gene, int32_t index) const;

    // One head cell that builds the creature from gene 0, with the genome and a new lineage.
    ContentDesc createSeed(GenomeDesc const& genome, RealVector2D const& position, int32_t color, bool freeEnergy) const;

    // One sandbox per gene group, as many as the preview has room for (the first groups), trimmed so that the whole
    // preview grows at most 500 cells.
    std::vector<PreviewGenome> createPreviewGenomes(GenomeDesc const& genome, std::vector<std::vector<int32_t>> const& geneGroups, bool detailed) const;
    // How many of the gene groups get a sandbox: every sandbox holds a copy of the whole genome, so a genome of many
    // genes gets fewer; the first group always gets one.
    size_t calcNumPreviewSandboxes(GenomeDesc const& genome, size_t numGeneGroups) const;
    // Plants the sandboxes side by side, from the cache where a grown creature is kept.
    PreviewContent createPreviewContent(std::vector<PreviewGenome> const& previewGenomes, PhenotypeCacheEntries const* cache) const;
    // Splits the preview world into one content per seed; the world's objects are moved out.
    std::vector<ContentDesc> splitPreviewContent(ContentDesc& previewWorld, std::vector<uint64_t> const& seedCreatureIds) const;
    void removeSeedFromPhenotype(ContentDesc& content) const;

private:
    GenomeDescEditService() = default;
};

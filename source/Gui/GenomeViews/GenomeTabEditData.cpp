/*
 * Keeps a remembered node for each gene and brings the data derived from the genome up to date
 * when it changes.
 */
#include "GenomeTabEditData.h"

#include "Data/DescriptionServices/DescValidationService.h"

void _GenomeTabEditData::setSelectedNodeIndex(std::optional<int> nodeIndex)
{
    if (!selectedGeneIndex.has_value()) {
        return;
    }
    if (nodeIndex.has_value()) {
        selectedNodeIndexByGene.insert_or_assign(*selectedGeneIndex, *nodeIndex);
    } else {
        selectedNodeIndexByGene.erase(*selectedGeneIndex);
    }
}

std::optional<int> _GenomeTabEditData::getSelectedNodeIndex() const
{
    if (!selectedGeneIndex.has_value()) {
        return std::nullopt;
    }
    auto geneIndex = *selectedGeneIndex;
    if (geneIndex < 0 || geneIndex >= static_cast<int>(genome._genes.size())) {
        return std::nullopt;
    }
    auto findResult = selectedNodeIndexByGene.find(geneIndex);
    if (findResult == selectedNodeIndexByGene.end()) {
        return std::nullopt;
    }
    auto nodeIndex = findResult->second;
    // Entries outlive the deletion of nodes: a remembered 3 in a gene that now has three nodes
    // yields no selection.
    if (nodeIndex < 0 || nodeIndex >= static_cast<int>(genome._genes.at(geneIndex)._nodes.size())) {
        return std::nullopt;
    }
    return nodeIndex;
}

void _GenomeTabEditData::followGenomeChanges()
{
    // Before the first call followedGenome is empty and compares unequal, so the first call does
    // the full work.
    if (followedGenome == genome) {
        return;
    }
    auto& validationService = DescValidationService::get();
    // Corrects the genome in place, so everything below must come after it. followedGenome takes
    // the corrected genome, which the next call compares against.
    validationService.correctGenome(genome);
    genomeIssues = validationService.getGenomeIssues(genome);
    hasUnsavedChanges = !isSameGenomeIgnoringIds(savedGenome, genome);
    ++genomeRevision;
    followedGenome = genome;
}

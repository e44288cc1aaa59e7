#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

// A correction that a genome's offspring would undergo, as found by GeneGraphAnalysis.
using GenomeIssueType = int32_t;
enum GenomeIssueType_ : int32_t
{
    GenomeIssueType_VoidNodeAtGeneBoundary,      // the node gets a cell type other than Void
    GenomeIssueType_NodesCutOffFromLastNode,     // the nodes become Void; the gene is lost with its first node
    GenomeIssueType_CycleAvoidingRootGene,       // the constructor closing the cycle is switched off
    GenomeIssueType_GeneUnreachableFromRoot,     // the gene is removed
    GenomeIssueType_TooManyGenesWithSeparation,  // the constructor's separation is turned off
    GenomeIssueType_ConstructsRemovedGene,       // the constructor is switched off
    GenomeIssueType_InjectsRemovedGene           // the injector injects the first remaining gene instead
};

struct GenomeIssue
{
    GenomeIssueType _type = GenomeIssueType_VoidNodeAtGeneBoundary;
    int32_t _geneIndex = 0;
    std::optional<int32_t> _nodeIndex;
    std::vector<int32_t> _nodeIndices;            // cut-off nodes, ascending
    std::vector<int32_t> _cycleGeneIndices;       // starts and ends with the same gene
    std::vector<int32_t> _separationGeneIndices;  // genes already constructed with separation, in counting order
    std::optional<int32_t> _referencedGeneIndex;  // the removed gene that is constructed or injected
    bool _geneRemoved = false;
    std::optional<int32_t> _causingIssueIndex;  // issue in the same list whose correction leads to this one

    bool operator==(GenomeIssue const&) const = default;
};

// The issues reported at the given gene, in list order.
std::vector<GenomeIssue> getGenomeIssuesOfGene(std::vector<GenomeIssue> const& issues, int32_t geneIndex);

// The genes that the corrections remove.
std::set<int32_t> getRemovedGenes(std::vector<GenomeIssue> const& issues);

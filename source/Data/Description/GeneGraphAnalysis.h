#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "GenomeDesc.h"
#include "GenomeIssue.h"

// A node as the gene graph sees it.
struct GeneGraphNode
{
    bool _isVoid = false;
    bool _restartConstruction = false;
    std::optional<int32_t> _constructorGeneIndex;  // only targets inside the genome
    bool _separation = false;
    std::optional<int32_t> _injectorGeneIndex;  // any value, also outside the genome
};

struct GeneGraphGene
{
    int32_t _geneIndex = 0;  // index in the genome
    int32_t _shape = 0;
    bool _homogeneousCellType = false;
    std::vector<GeneGraphNode> _nodes;
};

// Reads a genome as a graph (genes are vertices, constructors and injectors edges) and works out the
// corrections its offspring would undergo, each reported as a GenomeIssue. Works on a graph of its own;
// the genome is only read and must outlive the analysis. Built for one genome and asked once.
class GeneGraphAnalysis
{
public:
    explicit GeneGraphAnalysis(GenomeDesc const& genome);

    std::vector<GenomeIssue> getIssues();

private:
    void correctVoidBoundaryNodes();
    void voidNodesUnreachableFromLastNode();
    void removeCyclesNotThroughRoot();
    void removeUnreachableGenesFromRoot();
    void limitGenesWithSeparation();

    std::vector<int32_t> getNodesCutOffFromLastNode(GeneGraphGene const& gene) const;
    // Removes the genes (mapped to the index of the issue that removed them) and reports the constructors
    // and injectors that referred to them.
    void removeMarkedGenes(std::map<int32_t, int32_t> const& issueIndexByRemovedGene);
    // reachableInGenome: the genes that the root gene reaches in the genome as it is.
    std::optional<int32_t> findCausingIssue(int32_t geneIndex, std::set<int32_t> const& reachableInGenome) const;

    GeneGraphGene& getGene(int32_t geneIndex);
    bool isVoidInGenome(int32_t geneIndex, int32_t nodeIndex) const;
    int32_t getNumGenes() const;

    GenomeDesc const& _genome;
    bool _nodeStructureMutationsEnabled = false;
    std::vector<GeneGraphGene> _genes;  // the genes still in the graph, in genome order
    std::vector<GenomeIssue> _issues;
};

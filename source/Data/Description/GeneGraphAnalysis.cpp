/*
 * Checks which genes and nodes of a genome stay connected to the first gene and records what is
 * corrected or dropped as a list of issues. The constructor copies the genome into a reduced graph
 * whose edges are the constructor references; the passes run by getIssues then edit that graph,
 * while _genome keeps the original values for comparison. Genes go by their genome index even
 * after others are removed. Issues refer to one another by position in _issues, so entries must
 * not move once such a position is stored.
 */
#include "GeneGraphAnalysis.h"

#include <algorithm>
#include <numeric>
#include <set>
#include <unordered_set>

#include "Base/KivoException.h"
#include "GenomeDescInfoService.h"
#include "ShapeGenerator.h"

namespace
{
    // At most this many distinct genes may be built with separation.
    constexpr size_t MaxGenesWithSeparation = 2;

    // Disjoint sets of node indices, each set named by the element that is its own parent.
    class UnionFind
    {
    public:
        explicit UnionFind(int32_t size)
            : _parents(size)
        {
            std::iota(_parents.begin(), _parents.end(), 0);
        }

        int32_t find(int32_t element)
        {
            while (_parents[element] != element) {
                // Points the element at its grandparent on the way up, which shortens later
                // searches. With parents {0, 0, 1, 2}, find(3) sets the parent of 3 to 1, moves to
                // 1 and then returns 0.
                _parents[element] = _parents[_parents[element]];
                element = _parents[element];
            }
            return element;
        }

        void join(int32_t element1, int32_t element2) { _parents[find(element1)] = find(element2); }

    private:
        std::vector<int32_t> _parents;
    };

    // One rate above zero is enough. The result decides whether void boundary nodes are corrected
    // or are left to cut their gene off.
    bool hasNodeStructureMutations(MutationRatesDesc const& rates)
    {
        return rates._extendGeneMutation._geneProbability > 0 || rates._addNodeMutation._nodeProbability > 0 || rates._trimGeneMutation._geneProbability > 0
            || rates._deleteNodeMutation._nodeProbability > 0 || rates._copyNodeSectionMutation._geneProbability > 0
            || rates._moveNodeSectionMutation._geneProbability > 0 || rates._rollOutGeneMutation._geneProbability > 0
            || rates._compactGeneMutation._geneProbability > 0;
    }

    GeneGraphNode createGraphNode(NodeDesc const& node, int32_t numGenes)
    {
        GeneGraphNode result;
        auto cellType = node.getCellType();
        result._isVoid = cellType == CellType_Void;
        result._restartConstruction = node._restartConstruction;
        // An index outside the genome creates no edge, so the passes can look up each constructor
        // target without checking its range. The separation flag is taken over only together with
        // a valid edge.
        if (node._constructor && node._constructor->_geneIndex >= 0 && node._constructor->_geneIndex < numGenes) {
            result._constructorGeneIndex = node._constructor->_geneIndex;
            result._separation = node._constructor->_separation;
        }
        if (cellType == CellType_Injector) {
            result._injectorGeneIndex = std::get<InjectorGenomeDesc>(node._cellType)._geneIndex;
        }
        return result;
    }

    // Clears the references along with the type; otherwise later passes would still follow edges
    // that start at a node which is no longer built.
    void makeVoid(GeneGraphNode& node)
    {
        node._isVoid = true;
        node._constructorGeneIndex.reset();
        node._injectorGeneIndex.reset();
        node._separation = false;
    }

    GenomeIssue createIssue(GenomeIssueType type, int32_t geneIndex, std::optional<int32_t> nodeIndex = std::nullopt)
    {
        GenomeIssue result;
        result._type = type;
        result._geneIndex = geneIndex;
        result._nodeIndex = nodeIndex;
        return result;
    }

    bool contains(std::vector<int32_t> const& values, int32_t value)
    {
        return std::ranges::find(values, value) != values.end();
    }
}

GeneGraphAnalysis::GeneGraphAnalysis(GenomeDesc const& genome)
    : _genome(genome)
    , _nodeStructureMutationsEnabled(hasNodeStructureMutations(genome._mutationRates))
{
    auto numGenes = static_cast<int32_t>(genome._genes.size());
    for (int32_t geneIndex = 0; geneIndex < numGenes; ++geneIndex) {
        auto const& gene = genome._genes[geneIndex];
        GeneGraphGene graphGene;
        graphGene._geneIndex = geneIndex;
        graphGene._shape = gene._shape;
        graphGene._homogeneousCellType = gene._homogeneousCellType;
        for (auto const& node : gene._nodes) {
            graphGene._nodes.emplace_back(createGraphNode(node, numGenes));
        }
        _genes.emplace_back(std::move(graphGene));
    }
}

// The order of the passes matters. Corrected void nodes influence what is cut off, cut-off nodes
// lose their edges, and removing edges can make genes unreachable; separation is counted last, on
// what remains. The passes change _genes and append to _issues without resetting either, so a
// second call would start from the already reduced graph.
std::vector<GenomeIssue> GeneGraphAnalysis::getIssues()
{
    if (_genes.empty()) {
        return {};
    }
    if (_nodeStructureMutationsEnabled) {
        correctVoidBoundaryNodes();
    }
    voidNodesUnreachableFromLastNode();
    removeCyclesNotThroughRoot();
    removeUnreachableGenesFromRoot();
    limitGenesWithSeparation();
    return _issues;
}

void GeneGraphAnalysis::correctVoidBoundaryNodes()
{
    for (auto& gene : _genes) {
        auto numNodes = static_cast<int32_t>(gene._nodes.size());
        if (numNodes == 0) {
            continue;
        }
        // A single node is both first and last, and listing it once avoids a duplicate issue.
        std::vector<int32_t> boundaryNodes = numNodes == 1 ? std::vector<int32_t>{0} : std::vector<int32_t>{0, numNodes - 1};
        for (auto nodeIndex : boundaryNodes) {
            auto& node = gene._nodes[nodeIndex];
            if (!node._isVoid) {
                continue;
            }
            node._isVoid = false;
            // A homogeneous gene takes its cell type from node 0, so a void last node there is no issue.
            if (nodeIndex > 0 && gene._homogeneousCellType) {
                continue;
            }
            _issues.push_back(createIssue(GenomeIssueType_VoidNodeAtGeneBoundary, gene._geneIndex, nodeIndex));
        }
    }
}

// Turns nodes without a connection to the last node into void nodes and removes genes that lose
// node 0. The cut-off nodes of all genes are collected before anything changes, because the choice
// to keep the first gene depends on whether another one survives.
void GeneGraphAnalysis::voidNodesUnreachableFromLastNode()
{
    std::map<int32_t, std::vector<int32_t>> cutOffNodesByGene;
    for (auto const& gene : _genes) {
        cutOffNodesByGene[gene._geneIndex] = getNodesCutOffFromLastNode(gene);
    }

    // A void boundary node that gets cut off is no longer corrected.
    std::erase_if(_issues, [&](GenomeIssue const& issue) {
        return issue._type == GenomeIssueType_VoidNodeAtGeneBoundary && issue._nodeIndex && contains(cutOffNodesByGene[issue._geneIndex], *issue._nodeIndex);
    });

    auto survivors = std::ranges::any_of(cutOffNodesByGene, [](auto const& entry) { return !contains(entry.second, 0); });

    std::map<int32_t, int32_t> issueIndexByRemovedGene;
    for (size_t entryIndex = 0; entryIndex < _genes.size(); ++entryIndex) {
        auto& gene = _genes[entryIndex];
        auto const& cutOffNodes = cutOffNodesByGene[gene._geneIndex];
        if (cutOffNodes.empty()) {
            continue;
        }
        for (auto nodeIndex : cutOffNodes) {
            makeVoid(gene._nodes[nodeIndex]);
        }

        auto lost = contains(cutOffNodes, 0);
        if (lost && !survivors) {
            // When every gene would lose its first node, the root gene is kept.
            lost = entryIndex != 0;
        }
        auto const& genomeNodes = _genome._genes[gene._geneIndex]._nodes;
        auto onlyPlainVoidNodes = std::ranges::all_of(
            cutOffNodes, [&](int32_t nodeIndex) { return isVoidInGenome(gene._geneIndex, nodeIndex) && !genomeNodes[nodeIndex]._constructor; });
        // Nodes that were void in the genome and carried no constructor lose nothing by being cut
        // off, so they are reported only when the gene itself goes.
        if (onlyPlainVoidNodes && !lost) {
            continue;
        }

        auto issue = createIssue(GenomeIssueType_NodesCutOffFromLastNode, gene._geneIndex);
        issue._nodeIndices = cutOffNodes;
        issue._geneRemoved = lost;
        // Without structure mutations the boundary nodes were not corrected, so a void first or
        // last node may be what split the gene; the issue then points at it, with node 0 taking
        // precedence.
        if (!_nodeStructureMutationsEnabled) {
            auto lastNodeIndex = static_cast<int32_t>(genomeNodes.size()) - 1;
            if (isVoidInGenome(gene._geneIndex, 0)) {
                issue._nodeIndex = 0;
            } else if (isVoidInGenome(gene._geneIndex, lastNodeIndex)) {
                issue._nodeIndex = lastNodeIndex;
            }
        }
        if (lost) {
            issueIndexByRemovedGene.emplace(gene._geneIndex, static_cast<int32_t>(_issues.size()));
        }
        _issues.push_back(std::move(issue));
    }
    removeMarkedGenes(issueIndexByRemovedGene);
}

// Joins nodes that are linked in sequence or by the shape and returns, in ascending order, those
// outside the last node's set. A void node is never joined. For three nodes with only the middle
// one void and no extra connections, the sets are {0}, {1} and {2}, so the result is {0, 1}. If
// the last node is void, all the others are returned.
std::vector<int32_t> GeneGraphAnalysis::getNodesCutOffFromLastNode(GeneGraphGene const& gene) const
{
    auto numNodes = static_cast<int32_t>(gene._nodes.size());
    auto hasVoidNode = std::ranges::any_of(gene._nodes, [](GeneGraphNode const& node) { return node._isVoid; });
    if (numNodes < 2 || gene._homogeneousCellType || !hasVoidNode) {
        return {};
    }

    UnionFind connectedNodes(numNodes);
    ShapeGenerator shapeGenerator;
    int32_t offset = 0;
    for (int32_t i = 0; i < numNodes; ++i) {
        auto const& node = gene._nodes[i];
        if (i > 0 && node._restartConstruction) {
            shapeGenerator = ShapeGenerator();
            offset = i;
        }
        // Asked for void nodes as well, so that the shape's sequence advances.
        auto constructionData = shapeGenerator.generateNextConstructionData(gene._shape);
        if (node._isVoid) {
            continue;
        }
        // This link does not depend on _restartConstruction, so neighbouring nodes stay joined
        // across a restart.
        if (i > 0 && !gene._nodes[i - 1]._isVoid) {
            connectedNodes.join(i, i - 1);
        }
        for (int32_t k = 0; k < constructionData.numRequiredAdditionalConnections; ++k) {
            auto requiredNodeId = constructionData.requiredNodeIds[k];
            if (requiredNodeId < 0) {
                continue;
            }
            // The generator counts from the latest restart, so its ids are shifted to gene
            // indices: with a restart at node 5, required id 2 means node 7.
            auto connectedIndex = requiredNodeId + offset;
            if (connectedIndex < i && !gene._nodes[connectedIndex]._isVoid) {
                connectedNodes.join(i, connectedIndex);
            }
        }
    }

    std::vector<int32_t> result;
    auto lastNodeSet = connectedNodes.find(numNodes - 1);
    for (int32_t i = 0; i < numNodes; ++i) {
        if (connectedNodes.find(i) != lastNodeSet) {
            result.push_back(i);
        }
    }
    return result;
}

// Erases the given genes and then repairs references from the remaining ones, recording an issue
// for each. The map leads from a removed gene to the position of the issue that removed it, so
// that issue must already be in _issues.
void GeneGraphAnalysis::removeMarkedGenes(std::map<int32_t, int32_t> const& issueIndexByRemovedGene)
{
    if (issueIndexByRemovedGene.empty()) {
        return;
    }
    std::erase_if(_genes, [&](GeneGraphGene const& gene) { return issueIndexByRemovedGene.contains(gene._geneIndex); });

    for (auto& gene : _genes) {
        for (int32_t nodeIndex = 0; nodeIndex < static_cast<int32_t>(gene._nodes.size()); ++nodeIndex) {
            auto& node = gene._nodes[nodeIndex];
            if (node._constructorGeneIndex) {
                if (auto iter = issueIndexByRemovedGene.find(*node._constructorGeneIndex); iter != issueIndexByRemovedGene.end()) {
                    auto issue = createIssue(GenomeIssueType_ConstructsRemovedGene, gene._geneIndex, nodeIndex);
                    issue._referencedGeneIndex = iter->first;
                    issue._causingIssueIndex = iter->second;
                    _issues.push_back(std::move(issue));
                    node._constructorGeneIndex.reset();
                }
            }
            if (node._injectorGeneIndex) {
                if (auto iter = issueIndexByRemovedGene.find(*node._injectorGeneIndex); iter != issueIndexByRemovedGene.end()) {
                    auto issue = createIssue(GenomeIssueType_InjectsRemovedGene, gene._geneIndex, nodeIndex);
                    issue._referencedGeneIndex = iter->first;
                    issue._causingIssueIndex = iter->second;
                    _issues.push_back(std::move(issue));
                    // A constructor reference is dropped, but an injector is redirected to the
                    // first remaining gene. front() is valid here because the loop runs only while
                    // genes remain.
                    node._injectorGeneIndex = _genes.front()._geneIndex;
                }
            }
        }
    }
}

// Depth-first search with an explicit stack: white genes are unvisited, grey ones lie on the
// current path and black ones are finished. Reaching a grey gene closes a cycle, and only the edge
// that closes it is removed. With edges 0 to 2, 2 to 1 and 1 to 2, the search starts at 1, cuts 2
// to 1 and leaves gene 1 unreachable from 0, which the next pass then reports.
void GeneGraphAnalysis::removeCyclesNotThroughRoot()
{
    enum class Colour
    {
        White,
        Grey,
        Black
    };
    // Sized by the genome and not by _genes, because it is indexed by genome index, which can
    // exceed the number of remaining genes.
    std::vector<Colour> colours(getNumGenes(), Colour::White);
    // No path continues through the root gene, so every cycle found avoids it.
    colours[_genes.front()._geneIndex] = Colour::Black;

    struct StackEntry
    {
        int32_t geneIndex;
        int32_t nextNodeIndex;
    };
    for (size_t entryIndex = 1; entryIndex < _genes.size(); ++entryIndex) {
        auto startGene = _genes[entryIndex]._geneIndex;
        if (colours[startGene] != Colour::White) {
            continue;
        }
        colours[startGene] = Colour::Grey;
        std::vector<StackEntry> stack{{startGene, 0}};
        while (!stack.empty()) {
            auto [geneIndex, nodeIndex] = stack.back();
            auto& gene = getGene(geneIndex);
            if (nodeIndex >= static_cast<int32_t>(gene._nodes.size())) {
                colours[geneIndex] = Colour::Black;
                stack.pop_back();
                continue;
            }
            // The position is advanced before a target is pushed, so the search resumes at the
            // next node; pushing may also reallocate the stack and invalidate references into it.
            stack.back().nextNodeIndex = nodeIndex + 1;
            auto& node = gene._nodes[nodeIndex];
            if (!node._constructorGeneIndex) {
                continue;
            }
            auto target = *node._constructorGeneIndex;
            if (colours[target] == Colour::White) {
                colours[target] = Colour::Grey;
                stack.push_back({target, 0});
            } else if (colours[target] == Colour::Grey) {
                auto issue = createIssue(GenomeIssueType_CycleAvoidingRootGene, geneIndex, nodeIndex);
                // The path from the target's entry to the top of the stack is the cycle, and the
                // target is appended again to close it. A gene 3 that constructs itself gives {3,
                // 3}.
                auto cycleStart = std::ranges::find(stack, target, &StackEntry::geneIndex);
                for (auto iter = cycleStart; iter != stack.end(); ++iter) {
                    issue._cycleGeneIndices.push_back(iter->geneIndex);
                }
                issue._cycleGeneIndices.push_back(target);
                _issues.push_back(std::move(issue));
                node._constructorGeneIndex.reset();
            }
        }
    }
}

void GeneGraphAnalysis::removeUnreachableGenesFromRoot()
{
    std::unordered_set<int32_t> reachable{_genes.front()._geneIndex};
    std::vector<int32_t> frontier{_genes.front()._geneIndex};
    while (!frontier.empty()) {
        auto geneIndex = frontier.back();
        frontier.pop_back();
        for (auto const& node : getGene(geneIndex)._nodes) {
            if (node._constructorGeneIndex && reachable.insert(*node._constructorGeneIndex).second) {
                frontier.push_back(*node._constructorGeneIndex);
            }
        }
    }

    std::map<int32_t, int32_t> issueIndexByRemovedGene;
    // Reachability in the unchanged genome separates genes that never had a path from gene 0 from
    // those that lost it through an earlier issue.
    auto const reachableInGenome = GenomeDescInfoService::get().getReachableGenes(_genome, 0);
    for (auto const& gene : _genes) {
        if (reachable.contains(gene._geneIndex)) {
            continue;
        }
        auto issue = createIssue(GenomeIssueType_GeneUnreachableFromRoot, gene._geneIndex);
        issue._geneRemoved = true;
        // The search runs before the gene's own issue is added, so a gene cannot be named as its
        // own cause.
        issue._causingIssueIndex = findCausingIssue(gene._geneIndex, reachableInGenome);
        issueIndexByRemovedGene.emplace(gene._geneIndex, static_cast<int32_t>(_issues.size()));
        _issues.push_back(std::move(issue));
    }
    // What a reachable gene constructs is reachable too, so in this call only injector references
    // can still point to a removed gene.
    removeMarkedGenes(issueIndexByRemovedGene);
}

// Returns the first issue that cut a constructor edge from which the gene can be reached in the
// genome, or nothing if the gene was not reachable to begin with. A removed gene counts as losing
// the edges of all its nodes.
std::optional<int32_t> GeneGraphAnalysis::findCausingIssue(int32_t geneIndex, std::set<int32_t> const& reachableInGenome) const
{
    auto const& infoService = GenomeDescInfoService::get();
    if (!reachableInGenome.contains(geneIndex)) {
        return std::nullopt;
    }
    for (int32_t issueIndex = 0; issueIndex < static_cast<int32_t>(_issues.size()); ++issueIndex) {
        auto const& issue = _issues[issueIndex];
        auto const& genomeNodes = _genome._genes[issue._geneIndex]._nodes;

        std::vector<int32_t> cutNodes;
        if (issue._geneRemoved) {
            cutNodes.resize(genomeNodes.size());
            std::iota(cutNodes.begin(), cutNodes.end(), 0);
        } else if (issue._type == GenomeIssueType_CycleAvoidingRootGene && issue._nodeIndex) {
            cutNodes.push_back(*issue._nodeIndex);
        } else if (issue._type == GenomeIssueType_NodesCutOffFromLastNode) {
            cutNodes = issue._nodeIndices;
        }
        for (auto nodeIndex : cutNodes) {
            auto const& constructor = genomeNodes[nodeIndex]._constructor;
            // The edges are read from the genome here, where indices are unfiltered, so the range
            // check of createGraphNode has to be repeated.
            if (!constructor || constructor->_geneIndex < 0 || constructor->_geneIndex >= getNumGenes()) {
                continue;
            }
            if (infoService.getReachableGenes(_genome, constructor->_geneIndex).contains(geneIndex)) {
                return issueIndex;
            }
        }
    }
    return std::nullopt;
}

// Walks the graph depth-first from the root in node order and admits the first distinct genes
// built with separation. If separating nodes target 3, 5, 3 and 7 in that order, 3 and 5 are
// admitted, the second 3 passes as already counted, and the node targeting 7 gets an issue listing
// {3, 5}.
void GeneGraphAnalysis::limitGenesWithSeparation()
{
    std::vector<int32_t> genesWithSeparation;
    auto rootGene = _genes.front()._geneIndex;
    std::set<int32_t> visited{rootGene};

    struct StackEntry
    {
        int32_t geneIndex;
        int32_t nextNodeIndex;
    };
    std::vector<StackEntry> stack{{rootGene, 0}};
    while (!stack.empty()) {
        auto [geneIndex, nodeIndex] = stack.back();
        auto& gene = getGene(geneIndex);
        if (nodeIndex >= static_cast<int32_t>(gene._nodes.size())) {
            stack.pop_back();
            continue;
        }
        stack.back().nextNodeIndex = nodeIndex + 1;
        auto& node = gene._nodes[nodeIndex];
        if (!node._constructorGeneIndex) {
            continue;
        }
        auto target = *node._constructorGeneIndex;
        if (node._separation && !contains(genesWithSeparation, target)) {
            if (genesWithSeparation.size() >= MaxGenesWithSeparation) {
                auto issue = createIssue(GenomeIssueType_TooManyGenesWithSeparation, geneIndex, nodeIndex);
                issue._separationGeneIndices = genesWithSeparation;
                _issues.push_back(std::move(issue));
                // Only the flag is cleared; the edge stays, so the target is still visited below.
                node._separation = false;
            } else {
                genesWithSeparation.push_back(target);
            }
        }
        // Cycles through the root are still in the graph, and the visited set is what ends the
        // walk.
        if (visited.insert(target).second) {
            stack.push_back({target, 0});
        }
    }
}

// The genes stay in genome order as genes are removed, so a search by halves finds one: a genome of many genes is
// looked up once per gene.
GeneGraphGene& GeneGraphAnalysis::getGene(int32_t geneIndex)
{
    auto iter = std::ranges::lower_bound(_genes, geneIndex, {}, &GeneGraphGene::_geneIndex);
    // The search stops at the first index not below the wanted one: among 0, 2 and 5, looking for
    // 3 lands on 5, hence the comparison.
    CHECK(iter != _genes.end() && iter->_geneIndex == geneIndex);
    return *iter;
}

// Reads the genome because the void flags in the graph may already have been corrected or set.
// Homogeneity is ignored, which is fine for the callers, as homogeneous genes have no cut-off
// nodes.
bool GeneGraphAnalysis::isVoidInGenome(int32_t geneIndex, int32_t nodeIndex) const
{
    return _genome._genes[geneIndex]._nodes[nodeIndex].getCellType() == CellType_Void;
}

// Counts the genes of the genome, including those already removed from _genes, and so is the upper
// limit for gene indices.
int32_t GeneGraphAnalysis::getNumGenes() const
{
    return static_cast<int32_t>(_genome._genes.size());
}

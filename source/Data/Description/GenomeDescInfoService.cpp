/*
 * Answers structural questions about a genome by following the constructors of its nodes from gene
 * to gene. Cells are counted by recursion along the current chain of constructors, while
 * reachability, depths and creature groups come from breadth-first walks. Constructor indices may
 * point outside the genome, so an index is checked before it is used to access a gene. Nothing is
 * cached: each call reads the genome afresh.
 */
#include "GenomeDescInfoService.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <map>

namespace
{
    // A marker, not a count: countCells tests for it before multiplying, because a product with
    // this value would overflow for two or more cells.
    constexpr int32_t UnlimitedConcatenations = std::numeric_limits<int32_t>::max();

    bool isGeneIndexValid(GenomeDesc const& genome, int32_t geneIndex)
    {
        return geneIndex >= 0 && geneIndex < static_cast<int32_t>(genome._genes.size());
    }
}

GenomeDescInfoService& GenomeDescInfoService::get()
{
    // The initialisation of a function-local static is guarded and runs exactly once.
    static GenomeDescInfoService instance;
    return instance;
}

// Counts each gene's nodes once, however often the gene is built; getNumCells takes the
// repetitions into account.
int32_t GenomeDescInfoService::getNumNodes(GenomeDesc const& genome) const
{
    int32_t result = 0;
    for (auto const& gene : genome._genes) {
        result += static_cast<int32_t>(gene._nodes.size());
    }
    return result;
}

int32_t GenomeDescInfoService::getNumCells(GenomeDesc const& genome, int32_t startGeneIndex) const
{
    if (genome._genes.empty()) {
        return 0;
    }
    std::vector<int32_t> genesUnderConstruction;
    return countCells(genome, startGeneIndex, genesUnderConstruction);
}

// Depth-first count: the gene's own nodes plus, for each constructor, the cells of its target
// times the repetitions. With 3 nodes, one of which builds a gene of 2 nodes with 2 concatenations
// and 3 branches, the result is 3 + 2 * 2 * 3 = 15. genesUnderConstruction holds only the current
// chain, not all genes seen so far, so a gene built by two constructors is counted twice.
int32_t GenomeDescInfoService::countCells(GenomeDesc const& genome, int32_t geneIndex, std::vector<int32_t>& genesUnderConstruction) const
{
    // Meeting a gene that is still on the chain means that it would build itself again without
    // end.
    if (std::ranges::find(genesUnderConstruction, geneIndex) != genesUnderConstruction.end()) {
        return -1;
    }
    if (!isGeneIndexValid(genome, geneIndex)) {
        return 0;
    }
    genesUnderConstruction.push_back(geneIndex);
    auto const& gene = genome._genes[geneIndex];
    auto result = static_cast<int32_t>(gene._nodes.size());
    for (auto const& node : gene._nodes) {
        // Constructing gene 0 starts a new creature, so its cells are not counted here.
        if (!node._constructor || node._constructor->_geneIndex == 0) {
            continue;
        }
        auto const& constructor = *node._constructor;
        auto cellsPerConstruction = countCells(genome, constructor._geneIndex, genesUnderConstruction);
        // The chain is left without removing this gene from it. That does no harm, because -1
        // passes through all callers up to getNumCells, which then discards the vector.
        if (cellsPerConstruction == -1) {
            return -1;
        }
        // An unlimited repetition of nothing is still finite: with 0 cells the code goes on and
        // adds 0.
        if (constructor._numConcatenations == UnlimitedConcatenations && cellsPerConstruction > 0) {
            return -1;
        }
        // With separation the number of branches is ignored. The example above would then give 3 +
        // 2 * 2 * 1 = 7.
        auto multiplier = constructor._separation ? 1 : constructor._numBranches;
        result += cellsPerConstruction * constructor._numConcatenations * multiplier;
    }
    // Taking the gene off the chain lets a sibling constructor build it again without being
    // mistaken for a cycle.
    genesUnderConstruction.pop_back();
    return result;
}

std::vector<int32_t> GenomeDescInfoService::getReferencedGenes(GeneDesc const& gene) const
{
    std::vector<int32_t> result;
    for (auto const& node : gene._nodes) {
        if (node._constructor) {
            result.push_back(node._constructor->_geneIndex);
        }
    }
    return result;
}

std::vector<int32_t> GenomeDescInfoService::getReferencingGenes(GenomeDesc const& genome, int32_t geneIndex) const
{
    std::vector<int32_t> result;
    for (int32_t i = 0; i < static_cast<int32_t>(genome._genes.size()); ++i) {
        for (auto const& node : genome._genes[i]._nodes) {
            // Compares the raw index, so the question also works for a geneIndex outside the
            // genome.
            if (node._constructor && node._constructor->_geneIndex == geneIndex) {
                result.push_back(i);
            }
        }
    }
    return result;
}

std::set<int32_t> GenomeDescInfoService::getReachableGenes(GenomeDesc const& genome, int32_t startGeneIndex) const
{
    std::set<int32_t> result{startGeneIndex};
    std::set<int32_t> frontier{startGeneIndex};
    while (!frontier.empty()) {
        std::set<int32_t> nextFrontier;
        for (auto geneIndex : frontier) {
            if (!isGeneIndexValid(genome, geneIndex)) {
                continue;
            }
            for (auto target : getReferencedGenes(genome._genes[geneIndex])) {
                // insert reports true only for a gene not seen before. Each gene thus enters a
                // frontier at most once, which ends the walk even when constructors form a cycle.
                if (result.insert(target).second) {
                    nextFrontier.insert(target);
                }
            }
        }
        frontier = std::move(nextFrontier);
    }
    return result;
}

std::vector<GeneReference> GenomeDescInfoService::getGeneReferences(GenomeDesc const& genome) const
{
    std::vector<GeneReference> result;
    for (int32_t from = 0; from < static_cast<int32_t>(genome._genes.size()); ++from) {
        // A new map per source gene merges constructors with the same target and sorts by target.
        // If nodes 0 and 2 build gene 4 and node 1 builds gene 3, the result is gene 3 with {1},
        // then gene 4 with {0, 2}.
        std::map<int32_t, GeneReference> referencesByTarget;
        auto const& nodes = genome._genes[from]._nodes;
        for (int32_t nodeIndex = 0; nodeIndex < static_cast<int32_t>(nodes.size()); ++nodeIndex) {
            auto const& constructor = nodes[nodeIndex]._constructor;
            if (!constructor || !isGeneIndexValid(genome, constructor->_geneIndex)) {
                continue;
            }
            auto& reference = referencesByTarget[constructor->_geneIndex];
            reference._fromGeneIndex = from;
            reference._toGeneIndex = constructor->_geneIndex;
            reference._nodeIndices.push_back(nodeIndex);
            reference._separation |= constructor->_separation;
        }
        for (auto& [target, reference] : referencesByTarget) {
            result.emplace_back(std::move(reference));
        }
    }
    return result;
}

std::vector<std::optional<int32_t>> GenomeDescInfoService::getGeneDepths(GenomeDesc const& genome) const
{
    std::vector<std::optional<int32_t>> result(genome._genes.size());
    if (genome._genes.empty()) {
        return result;
    }
    auto references = getGeneReferences(genome);
    result[0] = 0;
    std::deque<int32_t> queue{0};
    while (!queue.empty()) {
        auto geneIndex = queue.front();
        queue.pop_front();
        for (auto const& reference : references) {
            // An empty depth doubles as the mark for an unvisited gene. The queue serves genes by
            // rising depth, so the first value written is the shortest: with 0 to 1, 0 to 2 and 1
            // to 2, gene 2 gets depth 1. The target can be used as an index because
            // getGeneReferences leaves out invalid ones.
            if (reference._fromGeneIndex == geneIndex && !result[reference._toGeneIndex]) {
                result[reference._toGeneIndex] = *result[geneIndex] + 1;
                queue.push_back(reference._toGeneIndex);
            }
        }
    }
    return result;
}

std::vector<std::vector<int32_t>> GenomeDescInfoService::getCreatureGeneGroups(GenomeDesc const& genome) const
{
    std::vector<std::vector<int32_t>> groups;
    std::set<int32_t> remainingGenes;
    for (int32_t i = 0; i < static_cast<int32_t>(genome._genes.size()); ++i) {
        remainingGenes.insert(i);
    }
    while (!remainingGenes.empty()) {
        // The lowest gene without a group opens the next one, so the first group starts with gene
        // 0. The new group may also contain genes of earlier groups; erasing those again has no
        // effect.
        auto firstGene = *remainingGenes.begin();
        std::vector<int32_t> group{firstGene};
        auto constructedGenes = getConstructedGenes(genome, firstGene);
        group.insert(group.end(), constructedGenes.begin(), constructedGenes.end());
        for (auto geneIndex : group) {
            remainingGenes.erase(geneIndex);
        }
        groups.emplace_back(std::move(group));
    }

    std::set<int32_t> separationTargets;
    for (auto const& gene : genome._genes) {
        for (auto const& node : gene._nodes) {
            if (node._constructor && node._constructor->_separation) {
                separationTargets.insert(node._constructor->_geneIndex);
            }
        }
    }

    // A group that merely repeats part of a larger group is no creature of its own, unless its first gene
    // starts a creature (the root gene or a target of a separating constructor). Only the groups that hold its first
    // gene can hold all of it: a genome of many genes is not compared group by group.
    std::vector<std::set<int32_t>> groupGenes;
    // Maps each gene to the groups that contain it.
    std::vector<std::vector<size_t>> groupsByGene(genome._genes.size());
    for (size_t i = 0; i < groups.size(); ++i) {
        groupGenes.emplace_back(groups[i].begin(), groups[i].end());
        for (auto geneIndex : groupGenes.back()) {
            if (isGeneIndexValid(genome, geneIndex)) {
                groupsByGene[geneIndex].push_back(i);
            }
        }
    }
    std::vector<std::vector<int32_t>> result;
    for (size_t i = 0; i < groups.size(); ++i) {
        auto firstGene = groups[i].front();
        auto startsCreature = firstGene == 0 || separationTargets.contains(firstGene);
        // Requiring a strictly larger group keeps a group from absorbing itself. If gene 2 builds
        // gene 1 without separation and gene 0 builds nothing, the groups are {0}, {1} and {2, 1};
        // {1} is dropped because {2, 1} contains it. std::ranges::includes needs sorted input,
        // which the sets provide.
        auto isPartOfLargerGroup = std::ranges::any_of(groupsByGene[firstGene], [&](size_t other) {
            return groupGenes[other].size() > groupGenes[i].size() && std::ranges::includes(groupGenes[other], groupGenes[i]);
        });
        if (startsCreature || !isPartOfLargerGroup) {
            result.push_back(groups[i]);
        }
    }
    return result;
}

std::vector<int32_t> GenomeDescInfoService::getConstructedGenes(GenomeDesc const& genome, int32_t startGeneIndex) const
{
    std::vector<int32_t> result;
    std::set<int32_t> visited;
    std::set<int32_t> frontier{startGeneIndex};
    while (!frontier.empty()) {
        // The whole layer is marked before its constructors are read, so references back to this
        // layer or an earlier one are ignored and the walk ends. It also keeps the start gene out
        // of the result.
        visited.insert(frontier.begin(), frontier.end());

        std::map<int32_t, bool> reachedWithoutSeparationByGene;
        for (auto geneIndex : frontier) {
            if (!isGeneIndexValid(genome, geneIndex)) {
                continue;
            }
            for (auto const& node : genome._genes[geneIndex]._nodes) {
                if (!node._constructor || visited.contains(node._constructor->_geneIndex)) {
                    continue;
                }
                // One constructor without separation is enough: if one node of the layer builds
                // gene 2 with separation and another without, false | true gives true.
                reachedWithoutSeparationByGene[node._constructor->_geneIndex] |= !node._constructor->_separation;
            }
        }

        frontier.clear();
        // A gene dropped here for separation is not marked as visited, so a later layer can still
        // add it through a constructor without separation.
        for (auto const& [geneIndex, reachedWithoutSeparation] : reachedWithoutSeparationByGene) {
            if (isGeneIndexValid(genome, geneIndex) && reachedWithoutSeparation) {
                result.push_back(geneIndex);
                frontier.insert(geneIndex);
            }
        }
    }
    return result;
}

/*
 * Checks a genome read back to the host against the rules of the gene graph and collects a text
 * for each violation, so an empty result means that none was found. A first pass looks at each
 * node's references and each gene's last node; a depth-first walk from gene 0 then finds cycles,
 * unreachable genes and separately built genes.
 */
#pragma once

#include <set>
#include <string>
#include <vector>

#include "ConstructionTestWorld.h"

// Checks what the gene-graph repair promises of a genome and returns one text per violation.
inline std::vector<std::string> findGeneGraphIssues(ReadGenome const& genome)
{
    std::vector<std::string> result;
    auto numGenes = static_cast<int>(genome.genes.size());
    auto targetOf = [&](Node const& node) { return node.hasConstructor ? static_cast<int>(node.constructor.geneIndex) : -1; };
    for (int g = 0; g < numGenes; ++g) {
        auto const& nodes = genome.genes[g].nodes;
        for (size_t n = 0; n < nodes.size(); ++n) {
            auto const& node = nodes[n];
            if (targetOf(node) >= numGenes) {
                result.push_back("gene " + std::to_string(g) + " node " + std::to_string(n) + " builds a missing gene");
            }
            if (node.cellType == CellType_Injector && node.cellTypeData.injector.geneIndex >= numGenes) {
                result.push_back("gene " + std::to_string(g) + " node " + std::to_string(n) + " injects a missing gene");
            }
        }
        // A void node cuts off the nodes before it, so a void last node would leave the gene
        // empty.
        if (!nodes.empty() && nodes.back().cellType == CellType_Void && !genome.genes[g].gene.homogeneousCellType) {
            result.push_back("gene " + std::to_string(g) + " ends with a void node");
        }
    }

    // Reachability from the root and cycles that avoid it.
    std::vector<int> state(numGenes, 0);
    std::set<int> separatedTargets;
    // The state is 0 for unvisited, 1 for on the current path and 2 for finished. The lambda
    // receives itself as a parameter in order to recurse.
    auto visit = [&](auto const& self, int g) -> void {
        state[g] = 1;
        for (auto const& node : genome.genes[g].nodes) {
            auto t = targetOf(node);
            // A missing target was reported above and would index past the end of state.
            if (t < 0 || t >= numGenes) {
                continue;
            }
            if (node.constructor.separation) {
                separatedTargets.insert(t);
            }
            // Cycles through the root are allowed, so links back to it are not followed.
            if (t == 0) {
                continue;
            }
            if (state[t] == 1) {
                result.push_back("cycle through gene " + std::to_string(t) + " that avoids the root");
            } else if (state[t] == 0) {
                self(self, t);
            }
        }
        // Marking the gene as finished keeps one that is reached by two separate paths from being
        // taken for a cycle.
        state[g] = 2;
    };
    if (numGenes > 0) {
        visit(visit, 0);
    }
    for (int g = 0; g < numGenes; ++g) {
        if (state[g] == 0) {
            result.push_back("gene " + std::to_string(g) + " is not reachable from the root");
        }
    }
    if (separatedTargets.size() > 2) {
        result.push_back("more than two separately born genes");
    }
    return result;
}

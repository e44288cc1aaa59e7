/*
 * Filters over a list of genome issues, which they read without changing it; an empty list gives
 * an empty result.
 */
#include "GenomeIssue.h"

std::vector<GenomeIssue> getGenomeIssuesOfGene(std::vector<GenomeIssue> const& issues, int32_t geneIndex)
{
    std::vector<GenomeIssue> result;
    for (auto const& issue : issues) {
        if (issue._geneIndex == geneIndex) {
            result.push_back(issue);
        }
    }
    return result;
}

std::set<int32_t> getRemovedGenes(std::vector<GenomeIssue> const& issues)
{
    std::set<int32_t> result;
    for (auto const& issue : issues) {
        // Several issues may name the same removed gene; the set keeps it once.
        if (issue._geneRemoved) {
            result.insert(issue._geneIndex);
        }
    }
    return result;
}

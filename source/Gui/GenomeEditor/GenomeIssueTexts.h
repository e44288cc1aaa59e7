#pragma once

#include <optional>
#include <string>
#include <vector>

#include <imgui.h>

#include "Data/Description/GenomeDesc.h"
#include "Data/Description/GenomeIssue.h"

// The four texts that explain one genome issue.
struct GenomeIssueDescription
{
    std::string _title;
    std::string _cause;        // what is wrong at this place
    std::string _explanation;  // why this is a problem
    std::string _correction;   // what construction changes in the genome of offspring
};

// An issue that only arises because the correction of another one changes the genome; the others are warnings.
inline bool isConsequence(GenomeIssue const& issue)
{
    return issue._causingIssueIndex.has_value();
}

// Stateless; the colours follow the current light or dark style.
ImVec4 getGenomeIssueColor(GenomeIssue const& issue);
// The first warning, else the first issue; none for an empty list.
std::optional<GenomeIssue> getMostSevereGenomeIssue(std::vector<GenomeIssue> const& issues);
// One paragraph per issue: icon, title and location; cause and explanation; the correction.
std::string getGenomeIssuesText(std::vector<GenomeIssue> const& issues, GenomeDesc const& genome);
GenomeIssueDescription getGenomeIssueDescription(GenomeIssue const& issue, GenomeDesc const& genome);
// "node 4", "nodes 1-3, 7".
std::string getNodesText(std::vector<int> const& nodeIndices);

/*
 * Turns the issues found in a genome into the texts and colours shown to the user.
 * getGenomeIssueDescription does the main work: it takes the title from a table and fills in
 * cause, explanation and correction for the type of the issue, with helpers for the wording of
 * nodes and genes. getGenomeIssuesText joins these parts into one text for a whole list. Nothing
 * is stored between calls, and issues hold plain indices, so they have to be passed with the
 * genome they were found in; with another one, lookups can throw or name wrong genes.
 */
#include "GenomeIssueTexts.h"

#include "Base/StringHelper.h"
#include "Gui/Core/GuiStyleService.h"

#include "GenomeEditorIcons.h"

namespace
{
    // Indexed by the type of the issue, so the order has to match the values of the
    // GenomeIssueType constants. A title in the wrong place would appear above the text of another
    // issue.
    constexpr char const* TitleByKind[] = {
        "Void node at gene boundary",
        "Nodes cut off from last node",
        "Cycle avoiding the root gene",
        "Gene unreachable from root",
        "Too many genes with separation",
        "Constructs a removed gene",
        "Injects a removed gene",
    };
    // Follows the table by itself: seven pointers divided by the size of one give 7, so types 0 to
    // 6 are accepted.
    constexpr int NumKinds = sizeof(TitleByKind) / sizeof(TitleByKind[0]);

    std::string metaMutationSentence(GenomeDesc const& genome)
    {
        // Begins with a space because it is appended to a finished sentence, and is empty when the
        // genome does not use meta-mutations.
        return genome._applyMetaMutations
            ? " Meta-mutations may change the structural mutation rates, which decide whether the node gets a random cell type or the gene is removed."
            : "";
    }

    std::string boundaryCause(GenomeIssue const& issue)
    {
        // Tells just index 0 from the rest, so the issue must really be about a boundary node. In
        // a gene with a single node, which is first and last at once, the text speaks of the
        // first.
        return issue._nodeIndex == 0 ? "The first node is void." : "The last node is void.";
    }

    std::string cycleText(std::vector<int32_t> const& geneIndices)
    {
        std::string result;
        // Writes the list as it is and does not return to its start: {2, 5, 2} becomes gene 2,
        // gene 5, gene 2 with arrows between them.
        for (size_t i = 0; i < geneIndices.size(); ++i) {
            if (i > 0) {
                result += std::string(" ") + GenomeEditorIcons::ArrowRight + " ";
            }
            result += "gene " + std::to_string(geneIndices[i]);
        }
        return result;
    }

    std::string genesText(std::vector<int32_t> const& geneIndices)
    {
        std::vector<std::string> texts;
        for (auto index : geneIndices) {
            texts.push_back(std::to_string(index));
        }
        return (geneIndices.size() == 1 ? "gene " : "genes ") + StringHelper::joinWithAnd(texts);
    }

    void describeCutOffNodes(GenomeIssueDescription& result, GenomeIssue const& issue, GenomeDesc const& genome)
    {
        auto const& gene = genome._genes.at(issue._geneIndex);
        // The cut-off nodes that are not void yet are the ones a correction changes, so they
        // decide the wording below.
        std::vector<int> nonVoid;
        for (auto index : issue._nodeIndices) {
            if (gene._nodes.at(index).getCellType() != CellType_Void) {
                nonVoid.push_back(index);
            }
        }
        // Gathered from the whole gene, not from the nodes of the issue, because the void nodes
        // that do the cutting need not be cut off themselves.
        std::vector<int> voidNodes;
        for (int index = 0; index < static_cast<int>(gene._nodes.size()); ++index) {
            if (gene._nodes[index].getCellType() == CellType_Void) {
                voidNodes.push_back(index);
            }
        }
        std::vector<int> listed(issue._nodeIndices.begin(), issue._nodeIndices.end());
        // A node index means that a void first or last node is the cause, and this goes before the
        // other two wordings. Without one, if node 2 is void and node 1 is cut off, the text is
        // "Void node 2 cuts node 1 off from the last node."
        if (issue._nodeIndex) {
            result._cause = boundaryCause(issue);
        } else if (!nonVoid.empty()) {
            result._cause = "Void " + getNodesText(voidNodes) + (voidNodes.size() == 1 ? " cuts " : " cut ") + getNodesText(nonVoid)
                + " off from the last node.";
        } else {
            result._cause = "Void " + getNodesText(listed) + (listed.size() == 1 ? " is" : " are") + " cut off from the last node.";
        }
        result._explanation =
            "A construction stays attached to its constructor at the last node of a gene. Void cells die right after their construction, so nodes "
            "that are connected to the last node only via void nodes are lost. If the first node is among them, the whole gene is lost.";
        // The added sentence speaks of "the node", so it fits just the case in which a boundary
        // node was named as the cause.
        if (issue._nodeIndex) {
            result._explanation += metaMutationSentence(genome);
        }
        // Tested first, since with the whole gene removed it no longer matters what would become
        // of its nodes.
        if (issue._geneRemoved) {
            result._correction = "The gene is removed.";
        } else if (nonVoid.empty()) {
            // "Their" refers to the void nodes listed in the cause; this branch is reached when no
            // other nodes are cut off.
            result._correction = "Their constructors are turned off.";
        } else {
            result._correction = std::string(nonVoid.size() == 1 ? "Node " : "Nodes ") + StringHelper::formatIndexRanges(nonVoid)
                + (nonVoid.size() == 1 ? " becomes void." : " become void.");
        }
    }

    std::string constructedGeneText(GenomeIssue const& issue, GenomeDesc const& genome)
    {
        // Needs an issue with a node index: value() throws without one, and at() throws if gene or
        // node is not in this genome. A node without a constructor gives "?" instead.
        auto const& node = genome._genes.at(issue._geneIndex)._nodes.at(issue._nodeIndex.value());
        return node._constructor ? std::to_string(node._constructor->_geneIndex) : "?";
    }
}

ImVec4 getGenomeIssueColor(GenomeIssue const& issue)
{
    auto const& colors = GuiStyleService::get().colors();
    return isConsequence(issue) ? colors.mutedTextColor.Value : colors.warningTextColor.Value;
}

std::optional<GenomeIssue> getMostSevereGenomeIssue(std::vector<GenomeIssue> const& issues)
{
    // The list is not sorted by severity: the first issue that is not a consequence is returned,
    // whatever its type. If there are just consequences, the first of them is used.
    for (auto const& issue : issues) {
        if (!isConsequence(issue)) {
            return issue;
        }
    }
    // Has to come before front(), which is undefined for an empty vector.
    if (issues.empty()) {
        return std::nullopt;
    }
    return issues.front();
}

std::string getGenomeIssuesText(std::vector<GenomeIssue> const& issues, GenomeDesc const& genome)
{
    std::string result;
    for (auto const& issue : issues) {
        // Puts the blank line between entries and not before the first, so an empty list gives an
        // empty text.
        if (!result.empty()) {
            result += "\n\n";
        }
        auto description = getGenomeIssueDescription(issue, genome);
        result += std::string(isConsequence(issue) ? GenomeEditorIcons::ArrowRight : GenomeEditorIcons::Warning) + " " + description._title;
        result += " (gene " + std::to_string(issue._geneIndex);
        if (issue._nodeIndex) {
            result += ", node " + std::to_string(*issue._nodeIndex);
        }
        result += ")\n" + description._cause + " " + description._explanation;
        result += "\nCorrection in the genome of offspring: " + description._correction;
    }
    return result;
}

GenomeIssueDescription getGenomeIssueDescription(GenomeIssue const& issue, GenomeDesc const& genome)
{
    GenomeIssueDescription result;
    // Protects the table access below. An unknown type gives a description with empty texts, not
    // an error.
    if (issue._type < 0 || issue._type >= NumKinds) {
        return result;
    }
    result._title = TitleByKind[issue._type];
    // A new type needs a case here as well as a title; with the title alone its cause, explanation
    // and correction stay empty.
    switch (issue._type) {
    case GenomeIssueType_VoidNodeAtGeneBoundary:
        result._cause = boundaryCause(issue);
        result._explanation = "The first and the last node of a gene must not be void." + metaMutationSentence(genome);
        result._correction = "The node gets a random cell type.";
        break;
    case GenomeIssueType_NodesCutOffFromLastNode:
        describeCutOffNodes(result, issue, genome);
        break;
    case GenomeIssueType_CycleAvoidingRootGene:
        result._cause = "Closes the cycle " + cycleText(issue._cycleGeneIndices) + ".";
        result._explanation =
            "Constructors may only form cycles through the root gene, since constructing the root gene starts a new creature. A cycle avoiding "
            "the root gene would construct cells endlessly within the same creature.";
        result._correction = "The constructor is turned off.";
        break;
    case GenomeIssueType_GeneUnreachableFromRoot:
        // As a consequence, the gene is still reachable now and loses its link through another
        // correction, so "not reachable" would be wrong for the genome on screen.
        if (isConsequence(issue)) {
            result._cause = "Becomes unreachable from the root gene.";
            result._explanation = "Another correction removes the last chain of constructors that leads from the root gene to this gene.";
        } else {
            result._cause = "Not reachable from the root gene.";
            result._explanation = "No chain of constructors leads from the root gene to this gene, so it is never constructed.";
        }
        result._correction = "The gene is removed.";
        break;
    // The braces are needed: without them the later case labels would jump over the initialisation
    // of the local variable, which does not compile.
    case GenomeIssueType_TooManyGenesWithSeparation: {
        auto constructed = constructedGeneText(issue, genome);
        // With gene 5 constructed and genes 1 and 4 listed, the cause says that gene 5 is
        // constructed in addition to genes 1 and 4. The limit of 2 in the next sentence is plain
        // text and does not follow a change of the rule.
        result._cause = "Constructs gene " + constructed + " with separation in addition to " + genesText(issue._separationGeneIndices) + ".";
        result._explanation = "At most 2 different genes can be constructed with separation. They are counted in construction order starting at the root gene.";
        result._correction = "Separation is turned off, so gene " + constructed + " becomes part of the same creature.";
        break;
    }
    case GenomeIssueType_ConstructsRemovedGene:
        result._cause = "Constructs gene " + std::to_string(issue._referencedGeneIndex.value_or(0)) + ", which is removed.";
        result._explanation = "The constructed gene is removed because of another warning.";
        result._correction = "The constructor is turned off.";
        break;
    case GenomeIssueType_InjectsRemovedGene:
        result._cause = "Injects gene " + std::to_string(issue._referencedGeneIndex.value_or(0)) + ", which is removed.";
        result._explanation = "The injected gene is removed because of another warning.";
        result._correction = "The injector uses the first remaining gene instead.";
        break;
    }
    return result;
}

std::string getNodesText(std::vector<int> const& nodeIndices)
{
    // Singular for exactly one index; an empty list gives the plural word, so callers should have
    // at least one node to name.
    return (nodeIndices.size() == 1 ? "node " : "nodes ") + StringHelper::formatIndexRanges(nodeIndices);
}

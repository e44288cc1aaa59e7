/*
 * Applies a list of edits to every genome a filter selects, in two phases. The first edits, checks
 * and corrects copies and collects statistics and examples; any exception there ends the call
 * before the content is touched. The second writes the finished genomes back, giving the selected
 * creatures a genome of their own where unselected ones share the old one.
 */
#include <algorithm>
#include <stdexcept>

#include "Base/NumberGenerator.h"
#include "Data/Description/GenomeIndexCheck.h"
#include "Data/Description/ValueBoundsCheck.h"
#include "Data/DescriptionServices/DescValidationService.h"

#include "ErrorContext.h"
#include "GenomeEditApplication.h"
#include "GenomeMassEditService.h"
#include "MessageFormat.h"

namespace
{
    // Issues caused by another issue rank below it in the genome editor and are not compared.
    std::vector<GenomeIssue> getLeadingIssues(GenomeDesc const& genome)
    {
        auto result = DescValidationService::get().getGenomeIssues(genome);
        std::erase_if(result, [](auto const& issue) { return issue._causingIssueIndex.has_value(); });
        return result;
    }

    // Positions are part of the identity, so the same defect at a shifted gene index counts as a
    // different issue. findNewIssue makes up for this by comparing the counts first.
    bool isEqualIssue(GenomeIssue const& a, GenomeIssue const& b)
    {
        return a._type == b._type && a._geneIndex == b._geneIndex && a._nodeIndex == b._nodeIndex;
    }

    char const* getIssueName(GenomeIssueType type)
    {
        switch (type) {
        case GenomeIssueType_VoidNodeAtGeneBoundary:
            return "void node at gene boundary";
        case GenomeIssueType_NodesCutOffFromLastNode:
            return "nodes cut off from the last node";
        case GenomeIssueType_CycleAvoidingRootGene:
            return "cycle avoiding the root gene";
        case GenomeIssueType_GeneUnreachableFromRoot:
            return "gene unreachable from the root gene";
        case GenomeIssueType_TooManyGenesWithSeparation:
            return "too many genes with separation";
        case GenomeIssueType_ConstructsRemovedGene:
            return "constructs a removed gene";
        case GenomeIssueType_InjectsRemovedGene:
            return "injects a removed gene";
        default:
            return "unknown issue";
        }
    }

    std::string describeIssue(GenomeIssue const& issue)
    {
        auto place = issue._nodeIndex ? formatMessage("gene {}, node {}", issue._geneIndex, *issue._nodeIndex) : formatMessage("gene {}", issue._geneIndex);
        return formatMessage("{}: {}", place, getIssueName(issue._type));
    }

    // The first issue of the edited genome without an equal before; the last one when all have an equal.
    std::optional<std::string> findNewIssue(GenomeDesc const& unedited, GenomeDesc const& edited)
    {
        auto issuesBefore = getLeadingIssues(unedited);
        auto issuesAfter = getLeadingIssues(edited);
        // An edit that inserts a gene can move an issue from gene 2 to gene 3. One issue before
        // and one after means nothing new is reported, although the two are not equal. An edit
        // that resolves one issue and causes another is likewise not reported.
        if (issuesAfter.size() <= issuesBefore.size()) {
            return std::nullopt;
        }
        for (auto const& issue : issuesAfter) {
            if (std::ranges::none_of(issuesBefore, [&](auto const& before) { return isEqualIssue(issue, before); })) {
                return describeIssue(issue);
            }
        }
        // Reached when there are more issues than before but each has an equal one, for instance
        // two of the same type at the same place where there was one.
        return describeIssue(issuesAfter.back());
    }

    // Empty when the creature has no cell in the content. Scans the objects, which is acceptable
    // as it runs for one example genome per call.
    std::optional<uint64_t> findFirstCellOfCreature(ContentDesc const& content, uint64_t creatureId)
    {
        for (auto const& object : content._objects) {
            if (auto cell = std::get_if<CellDesc>(&object._type); cell && cell->_creatureId == creatureId) {
                return object._id;
            }
        }
        return std::nullopt;
    }

    // Objects, energies, creatures and genomes are all included, so an id above the result is
    // unused by any of them. Empty content gives 0.
    uint64_t getLargestId(ContentDesc const& content)
    {
        uint64_t result = 0;
        for (auto const& object : content._objects) {
            result = std::max(result, object._id);
        }
        for (auto const& energy : content._energies) {
            result = std::max(result, energy._id);
        }
        for (auto const& creature : content._creatures) {
            result = std::max(result, creature._id);
        }
        for (auto const& genome : content._genomes) {
            result = std::max(result, genome._id);
        }
        return result;
    }

    // An edited genome waiting for the commit. The indices in the selection refer to positions in
    // the content, which therefore must not be reordered before then.
    struct PendingGenome
    {
        SelectedGenome selection;
        GenomeDesc genome;
    };
}

GenomeMassEditResult GenomeMassEditService::apply(ContentDesc& content, GenomeFilter const& filter, std::vector<GenomeEdit> const& edits) const
{
    // Filter and edits are checked before anything is selected, so a malformed edit is reported
    // even if no genome matches.
    checkFilter(filter);
    for (size_t index = 0; index < edits.size(); ++index) {
        withErrorContext(formatMessage("edits[{}]", index), [&] { checkEdit(edits[index]); });
    }

    GenomeMassEditResult result;
    result.editStatistics.resize(edits.size());
    auto selection = selectGenomes(content, filter);
    result.numGenomes = static_cast<int32_t>(selection.size());

    // Everything up to the commit works on copies, so a failure leaves the content and the id counter as they were.
    std::vector<PendingGenome> pendingGenomes;
    for (auto const& selected : selection) {
        result.numCreatures += static_cast<int32_t>(selected.creatureIndices.size());
        auto const& unedited = content._genomes[selected.genomeIndex];
        auto edited = unedited;
        for (size_t index = 0; index < edits.size(); ++index) {
            // Edits run in list order, each on the outcome of the previous ones. The statistics
            // slot belongs to the edit and is passed again for every genome.
            withErrorContext(
                [&] { return formatMessage("edits[{}] on genome {}", index, unedited._id); },
                [&] { applyEdit(edits[index], edited, result.editStatistics[index], _cellTypeNames); });
        }
        if (edited == unedited) {
            continue;
        }

        // Both checks precede correctGenome, so they judge what the edits wrote and not what the
        // correction makes of it.
        if (auto const outOfBounds = findValueOutOfBounds(edited)) {
            throw std::invalid_argument(formatMessage(
                "The edits would leave genome {} with a value outside its range in '{}': it {}. Nothing was changed.",
                unedited._id,
                outOfBounds->field,
                outOfBounds->describeBound()));
        }
        if (auto const problem = findIndexOutsideGenome(edited)) {
            throw std::invalid_argument(formatMessage("The edits would leave genome {} that {} Nothing was changed.", unedited._id, *problem));
        }
        // Kept to tell the changes of the correction apart from those of the edits. Only the first
        // corrected genome supplies the example; later ones just raise the counter.
        auto beforeCorrection = edited;
        DescValidationService::get().correctGenome(edited);
        if (!(edited == beforeCorrection)) {
            if (result.numCorrectedGenomes++ == 0) {
                result.exampleCorrections = describeChanges(beforeCorrection, edited);
            }
        }
        // Compared a second time because the correction can undo the edits completely, and such a
        // genome does not count as modified.
        if (edited == unedited) {
            continue;
        }
        // A genome that had no genes to begin with may stay that way.
        if (edited._genes.empty() && !unedited._genes.empty()) {
            throw std::invalid_argument(formatMessage("The edits would remove all genes of genome {}. Nothing was changed.", unedited._id));
        }

        ++result.numModifiedGenomes;
        if (selected.sharedWithUnselected) {
            ++result.numCopiedGenomes;
        }
        if (auto newIssue = findNewIssue(unedited, edited)) {
            if (result.numGenomesWithNewIssues++ == 0) {
                result.exampleIssue = newIssue;
            }
        }
        if (!result.exampleGenomeId) {
            result.exampleGenomeId = unedited._id;
            // front() is valid because selectGenomes returns no entry without creatures.
            result.exampleCellId = findFirstCellOfCreature(content, content._creatures[selected.creatureIndices.front()]._id);
            result.exampleChanges = describeChanges(unedited, edited);
        }
        pendingGenomes.emplace_back(PendingGenome{.selection = selected, .genome = std::move(edited)});
    }

    // Must precede createObjectId below, so that new genome ids do not collide with ids already in
    // the content.
    NumberGenerator::get().adaptMaxObjectId(getLargestId(content));
    for (size_t index = 0; index < pendingGenomes.size(); ++index) {
        auto& pending = pendingGenomes[index];
        // Example: creatures A and B carry genome 7 and only A is selected. A is pointed to a copy
        // with a new id, while B keeps genome 7 unchanged. If both are selected, genome 7 is
        // replaced in place and keeps its id.
        if (pending.selection.sharedWithUnselected) {
            pending.genome._id = NumberGenerator::get().createObjectId();
            for (auto creatureIndex : pending.selection.creatureIndices) {
                content._creatures[creatureIndex]._genomeId = pending.genome._id;
            }
            // The first pending genome is the one the example was taken from, so the example has
            // to follow it to its new id.
            if (index == 0) {
                result.exampleGenomeId = pending.genome._id;
            }
            // Appending leaves the existing positions as they are, so the genomeIndex of the
            // pending genomes still to come stays valid.
            content._genomes.emplace_back(std::move(pending.genome));
        } else {
            content._genomes[pending.selection.genomeIndex] = std::move(pending.genome);
        }
    }
    return result;
}

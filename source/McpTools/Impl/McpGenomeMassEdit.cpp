/*
 * Parses the arguments of a mass edit, applies the edits to content read from the simulation,
 * writes that content back and words the outcome as text. Arguments are parsed before the long
 * work starts, so a bad one ends the call before the simulation is paused. The work step fills a
 * shared GenomeMassEditResult and the completion step turns it into the answer. Edits, their
 * statistics and their descriptions are matched by index alone, so their order must stay the same
 * throughout.
 */
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Base/LoggingService.h"
#include "Base/StringHelper.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Network/McpArguments.h"

#include "Genome/ErrorContext.h"
#include "Genome/GenomeEditArguments.h"
#include "Genome/GenomeFilterArguments.h"
#include "Genome/GenomeMassEditService.h"
#include "Genome/GenomeReportFormat.h"
#include "Genome/MessageFormat.h"
#include "McpGenomeEditTools.h"
#include "McpLongWork.h"
#include "McpMassOperationTools.h"
#include "McpTextResult.h"

namespace
{
    // Lets a simulation that this call paused run again however the call ends.
    class ResumeSimulationGuard
    {
    public:
        // The flag tells whether this call did the pausing; with false the destructor does
        // nothing, so a simulation that was already paused stays paused.
        explicit ResumeSimulationGuard(bool resume)
            : _resume(resume)
        {}
        // A destructor must not throw while the call's own error unwinds, so a failure to resume is logged.
        ~ResumeSimulationGuard()
        {
            if (!_resume) {
                return;
            }
            try {
                SimulationFacade::get()->runSimulation();
            } catch (std::exception const& error) {
                LoggingService::get()->log(LogPriority::Important, std::string("mcp: mass_edit_genomes could not resume the simulation: ") + error.what());
            }
        }
        // A copy would resume the simulation a second time, and possibly while the edit is still
        // in progress.
        ResumeSimulationGuard(ResumeSimulationGuard const&) = delete;
        ResumeSimulationGuard& operator=(ResumeSimulationGuard const&) = delete;

    private:
        bool _resume = false;
    };

    // Words the outcome of one edit by the operation type held in the variant. The caller handles
    // edits without a match itself, so matchedText stands for at least one object here. genomeText
    // is either empty or starts with a space, which is why the formats put no space in front of
    // it.
    std::string describeEditResult(
        GenomeEditOperation const& operation,
        GenomeEditStatistics const& statistics,
        std::string const& levelNoun,
        std::string const& matchedText,
        std::string const& genomeText)
    {
        auto changedText = StringHelper::formatInteger(statistics.numChanged < 0 ? 0 : statistics.numChanged, ',');
        if (std::holds_alternative<GenomePatchOperation>(operation)) {
            return formatMessage("{} patched{}, {} of them changed.", matchedText, genomeText, changedText);
        }
        if (std::holds_alternative<GenomeInsertNodeOperation>(operation)) {
            return formatMessage("a node inserted into {}{}.", matchedText, genomeText);
        }
        if (std::holds_alternative<GenomeInsertGeneOperation>(operation)) {
            return formatMessage("a gene inserted into {}.", matchedText);
        }
        if (std::holds_alternative<GenomeReplaceGeneOperation>(operation)) {
            return formatMessage("{} replaced{}.", matchedText, genomeText);
        }
        if (std::holds_alternative<GenomeRemoveNodesOperation>(operation) || std::holds_alternative<GenomeRemoveGenesOperation>(operation)) {
            return formatMessage("{} removed{}.", matchedText, genomeText);
        }
        // Operations not handled above act on values at a path, so three counts can differ:
        // objects matched, values found at the path and values changed. With 12 nodes matched, 10
        // values found and 4 changed, two nodes may lack the path and six values stayed as they
        // were.
        auto result = formatMessage(
            "{}{} matched, {} found at the path, {} changed.", matchedText, genomeText, formatQuantity(statistics.numFound, "value"), changedText);
        if (statistics.numFound == 0) {
            result += formatMessage(" The path does not exist in the matching {}s.", levelNoun);
        }
        if (statistics.numSkipped >= 1) {
            result += formatMessage(" {} skipped because they are not numbers.", formatQuantity(statistics.numSkipped, "value"));
        }
        return result;
    }

    // The options that steer scope, writing and wording. Both steps of the long work capture their
    // own copy.
    struct MassEditRequest
    {
        bool restrictToSelection = true;
        bool dryRun = false;
        // No value means no limit, whereas 0 is a real limit that refuses an edit as soon as one
        // genome would be modified.
        std::optional<int> maxGenomes;
    };

    // Builds the report from general to specific: scope and totals, one line per edit, corrections
    // and new issues, then the changes of one example genome. Parts without data are left out.
    std::string describeMassEdit(MassEditRequest const& request, std::vector<ParsedGenomeEdit> const& edits, GenomeMassEditResult const& result)
    {
        auto matchSentence = formatMessage(
            "{} with {} in the {} match the filter.",
            formatQuantity(result.numCreatures, "creature"),
            formatQuantity(result.numGenomes, "genome"),
            request.restrictToSelection ? "selection" : "whole world");

        std::string text;
        // Dry run has to be tested first, because numModifiedGenomes is also above zero when the
        // changes were only tried out.
        if (request.dryRun) {
            text = formatMessage(
                "Dry run, nothing was changed. {} The edits would modify {}.", matchSentence, formatQuantity(result.numModifiedGenomes, "genome"));
            if (result.numCopiedGenomes > 0) {
                text += formatMessage(
                    " {} would be copied first since creatures outside the filter share them.", formatQuantity(result.numCopiedGenomes, "genome"));
            }
            // A dry run ends before the limit is enforced, so exceeding it is only mentioned here.
            // With max_genomes 5, a count of 8 adds the sentence and a count of 5 does not.
            if (request.maxGenomes && *request.maxGenomes < result.numModifiedGenomes) {
                text += formatMessage(" This exceeds max_genomes ({}).", *request.maxGenomes);
            }
        } else if (result.numModifiedGenomes > 0) {
            text = formatMessage("Modified {}. {}", formatQuantity(result.numModifiedGenomes, "genome"), matchSentence);
            if (result.numCopiedGenomes > 0) {
                text += formatMessage(
                    " {} were copied first since creatures outside the filter share them.", formatQuantity(result.numCopiedGenomes, "genome"));
            }
            if (request.restrictToSelection) {
                text += " The modified objects are selected.";
            }
        } else {
            text = "No genome was changed. " + matchSentence;
        }

        // Entry i of the statistics belongs to entry i of the edits; checking both sizes keeps the
        // access in range if the lists differ in length.
        for (size_t index = 0; index < edits.size() && index < result.editStatistics.size(); ++index) {
            auto const& edit = edits[index].edit;
            auto const& statistics = result.editStatistics[index];
            std::string levelNoun = getGenomeEditLevelName(edit.level);
            auto matchedText = formatQuantity(statistics.numMatched, levelNoun);
            // At genome level the matched objects are the genomes themselves, so adding the number
            // of genomes would state the same count twice.
            auto genomeText = edit.level == GenomeEditLevel_Genome ? std::string() : " in " + formatQuantity(statistics.numGenomes, "genome");
            auto summary = statistics.numMatched == 0 ? formatMessage("no matching {}s.", levelNoun)
                                                      : describeEditResult(edit.operation, statistics, levelNoun, matchedText, genomeText);
            text += formatMessage("\nedits[{}] ({}): {}", index, edits[index].description, summary);
        }

        if (result.numCorrectedGenomes > 0) {
            text += formatMessage(
                "\nThe validation corrected {}, e.g.:{}", formatQuantity(result.numCorrectedGenomes, "genome"), formatGenomeChanges(result.exampleCorrections));
        }
        if (result.numGenomesWithNewIssues > 0) {
            text += formatMessage(
                "\n{} {} new genome issues as shown in the genome editor, e.g. {}. Check whether this is intended.",
                formatQuantity(result.numGenomesWithNewIssues, "modified genome"),
                result.numGenomesWithNewIssues == 1 ? "has" : "have",
                result.exampleIssue.value_or("unknown"));
        }
        if (result.exampleGenomeId) {
            // An applied edit of the selection names neither genome nor cell, a dry run names only
            // the cell, and an applied edit of the whole world names the genome and, if there is
            // one, the cell.
            if (!request.dryRun && request.restrictToSelection) {
                text += "\nChanges of one genome:";
            } else {
                text += request.dryRun ? std::string("\nChanges of the genome") : formatMessage("\nChanges of genome {}", *result.exampleGenomeId);
                if (result.exampleCellId) {
                    text += formatMessage(" of the creature with the cell {}", *result.exampleCellId);
                }
                text += ":";
            }
            text += formatGenomeChanges(result.exampleChanges);
        }
        return text;
    }
}

void McpGenomeEditTools::massEditGenomes(boost::json::object const& arguments, McpToolCompletion const& onDone)
{
    MassEditRequest request;
    // Without this argument only the selection is edited; the whole world has to be requested by
    // an explicit false.
    request.restrictToSelection = McpArguments::getOptionalBool(arguments, "restrict_to_selection").value_or(true);
    request.dryRun = McpArguments::getOptionalBool(arguments, "dry_run").value_or(false);
    request.maxGenomes = McpArguments::getOptionalInt(arguments, "max_genomes", 0, std::numeric_limits<int32_t>::max());

    auto filter = withErrorContext("where", [&] { return parseCreatureFilter(arguments); });

    std::vector<ParsedGenomeEdit> parsedEdits;
    auto editObjects = McpArguments::getObjects(arguments, "edits", 1);
    // The index goes into the error context, so a problem in the third edit is reported for
    // edits[2], the same numbering as in the final report.
    for (size_t index = 0; index < editObjects.size(); ++index) {
        parsedEdits.emplace_back(withErrorContext(formatMessage("edits[{}]", index), [&] { return parseEdit(editObjects[index]); }));
    }
    // The service takes the bare edits, while parsedEdits keeps the descriptions for the report.
    // Both lists must keep the same order.
    std::vector<GenomeEdit> edits;
    for (auto const& parsed : parsedEdits) {
        edits.emplace_back(parsed.edit);
    }

    // Reading, editing and writing back the genomes of a large world take seconds: they run as the host's long work.
    auto result = std::make_shared<GenomeMassEditResult>();
    // The lambdas own copies of what they need instead of referring to locals of this method. Only
    // result is shared: the first lambda fills it, the second reads it.
    McpLongWork::run(
        *_context,
        "mass_edit_genomes",
        request.dryRun ? "trying genome edits" : "editing genomes",
        [request, filter, edits = std::move(edits), result] {
            auto facade = SimulationFacade::get();
            auto pausedHere = false;
            // The pause comes before the content is read, since time steps computed between
            // reading and writing back would be overwritten by the older state. A dry run writes
            // nothing and lets the simulation run on.
            if (!request.dryRun && facade->isSimulationRunning()) {
                facade->pauseSimulation();
                pausedHere = true;
            }
            // Created before reading and editing, so that an exception from any later step,
            // including the max_genomes check, also resumes the simulation.
            ResumeSimulationGuard resumeGuard(pausedHere);

            auto content = getScopeContent(request.restrictToSelection);
            *result = GenomeMassEditService::get().apply(content, filter, edits);
            // The edited content is dropped here, but result is already filled and gives the
            // completion step its report.
            if (request.dryRun) {
                return;
            }
            // The number of modified genomes is known only after the edits were applied to
            // content, and the check must precede the write to keep the promise that nothing was
            // changed. A limit of 10 accepts 10 modified genomes and rejects 11.
            if (request.maxGenomes && result->numModifiedGenomes > *request.maxGenomes) {
                throw std::invalid_argument(formatMessage(
                    "The edits would modify {}, more than max_genomes ({}). Nothing was changed.",
                    formatQuantity(result->numModifiedGenomes, "genome"),
                    *request.maxGenomes));
            }
            if (result->numModifiedGenomes > 0) {
                // The write must match the scope of the read: content taken from the selection
                // replaces just the selection, and setSimulationData receives only content read
                // from the whole world.
                if (request.restrictToSelection) {
                    replaceSelectionWithContent(content);
                } else {
                    facade->setSimulationData(content);
                }
            }
        },
        [this, request, parsedEdits = std::move(parsedEdits), result] {
            // Same condition as for the write above, so the host is notified only if the
            // simulation data was replaced.
            if (!request.dryRun && result->numModifiedGenomes > 0) {
                _context->onSelectionChanged();
                _context->showMessage(formatQuantity(result->numModifiedGenomes, "genome") + " edited");
            }
            return textResult(describeMassEdit(request, parsedEdits, *result));
        },
        onDone);
}

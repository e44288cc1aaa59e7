/*
 * Parses a request for genome statistics, has them computed as long work and words them as text.
 * The simulation is only read, so unlike a mass edit this needs neither a pause nor a write. Each
 * requested field is kept in two forms: the parsed one goes to the service, and the label stays
 * behind for the report. The service's field statistics are matched to the labels by index, so
 * both lists must keep the same order.
 */
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Base/StringHelper.h"
#include "Network/McpArguments.h"

#include "Genome/ErrorContext.h"
#include "Genome/GenomeEditArguments.h"
#include "Genome/GenomeFilterArguments.h"
#include "Genome/GenomeMassEditService.h"
#include "Genome/GenomeReportFormat.h"
#include "Genome/MessageFormat.h"
#include "McpGenomeEditTools.h"
#include "McpLongWork.h"
#include "McpTextResult.h"

namespace
{
    // Keeps the caller's own spelling of the path next to the parsed field, so the report can
    // quote it without turning a JsonPath back into text.
    struct LabeledSummaryField
    {
        GenomeSummaryField field;
        std::string label;  // e.g. "node 'cellType.sensor.maxRange'"
    };

    LabeledSummaryField parseSummaryField(boost::json::object const& object)
    {
        // A key that is read below has to appear in this list too.
        McpArguments::checkArgumentNames(object, {"level", "where", "path"});
        LabeledSummaryField result;
        // The level must be known before the filter is parsed, because parseLevelFilter depends on
        // it when filling the gene and node filters.
        result.field.level = parseLevel(object);
        parseLevelFilter(object, result.field.level, result.field.geneFilter, result.field.nodeFilter);
        auto pathText = McpArguments::getString(object, "path");
        result.field.path = JsonPath::parse(pathText);
        result.label = formatMessage("{} '{}'", getGenomeEditLevelName(result.field.level), pathText);
        return result;
    }

    // Four significant digits keep means short: 12.3456 becomes 12.35, and 12345.6 becomes
    // 1.235e+04. snprintf cannot write past the buffer.
    std::string formatMean(double value)
    {
        char buffer[64];
        std::snprintf(buffer, sizeof(buffer), "%.4g", value);
        return buffer;
    }

    // A negative count is shown as 0.
    std::string formatCount(int32_t count)
    {
        return StringHelper::formatInteger(count < 0 ? 0 : count, ',');
    }

    // Joins the formatted entries with commas, or gives "none" for an empty container, so a report
    // line never ends after its heading. The separator depends on the text so far, not on the
    // position, so format should return non-empty text for each entry.
    template <typename Entries, typename Format>
    std::string joinOrNone(Entries const& entries, Format const& format)
    {
        if (entries.empty()) {
            return "none";
        }
        std::string result;
        for (auto const& entry : entries) {
            if (!result.empty()) {
                result += ", ";
            }
            result += format(entry);
        }
        return result;
    }

    // Tells values from numbers: of 5 values found at a path, perhaps 3 are numbers, and the range
    // and mean then describe those 3 only.
    std::string describeField(GenomeFieldStatistics const& statistics)
    {
        if (statistics.numValues == 0) {
            return "no values, the path does not exist in the matching genomes, genes or nodes.";
        }
        auto result = formatQuantity(statistics.numValues, "value");
        // Minimum, maximum and mean have a meaning only if at least one number was found; a path
        // leading to texts gets just the count and the most frequent values.
        if (statistics.numNumbers > 0) {
            result += formatMessage(
                ", {} from {} to {}, mean {}",
                formatQuantity(statistics.numNumbers, "number"),
                McpArguments::toCompactJson(boost::json::value(statistics.min)),
                McpArguments::toCompactJson(boost::json::value(statistics.max)),
                formatMean(statistics.mean));
        }
        result += ".";
        if (!statistics.mostFrequent.empty()) {
            result += " Most frequent: "
                + joinOrNone(
                          statistics.mostFrequent,
                          [](auto const& entry) {
                              // A value can be a whole object or array, so its JSON is shortened
                              // to keep the list readable.
                              return formatMessage(
                                  "{} ({})", StringHelper::truncate(McpArguments::toCompactJson(entry.first), 100, 1), formatCount(entry.second));
                          })
                + ".";
        }
        return result;
    }

    // Words the totals first, then the general statistics, the requested fields and finally
    // example cells. The flags must be those the summary was computed with, since they decide how
    // the scope and the counting are described.
    std::string
    describeGenomeSummary(GenomeSummary const& summary, std::vector<LabeledSummaryField> const& fields, bool restrictToSelection, bool countPerCreature)
    {
        // Counting per creature weights the genomes: one shared by 40 creatures enters the
        // statistics 40 times instead of once.
        auto text = formatMessage(
            "{} with {} in {} match the filter in the {}. {}",
            formatQuantity(summary.numCreatures, "creature"),
            formatQuantity(summary.numGenomes, "genome"),
            formatQuantity(summary.numLineages, "lineage"),
            restrictToSelection ? "selection" : "whole world",
            countPerCreature ? "Each creature counts once in the following statistics, i.e. a genome counts as often as creatures share it."
                             : "Each genome counts once in the following statistics.");
        // Without genomes there is nothing to take a range or mean of, so the report ends after
        // the totals and leaves out the requested fields as well.
        if (summary.numGenomes == 0) {
            return text;
        }
        text += "\nLargest lineages: " + joinOrNone(summary.largestLineages, [](auto const& entry) {
                    return formatMessage("{} ({})", entry.first, formatQuantity(entry.second, "creature"));
                });
        text += formatMessage("\nGenes per genome: {} to {}, mean {}", summary.minGenes, summary.maxGenes, formatMean(summary.meanGenes));
        text += formatMessage("\nNodes per genome: {} to {}, mean {}", summary.minNodes, summary.maxNodes, formatMean(summary.meanNodes));
        text += "\nNodes per cell type: "
            + joinOrNone(summary.nodesPerCellType, [](auto const& entry) { return formatMessage("{} {}", entry.first, formatCount(entry.second)); });
        text += "\nNodes per color: "
            + joinOrNone(summary.nodesPerColor, [](auto const& entry) { return formatMessage("color {}: {}", entry.first, formatCount(entry.second)); });
        // Label i describes statistics i, and the loop stops at the shorter of the two lists.
        for (size_t index = 0; index < fields.size() && index < summary.fields.size(); ++index) {
            text += formatMessage("\nfields[{}] ({}): {}", index, fields[index].label, describeField(summary.fields[index]));
        }
        if (!summary.exampleCellIds.empty()) {
            text += "\nCells of example creatures with different genomes, e.g. for get_genome: "
                + joinOrNone(summary.exampleCellIds, [](auto id) { return std::to_string(id); });
        }
        return text;
    }
}

void McpGenomeEditTools::summarizeGenomes(boost::json::object const& arguments, McpToolCompletion const& onDone)
{
    auto restrictToSelection = McpArguments::getOptionalBool(arguments, "restrict_to_selection").value_or(true);
    // By default a genome counts once, however many creatures share it.
    auto countPerCreature = McpArguments::getOptionalBool(arguments, "count_per_creature").value_or(false);

    auto filter = withErrorContext("where", [&] { return parseCreatureFilter(arguments); });

    std::vector<LabeledSummaryField> fields;
    // The fields are optional; without them the list stays empty and the report has only the
    // general statistics.
    if (arguments.contains("fields")) {
        auto fieldObjects = McpArguments::getObjects(arguments, "fields", 1);
        for (size_t index = 0; index < fieldObjects.size(); ++index) {
            // An error in the first field is reported for fields[0], the index that the report
            // uses too.
            fields.emplace_back(withErrorContext(formatMessage("fields[{}]", index), [&] { return parseSummaryField(fieldObjects[index]); }));
        }
    }

    std::vector<GenomeSummaryField> summaryFields;
    for (auto const& field : fields) {
        summaryFields.emplace_back(field.field);
    }
    // Reading the genomes of a large world takes seconds: it runs as the host's long work.
    auto summary = std::make_shared<GenomeSummary>();
    // The work step fills the shared summary and the completion step reads it. Everything else is
    // captured by value or moved in, so neither lambda refers to locals of this method.
    McpLongWork::run(
        *_context,
        "summarize_genomes",
        "summarizing genomes",
        [summary, restrictToSelection, filter, summaryFields = std::move(summaryFields), countPerCreature] {
            *summary = GenomeMassEditService::get().summarize(getScopeContent(restrictToSelection), filter, summaryFields, countPerCreature);
        },
        [summary, fields = std::move(fields), restrictToSelection, countPerCreature] {
            return textResult(describeGenomeSummary(*summary, fields, restrictToSelection, countPerCreature));
        },
        onDone);
}

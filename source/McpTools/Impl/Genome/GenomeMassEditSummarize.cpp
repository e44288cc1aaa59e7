/*
 * Computes the summary of a genome selection: creature, lineage, gene and node counts plus
 * statistics for each requested field. The filter and the fields are checked first, so a bad
 * request throws before any genome is looked at. One pass over the selection then feeds the maps,
 * the two count statistics and one accumulator per field, using the same weight for a genome
 * throughout. Sorting, shortening and averaging come after that pass, when the totals are
 * complete.
 */
#include <algorithm>
#include <map>
#include <optional>

#include <boost/json/serialize.hpp>

#include "ErrorContext.h"
#include "GenomeFilterMatching.h"
#include "GenomeJsonViews.h"
#include "GenomeMassEditService.h"
#include "MessageFormat.h"

namespace
{
    // Beyond this many distinct values a field is continuous and its value table is dropped.
    size_t constexpr MaxTrackedValues = 50;
    // Shared limit for the most frequent values, the largest lineages and the example cells.
    size_t constexpr MaxListedEntries = 5;

    // Collects the values of one field over all genomes. Calls to add may come in any number, but
    // finish moves the result out and has to be the last call.
    struct FieldAccumulator
    {
        GenomeFieldStatistics statistics;
        double weightedSum = 0;
        bool tracking = true;
        std::map<std::string, std::pair<boost::json::value, int32_t>> countsByText;

        void add(boost::json::value const& value, int32_t weight)
        {
            statistics.numValues += weight;
            if (value.is_number()) {
                auto number = value.to_number<double>();
                // The first number sets both bounds; starting from the default 0 would give a
                // minimum of 0 for the values 3 and 7.
                if (statistics.numNumbers == 0) {
                    statistics.min = number;
                    statistics.max = number;
                } else {
                    statistics.min = std::min(statistics.min, number);
                    statistics.max = std::max(statistics.max, number);
                }
                weightedSum += weight * number;
                statistics.numNumbers += weight;
            }
            if (!tracking) {
                return;
            }
            // Values are told apart by their serialized text, so an integer 1 and a floating-point
            // 1.0 get separate entries here. The value itself is stored beside its count because
            // the text only serves as key.
            auto [entry, inserted] = countsByText.try_emplace(boost::json::serialize(value), value, 0);
            entry->second.second += weight;
            // The 51st distinct value drops the table. Tracking has to end with it, otherwise
            // later values would refill the table with counts that miss the earlier ones.
            if (countsByText.size() > MaxTrackedValues) {
                tracking = false;
                countsByText.clear();
            }
        }

        GenomeFieldStatistics finish()
        {
            if (statistics.numNumbers > 0) {
                // Divides by the weight of the numbers alone, so strings and nulls at the path do
                // not pull the mean down.
                statistics.mean = weightedSum / statistics.numNumbers;
            }
            for (auto& [text, entry] : countsByText) {
                statistics.mostFrequent.emplace_back(std::move(entry));
            }
            // The map delivers its entries in text order and the sort is stable, so equal counts
            // stay in text order and the result is reproducible. Shortening has to wait until
            // after the sort.
            std::ranges::stable_sort(statistics.mostFrequent, [](auto const& a, auto const& b) { return a.second > b.second; });
            if (statistics.mostFrequent.size() > MaxListedEntries) {
                statistics.mostFrequent.resize(MaxListedEntries);
            }
            return std::move(statistics);
        }
    };

    template <typename Key>
    std::vector<std::pair<Key, int32_t>> sortByCountDescending(std::map<Key, int32_t> const& counts)
    {
        std::vector<std::pair<Key, int32_t>> result(counts.begin(), counts.end());
        std::ranges::stable_sort(result, [](auto const& a, auto const& b) { return a.second > b.second; });
        return result;
    }

    // Weighted mean and unweighted bounds of a count. The minimum is optional so that the first
    // value replaces it, while the maximum can start at 0 because counts are never negative.
    struct CountStatistics
    {
        std::optional<int32_t> min;
        int32_t max = 0;
        double weightedSum = 0;

        void add(int32_t value, int32_t weight)
        {
            min = min ? std::min(*min, value) : value;
            max = std::max(max, value);
            // The cast comes before the multiplication, which therefore cannot overflow int32_t.
            weightedSum += static_cast<double>(weight) * value;
        }
    };

    // Adds each value found, with the full weight: a path with a wildcard that hits 3 values in a
    // genome of weight 2 raises numValues by 6. The found pointers refer into the view, which
    // stays alive until this call returns.
    void addValues(FieldAccumulator& accumulator, JsonPath const& path, boost::json::value const& view, int32_t weight)
    {
        for (auto value : path.findValues(view)) {
            accumulator.add(*value, weight);
        }
    }

    // Builds the JSON view for the level of the field and evaluates the path on it, once per
    // genome, per matching gene or per matching node.
    void gatherField(
        GenomeSummaryField const& field,
        GenomeDesc const& genome,
        int32_t weight,
        FieldAccumulator& accumulator,
        std::vector<std::string> const& cellTypeNames)
    {
        switch (field.level) {
        case GenomeEditLevel_Genome: {
            // The view is made from a copy, which leaves the genome in the content unchanged.
            auto copy = genome;
            addValues(accumulator, field.path, serializeGenomeHeader(copy), weight);
            break;
        }
        case GenomeEditLevel_Gene:
            for (int32_t geneIndex = 0; geneIndex < static_cast<int32_t>(genome._genes.size()); ++geneIndex) {
                if (matchesGeneFilter(field.geneFilter, genome._genes[geneIndex], geneIndex, cellTypeNames)) {
                    auto copy = genome._genes[geneIndex];
                    addValues(accumulator, field.path, serializeGeneHeader(copy), weight);
                }
            }
            break;
        case GenomeEditLevel_Node: {
            // Depends on the path alone, so it is determined once for all nodes of the genome.
            auto withNeuralNetwork = mayReachNeuralNetwork(field.path);
            for (int32_t geneIndex = 0; geneIndex < static_cast<int32_t>(genome._genes.size()); ++geneIndex) {
                auto const& gene = genome._genes[geneIndex];
                // The gene restriction is tested first, which skips all nodes of a gene that does
                // not match.
                if (!matchesGeneFilter(field.nodeFilter.genes, gene, geneIndex, cellTypeNames)) {
                    continue;
                }
                for (int32_t nodeIndex = 0; nodeIndex < static_cast<int32_t>(gene._nodes.size()); ++nodeIndex) {
                    if (matchesNodeFilter(field.nodeFilter, gene._nodes[nodeIndex], nodeIndex, cellTypeNames)) {
                        addValues(accumulator, field.path, serializeNode(gene._nodes[nodeIndex], withNeuralNetwork), weight);
                    }
                }
            }
            break;
        }
        }
    }
}

GenomeSummary
GenomeMassEditService::summarize(ContentDesc const& content, GenomeFilter const& filter, std::vector<GenomeSummaryField> const& fields, bool countPerCreature)
    const
{
    checkFilter(filter);
    for (size_t index = 0; index < fields.size(); ++index) {
        withErrorContext(formatMessage("fields[{}]", index), [&] {
            auto const& field = fields[index];
            if (field.level == GenomeEditLevel_Gene) {
                checkGeneFilter(field.geneFilter);
            } else if (field.level == GenomeEditLevel_Node) {
                checkNodeFilter(field.nodeFilter);
            }
            // Called for its exception only: a path that the schema of the level does not know is
            // rejected here, whereas on a genome it would just find nothing.
            field.path.findSchemaNodes(getLevelFields(field.level));
        });
    }

    auto selection = selectGenomes(content, filter);
    GenomeSummary result;
    result.numGenomes = static_cast<int32_t>(selection.size());

    std::map<int32_t, int32_t> creaturesPerLineage;
    std::map<std::string, int32_t> nodesPerCellType;
    std::map<int32_t, int32_t> nodesPerColor;
    CountStatistics genes;
    CountStatistics nodes;
    int32_t sumOfWeights = 0;
    std::vector<FieldAccumulator> accumulators(fields.size());
    std::vector<uint64_t> exampleCreatureIds;

    for (auto const& selected : selection) {
        auto const& genome = content._genomes[selected.genomeIndex];
        auto numSelectedCreatures = static_cast<int32_t>(selected.creatureIndices.size());
        // A genome shared by 4 selected creatures counts 4 times per creature and once otherwise.
        // Lineages and numCreatures count creatures in both cases.
        auto weight = countPerCreature ? numSelectedCreatures : 1;

        result.numCreatures += numSelectedCreatures;
        for (auto creatureIndex : selected.creatureIndices) {
            ++creaturesPerLineage[content._creatures[creatureIndex]._lineageId];
        }
        if (exampleCreatureIds.size() < MaxListedEntries) {
            // One creature per genome is enough as an example; front() relies on a selected genome
            // having at least one creature.
            exampleCreatureIds.emplace_back(content._creatures[selected.creatureIndices.front()]._id);
        }

        int32_t numNodes = 0;
        for (auto const& gene : genome._genes) {
            for (auto const& node : gene._nodes) {
                auto typeIndex = node._cellType.index();
                nodesPerCellType[typeIndex < _cellTypeNames.size() ? _cellTypeNames[typeIndex] : std::string("unknown")] += weight;
                nodesPerColor[node._color] += weight;
                ++numNodes;
            }
        }
        genes.add(static_cast<int32_t>(genome._genes.size()), weight);
        nodes.add(numNodes, weight);
        sumOfWeights += weight;

        for (size_t index = 0; index < fields.size(); ++index) {
            gatherField(fields[index], genome, weight, accumulators[index], _cellTypeNames);
        }
    }

    // Taken from the full map, before the list is cut to its largest entries.
    result.numLineages = static_cast<int32_t>(creaturesPerLineage.size());
    result.largestLineages = sortByCountDescending(creaturesPerLineage);
    if (result.largestLineages.size() > MaxListedEntries) {
        result.largestLineages.resize(MaxListedEntries);
    }
    // Guards the divisions for an empty selection, which keeps the zeros. Genomes with 2 and 5
    // genes and weights 3 and 1 give a mean of (2 * 3 + 5 * 1) / 4 = 2.75.
    if (sumOfWeights > 0) {
        result.minGenes = genes.min.value_or(0);
        result.maxGenes = genes.max;
        result.meanGenes = genes.weightedSum / sumOfWeights;
        result.minNodes = nodes.min.value_or(0);
        result.maxNodes = nodes.max;
        result.meanNodes = nodes.weightedSum / sumOfWeights;
    }
    result.nodesPerCellType = sortByCountDescending(nodesPerCellType);
    result.nodesPerColor = sortByCountDescending(nodesPerColor);
    for (auto& accumulator : accumulators) {
        result.fields.emplace_back(accumulator.finish());
    }

    // Takes the first cell of each example creature in object order. A creature without a cell in
    // the content is left out, so there can be fewer cells than example creatures.
    for (auto creatureId : exampleCreatureIds) {
        auto cell = std::ranges::find_if(content._objects, [&](auto const& object) {
            auto cellDesc = std::get_if<CellDesc>(&object._type);
            return cellDesc && cellDesc->_creatureId == creatureId;
        });
        if (cell != content._objects.end()) {
            result.exampleCellIds.emplace_back(cell->_id);
        }
    }
    return result;
}

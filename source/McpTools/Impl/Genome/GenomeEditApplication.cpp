/*
 * Applies one edit to one genome, on the genome itself or on the genes or nodes its filter
 * matches, and adds the outcome to statistics that run on over several genomes. Value operations
 * work on a JSON view: the values at the path are replaced there, and the view, or just the part
 * under the path, is read back into the description. Patches are read directly into it, while
 * inserting, removing and replacing work on the gene and node lists. Random draws go through a
 * cache that lives for one edit of one genome and is partly reset as the loops move on.
 */
#include "GenomeEditApplication.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <set>

#include "Base/NumberGenerator.h"
#include "Data/DescriptionServices/GenomeDescEditService.h"
#include "Persister/Interface/SerializerService.h"

#include "GenomeFilterMatching.h"
#include "GenomeJsonViews.h"
#include "JsonCondition.h"

namespace
{
    // Draws reused for the values of one node, gene or genome of one edit.
    struct RandomDrawCache
    {
        // Not reset by the loops: each call of applyEdit starts with a new cache, which bounds its
        // lifetime to one genome.
        std::optional<double> perGenome;
        std::optional<double> perGene;
        std::optional<double> perNode;
    };

    double drawUnitReal()
    {
        // The upper end 1.0 is included, so callers that derive an index from the draw have to cap
        // it.
        return std::clamp(NumberGenerator::get().getRandomUnitReal(), 0.0, 1.0);
    }

    // Box-Muller with two draws in this order.
    double drawStandardNormal()
    {
        auto u1 = drawUnitReal();
        auto u2 = drawUnitReal();
        // The lower limit on u1 keeps the logarithm finite when 0 is drawn and bounds the result
        // to about 7.43 in magnitude.
        return std::sqrt(-2.0 * std::log(std::max(u1, 1e-12))) * std::cos(2.0 * std::numbers::pi * u2);
    }

    template <typename Draw>
    double drawInScope(RandomDrawScope per, RandomDrawCache& cache, Draw const& draw)
    {
        // Stays null only on the path that returns a fresh draw. A slot does not record which
        // function filled it, which works because one edit uses a single kind of draw.
        std::optional<double>* slot = nullptr;
        switch (per) {
        case RandomDrawScope_Node:
            slot = &cache.perNode;
            break;
        case RandomDrawScope_Gene:
            slot = &cache.perGene;
            break;
        case RandomDrawScope_Genome:
            slot = &cache.perGenome;
            break;
        default:
            return draw();
        }
        if (!slot->has_value()) {
            *slot = draw();
        }
        return **slot;
    }

    bool isInteger(boost::json::value const& value)
    {
        // Decided by how the JSON value is stored: 2 is an integer, 2.0 held as a double is not.
        return value.is_int64() || value.is_uint64();
    }

    // Integer fields stay integers: halves are rounded away from zero.
    boost::json::value toNumberOfKind(double result, boost::json::value const& original)
    {
        if (isInteger(original)) {
            // Scaling the integer 5 by 0.5 gives 2.5 and is stored as 3.
            return boost::json::value(static_cast<int64_t>(std::round(result)));
        }
        return boost::json::value(result);
    }

    bool isObjectOrArray(boost::json::value const& value)
    {
        return value.is_object() || value.is_array();
    }

    // Value operations write back the whole view when they may have put a structured value somewhere.
    bool isWholeReplacement(GenomeEditOperation const& operation)
    {
        if (auto set = std::get_if<GenomeSetOperation>(&operation)) {
            return isObjectOrArray(set->value);
        }
        if (auto randomize = std::get_if<GenomeRandomizeOperation>(&operation)) {
            // Looks at all candidates rather than the one drawn, so the way of writing back
            // depends on the operation alone.
            return std::ranges::any_of(randomize->values, isObjectOrArray);
        }
        if (auto remap = std::get_if<GenomeRemapOperation>(&operation)) {
            return std::ranges::any_of(remap->map, [](auto const& entry) { return isObjectOrArray(entry.to); });
        }
        return false;
    }

    JsonPath const* getValueOperationPath(GenomeEditOperation const& operation)
    {
        return std::visit(
            [](auto const& op) -> JsonPath const* {
                // Checked at compile time for each alternative: operations with a member named
                // path are value operations, and the others yield null. The pointer refers into
                // the operation and is valid only as long as that lives.
                if constexpr (requires { op.path; }) {
                    return &op.path;
                } else {
                    return nullptr;
                }
            },
            operation);
    }

    // The new value of one found value, or nothing when it is skipped because it is not a number; one overload
    // per value operation.
    struct NewValueCalculator
    {
        boost::json::value const& found;
        GenomeEditStatistics& statistics;
        RandomDrawCache& cache;

        // Counts a skip as a side effect, so an operator must call it at most once per value.
        std::optional<double> numberOrSkip() const
        {
            if (!found.is_number()) {
                ++statistics.numSkipped;
                return std::nullopt;
            }
            return found.to_number<double>();
        }

        // Replaces the value whatever its kind, so nothing is skipped.
        std::optional<boost::json::value> operator()(GenomeSetOperation const& set) const { return set.value; }

        std::optional<boost::json::value> operator()(GenomeAddOperation const& add) const
        {
            auto x = numberOrSkip();
            return x ? std::optional(toNumberOfKind(*x + add.value, found)) : std::nullopt;
        }

        std::optional<boost::json::value> operator()(GenomeScaleOperation const& scale) const
        {
            auto x = numberOrSkip();
            return x ? std::optional(toNumberOfKind(*x * scale.factor, found)) : std::nullopt;
        }

        std::optional<boost::json::value> operator()(GenomeClampOperation const& clamp) const
        {
            auto x = numberOrSkip();
            if (!x) {
                return std::nullopt;
            }
            auto result = *x;
            if (clamp.min) {
                // For integers the bounds are rounded inwards before the comparison. A maximum of
                // 3.5 turns 4 into 3, whereas rounding the clamped 3.5 afterwards would give 4
                // again.
                result = std::max(result, isInteger(found) ? std::ceil(*clamp.min) : *clamp.min);
            }
            if (clamp.max) {
                // Applied after the minimum, so the maximum wins if the bounds cross: minimum 4
                // and maximum 3 give 3.
                result = std::min(result, isInteger(found) ? std::floor(*clamp.max) : *clamp.max);
            }
            return toNumberOfKind(result, found);
        }

        std::optional<boost::json::value> operator()(GenomeRandomizeOperation const& randomize) const
        {
            // Drawn before looking at the value, so a skipped value still fixes the draw of its scope.
            auto u = drawInScope(randomize.per, cache, drawUnitReal);
            if (!randomize.values.empty()) {
                auto count = randomize.values.size();
                // With 4 values, u = 0.6 gives 2.4 and so index 2; u = 1 would give index 4 and is
                // capped to 3.
                return randomize.values[std::min(count - 1, static_cast<size_t>(u * static_cast<double>(count)))];
            }
            auto x = numberOrSkip();
            if (!x) {
                return std::nullopt;
            }
            // Without a list of values both bounds must be present, as they are dereferenced
            // unchecked.
            auto min = *randomize.min;
            auto max = *randomize.max;
            // Each integer in the range gets an equal share: 0.5 to 3.2 gives low 1 and high 3,
            // and u = 0.5 leads to 1 + floor(1.5) = 2. The cap at high handles u = 1. A range
            // without an integer goes to the real draw below, whose result is rounded.
            if (isInteger(found) && std::ceil(min) <= std::floor(max)) {
                auto low = std::ceil(min);
                auto high = std::floor(max);
                return toNumberOfKind(std::min(high, low + std::floor(u * (high - low + 1))), found);
            }
            return toNumberOfKind(min + u * (max - min), found);
        }

        std::optional<boost::json::value> operator()(GenomeJitterOperation const& jitter) const
        {
            auto x = numberOrSkip();
            if (!x) {
                return std::nullopt;
            }
            // Drawn after the number check, unlike in randomize: a skipped value uses up no random
            // numbers and leaves the slot of its scope empty.
            auto g = drawInScope(jitter.per, cache, drawStandardNormal);
            return toNumberOfKind(*x + jitter.sigma * g, found);
        }

        std::optional<boost::json::value> operator()(GenomeRemapOperation const& remap) const
        {
            // The first matching entry wins and its result is not looked up again, so a map of 1
            // to 2 and 2 to 1 swaps the two values.
            for (auto const& entry : remap.map) {
                if (jsonValuesEqual(entry.from, found)) {
                    return entry.to;
                }
            }
            // Returned unchanged, so the value counts as found but not as changed.
            return found;
        }

        // Operations without a path never reach the values.
        std::optional<boost::json::value> operator()(auto const&) const { return std::nullopt; }
    };

    // Returns whether some value of the view changed.
    bool applyValueOperation(GenomeEditOperation const& operation, boost::json::value& view, GenomeEditStatistics& statistics, RandomDrawCache& cache)
    {
        auto changed = false;
        // The values found are handles into the view, so assigning through them edits the view
        // itself. The path must not be null here; callers check isValueOperation first.
        for (auto value : getValueOperationPath(operation)->findValues(view)) {
            ++statistics.numFound;
            auto newValue = std::visit(NewValueCalculator{.found = *value, .statistics = statistics, .cache = cache}, operation);
            // A new value equal to the old one is not counted, and if this holds for all of them
            // the caller skips writing back.
            if (newValue && !jsonValuesEqual(*value, *newValue)) {
                *value = std::move(*newValue);
                ++statistics.numChanged;
                changed = true;
            }
        }
        return changed;
    }

    bool isValueOperation(GenomeEditOperation const& operation)
    {
        return getValueOperationPath(operation) != nullptr;
    }

    void applyToGenome(GenomeEdit const& edit, GenomeDesc& genome, GenomeEditStatistics& statistics, RandomDrawCache& cache)
    {
        auto const& serializer = SerializerService::get();
        ++statistics.numMatched;
        if (auto patch = std::get_if<GenomePatchOperation>(&edit.operation)) {
            ++statistics.numFound;
            // The genes are set aside so that the copy and the comparison below cover only the
            // genome's own fields. Moving them back at the end also overwrites any genes that the
            // patch brought along.
            auto genes = std::move(genome._genes);
            genome._genes.clear();
            auto before = genome;
            serializer.deserializeGenomeFromJson(genome, patch->value, true);
            // The patched unit counts once, however many of its fields changed.
            if (!(before == genome)) {
                ++statistics.numChanged;
            }
            genome._genes = std::move(genes);
            return;
        }
        if (isValueOperation(edit.operation)) {
            auto view = serializeGenomeHeader(genome);
            // Returning here leaves the genome exactly as it was, without a round trip through
            // JSON.
            if (!applyValueOperation(edit.operation, view, statistics, cache)) {
                return;
            }
            auto genes = std::move(genome._genes);
            genome._genes.clear();
            if (isWholeReplacement(edit.operation)) {
                // Read over a default genome (without drawing an id for it); the genome keeps its id and genes.
                auto replacement = getDefaultGenome();
                serializer.deserializeGenomeFromJson(replacement, view, true);
                replacement._id = genome._id;
                genome = std::move(replacement);
            } else {
                // Only the part under the path is read back, so the other fields do not pass
                // through JSON and keep their exact values.
                serializer.deserializeGenomeFromJson(genome, createPatch(view, *getValueOperationPath(edit.operation)), true);
            }
            genome._genes = std::move(genes);
            return;
        }
        if (auto insertGene = std::get_if<GenomeInsertGeneOperation>(&edit.operation)) {
            auto numGenes = static_cast<int32_t>(genome._genes.size());
            // An index at or beyond the end falls back to appending. With 3 genes, index 1 stays 1
            // and an absent index becomes 3.
            auto position = insertGene->index && *insertGene->index < numGenes ? *insertGene->index : numGenes;
            // Takes the index of the gene in front of the new one, hence the -1: position 0 is
            // passed as -1.
            GenomeDescEditService::get().addGene(genome, position - 1, insertGene->gene);
        }
    }

    void applyToGene(GenomeEdit const& edit, GeneDesc& gene, GenomeEditStatistics& statistics, RandomDrawCache& cache)
    {
        auto const& serializer = SerializerService::get();
        if (auto patch = std::get_if<GenomePatchOperation>(&edit.operation)) {
            ++statistics.numFound;
            // As with the genes of a genome, the nodes are kept out of the copy, the comparison
            // and the reading, and are moved back afterwards.
            auto nodes = std::move(gene._nodes);
            gene._nodes.clear();
            auto before = gene;
            serializer.deserializeGeneFromJson(gene, patch->value, true);
            if (!(before == gene)) {
                ++statistics.numChanged;
            }
            gene._nodes = std::move(nodes);
            return;
        }
        if (isValueOperation(edit.operation)) {
            auto view = serializeGeneHeader(gene);
            if (!applyValueOperation(edit.operation, view, statistics, cache)) {
                return;
            }
            auto nodes = std::move(gene._nodes);
            gene._nodes.clear();
            if (isWholeReplacement(edit.operation)) {
                // The view is complete apart from the nodes, so it is read as a full gene and not
                // as a patch, unlike the branch below.
                serializer.deserializeGeneFromJson(gene, view, false);
            } else {
                serializer.deserializeGeneFromJson(gene, createPatch(view, *getValueOperationPath(edit.operation)), true);
            }
            gene._nodes = std::move(nodes);
            return;
        }
        if (auto insertNode = std::get_if<GenomeInsertNodeOperation>(&edit.operation)) {
            auto numNodes = static_cast<int32_t>(gene._nodes.size());
            auto position = insertNode->index && *insertNode->index < numNodes ? *insertNode->index : numNodes;
            // A position equal to numNodes is the end iterator, which appends. Like the other
            // structural operations, this adds nothing to numFound or numChanged.
            gene._nodes.insert(gene._nodes.begin() + position, insertNode->node);
            return;
        }
        if (auto replaceGene = std::get_if<GenomeReplaceGeneOperation>(&edit.operation)) {
            // Replaces the nodes as well, since the gene is assigned as a whole.
            gene = replaceGene->gene;
        }
    }

    void applyToNode(GenomeEdit const& edit, NodeDesc& node, GenomeEditStatistics& statistics, RandomDrawCache& cache)
    {
        auto const& serializer = SerializerService::get();
        if (auto patch = std::get_if<GenomePatchOperation>(&edit.operation)) {
            ++statistics.numFound;
            auto before = node;
            serializer.deserializeNodeFromJson(node, patch->value, true);
            if (!(before == node)) {
                ++statistics.numChanged;
            }
            return;
        }
        if (isValueOperation(edit.operation)) {
            auto const& path = *getValueOperationPath(edit.operation);
            auto wholeReplacement = isWholeReplacement(edit.operation);
            // The neural network goes into the view only when needed: when the path may lead into
            // it, or when the whole view is read back as a full node and must therefore contain
            // it.
            auto view = serializeNode(node, wholeReplacement || mayReachNeuralNetwork(path));
            if (!applyValueOperation(edit.operation, view, statistics, cache)) {
                return;
            }
            if (wholeReplacement) {
                serializer.deserializeNodeFromJson(node, view, false);
            } else {
                serializer.deserializeNodeFromJson(node, createPatch(view, path), true);
            }
        }
    }

    std::vector<int32_t> getMatchingGenes(GenomeGeneFilter const& filter, GenomeDesc const& genome, std::vector<std::string> const& cellTypeNames)
    {
        // The indices are gathered before anything is edited, so an edit cannot change which genes
        // match.
        std::vector<int32_t> result;
        for (int32_t geneIndex = 0; geneIndex < static_cast<int32_t>(genome._genes.size()); ++geneIndex) {
            if (matchesGeneFilter(filter, genome._genes[geneIndex], geneIndex, cellTypeNames)) {
                result.emplace_back(geneIndex);
            }
        }
        return result;
    }

    void applyOnGeneLevel(
        GenomeEdit const& edit,
        GenomeDesc& genome,
        GenomeEditStatistics& statistics,
        RandomDrawCache& cache,
        std::vector<std::string> const& cellTypeNames)
    {
        auto matchingGenes = getMatchingGenes(edit.geneFilter, genome, cellTypeNames);
        statistics.numMatched += static_cast<int32_t>(matchingGenes.size());
        if (std::holds_alternative<GenomeRemoveGenesOperation>(edit.operation)) {
            if (!matchingGenes.empty()) {
                // Removed in one call because the indices refer to the genome as it was: taking
                // out gene 1 on its own would turn gene 3 into gene 2.
                GenomeDescEditService::get().removeGenes(genome, std::set<int32_t>(matchingGenes.begin(), matchingGenes.end()));
            }
            return;
        }
        for (auto geneIndex : matchingGenes) {
            // Lets the values within one gene share a draw while the next gene gets its own.
            cache.perGene.reset();
            applyToGene(edit, genome._genes[geneIndex], statistics, cache);
        }
    }

    void applyOnNodeLevel(
        GenomeEdit const& edit,
        GenomeDesc& genome,
        GenomeEditStatistics& statistics,
        RandomDrawCache& cache,
        std::vector<std::string> const& cellTypeNames)
    {
        for (auto geneIndex : getMatchingGenes(edit.nodeFilter.genes, genome, cellTypeNames)) {
            auto& gene = genome._genes[geneIndex];
            // Collected before the first node of the gene is edited, so a changed node cannot
            // affect the matching of those after it.
            std::vector<int32_t> matchingNodes;
            for (int32_t nodeIndex = 0; nodeIndex < static_cast<int32_t>(gene._nodes.size()); ++nodeIndex) {
                if (matchesNodeFilter(edit.nodeFilter, gene._nodes[nodeIndex], nodeIndex, cellTypeNames)) {
                    matchingNodes.emplace_back(nodeIndex);
                }
            }
            statistics.numMatched += static_cast<int32_t>(matchingNodes.size());
            if (std::holds_alternative<GenomeRemoveNodesOperation>(edit.operation)) {
                // From the highest index down, so every index refers to the gene as it was.
                for (auto nodeIndex = matchingNodes.rbegin(); nodeIndex != matchingNodes.rend(); ++nodeIndex) {
                    GenomeDescEditService::get().removeNode(gene, *nodeIndex);
                }
                continue;
            }
            // Reset per gene, and perNode per node below, while perGenome keeps its draw through
            // both loops.
            cache.perGene.reset();
            for (auto nodeIndex : matchingNodes) {
                cache.perNode.reset();
                applyToNode(edit, gene._nodes[nodeIndex], statistics, cache);
            }
        }
    }
}

GenomeDesc const& getDefaultGenome()
{
    // Constructed once on first use; callers that want to modify it take a copy.
    static GenomeDesc const result;
    return result;
}

void applyEdit(GenomeEdit const& edit, GenomeDesc& genome, GenomeEditStatistics& statistics, std::vector<std::string> const& cellTypeNames)
{
    // The statistics already hold the matches of earlier genomes, so only an increase shows that
    // this one was matched.
    auto matchedBefore = statistics.numMatched;
    RandomDrawCache cache;
    switch (edit.level) {
    case GenomeEditLevel_Genome:
        applyToGenome(edit, genome, statistics, cache);
        break;
    case GenomeEditLevel_Gene:
        applyOnGeneLevel(edit, genome, statistics, cache, cellTypeNames);
        break;
    case GenomeEditLevel_Node:
        applyOnNodeLevel(edit, genome, statistics, cache, cellTypeNames);
        break;
    }
    if (statistics.numMatched > matchedBefore) {
        ++statistics.numGenomes;
    }
}

boost::json::value createPatch(boost::json::value const& view, JsonPath const& path)
{
    std::vector<std::string> names;
    for (auto const& segment : path.getSegments()) {
        // A patch can address members of objects only, so the names end at the first segment of
        // another type. For a path like a.b[3] they are a and b, and the patch carries the whole
        // array b.
        if (segment.type != JsonPath::SegmentType::Field) {
            break;
        }
        names.emplace_back(segment.name);
    }
    boost::json::value const* current = &view;
    for (auto const& name : names) {
        auto object = current->if_object();
        // If the names cannot be followed through the view, the whole view serves as the patch;
        // the same happens when the path starts with no field name.
        if (!object) {
            return view;
        }
        auto member = object->find(name);
        if (member == object->end()) {
            return view;
        }
        current = &member->value();
    }
    auto result = *current;
    // Wrapped from the innermost name outwards: for a.b the value v becomes {"b": v} and then
    // {"a": {"b": v}}.
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        boost::json::object wrapper;
        wrapper.emplace(*name, std::move(result));
        result = std::move(wrapper);
    }
    return result;
}

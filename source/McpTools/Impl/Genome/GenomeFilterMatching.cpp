/*
 * Judges creatures, genomes, genes and nodes against the filter structures and turns the verdicts
 * into a list of selected genomes. selectGenomes builds lookup tables over the content, then walks
 * the creatures, testing the creature's own criteria before those of its genome. The genome
 * criteria descend through matchesGeneFilter into matchesNodeFilter, and JSON path conditions come
 * last at every level because they need a serialized view. An unset criterion passes, and set
 * criteria must hold together. The values of an optional list are alternatives, so a list that is
 * set but empty matches nothing.
 */
#include "GenomeFilterMatching.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "GenomeJsonViews.h"
#include "MessageFormat.h"

namespace
{
    template <typename T>
    bool contains(std::vector<T> const& list, T const& value)
    {
        return std::ranges::find(list, value) != list.end();
    }

    bool allConditionsHold(std::vector<JsonCondition> const& conditions, boost::json::value const& document)
    {
        return std::ranges::all_of(conditions, [&](auto const& condition) { return condition.isFulfilled(document); });
    }

    // Tests the gene part of a node filter first, because matchesNodeFilter ignores it. This
    // function and matchesGeneFilter call each other, descending one nested filter per call, so
    // the recursion ends at a gene filter without hasNode. A gene without nodes yields false.
    bool hasMatchingNode(GenomeNodeFilter const& filter, GeneDesc const& gene, int32_t geneIndex, std::vector<std::string> const& cellTypeNames)
    {
        if (!matchesGeneFilter(filter.genes, gene, geneIndex, cellTypeNames)) {
            return false;
        }
        for (int32_t nodeIndex = 0; nodeIndex < static_cast<int32_t>(gene._nodes.size()); ++nodeIndex) {
            if (matchesNodeFilter(filter, gene._nodes[nodeIndex], nodeIndex, cellTypeNames)) {
                return true;
            }
        }
        return false;
    }

    // One such condition is enough to need the network, since all conditions of a filter are
    // evaluated on the same serialized node.
    bool anyMayReachNeuralNetwork(std::vector<JsonCondition> const& conditions)
    {
        return std::ranges::any_of(conditions, [](auto const& condition) { return mayReachNeuralNetwork(condition.path); });
    }

    // Totals over the cells of one creature. Bit n of colorMask is set when at least one cell has
    // color n. The defaults describe a creature without cells.
    struct CreatureCellInfo
    {
        int32_t cellCount = 0;
        uint32_t colorMask = 0;
        bool hasCellInArea = false;
    };

    // Builds the same bit layout as CreatureCellInfo::colorMask, so that both can be compared with
    // one AND. Colors {0, 3} give 1 | 8 = 9. Values outside 0 to 31 are dropped, because shifting
    // a 32-bit value by such an amount is undefined.
    uint32_t toColorMask(std::vector<int32_t> const& colors)
    {
        uint32_t result = 0;
        for (auto color : colors) {
            if (color >= 0 && color < 32) {
                result |= 1u << color;
            }
        }
        return result;
    }

    // The borders belong to the area. If a minimum exceeds its maximum, no position is inside.
    bool isInArea(RealVector2D const& pos, GenomeFilterArea const& area)
    {
        return pos.x >= area.minCorner.x && pos.x <= area.maxCorner.x && pos.y >= area.minCorner.y && pos.y <= area.maxCorner.y;
    }

    // Groups the cells by creature id in a single pass over the objects, so that testing a
    // creature later is a lookup rather than another scan. Creatures without cells get no entry.
    // One cell inside the area is enough to set hasCellInArea, which stays false when the filter
    // has no area.
    std::unordered_map<uint64_t, CreatureCellInfo> collectCreatureCellInfos(ContentDesc const& content, GenomeFilter const& filter)
    {
        std::unordered_map<uint64_t, CreatureCellInfo> result;
        for (auto const& object : content._objects) {
            auto cell = std::get_if<CellDesc>(&object._type);
            if (!cell) {
                continue;
            }
            auto& info = result[cell->_creatureId];
            ++info.cellCount;
            if (object._color >= 0 && object._color < 32) {
                info.colorMask |= 1u << object._color;
            }
            if (filter.area && isInArea(object._pos, *filter.area)) {
                info.hasCellInArea = true;
            }
        }
        return result;
    }

    // The caller must have filled cellInfos if a cell count, cell color or area criterion is set,
    // and creaturesOfObjects if objectIds is set. With empty tables those criteria would judge
    // every creature as having no cells.
    bool passesCreatureCriteria(
        CreatureDesc const& creature,
        GenomeFilter const& filter,
        std::unordered_map<uint64_t, CreatureCellInfo> const& cellInfos,
        std::unordered_set<uint64_t> const& creaturesOfObjects)
    {
        if (filter.creatureIds && !contains(*filter.creatureIds, creature._id)) {
            return false;
        }
        if (filter.lineageIds && !contains(*filter.lineageIds, creature._lineageId)) {
            return false;
        }
        if (filter.mutationStates && !contains(*filter.mutationStates, static_cast<int32_t>(creature._mutationState))) {
            return false;
        }
        if (filter.objectIds && !creaturesOfObjects.contains(creature._id)) {
            return false;
        }
        // A creature missing from the table keeps the defaults: with 0 cells it can satisfy
        // maxCells, but it fails the color and area criteria.
        CreatureCellInfo info;
        if (auto found = cellInfos.find(creature._id); found != cellInfos.end()) {
            info = found->second;
        }
        if (filter.minCells && info.cellCount < *filter.minCells) {
            return false;
        }
        if (filter.maxCells && info.cellCount > *filter.maxCells) {
            return false;
        }
        if (filter.minGeneration && creature._generation < *filter.minGeneration) {
            return false;
        }
        if (filter.maxGeneration && creature._generation > *filter.maxGeneration) {
            return false;
        }
        // One shared color suffices. Cells of colors 1 and 2 give mask 6, the filter colors {2, 5}
        // give 36, and 6 & 36 = 4 passes.
        if (filter.cellColors && (info.colorMask & toColorMask(*filter.cellColors)) == 0) {
            return false;
        }
        if (filter.area && !info.hasCellInArea) {
            return false;
        }
        return true;
    }

    // Depends on the genome and the filter alone, never on a creature, which is what lets
    // selectGenomes reuse one verdict for all carriers of a genome.
    bool passesGenomeCriteria(GenomeDesc const& genome, GenomeFilter const& filter, std::vector<std::string> const& cellTypeNames)
    {
        if (filter.genomeIds && !contains(*filter.genomeIds, genome._id)) {
            return false;
        }
        if (filter.genomeNames && !contains(*filter.genomeNames, genome._name)) {
            return false;
        }
        if (filter.nodeColors) {
            auto hasColor = std::ranges::any_of(genome._genes, [&](auto const& gene) {
                return std::ranges::any_of(gene._nodes, [&](auto const& node) { return contains(*filter.nodeColors, node._color); });
            });
            if (!hasColor) {
                return false;
            }
        }
        auto const numGenes = static_cast<int32_t>(genome._genes.size());
        // hasNode and hasGene are searched separately, so different genes may satisfy them. To
        // require both of the same gene, the filter has to nest one in the other.
        if (filter.hasNode) {
            auto found = false;
            for (int32_t geneIndex = 0; geneIndex < numGenes && !found; ++geneIndex) {
                found = hasMatchingNode(*filter.hasNode, genome._genes[geneIndex], geneIndex, cellTypeNames);
            }
            if (!found) {
                return false;
            }
        }
        if (filter.hasGene) {
            auto found = false;
            for (int32_t geneIndex = 0; geneIndex < numGenes && !found; ++geneIndex) {
                found = matchesGeneFilter(*filter.hasGene, genome._genes[geneIndex], geneIndex, cellTypeNames);
            }
            if (!found) {
                return false;
            }
        }
        // The limit is inclusive: with maxNodeDifferences 0 a genome of identical structure still
        // passes.
        if (filter.similarGenome && countNodeDifferences(genome, *filter.similarGenome) > filter.maxNodeDifferences) {
            return false;
        }
        if (!filter.conditions.empty()) {
            // serializeGenomeHeader takes the genes out of its argument for a moment and so needs
            // a mutable genome. The copy includes all genes, which is why it is made only when
            // there are conditions and all other criteria have passed.
            auto copy = genome;
            if (!allConditionsHold(filter.conditions, serializeGenomeHeader(copy))) {
                return false;
            }
        }
        return true;
    }
}

void checkCondition(JsonCondition const& condition, boost::json::value const& levelSchema)
{
    // The result is not used; the call is made for its check that the path exists in the schema.
    condition.path.findSchemaNodes(levelSchema);
    auto const& pathText = condition.path.getText();
    switch (condition.op) {
    case JsonCondition::Operator::Lt:
    case JsonCondition::Operator::Le:
    case JsonCondition::Operator::Gt:
    case JsonCondition::Operator::Ge:
        if (!condition.value.is_number()) {
            throw std::invalid_argument(formatMessage("The comparison of '{}' needs a number.", pathText));
        }
        break;
    case JsonCondition::Operator::In:
        if (!condition.value.is_array()) {
            throw std::invalid_argument(formatMessage("The condition 'in' on '{}' needs an array of values.", pathText));
        }
        break;
    case JsonCondition::Operator::Exists:
        if (!condition.value.is_bool()) {
            throw std::invalid_argument(formatMessage("The condition 'exists' on '{}' needs a boolean.", pathText));
        }
        break;
    // The remaining operators accept an operand of any JSON type.
    default:
        break;
    }
}

// geneIndex is the gene's position in its genome and is what filter.indices refers to. The tests
// run from plain comparisons to the node search and finally to the conditions, which cost a copy
// of the gene and a serialization. Both node limits are inclusive, so minNodes = maxNodes = 4
// accepts exactly four nodes.
bool matchesGeneFilter(GenomeGeneFilter const& filter, GeneDesc const& gene, int32_t geneIndex, std::vector<std::string> const& cellTypeNames)
{
    auto const numNodes = static_cast<int32_t>(gene._nodes.size());
    if (filter.indices && !contains(*filter.indices, geneIndex)) {
        return false;
    }
    if (filter.names && !contains(*filter.names, gene._name)) {
        return false;
    }
    if (filter.minNodes && numNodes < *filter.minNodes) {
        return false;
    }
    if (filter.maxNodes && numNodes > *filter.maxNodes) {
        return false;
    }
    if (filter.hasNode && !hasMatchingNode(*filter.hasNode, gene, geneIndex, cellTypeNames)) {
        return false;
    }
    if (!filter.conditions.empty()) {
        auto copy = gene;
        if (!allConditionsHold(filter.conditions, serializeGeneHeader(copy))) {
            return false;
        }
    }
    return true;
}

bool matchesNodeFilter(GenomeNodeFilter const& filter, NodeDesc const& node, int32_t nodeIndex, std::vector<std::string> const& cellTypeNames)
{
    if (filter.indices && !contains(*filter.indices, nodeIndex)) {
        return false;
    }
    if (filter.colors && !contains(*filter.colors, node._color)) {
        return false;
    }
    // The index of the active variant alternative selects the name, so cellTypeNames must be in
    // the order of the variant's alternatives. An index beyond the list counts as no match instead
    // of reading past its end.
    if (filter.cellTypes) {
        auto typeIndex = node._cellType.index();
        if (typeIndex >= cellTypeNames.size() || !contains(*filter.cellTypes, cellTypeNames[typeIndex])) {
            return false;
        }
    }
    // Three states: unset accepts both kinds of node, true requires a constructor and false
    // requires that there is none.
    if (filter.hasConstructor && *filter.hasConstructor != node._constructor.has_value()) {
        return false;
    }
    // The node is serialized once for all conditions, and with its network only if one of the
    // paths may lead there.
    if (!filter.conditions.empty() && !allConditionsHold(filter.conditions, serializeNode(node, anyMayReachNeuralNetwork(filter.conditions)))) {
        return false;
    }
    return true;
}

// Compares strictly by position, so a node inserted at the front can make every following node
// count as different. Example: a has genes of 3 and 2 nodes, b has one gene of 4 nodes. Gene 0
// adds |3 - 4| = 1, one differing cell type among the 3 common nodes adds 1, and the unmatched
// gene adds 2, giving 4. Swapping a and b gives the same result.
int32_t countNodeDifferences(GenomeDesc const& a, GenomeDesc const& b)
{
    auto numCommonGenes = std::min(a._genes.size(), b._genes.size());
    int32_t result = 0;
    for (size_t geneIndex = 0; geneIndex < numCommonGenes; ++geneIndex) {
        auto const& nodesA = a._genes[geneIndex]._nodes;
        auto const& nodesB = b._genes[geneIndex]._nodes;
        result += std::abs(static_cast<int32_t>(nodesA.size()) - static_cast<int32_t>(nodesB.size()));
        auto numCommonNodes = std::min(nodesA.size(), nodesB.size());
        for (size_t nodeIndex = 0; nodeIndex < numCommonNodes; ++nodeIndex) {
            auto const& nodeA = nodesA[nodeIndex];
            auto const& nodeB = nodesB[nodeIndex];
            // A node that differs in both respects still counts once.
            if (nodeA._cellType.index() != nodeB._cellType.index() || nodeA._constructor.has_value() != nodeB._constructor.has_value()) {
                ++result;
            }
        }
    }
    // With equally many genes the choice does not matter, because the loop below then has nothing
    // to visit.
    auto const& longer = a._genes.size() > b._genes.size() ? a._genes : b._genes;
    for (size_t geneIndex = numCommonGenes; geneIndex < longer.size(); ++geneIndex) {
        result += static_cast<int32_t>(longer[geneIndex]._nodes.size());
    }
    return result;
}

std::vector<SelectedGenome> selectGenomes(ContentDesc const& content, GenomeFilter const& filter, std::vector<std::string> const& cellTypeNames)
{
    // try_emplace keeps the first position if an id occurs twice, so creatures resolve to the
    // first genome with that id.
    std::unordered_map<uint64_t, int32_t> genomeIndexById;
    for (int32_t index = 0; index < static_cast<int32_t>(content._genomes.size()); ++index) {
        genomeIndexById.try_emplace(content._genomes[index]._id, index);
    }

    std::unordered_map<uint64_t, CreatureCellInfo> cellInfos;
    // These four criteria are the ones that read the table; without them the pass over all objects
    // is saved.
    if (filter.cellColors || filter.area || filter.minCells || filter.maxCells) {
        cellInfos = collectCreatureCellInfos(content, filter);
    }

    // Translates object ids into the creatures owning those cells. Ids of objects that are not
    // cells, or that do not occur, contribute nothing.
    std::unordered_set<uint64_t> creaturesOfObjects;
    if (filter.objectIds) {
        std::unordered_set<uint64_t> objectIds(filter.objectIds->begin(), filter.objectIds->end());
        for (auto const& object : content._objects) {
            if (auto cell = std::get_if<CellDesc>(&object._type); cell && objectIds.contains(object._id)) {
                creaturesOfObjects.insert(cell->_creatureId);
            }
        }
    }

    // Remembers the outcome per genome, as many creatures can carry the same one and the genome
    // criteria may serialize every gene and node.
    enum class Verdict
    {
        NotEvaluated,
        Holds,
        Fails
    };
    std::vector<Verdict> verdicts(content._genomes.size(), Verdict::NotEvaluated);
    std::vector<SelectedGenome> entries(content._genomes.size());

    for (int32_t creatureIndex = 0; creatureIndex < static_cast<int32_t>(content._creatures.size()); ++creatureIndex) {
        auto const& creature = content._creatures[creatureIndex];
        auto genomeIndex = genomeIndexById.find(creature._genomeId);
        if (genomeIndex == genomeIndexById.end()) {
            continue;
        }
        auto& entry = entries[genomeIndex->second];
        if (!passesCreatureCriteria(creature, filter, cellInfos, creaturesOfObjects)) {
            // Set even if no carrier of this genome is selected in the end; such entries are
            // dropped below. It matters when other carriers pass: an edit must then not touch the
            // genome of this creature.
            entry.sharedWithUnselected = true;
            continue;
        }
        auto& verdict = verdicts[genomeIndex->second];
        // Evaluated on the first creature that passes its own criteria, so genomes without such a
        // creature are never examined.
        if (verdict == Verdict::NotEvaluated) {
            verdict = passesGenomeCriteria(content._genomes[genomeIndex->second], filter, cellTypeNames) ? Verdict::Holds : Verdict::Fails;
        }
        if (verdict == Verdict::Holds) {
            entry.creatureIndices.emplace_back(creatureIndex);
        }
    }

    // Entries are indexed by genome position, so this walk yields ascending order. Every returned
    // entry has at least one creature index, which callers may rely on.
    std::vector<SelectedGenome> result;
    for (int32_t index = 0; index < static_cast<int32_t>(entries.size()); ++index) {
        if (!entries[index].creatureIndices.empty()) {
            entries[index].genomeIndex = index;
            result.emplace_back(std::move(entries[index]));
        }
    }
    return result;
}

/*
 * Turns a genome into small sandboxes that can be grown for a preview, and takes the grown result
 * apart again. createPreviewGenomes makes one reduced genome copy per gene group and bounds the
 * number of cells. createPreviewContent then places a cached phenotype or a fresh seed cell for
 * each copy, and splitPreviewContent sorts the grown creatures and objects back to their seeds.
 * The steps are linked by order: seed id i belongs to preview genome i and to split content i.
 * Throughout, a constructor is disabled by setting its gene index to the gene count, an index that
 * no gene has.
 */
#include "GenomeDescEditService.h"

#include <algorithm>
#include <ranges>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "Base/KivoException.h"
#include "Data/Description/GenomeDescHash.h"
#include "Data/Description/GenomeDescInfoService.h"

#include "DescEditService.h"

namespace
{
    // The whole preview grows at most this many cells; endless growth counts as one more.
    constexpr int32_t MaxPreviewCells = 500;
    constexpr int32_t EndlessPreviewCells = MaxPreviewCells + 1;
    constexpr float SandboxSpacing = 100.0f;

    int32_t numGenes(GenomeDesc const& genome)
    {
        return static_cast<int32_t>(genome._genes.size());
    }

    // Also rejects negative indices.
    bool isGeneIndex(GenomeDesc const& genome, int32_t index)
    {
        return static_cast<uint32_t>(index) < genome._genes.size();
    }

    // After the walk no constructor reached from the start gene builds a separate creature, a gene on its
    // own path or gene 0: the sandbox grows exactly one creature.
    void cutConstructorCycles(GenomeDesc& genome, int32_t geneIndex, std::unordered_set<int32_t>& path)
    {
        if (!isGeneIndex(genome, geneIndex) || path.contains(geneIndex)) {
            return;
        }
        // The path holds just the genes between the start gene and this one, so a gene reached by
        // two sibling constructors is walked twice and kept for both.
        path.insert(geneIndex);
        for (auto& node : genome._genes[geneIndex]._nodes) {
            if (!node._constructor.has_value() || !isGeneIndex(genome, node._constructor->_geneIndex)) {
                continue;
            }
            auto const target = node._constructor->_geneIndex;
            // With genes 1 -> 2 -> 1, the constructor in gene 2 finds gene 1 on the path and is
            // disabled, which ends the loop.
            if (path.contains(target)) {
                node._constructor->_geneIndex = numGenes(genome);
                continue;
            }
            cutConstructorCycles(genome, target, path);
            // These targets are off the path and would not loop, but they would add a second
            // creature or pull gene 0 into the sandbox of another start gene.
            if (node._constructor->_separation || target == 0) {
                node._constructor->_geneIndex = numGenes(genome);
            }
        }
        // Must be undone on the way up, or the next sibling would take this gene for an ancestor
        // and lose a valid constructor.
        path.erase(geneIndex);
    }

    void zeroValueMutationRates(MutationRatesDesc& rates)
    {
        rates._neuronMutation1 = {0, 0, 0, 0};
        rates._neuronMutation2 = {0, 0, 0, 0};
        rates._connectionMutation1 = {0, 0};
        rates._connectionMutation2 = {0, 0};
        rates._cellTypePropertiesMutation1 = {0, 0, 0};
        rates._cellTypePropertiesMutation2 = {0, 0, 0};
        rates._geometryMutation1 = {0, 0, 0};
        rates._geometryMutation2 = {0, 0, 0};
    }

    // Works on a copy, so the caller's genome stays as it is. Whatever is reset to a fixed value
    // here no longer tells two previews apart, so after a change of names or colours alone a
    // cached phenotype can still match.
    GenomeDesc prepareSandboxGenome(GenomeDesc const& genome, std::vector<int32_t> const& geneGroup, bool detailed)
    {
        auto result = genome;
        std::unordered_set<int32_t> path;
        // The first gene of a group is its start gene; at() throws for an empty group.
        cutConstructorCycles(result, geneGroup.at(0), path);
        zeroValueMutationRates(result._mutationRates);

        for (auto& gene : result._genes) {
            // With the flag off, each node counts with its own type instead of that of node 0, so
            // void nodes stay recognisable one by one.
            if (!detailed) {
                gene._homogeneousCellType = false;
            }
            for (auto& node : gene._nodes) {
                // Colours are not needed for growth: PhenotypeService::calcPhenotype takes them
                // from the genome it is given, not from the grown cells.
                node._color = 0;
                if (!detailed) {
                    node._neuralNetwork = NeuralNetGenomeDesc();
                    if (node.getCellType() != CellType_Void) {
                        node._cellType = BaseGenomeDesc();
                    }
                }
                if (node._constructor.has_value()) {
                    node._constructor->_autoTriggerInterval = 50;
                    node._constructor->_provideEnergy = ProvideEnergy_CellOnly;
                }
            }
        }
        result._name.clear();
        for (auto& gene : result._genes) {
            gene._name.clear();
        }
        if (!detailed) {
            result._frontAngle = 0;
        }

        // Genes outside the group are emptied rather than erased, because erasing would shift the
        // indices by which constructors name their targets. For the group {2, 4} in a genome of
        // five genes, genes 0, 1 and 3 become empty and gene 4 keeps its index.
        std::unordered_set<int32_t> const groupGenes(geneGroup.begin(), geneGroup.end());
        for (int32_t geneIndex = 0; geneIndex < numGenes(result); ++geneIndex) {
            if (!groupGenes.contains(geneIndex)) {
                result._genes[geneIndex] = GeneDesc();
            }
        }
        return result;
    }

    // The result is at least 1, so callers can divide by it. Branch counts 0 and 1 both give 1, 3
    // gives 3, and 3 with separation gives 1.
    int32_t effectiveBranches(ConstructorGenomeDesc const& constructor)
    {
        return constructor._separation || constructor._numBranches < 2 ? 1 : constructor._numBranches;
    }

    // Grants at most budget cells from geneIndex on; cuts node lists and constructors that do not fit.
    int32_t trimToBudget(PreviewGenome& preview, int32_t geneIndex, int32_t budget, std::unordered_set<int32_t>& path)
    {
        auto& genome = preview._genome;
        if (!isGeneIndex(genome, geneIndex)) {
            return 0;
        }
        auto& nodes = genome._genes[geneIndex]._nodes;
        // The gene does not fit, so its first budget nodes remain and none of them may construct
        // anything more. The gene is not on the path yet, so returning here leaves the path
        // balanced.
        if (budget < std::ssize(nodes)) {
            nodes.resize(budget);
            for (auto& node : nodes) {
                if (node._constructor.has_value()) {
                    node._constructor->_geneIndex = numGenes(genome);
                }
            }
            preview._trimmed = true;
            return budget;
        }

        // Genes on the path are not entered again below, so the recursion cannot resize the node
        // list this loop is iterating over. A gene reached twice off the path is trimmed in place
        // by both visits and ends with the smaller grant.
        path.insert(geneIndex);
        auto granted = static_cast<int32_t>(nodes.size());
        budget -= static_cast<int32_t>(nodes.size());
        auto remainingConstructors = static_cast<int32_t>(
            std::count_if(nodes.begin(), nodes.end(), [](auto const& node) { return node._constructor.has_value(); }));
        for (auto& node : genome._genes[geneIndex]._nodes) {
            if (!node._constructor.has_value()) {
                continue;
            }
            // Splits what is left evenly among the constructors still to come, so unused cells
            // pass on to later ones. With budget 100, 10 nodes and two constructors, 90 cells
            // remain and the first share is 45. If the first uses just 15 of them, the second may
            // use 75. The divisor counts this constructor too and is therefore at least 1.
            auto const share = budget / remainingConstructors--;
            auto& constructor = *node._constructor;
            auto const target = constructor._geneIndex;
            if (!isGeneIndex(genome, target)) {
                continue;
            }
            if (path.contains(target)) {
                constructor._geneIndex = numGenes(genome);
                preview._trimmed = true;
                continue;
            }
            // Each branch grows its own copy of the target, so the share is divided once more: 45
            // cells over 3 branches allow 15 per copy. If not even one cell per branch is left,
            // the constructor is disabled. Concatenations count as one here;
            // findConcatenationLimit deals with them afterwards.
            auto const branches = effectiveBranches(constructor);
            if (share / branches == 0) {
                constructor._geneIndex = numGenes(genome);
                preview._trimmed = true;
                continue;
            }
            auto const grantedByTarget = trimToBudget(preview, target, share / branches, path);
            granted += branches * grantedByTarget;
            budget -= branches * grantedByTarget;
        }
        path.erase(geneIndex);
        return granted;
    }

    // Cells grown from geneIndex when every concatenation count is limited to limit; stops early above budget.
    int64_t countCellsWithConcatenationLimit(GenomeDesc const& genome, int32_t geneIndex, int64_t limit, int64_t budget, std::unordered_set<int32_t>& path)
    {
        if (!isGeneIndex(genome, geneIndex) || path.contains(geneIndex)) {
            return 0;
        }
        // The sum is this gene's nodes plus concatenations times branches times the target's
        // cells. For 5 nodes and one unbranched constructor with 1000 concatenations of a 4-node
        // gene, a limit of 10 gives 5 + 10 * 4 = 45.
        path.insert(geneIndex);
        auto const& nodes = genome._genes[geneIndex]._nodes;
        auto sum = static_cast<int64_t>(nodes.size());
        for (auto const& node : nodes) {
            // Leaves the loop instead of the function, so that the gene is still taken off the
            // path.
            if (sum > budget) {
                break;
            }
            if (!node._constructor.has_value()) {
                continue;
            }
            auto const& constructor = *node._constructor;
            auto const concatenations = std::min(limit, static_cast<int64_t>(constructor._numConcatenations));
            sum += concatenations * countCellsWithConcatenationLimit(genome, constructor._geneIndex, limit, budget, path) * effectiveBranches(constructor);
        }
        path.erase(geneIndex);
        // Anything above the budget is reported as budget + 1. That is enough for the comparison
        // and keeps the products in the callers small when constructors are nested.
        return std::min(budget + 1, sum);
    }

    // Binary search for the largest limit whose cell count stays within the budget; it works
    // because the count never falls as the limit rises. In the example of 5 + 4 * limit cells, a
    // budget of 500 leads to 123, which gives 497 cells. The value 1 is returned without being
    // tested, so trimToBudget must have run first with the same budget: it makes single
    // concatenations fit.
    int32_t findConcatenationLimit(GenomeDesc const& genome, int32_t startGene, int32_t budget)
    {
        int32_t low = 1;
        int32_t high = std::max(budget, 1);
        while (low < high) {
            // Rounded up, because low = middle would otherwise repeat forever once high is low +
            // 1.
            auto const middle = low + (high - low + 1) / 2;
            std::unordered_set<int32_t> path;
            if (countCellsWithConcatenationLimit(genome, startGene, middle, budget, path) <= budget) {
                low = middle;
            } else {
                high = middle - 1;
            }
        }
        return low;
    }

    // Returns whether any value was lowered.
    bool applyConcatenationLimit(GenomeDesc& genome, int32_t startGene, int32_t limit)
    {
        bool lowered = false;
        // Genes are marked when they are queued, so each is processed once and shared or circular
        // targets do not repeat the walk.
        std::unordered_set<int32_t> visited{startGene};
        std::vector<int32_t> pending{startGene};
        while (!pending.empty()) {
            auto const geneIndex = pending.back();
            pending.pop_back();
            if (!isGeneIndex(genome, geneIndex)) {
                continue;
            }
            for (auto& node : genome._genes[geneIndex]._nodes) {
                if (!node._constructor.has_value() || !isGeneIndex(genome, node._constructor->_geneIndex)) {
                    continue;
                }
                if (node._constructor->_numConcatenations > limit) {
                    node._constructor->_numConcatenations = limit;
                    lowered = true;
                }
                if (visited.insert(node._constructor->_geneIndex).second) {
                    pending.emplace_back(node._constructor->_geneIndex);
                }
            }
        }
        return lowered;
    }

    // Builds a content with a single head cell whose constructor grows the start gene once and
    // separates it. Seed and offspring are thus two creatures, which splitPreviewContent later
    // tells apart by generation 0 and 1.
    ContentDesc createSandboxSeed(PreviewGenome const& preview, RealVector2D const& position)
    {
        CreatureDesc creature;

        ObjectDesc object(true);
        object._pos = position;
        object._stiffness = 1.0f;
        object._color = 0;
        CellDesc cell;
        cell._usableEnergy = 100.0f;
        cell._cellType = BaseDesc();
        cell._headCell = true;
        cell._constructor = ConstructorDesc{
            ._autoTriggerInterval = 100,
            ._constructionAngle = 0,
            // The seed builds without consuming its own energy.
            ._provideEnergy = ProvideEnergy_Free,
            ._reservedEnergy = 0,
            ._separation = true,
            ._numBranches = 1,
            ._numConcatenations = 1,
            ._spawningPointId = std::nullopt,
            ._geneIndex = preview._startGene,
            ._lastConstructedCellId = std::nullopt,
            ._currentOffspring = 0,
        };
        object._type = cell;

        ContentDesc result;
        result.addCreature({object}, creature, preview._genome);
        return result;
    }

    // The whole preview is the key, including start gene and trimmed flag. The returned pointer
    // leads into the cache and must not outlive the entry; a null cache counts as a miss.
    ContentDesc const* findCachedPhenotype(PhenotypeCacheEntries const* cache, PreviewGenome const& preview)
    {
        if (cache == nullptr) {
            return nullptr;
        }
        auto const findResult = cache->find(preview);
        return findResult != cache->end() ? &findResult->second : nullptr;
    }

    // Throws for an unknown key, so a creature or object without a listed seed is not silently
    // assigned to some sandbox.
    template <typename Key, typename Value>
    Value const& lookUpSeed(std::unordered_map<Key, Value> const& map, Key const& key)
    {
        auto const findResult = map.find(key);
        if (findResult == map.end()) {
            throw std::out_of_range("invalid unordered_map<K, T> key");
        }
        return findResult->second;
    }
}

// Each sandbox carries the full gene list, emptied genes included, so the number of sandboxes
// falls as the genome grows. With a quarter of MaxPreviewGenes genes at most four fit. The lower
// bounds of 1 avoid a division by zero for an empty genome and still allow one sandbox for an
// oversized one.
size_t GenomeDescEditService::calcNumPreviewSandboxes(GenomeDesc const& genome, size_t numGeneGroups) const
{
    auto const genesPerSandbox = std::max(genome._genes.size(), size_t(1));
    auto const byGenes = std::max(MaxPreviewGenes / genesPerSandbox, size_t(1));
    return std::min({numGeneGroups, MaxPreviewSandboxes, byGenes});
}

// Start gene and trimmed flag are mixed in because the same genome grows differently from another
// start gene.
size_t PreviewGenomeHash::operator()(PreviewGenome const& previewGenome) const
{
    auto combine = [](uint64_t seed, uint64_t value) { return seed ^ (value + 0x9e3779b9 + (seed << 6) + (seed >> 2)); };
    uint64_t result = combine(0, calcGenomeHash(previewGenome._genome));
    result = combine(result, std::hash<bool>()(previewGenome._trimmed));
    result = combine(result, std::hash<int32_t>()(previewGenome._startGene));
    return result;
}

std::vector<PreviewGenome>
GenomeDescEditService::createPreviewGenomes(GenomeDesc const& genome, std::vector<std::vector<int32_t>> const& geneGroups, bool detailed) const
{
    std::vector<PreviewGenome> result;
    auto const numSandboxes = calcNumPreviewSandboxes(genome, geneGroups.size());
    result.reserve(numSandboxes);
    // Groups beyond the sandbox limit get no preview; the first ones win.
    for (auto const& geneGroup : geneGroups | std::views::take(numSandboxes)) {
        result.emplace_back(PreviewGenome{._genome = prepareSandboxGenome(genome, geneGroup, detailed), ._startGene = geneGroup.at(0), ._trimmed = false});
    }

    int32_t totalCells = 0;
    for (auto const& preview : result) {
        auto const numCells = GenomeDescInfoService::get().getNumCells(preview._genome, preview._startGene);
        // One endless sandbox lifts the total to 501, and later counts can only keep it above 500,
        // so trimming is certain.
        if (numCells == -1) {
            totalCells = EndlessPreviewCells;
        } else {
            totalCells += numCells;
        }
    }
    if (totalCells <= MaxPreviewCells) {
        return result;
    }

    // The total exceeds the maximum, so there is at least one sandbox to divide by. Three
    // sandboxes get 166 cells each.
    auto const budgetPerSandbox = MaxPreviewCells / static_cast<int32_t>(result.size());
    for (auto& preview : result) {
        std::unordered_set<int32_t> path;
        trimToBudget(preview, preview._startGene, budgetPerSandbox, path);
        // Runs after trimToBudget, which has already made room for one concatenation of each
        // constructor; the search then finds how many more fit.
        auto const limit = findConcatenationLimit(preview._genome, preview._startGene, budgetPerSandbox);
        if (applyConcatenationLimit(preview._genome, preview._startGene, limit)) {
            preview._trimmed = true;
        }
    }
    return result;
}

PreviewContent GenomeDescEditService::createPreviewContent(std::vector<PreviewGenome> const& previewGenomes, PhenotypeCacheEntries const* cache) const
{
    PreviewContent result;
    RealVector2D position{SandboxSpacing, SandboxSpacing};
    for (auto const& preview : previewGenomes) {
        if (auto const* cachedContent = findCachedPhenotype(cache, preview)) {
            // Copied because centring moves the objects and the cached entry must keep its state.
            auto cachedPhenotype = *cachedContent;
            DescEditService::get().setCenter(cachedPhenotype, position);
            // The seed and the creature it grew.
            CHECK(!cachedPhenotype._creatures.empty());
            CHECK(cachedPhenotype._creatures.size() <= 2);
            // The two creatures may come in either order, so the seed is recognised by generation
            // 0.
            auto const seedIndex = cachedPhenotype._creatures.at(0)._generation == 0 ? 0 : 1;
            result._seedCreatureIds.emplace_back(cachedPhenotype._creatures.at(seedIndex)._id);
            result._content.add(std::move(cachedPhenotype), false);
        } else {
            result._content.add(createSandboxSeed(preview, position), true);
            result._seedCreatureIds.emplace_back(result._content._creatures.back()._id);
        }
        // Advances for cached and new sandboxes alike: sandbox i is placed at x = 100 * (i + 1), y
        // = 100, whichever branch was taken.
        position.x += SandboxSpacing;
    }
    return result;
}

std::vector<ContentDesc> GenomeDescEditService::splitPreviewContent(ContentDesc& previewWorld, std::vector<uint64_t> const& seedCreatureIds) const
{
    std::unordered_map<uint64_t, size_t> sandboxIndexBySeedId;
    for (size_t index = 0; index < seedCreatureIds.size(); ++index) {
        sandboxIndexBySeedId.insert_or_assign(seedCreatureIds[index], index);
    }
    std::vector<ContentDesc> result(seedCreatureIds.size());
    auto const cache = previewWorld.createCache();

    // Creatures are copied, not moved, since the object loop below still looks them up in the
    // preview world. The genome is added along with the seed alone, so each sandbox receives it
    // once.
    for (auto const& creature : previewWorld._creatures) {
        if (creature._generation == 0) {
            auto& sandbox = result[lookUpSeed(sandboxIndexBySeedId, creature._id)];
            sandbox._creatures.emplace_back(creature);
            sandbox._genomes.emplace_back(previewWorld.getGenomeRef(creature._genomeId, cache));
        } else {
            CHECK(creature._generation == 1);
            result[lookUpSeed(sandboxIndexBySeedId, creature._ancestorId.value())]._creatures.emplace_back(creature);
        }
    }
    // An offspring's cells go to the sandbox of its ancestor, the seed's cells to that of the seed
    // itself. The objects are moved out, so the preview world is left without objects but keeps
    // its creatures and genomes.
    for (auto& object : previewWorld._objects) {
        auto const& creature = previewWorld.getCreatureRef(object.getCellRef()._creatureId, cache);
        auto const seedId = creature._generation != 0 ? creature._ancestorId.value() : creature._id;
        result[lookUpSeed(sandboxIndexBySeedId, seedId)]._objects.emplace_back(std::move(object));
    }
    previewWorld._objects.clear();
    return result;
}

void GenomeDescEditService::removeSeedFromPhenotype(ContentDesc& content) const
{
    std::map<uint64_t, size_t> creatureIndexById;
    for (size_t index = 0; index < content._creatures.size(); ++index) {
        creatureIndexById.emplace(content._creatures[index]._id, index);
    }
    // The ids are gathered before anything is removed, so the predicate below does not depend on
    // creature positions while the content changes.
    std::unordered_set<uint64_t> seedObjectIds;
    for (auto const& object : content._objects) {
        auto const findResult = creatureIndexById.find(object.getCellRef()._creatureId);
        if (findResult == creatureIndexById.end()) {
            throw std::out_of_range("invalid map<K, T> key");
        }
        if (content._creatures[findResult->second]._generation == 0) {
            seedObjectIds.insert(object._id);
        }
    }
    DescEditService::get().removeObjects(content, [&](ObjectDesc const& object) { return seedObjectIds.contains(object._id); });
}

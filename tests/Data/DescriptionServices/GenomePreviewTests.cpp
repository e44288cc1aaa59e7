/*
 * Checks the way from a genome to its previews and back. A genome is reduced to one sandbox genome
 * per group of genes, each of these is planted as a single seed cell or as its cached phenotype,
 * and a grown world is split again into one sandbox per seed. No simulation runs here, so
 * createGrownSandbox builds the seed and the creature it grew by hand. Previews, seed ids and
 * planting places belong together by index, and the tests rely on that order.
 */
#include <gtest/gtest.h>

#include "Base/KivoException.h"
#include "Data/Description/GenomeDescInfoService.h"
#include "Data/DescriptionServices/GenomeDescEditService.h"

#include "ContentInvariants.h"
#include "TestContents.h"

using namespace TestContents;

namespace
{
    // Lists the targets in node order and skips nodes without a constructor, so a position in the
    // result is not a node index.
    std::vector<int32_t> constructorTargets(GeneDesc const& gene)
    {
        std::vector<int32_t> result;
        for (auto const& node : gene._nodes) {
            if (node._constructor.has_value()) {
                result.emplace_back(node._constructor->_geneIndex);
            }
        }
        return result;
    }

    // The whole text must match, including the expression that a failed CHECK quotes. An exception
    // of another type is not caught here and fails the test through GoogleTest itself.
    void expectThrowsWithMessage(std::function<void()> const& call, std::string const& message)
    {
        try {
            call();
            FAIL() << "no exception, expected " << message;
        } catch (KivoException const& exception) {
            EXPECT_EQ(message, exception.what());
        }
    }

    // A seed (generation 0) with the creature it grew (generation 1), each with cells in a chain.
    ContentDesc createGrownSandbox(RealVector2D const& pos, int numSeedCells, int numGrownCells, bool grownFirst)
    {
        // Both creatures share this genome, whose single gene has one node per grown cell.
        auto const genome = createGenome({numGrownCells});
        CreatureDesc seed;
        CreatureDesc grown;
        grown._generation = 1;
        grown._ancestorId = seed._id;
        auto createCells = [&](int count, float y) {
            std::vector<ObjectDesc> cells;
            for (int index = 0; index < count; ++index) {
                ObjectDesc cell;
                cell._pos = pos + RealVector2D{static_cast<float>(index), y};
                cells.emplace_back(cell);
            }
            return cells;
        };
        auto const seedCells = createCells(numSeedCells, 0);
        auto const grownCells = createCells(numGrownCells, 1);
        ContentDesc result;
        // The order of adding decides the creature indices: with grownFirst the seed is
        // _creatures[1] instead of _creatures[0]. Tests use this to show that the seed is not
        // simply taken from the front.
        if (grownFirst) {
            result.addCreature(grownCells, grown, genome);
            result.addCreature(seedCells, seed, genome);
        } else {
            result.addCreature(seedCells, seed, genome);
            result.addCreature(grownCells, grown, genome);
        }
        for (auto const* cells : {&seedCells, &grownCells}) {
            // Written as index + 1 < size because size() - 1 would wrap around for an empty chain.
            // A chain of n cells gets n - 1 connections.
            for (size_t index = 0; index + 1 < cells->size(); ++index) {
                result.addConnection((*cells)[index]._id, (*cells)[index + 1]._id);
            }
        }
        // Joins the two chains into one connected structure. front() requires at least one cell in
        // each chain, so both counts must be 1 or more.
        result.addConnection(seedCells.front()._id, grownCells.front()._id);
        return result;
    }
}

class GenomePreviewTests : public ::testing::Test
{
protected:
    GenomeDescEditService& _service = GenomeDescEditService::get();
};

TEST_F(GenomePreviewTests, sandboxGrowsOneCreatureFromItsGroupOnly)
{
    auto genome = createGenome({0, 0, 0, 1});
    genome._name = "genome";
    genome._genes[0]._name = "root";
    genome._genes[0]._nodes = {createConstructorNode(1)};
    genome._genes[1]._nodes = {createConstructorNode(2), createConstructorNode(3, true)};
    genome._genes[2]._nodes = {createConstructorNode(1), createConstructorNode(0)};
    genome._mutationRates._neuronMutation1._nodeProbability = 0.5f;
    genome._mutationRates._deleteGeneMutation._geneProbability = 0.5f;

    auto const previews = _service.createPreviewGenomes(genome, {{0, 1, 2}}, true);

    ASSERT_EQ(1, previews.size());
    auto const& sandbox = previews[0]._genome;
    EXPECT_EQ(0, previews[0]._startGene);
    EXPECT_FALSE(previews[0]._trimmed);
    EXPECT_EQ(std::vector<int32_t>{1}, constructorTargets(sandbox._genes[0]));
    // Gene 3 lies outside the group {0, 1, 2}, so the second target becomes 4, one past the last
    // of the four genes.
    EXPECT_EQ((std::vector<int32_t>{2, 4}), constructorTargets(sandbox._genes[1]));
    // Both constructors of gene 2 lead back to genes on the path 0, 1, 2. They get the same
    // out-of-range index 4, so the creature cannot build itself in a circle.
    EXPECT_EQ((std::vector<int32_t>{4, 4}), constructorTargets(sandbox._genes[2]));
    // A gene outside the group is emptied but keeps its place, so the indices of the other genes
    // stay valid.
    EXPECT_EQ(GeneDesc(), sandbox._genes[3]);
    EXPECT_TRUE(sandbox._name.empty());
    EXPECT_TRUE(sandbox._genes[0]._name.empty());
    // The neuron mutation set to 0.5 above falls back to its default, whereas the gene deletion
    // probability set to 0.5 survives.
    EXPECT_EQ(NeuronMutationDesc(), sandbox._mutationRates._neuronMutation1);
    EXPECT_EQ(ConnectionMutationDesc(), sandbox._mutationRates._connectionMutation2);
    EXPECT_EQ(0.5f, sandbox._mutationRates._deleteGeneMutation._geneProbability);
    EXPECT_EQ(0.05f, sandbox._mutationRates._constructorMutation1._valueChangeSigma);
}

TEST_F(GenomePreviewTests, simpleSandboxesKeepOnlyStructure)
{
    auto genome = createGenome({3});
    genome._frontAngle = 45;
    genome._genes[0]._homogeneousCellType = true;
    auto& nodes = genome._genes[0]._nodes;
    MemoryGenomeDesc memory;
    memory._signalEntries.resize(3);
    nodes[0]._cellType = memory;
    nodes[0]._color = 5;
    nodes[0]._neuralNetwork._biases[0] = 1;
    nodes[1]._cellType = VoidGenomeDesc();
    // The node constructs its own gene, which also exercises the redirection of targets in a
    // genome with a single gene.
    nodes[2] = createConstructorNode(0);
    nodes[2]._constructor->_autoTriggerInterval.reset();
    nodes[2]._constructor->_provideEnergy = ProvideEnergy_TransitiveCells;

    // Copies the genome out of the returned vector, which is a temporary and is gone after this
    // statement.
    auto const simple = _service.createPreviewGenomes(genome, {{0}}, false).at(0)._genome;
    auto const detailed = _service.createPreviewGenomes(genome, {{0}}, true).at(0)._genome;

    EXPECT_EQ(0, simple._frontAngle);
    EXPECT_FALSE(simple._genes[0]._homogeneousCellType);
    EXPECT_EQ(BaseGenomeDesc(), std::get<BaseGenomeDesc>(simple._genes[0]._nodes[0]._cellType));
    EXPECT_EQ(0, simple._genes[0]._nodes[0]._color);
    EXPECT_EQ(NeuralNetGenomeDesc(), simple._genes[0]._nodes[0]._neuralNetwork);
    // The void type survives the simplification, while the memory node above turns into a base
    // cell.
    EXPECT_EQ(CellType_Void, simple._genes[0]._nodes[1].getCellType());
    auto const& constructor = simple._genes[0]._nodes[2]._constructor.value();
    EXPECT_EQ(50, constructor._autoTriggerInterval);
    EXPECT_EQ(ProvideEnergy_CellOnly, constructor._provideEnergy);
    // The only gene has index 0, so the target 1 is one past the end and the self-construction is
    // cut.
    EXPECT_EQ(1, constructor._geneIndex);

    EXPECT_EQ(45, detailed._frontAngle);
    EXPECT_TRUE(detailed._genes[0]._homogeneousCellType);
    EXPECT_EQ(3, std::get<MemoryGenomeDesc>(detailed._genes[0]._nodes[0]._cellType)._signalEntries.size());
    // The color is dropped even in the detailed sandbox, and the missing trigger interval below is
    // filled with 50 in both variants. The neural network is kept only in the detailed one.
    EXPECT_EQ(0, detailed._genes[0]._nodes[0]._color);
    EXPECT_EQ(1, detailed._genes[0]._nodes[0]._neuralNetwork._biases[0]);
    EXPECT_EQ(50, detailed._genes[0]._nodes[2]._constructor->_autoTriggerInterval);
}

TEST_F(GenomePreviewTests, sandboxesAreTrimmedOnlyBeyondTheCellBudget)
{
    // With two groups each sandbox can hold 250 cells, so 250 is the largest size that passes
    // untouched.
    auto const fitting = _service.createPreviewGenomes(createGenome({250, 250}), {{0}, {1}}, false);
    EXPECT_FALSE(fitting[0]._trimmed);
    EXPECT_FALSE(fitting[1]._trimmed);
    EXPECT_EQ(250, fitting[1]._genome._genes[1]._nodes.size());

    // One node more than fits: gene 1 is cut from 251 to 250 nodes, and only the sandbox that
    // starts with it is marked as trimmed.
    auto const exceeding = _service.createPreviewGenomes(createGenome({250, 251}), {{0}, {1}}, false);
    EXPECT_FALSE(exceeding[0]._trimmed);
    EXPECT_TRUE(exceeding[1]._trimmed);
    EXPECT_EQ(250, exceeding[1]._genome._genes[1]._nodes.size());

    // A single group has room for 500 cells. Gene 0 alone fills it after being cut from 600 nodes,
    // so nothing is left for gene 1 and the constructor at node 3 gets the target 2, one past the
    // two genes.
    auto longGene = createGenome({600, 1});
    longGene._genes[0]._nodes[3] = createConstructorNode(1);
    auto const cut = _service.createPreviewGenomes(longGene, {{0, 1}}, false).at(0);
    EXPECT_TRUE(cut._trimmed);
    EXPECT_EQ(500, cut._genome._genes[0]._nodes.size());
    EXPECT_EQ(std::vector<int32_t>{2}, constructorTargets(cut._genome._genes[0]));
}

// Every sandbox holds a copy of the whole genome: a genome of many genes that build nothing gets one sandbox per gene,
// as many as the preview world has room for, and always the first.
TEST_F(GenomePreviewTests, sandboxesBeyondWhatThePreviewWorldHoldsAreLeftOut)
{
    struct Case
    {
        int numGenes;
        size_t numSandboxes;
    };
    // Two limits show here. 120 genes stop at 99 sandboxes, or 11880 gene copies, although 1000
    // genes reach 20 sandboxes with 20000 copies, so 99 bounds the number of sandboxes itself.
    // With the spacing checked in seedsArePlantedSideBySide the 99th seed stands at x = 9900. For
    // 30000 genes one sandbox remains.
    for (auto const [numGenes, numSandboxes] : {Case{40, 40}, Case{120, 99}, Case{1000, 20}, Case{30000, 1}}) {
        auto const genome = createGenome(std::vector<int>(numGenes, 2));
        std::vector<std::vector<int32_t>> groups;
        for (int32_t gene = 0; gene < numGenes; ++gene) {
            groups.push_back({gene});
        }

        auto const previews = _service.createPreviewGenomes(genome, groups, false);

        ASSERT_EQ(numSandboxes, previews.size()) << numGenes << " genes";
        for (size_t index = 0; index < numSandboxes; ++index) {
            // Sandboxes are kept from the front of the group list, so the groups left out are the
            // last ones.
            EXPECT_EQ(static_cast<int32_t>(index), previews[index]._startGene);
            EXPECT_EQ(numGenes, previews[index]._genome._genes.size());
        }
    }
}

TEST_F(GenomePreviewTests, concatenationsAreLimitedToTheBudget)
{
    // The largest int32_t makes a product with the 10 nodes of gene 1 overflow 32 bits, so the
    // limit must hold without computing that product in int32_t.
    for (auto const numConcatenations : {1000, std::numeric_limits<int32_t>::max()}) {
        auto genome = createGenome({1, 10});
        genome._genes[0]._nodes[0] = createConstructorNode(1);
        genome._genes[0]._nodes[0]._constructor->_numConcatenations = numConcatenations;

        auto const preview = _service.createPreviewGenomes(genome, {{0, 1}}, false).at(0);

        EXPECT_TRUE(preview._trimmed);
        // 49 repetitions of 10 nodes plus the constructor cell give 491 cells, and a 50th
        // repetition would give 501, above the 500 available.
        EXPECT_EQ(49, preview._genome._genes[0]._nodes[0]._constructor->_numConcatenations);
        EXPECT_EQ(491, GenomeDescInfoService::get().getNumCells(preview._genome, 0));
    }
}

TEST_F(GenomePreviewTests, seedsArePlantedSideBySide)
{
    auto genome = createGenome({1, 1, 1, 1, 1});
    auto const previews = _service.createPreviewGenomes(genome, {{0}, {1}, {2}, {3}, {4}}, false);

    // Without a cache each preview is planted as one seed cell that carries a constructor for the
    // start gene.
    auto const planted = _service.createPreviewContent(previews, nullptr);

    ASSERT_EQ(5, planted._content._objects.size());
    ASSERT_EQ(5, planted._seedCreatureIds.size());
    for (size_t index = 0; index < 5; ++index) {
        auto const& object = planted._content._objects[index];
        // Seeds stand 100 apart on the line y = 100, from x = 100 for index 0 to x = 500 for index
        // 4.
        EXPECT_EQ((RealVector2D{100.0f * static_cast<float>(index + 1), 100}), object._pos);
        auto const& cell = object.getCellRef();
        EXPECT_EQ(planted._seedCreatureIds[index], cell._creatureId);
        EXPECT_TRUE(cell._headCell);
        EXPECT_EQ(CellType_Base, cell.getCellType());
        ASSERT_TRUE(cell._constructor.has_value());
        EXPECT_EQ(static_cast<int32_t>(index), cell._constructor->_geneIndex);
        EXPECT_EQ(ProvideEnergy_Free, cell._constructor->_provideEnergy);
        EXPECT_TRUE(cell._constructor->_separation);
        EXPECT_EQ(100, cell._constructor->_autoTriggerInterval);
        EXPECT_TRUE(isSameGenomeIgnoringIds(previews[index]._genome, planted._content.getGenomeRef(planted._content._creatures[index]._genomeId)));
    }
    EXPECT_TRUE(isConsistent(planted._content));
}

TEST_F(GenomePreviewTests, cachedPhenotypesArePlantedWithTheirIds)
{
    auto const previews = _service.createPreviewGenomes(createGenome({2, 2}), {{0}, {1}}, false);
    PhenotypeCacheEntries cache;
    // Stored with the grown creature first and far from its planting place, so both finding the
    // seed and moving the cells are put to the test.
    auto const cachedSandbox = createGrownSandbox({5000, 50}, 1, 2, true);
    cache.emplace(previews[1], cachedSandbox);

    auto const planted = _service.createPreviewContent(previews, &cache);

    ASSERT_EQ(2, planted._seedCreatureIds.size());
    EXPECT_EQ(cachedSandbox._creatures[1]._id, planted._seedCreatureIds[1]);
    // Preview 0 has no cache entry and gives one seed cell, preview 1 gives the three cached
    // cells.
    EXPECT_EQ(4, planted._content._objects.size());
    EXPECT_EQ(cachedSandbox._objects[0]._id, planted._content._objects[1]._id);
    // The cached cells are shifted as a whole. Their x values 5000, 5001 and 5000 average 5000.33
    // and must average 200 afterwards, the place of index 1.
    EXPECT_NEAR(200, (planted._content._objects[1]._pos.x + planted._content._objects[2]._pos.x + planted._content._objects[3]._pos.x) / 3, 1e-3f);
    EXPECT_TRUE(isConsistent(planted._content));

    auto overfull = cachedSandbox;
    // A third creature breaks the rule that a cached phenotype holds at most the seed and the
    // creature it grew.
    overfull._creatures.emplace_back(CreatureDesc());
    cache[previews[1]] = overfull;
    expectThrowsWithMessage([&] { _service.createPreviewContent(previews, &cache); }, "CHECK failed with expression: cachedPhenotype._creatures.size() <= 2");
}

TEST_F(GenomePreviewTests, cacheKeysDifferInGenomeStartGeneAndTrimmedFlag)
{
    auto const preview = _service.createPreviewGenomes(createGenome({2}), {{0}}, false).at(0);
    PhenotypeCacheEntries cache;
    cache.emplace(preview, ContentDesc());
    auto trimmed = preview;
    trimmed._trimmed = true;
    auto otherStart = preview;
    // The genome has no gene 1. That does no harm because this preview serves only as a key and is
    // never planted.
    otherStart._startGene = 1;

    EXPECT_TRUE(cache.contains(preview));
    EXPECT_FALSE(cache.contains(trimmed));
    EXPECT_FALSE(cache.contains(otherStart));
    // The copy must hash alike, so the hash has to depend on the values and not on the address of
    // the object.
    EXPECT_EQ(PreviewGenomeHash()(preview), PreviewGenomeHash()(PreviewGenome(preview)));
    EXPECT_NE(PreviewGenomeHash()(preview), PreviewGenomeHash()(trimmed));
}

TEST_F(GenomePreviewTests, previewWorldIsSplitBySeed)
{
    auto world = createGrownSandbox({100, 100}, 1, 3, false);
    world.add(createGrownSandbox({200, 100}, 2, 2, true), false);
    // The first sandbox was added seed first and the second grown first, which puts the seeds at
    // creature indices 0 and 3. The ids are read after add, so they are those of the combined
    // world.
    std::vector<uint64_t> const seedIds{world._creatures[0]._id, world._creatures[3]._id};

    auto const sandboxes = _service.splitPreviewContent(world, seedIds);

    ASSERT_EQ(2, sandboxes.size());
    EXPECT_EQ(4, sandboxes[0]._objects.size());
    EXPECT_EQ(4, sandboxes[1]._objects.size());
    for (auto const& sandbox : sandboxes) {
        EXPECT_EQ(2, sandbox._creatures.size());
        EXPECT_EQ(1, sandbox._genomes.size());
        EXPECT_TRUE(isConsistent(sandbox));
    }
    // Splitting empties the world that was passed in, so callers must read from the returned
    // sandboxes afterwards.
    EXPECT_TRUE(world._objects.empty());

    auto thirdGeneration = createGrownSandbox({100, 100}, 1, 1, false);
    // Apart from the seeds only generation 1 is accepted. A creature of generation 2 would mean
    // that the grown creature had offspring of its own.
    thirdGeneration._creatures[1]._generation = 2;
    expectThrowsWithMessage(
        [&] { _service.splitPreviewContent(thirdGeneration, {thirdGeneration._creatures[0]._id}); }, "CHECK failed with expression: creature._generation == 1");
}

TEST_F(GenomePreviewTests, removingTheSeedLeavesTheGrownCreatureWhole)
{
    auto content = createGrownSandbox({100, 100}, 3, 4, false);
    // Taken before the call, since the grown creature moves from index 1 to index 0 when the seed
    // is removed.
    auto const grownId = content._creatures[1]._id;

    _service.removeSeedFromPhenotype(content);

    ASSERT_EQ(4, content._objects.size());
    ASSERT_EQ(1, content._creatures.size());
    EXPECT_EQ(grownId, content._creatures[0]._id);
    for (auto const& object : content._objects) {
        EXPECT_EQ(grownId, object.getCellRef()._creatureId);
    }
    // The first grown cell had two connections, one along its chain and one to the seed. Only the
    // one along the chain may remain, else it would point to a removed cell.
    EXPECT_EQ(1, content._objects[0]._connections.size());
    EXPECT_TRUE(isConsistent(content));
}

/*
 * Tests how GenomeDescEditService edits gene and node lists while keeping the gene indices stored
 * in constructors and injectors in step. The gene tests start from one small genome with known
 * references, apply an edit and compare gene names and flattened references. The remaining tests
 * cover node edits within a gene and the creation of a seed from a genome.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Data/DescriptionServices/GenomeDescEditService.h"

#include "ContentInvariants.h"
#include "TestContents.h"

using namespace TestContents;

namespace
{
    // Every gene reference in genome order: per node the constructor's, then the injector's.
    std::vector<int32_t> references(GenomeDesc const& genome)
    {
        std::vector<int32_t> result;
        for (auto const& gene : genome._genes) {
            for (auto const& node : gene._nodes) {
                // A node with neither a constructor nor an injector adds nothing, so a removed
                // constructor shortens the list instead of leaving a placeholder.
                if (node._constructor.has_value()) {
                    result.emplace_back(node._constructor->_geneIndex);
                }
                if (auto const* injector = std::get_if<InjectorGenomeDesc>(&node._cellType)) {
                    result.emplace_back(injector->_geneIndex);
                }
            }
        }
        return result;
    }

    // Gene 0 builds gene 1 and injects gene 2, gene 1 builds gene 0, gene 2 builds itself: references 1, 2, 0, 2.
    GenomeDesc createReferencingGenome()
    {
        GenomeDesc result;
        result._genes.resize(3);
        result._genes[0]._name = "zero";
        result._genes[0]._nodes = {createConstructorNode(1), createInjectorNode(2)};
        result._genes[1]._name = "one";
        result._genes[1]._nodes = {createConstructorNode(0)};
        result._genes[2]._name = "two";
        result._genes[2]._nodes = {createConstructorNode(2)};
        return result;
    }

    GeneDesc createInsertedGene()
    {
        GeneDesc result;
        result._name = "inserted";
        // The index 1 is expected to stay 1 wherever the gene is inserted: the references of a new
        // gene count as already being in the new numbering.
        result._nodes = {createConstructorNode(1)};
        return result;
    }

    std::vector<std::string> geneNames(GenomeDesc const& genome)
    {
        std::vector<std::string> result;
        for (auto const& gene : genome._genes) {
            result.emplace_back(gene._name);
        }
        return result;
    }
}

class GenomeDescEditServiceTests : public ::testing::Test
{
protected:
    GenomeDescEditService& _service = GenomeDescEditService::get();
};

TEST_F(GenomeDescEditServiceTests, geneOperationsRenumberEveryReference)
{
    struct Case
    {
        char const* name;
        std::function<void(GenomeDesc&)> edit;
        std::vector<std::string> genes;
        std::vector<int32_t> references;
    };
    // A gene is added behind the given index, so -1 means the front and raises the old references
    // 1, 2, 0, 2 to 2, 3, 1, 3. After removeGene, references at or above the removed index drop by
    // one but not below 0: removing gene 1 turns 1 into 0 and 2 into 1. References to the removed
    // gene therefore stay and point to a neighbour. A swap exchanges the two indices in the
    // references as well.
    std::vector<Case> const cases{
        {"add at the front",
         [&](GenomeDesc& genome) { _service.addGene(genome, -1, createInsertedGene()); },
         {"inserted", "zero", "one", "two"},
         {1, 2, 3, 1, 3}},
        {"add behind gene 1",
         [&](GenomeDesc& genome) { _service.addGene(genome, 1, createInsertedGene()); },
         {"zero", "one", "inserted", "two"},
         {1, 3, 0, 1, 3}},
        {"remove gene 0", [&](GenomeDesc& genome) { _service.removeGene(genome, 0); }, {"one", "two"}, {0, 1}},
        {"remove gene 1", [&](GenomeDesc& genome) { _service.removeGene(genome, 1); }, {"zero", "two"}, {0, 1, 1}},
        {"remove the last gene", [&](GenomeDesc& genome) { _service.removeGene(genome, 2); }, {"zero", "one"}, {1, 1, 0}},
        {"swap genes 0 and 1", [&](GenomeDesc& genome) { _service.swapGenes(genome, 0); }, {"one", "zero", "two"}, {1, 0, 2, 2}},
        {"swap genes 1 and 2", [&](GenomeDesc& genome) { _service.swapGenes(genome, 1); }, {"zero", "two", "one"}, {2, 1, 1, 0}},
    };
    for (auto const& [name, edit, expectedGenes, expectedReferences] : cases) {
        auto genome = createReferencingGenome();
        edit(genome);
        EXPECT_EQ(expectedGenes, geneNames(genome)) << name;
        EXPECT_EQ(expectedReferences, references(genome)) << name;
        EXPECT_TRUE(hasGeneReferencesInRange(genome)) << name;
    }
}

TEST_F(GenomeDescEditServiceTests, addGeneToAGenomeWithoutGenesAppends)
{
    GenomeDesc genome;
    // With no genes, the index 5 does not matter and the gene is appended.
    _service.addGene(genome, 5, createInsertedGene());

    ASSERT_EQ(1, genome._genes.size());
    EXPECT_EQ(createInsertedGene(), genome._genes[0]);
}

TEST_F(GenomeDescEditServiceTests, swapWithoutSuccessorFailsAndChangesNothing)
{
    auto genome = createReferencingGenome();
    auto const original = genome;

    // A swap takes an index and its successor. Index 2 is the last gene, -1 is before the first,
    // and gene 1 has a single node. The comparison at the end requires that nothing is changed
    // before the exception.
    EXPECT_THROW(_service.swapGenes(genome, 2), std::out_of_range);
    EXPECT_THROW(_service.swapGenes(genome, -1), std::out_of_range);
    EXPECT_THROW(_service.swapNodes(genome._genes[1], 0), std::out_of_range);
    EXPECT_EQ(original, genome);
}

TEST_F(GenomeDescEditServiceTests, removeGenesReportsTheRenumberingAndCutsReferencesToRemovedGenes)
{
    auto genome = createReferencingGenome();
    // Points to no gene, as only 0 to 2 exist. The expected references show that such an index
    // stays 7 and is neither renumbered nor cut.
    genome._genes[2]._nodes.emplace_back(createConstructorNode(7));

    auto const oldToNew = _service.removeGenes(genome, {1});

    EXPECT_EQ((std::map<int32_t, int32_t>{{0, 0}, {2, 1}}), oldToNew);
    EXPECT_EQ((std::vector<std::string>{"zero", "two"}), geneNames(genome));
    // Unlike removeGene, removeGenes drops a constructor whose gene is removed. The injector next
    // to it follows gene 2 to its new index 1.
    EXPECT_FALSE(genome._genes[0]._nodes[0]._constructor.has_value());
    EXPECT_EQ(1, std::get<InjectorGenomeDesc>(genome._genes[0]._nodes[1]._cellType)._geneIndex);
    EXPECT_EQ((std::vector<int32_t>{1, 1, 7}), references(genome));

    auto injectingRemoved = createReferencingGenome();
    _service.removeGenes(injectingRemoved, {2});
    // An injector has to keep some index, so losing its target sets it to 0, whereas removeGene
    // would leave 1 in the same situation.
    EXPECT_EQ(0, std::get<InjectorGenomeDesc>(injectingRemoved._genes[0]._nodes[1]._cellType)._geneIndex);
    EXPECT_TRUE(hasGeneReferencesInRange(injectingRemoved));
}

TEST_F(GenomeDescEditServiceTests, nodesMovingToAGeneEndGetANeutralReferenceAngle)
{
    auto createGene = [] {
        GeneDesc gene;
        gene._nodes.resize(3);
        for (int index = 0; index < 3; ++index) {
            gene._nodes[index]._referenceAngle = 10.0f * static_cast<float>(index + 1);
        }
        return gene;
    };
    struct Case
    {
        int32_t removedIndex;
        std::vector<float> angles;
    };
    // The nodes start with angles 10, 20 and 30. Removing the first makes 20 the new beginning and
    // removing the last makes it the new end, so it becomes 0. Removing the middle node leaves 10
    // and 30, which were already at the ends and keep their angles.
    for (auto const& [removedIndex, angles] : std::vector<Case>{{0, {0, 30}}, {1, {10, 30}}, {2, {10, 0}}}) {
        auto gene = createGene();
        _service.removeNode(gene, removedIndex);
        std::vector<float> actualAngles;
        for (auto const& node : gene._nodes) {
            actualAngles.emplace_back(node._referenceAngle);
        }
        EXPECT_EQ(angles, actualAngles) << removedIndex;
    }

    // Removing the only node leaves no end whose angle could be reset, so the empty gene needs its
    // own check.
    GeneDesc single;
    single._nodes.resize(1);
    _service.removeNode(single, 0);
    EXPECT_TRUE(single._nodes.empty());
}

TEST_F(GenomeDescEditServiceTests, addAndSwapNodesKeepTheNodesWhole)
{
    GeneDesc gene;
    NodeDesc first;
    first._color = 1;
    NodeDesc second;
    second._color = 2;
    NodeDesc third;
    third._color = 3;

    // Index 7 is accepted because the gene is still empty. The next two calls both insert behind
    // node 0, so the later one pushes the earlier back: first, third, then first, second, third.
    _service.addNode(gene, 7, first);
    _service.addNode(gene, 0, third);
    _service.addNode(gene, 0, second);
    ASSERT_EQ(3, gene._nodes.size());
    EXPECT_EQ((std::vector<NodeDesc>{first, second, third}), gene._nodes);

    _service.swapNodes(gene, 1);
    EXPECT_EQ((std::vector<NodeDesc>{first, third, second}), gene._nodes);
}

TEST_F(GenomeDescEditServiceTests, seedIsOneHeadCellThatBuildsGeneZero)
{
    auto const genome = createReferencingGenome();
    for (auto const freeEnergy : {false, true}) {
        auto const seed = _service.createSeed(genome, {30, 40}, 5, freeEnergy);

        ASSERT_EQ(1, seed._objects.size());
        ASSERT_EQ(1, seed._creatures.size());
        ASSERT_EQ(1, seed._genomes.size());
        EXPECT_EQ(genome, seed._genomes[0]);
        auto const& object = seed._objects[0];
        EXPECT_EQ((RealVector2D{30, 40}), object._pos);
        EXPECT_EQ(5, object._color);
        auto const& cell = object.getCellRef();
        EXPECT_TRUE(cell._headCell);
        // Named explicitly because the seed's digestor must have a conductivity of 0.
        EXPECT_EQ(DigestorDesc{._rawEnergyConductivity = 0}, std::get<DigestorDesc>(cell._cellType));
        ASSERT_TRUE(cell._constructor.has_value());
        EXPECT_EQ(freeEnergy ? ProvideEnergy_Free : ProvideEnergy_TransitiveCells, cell._constructor->_provideEnergy);
        EXPECT_EQ(50, cell._constructor->_autoTriggerInterval);
        EXPECT_TRUE(cell._constructor->_separation);
        EXPECT_EQ(0, cell._constructor->_geneIndex);
        // The cell refers to its creature by id, so the two must agree for the description to be
        // consistent.
        EXPECT_EQ(seed._creatures[0]._id, cell._creatureId);
        EXPECT_EQ(1, seed._creatures[0]._numCells);
        EXPECT_TRUE(isConsistent(seed));
    }
    // The arguments are identical, so the differing lineage ids must come from the calls
    // themselves: each seed starts a lineage of its own.
    auto const first = _service.createSeed(genome, {0, 0}, 0, false);
    auto const second = _service.createSeed(genome, {0, 0}, 0, false);
    EXPECT_NE(first._creatures[0]._lineageId, second._creatures[0]._lineageId);
}

/*
 * Fixes the defaults, stored types and small helper methods of the genome and spawning point
 * descriptions. Static asserts tie types and variant positions down at compile time. The default
 * tests build plain objects, turn every expectation into a named bool and hand the list to
 * expectAll. The remaining tests cover ids, the comparison that leaves ids out, and two gene
 * queries whose answer depends on the position of a node: whether its reference angle is deduced
 * and which cell type it reports.
 */
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "Base/NumberGenerator.h"
#include "Data/Description/GenomeDesc.h"
#include "Data/Description/SpawningPointDesc.h"

namespace
{
    // The comparison is done before the case is stored, so a failure shows the label but not the
    // actual value. A label should therefore name the field or the small group of fields it
    // covers.
    struct DefaultCase
    {
        std::string field;
        bool matches;
    };

    void expectAll(std::vector<DefaultCase> const& cases)
    {
        for (auto const& defaultCase : cases) {
            EXPECT_TRUE(defaultCase.matches) << defaultCase.field;
        }
    }

    NodeDesc createNode(CellTypeGenomeDesc const& cellType = BaseGenomeDesc(), bool restartConstruction = false)
    {
        NodeDesc result;
        result._cellType = cellType;
        result._restartConstruction = restartConstruction;
        return result;
    }

    GeneDesc createGene(std::vector<NodeDesc> const& nodes, bool homogeneous = false)
    {
        GeneDesc result;
        result._nodes = nodes;
        result._homogeneousCellType = homogeneous;
        return result;
    }
}

// getCellType() is compared with the CellType constants, so an alternative has to sit at the
// position of its constant. The count catches an alternative added without a constant; the next
// three lines pin single positions, which a swap of two alternatives would break without changing
// the count.
static_assert(std::variant_size_v<CellTypeGenomeDesc> == CellType_Count);
static_assert(std::is_same_v<std::variant_alternative_t<CellType_Injector, CellTypeGenomeDesc>, InjectorGenomeDesc>);
static_assert(std::is_same_v<std::variant_alternative_t<CellType_Memory, CellTypeGenomeDesc>, MemoryGenomeDesc>);
static_assert(std::is_same_v<std::variant_alternative_t<CellType_Void, CellTypeGenomeDesc>, VoidGenomeDesc>);
// Modes and shapes are held as plain integers of a fixed width, not as enum types. A changed
// member type stops the build here.
static_assert(std::is_same_v<decltype(GeneDesc::_shape), int32_t>);
static_assert(std::is_same_v<decltype(ConstructorGenomeDesc::_provideEnergy), uint8_t>);
static_assert(std::is_same_v<decltype(MemoryGenomeDesc::_channelBitMask), uint16_t>);
static_assert(std::is_same_v<decltype(SpawningPointDesc::_mode), int32_t>);
static_assert(std::is_same_v<decltype(SpawningPointDesc::_autoTriggerInterval), int32_t>);

TEST(GenomeDescTests, defaultGenomeHasAFreshIdNoGenesAndAllMutationsSwitchedOff)
{
    // Exists only to supply a second id: two genomes made one after the other must not share one.
    GenomeDesc first;
    GenomeDesc genome;
    auto const& rates = genome._mutationRates;
    EXPECT_NE(first._id, genome._id);
    // A mutation counts as switched off when its probability is 0, whatever its other values are.
    // NeuronMutationDesc{0, 0.05f, 0.05f, 0.05f}, for example, has _nodeProbability 0 and still
    // carries three nonzero values. The numbered pairs have different defaults, so a copied
    // initializer shows up: the first connection mutation has 0.05 where the second has 0.5.
    expectAll({
        {"_name", genome._name.empty()},
        {"_genes", genome._genes.empty()},
        {"_frontAngle", genome._frontAngle == 0},
        {"_resistanceToInjection", !genome._resistanceToInjection},
        {"_applyMetaMutations", genome._applyMetaMutations},
        {"_neuronMutation1", rates._neuronMutation1 == NeuronMutationDesc{0, 0.05f, 0.05f, 0.05f}},
        {"_neuronMutation2", rates._neuronMutation2 == NeuronMutationDesc{0, 0.5f, 0.5f, 0.5f}},
        {"_connectionMutation1", rates._connectionMutation1 == ConnectionMutationDesc{0, 0.05f}},
        {"_connectionMutation2", rates._connectionMutation2 == ConnectionMutationDesc{0, 0.5f}},
        {"_cellTypePropertiesMutation1", rates._cellTypePropertiesMutation1 == CellTypePropertiesMutationDesc{0, 0.05f, 0.05f}},
        {"_cellTypePropertiesMutation2", rates._cellTypePropertiesMutation2 == CellTypePropertiesMutationDesc{0, 0.5f, 0.5f}},
        {"_geometryMutation1", rates._geometryMutation1 == GeometryMutationDesc{0, 0.2f, 0.2f}},
        {"_geometryMutation2", rates._geometryMutation2 == GeometryMutationDesc{0, 1.0f, 0.5f}},
        {"_cellTypeModeMutation", rates._cellTypeModeMutation._nodeProbability == 0},
        {"_cellTypeMutation", rates._cellTypeMutation._nodeProbability == 0},
        {"_customizationMutation", rates._customizationMutation == CustomizationMutationDesc{0, 0}},
        {"_voidMutation", rates._voidMutation._nodeProbability == 0},
        {"gene structure mutations",
         rates._extendGeneMutation._geneProbability == 0 && rates._addNodeMutation._nodeProbability == 0 && rates._trimGeneMutation._geneProbability == 0
             && rates._deleteNodeMutation._nodeProbability == 0 && rates._copyNodeSectionMutation._geneProbability == 0
             && rates._moveNodeSectionMutation._geneProbability == 0 && rates._rollOutGeneMutation._geneProbability == 0
             && rates._compactGeneMutation._geneProbability == 0},
        {"genome structure mutations",
         rates._addGeneMutation._geneProbability == 0 && rates._duplicateGeneMutation._geneProbability == 0 && rates._deleteGeneMutation._geneProbability == 0
             && rates._swapGeneMutation._geneProbability == 0},
        {"_constructorMutation1", rates._constructorMutation1 == ConstructorMutationDesc{0, 0.05f, 0.05f, 0.05f}},
        {"_constructorMutation2", rates._constructorMutation2 == ConstructorMutationDesc{0, 0, 0.5f, 0.5f}},
    });
}

TEST(GenomeDescTests, genesNodesAndGenomeCellTypesHaveTheirDefaults)
{
    GeneDesc gene;
    NodeDesc node;
    ConstructorGenomeDesc constructor;
    SensorGenomeDesc sensor;
    GeneratorGenomeDesc generator;
    MemoryGenomeDesc memory;
    DetectCreatureGenomeDesc detectCreature;
    // Floats are compared exactly, which works because the defaults are plain constants and no
    // arithmetic lies between. Vectors are compared as a whole, so their lengths are part of the
    // default: 12 biases, 6 connection weights, 8 channels. Comparing with
    // std::optional<int32_t>(100) checks in one step that a value is present and that it is 100.
    // The channel mask 65535 is the largest uint16_t, with all 16 bits set.
    expectAll({
        {"GeneDesc",
         gene._name.empty() && gene._nodes.empty() && gene._shape == GeneShape_Segment && gene._stiffness == 1.0f && gene._connectionDistance == 1.0f
             && !gene._homogeneousCellType},
        {"NodeDesc", node._referenceAngle == 0 && node._color == 0 && !node._restartConstruction && node.getCellType() == CellType_Base && !node._constructor},
        {"NodeDesc network",
         node._neuralNetwork._weights == createIdentityNeuralNetWeights() && node._neuralNetwork._connectionWeights == std::vector<float>{1, 0, 0, 0, 0, 0}},
        {"NodeDesc network functions",
         node._neuralNetwork._activationFunctions == std::vector<ActivationFunction>(12, ActivationFunction_Identity)
             && node._neuralNetwork._biases == std::vector<float>(12, 0.0f)},
        {"ConstructorGenomeDesc",
         constructor._autoTriggerInterval == std::optional<int32_t>(100) && constructor._geneIndex == 0 && constructor._constructionAngle == 0
             && constructor._provideEnergy == ProvideEnergy_CellOnly && !constructor._separation && constructor._numBranches == 1
             && constructor._numConcatenations == 1},
        {"DepotGenomeDesc", DepotGenomeDesc()._storageLimit == 200.0f},
        {"SensorGenomeDesc",
         sensor._autoTrigger && sensor._tagForAttackers && sensor.getMode() == SensorMode_DetectCreature && sensor._minRange == 0 && sensor._maxRange == 255},
        {"GeneratorGenomeDesc",
         !generator._additive && generator._minValue == -1.0f && generator._maxValue == 1.0f && generator._timeOffset == 0
             && generator.getMode() == GeneratorMode_SquareSignal},
        {"signal periods", SquareSignalGenomeDesc()._period == 100 && SawtoothSignalGenomeDesc()._period == 100},
        {"AttackerGenomeDesc", AttackerGenomeDesc().getMode() == AttackerMode_AttackFreeCell && AttackFreeCellGenomeDesc()._restrictToColors == 1023},
        {"InjectorGenomeDesc", InjectorGenomeDesc()._geneIndex == 0},
        {"MuscleGenomeDesc", MuscleGenomeDesc().getMode() == MuscleMode_AutoBending},
        {"bending",
         AutoBendingGenomeDesc() == AutoBendingGenomeDesc{0.2f, 0.8f} && ManualBendingGenomeDesc() == ManualBendingGenomeDesc{0.2f, 0.8f}
             && AngleBendingGenomeDesc() == AngleBendingGenomeDesc{0.2f, 0.8f}},
        {"crawling", AutoCrawlingGenomeDesc() == AutoCrawlingGenomeDesc{0.8f, 0.8f} && ManualCrawlingGenomeDesc() == ManualCrawlingGenomeDesc{0.8f, 0.8f}},
        {"DefenderGenomeDesc", DefenderGenomeDesc()._mode == DefenderMode_AntiAttacker},
        {"ReconnectorGenomeDesc",
         ReconnectorGenomeDesc().getMode() == ReconnectorMode_ReconnectSolid && ReconnectFreeCellGenomeDesc()._restrictToColors == 1023},
        {"ReconnectCreatureGenomeDesc", ReconnectCreatureGenomeDesc() == ReconnectCreatureGenomeDesc{std::nullopt, std::nullopt, 1023, 0}},
        {"DetonatorGenomeDesc countdown is 10", DetonatorGenomeDesc()._countdown == 10},
        {"DigestorGenomeDesc", DigestorGenomeDesc()._rawEnergyConductivity == 0.5f},
        {"MemoryGenomeDesc", memory.getMode() == MemoryMode_SignalDelay && memory._signalEntries.empty() && memory._channelBitMask == 65535},
        {"memory modes",
         SignalDelayGenomeDesc()._delay == 10 && SignalRecorderGenomeDesc() == SignalRecorderGenomeDesc{true, 0} && SignalStorageGenomeDesc()._readOnly
             && SignalIntegratorGenomeDesc()._newSignalWeight == 0.5f},
        {"SignalEntryGenomeDesc", SignalEntryGenomeDesc()._channels == std::vector<float>(8, 0.0f)},
        {"CommunicatorGenomeDesc",
         CommunicatorGenomeDesc().getMode() == CommunicatorMode_Sender && SenderGenomeDesc() == SenderGenomeDesc{15, true}
             && ReceiverGenomeDesc() == ReceiverGenomeDesc{1023, 0}},
        {"detect modes", DetectEnergyGenomeDesc()._minDensity == 0.05f && DetectFreeCellGenomeDesc() == DetectFreeCellGenomeDesc{0.05f, 1023}},
        {"DetectCreatureGenomeDesc",
         !detectCreature._minNumCells && !detectCreature._maxNumCells && detectCreature._restrictToColors == 1023 && detectCreature._restrictToLineage == 0},
    });
}

TEST(GenomeDescTests, defaultSpawningPointHasAFreshIdAndAnEmptyList)
{
    SpawningPointDesc first;
    SpawningPointDesc spawningPoint;
    SpawningPointGenomeDesc entry;
    EXPECT_NE(first._id, spawningPoint._id);
    // Unlike ConstructorGenomeDesc, a spawning point separates by default, and its
    // _autoTriggerInterval is a plain 50 rather than an optional 100.
    expectAll({
        {"_pos, _vel", spawningPoint._pos == RealVector2D{} && spawningPoint._vel == RealVector2D{}},
        {"_color", spawningPoint._color == 0},
        {"_mode", spawningPoint._mode == SpawningPointMode_Fixed},
        {"_separation", spawningPoint._separation},
        {"_interval", spawningPoint._interval == 2000},
        {"_numConcatenations", spawningPoint._numConcatenations == 1},
        {"_autoTriggerInterval", spawningPoint._autoTriggerInterval == 50},
        {"_restrictToColors", spawningPoint._restrictToColors == 1023},
        {"_maxNumGenomes", spawningPoint._maxNumGenomes == 10},
        {"_genomes", spawningPoint._genomes.empty()},
        {"_radius", spawningPoint._radius == 1.25f},
        {"_timestepsSinceSpawn", spawningPoint._timestepsSinceSpawn == 0},
        {"entry", entry._lineageId == 0 && entry._generation == 0 && entry._genome._genes.empty()},
    });

    // The chosen id lies well ahead of the generator. If N was the last id drawn, base is N + 500
    // and the temporary spawning point takes N + 1. Had id() not moved the generator on, the next
    // draw would be N + 2 and the last check would fail. It now has to be greater than N + 500, so
    // a chosen id can't be drawn again later.
    auto base = NumberGenerator::get().createObjectId() + 500;
    auto withId = SpawningPointDesc().id(base);
    EXPECT_EQ(base, withId._id);
    EXPECT_GT(NumberGenerator::get().createObjectId(), base);
}

TEST(GenomeDescTests, sameGenomeIgnoringIdsComparesEverythingButTheIds)
{
    GenomeDesc genome;
    genome._name = "worm";
    genome._genes = {createGene({createNode(), createNode(DepotGenomeDesc())})};
    auto copy = genome;
    // The offset guarantees different ids, because a plain copy takes over the id of its source.
    copy._id = genome._id + 77;
    // Remembered so that the check after the call notices if the comparison changed an id in
    // either genome.
    auto originalIds = std::pair(genome._id, copy._id);

    EXPECT_TRUE(isSameGenomeIgnoringIds(genome, copy));
    EXPECT_NE(genome, copy);
    EXPECT_EQ(originalIds, std::pair(genome._id, copy._id));

    // The three variants are made from copy, whose different id was just shown to be ignored, so
    // the false can only come from the one changed member. They change the genome itself, a value
    // deep inside a node and a mutation rate.
    auto renamed = copy;
    renamed._name = "snake";
    EXPECT_FALSE(isSameGenomeIgnoringIds(genome, renamed));

    auto otherNode = copy;
    // The alternative stays DepotGenomeDesc and only its limit drops from the default 200 to 100,
    // so comparing the cell types by kind alone wouldn't be enough.
    otherNode._genes[0]._nodes[1]._cellType = DepotGenomeDesc{._storageLimit = 100};
    EXPECT_FALSE(isSameGenomeIgnoringIds(genome, otherNode));

    auto otherRate = copy;
    otherRate._mutationRates._swapGeneMutation._geneProbability = 0.01f;
    EXPECT_FALSE(isSameGenomeIgnoringIds(genome, otherRate));
}

TEST(GenomeDescTests, referenceAngleIsDeducedForInnerNodesUnlessConstructionRestarts)
{
    std::vector<NodeDesc> nodes(5);
    auto plainGene = createGene(nodes);
    std::vector<bool> plain;
    for (int i = 0; i < 5; ++i) {
        plain.push_back(plainGene.isReferenceAngleDeduced(i));
    }
    // The first and the last node of a gene keep their own angle; for the nodes in between it is
    // deduced.
    EXPECT_EQ((std::vector<bool>{false, true, true, true, false}), plain);

    // A restart at node 2 cuts the gene in two. Node 2 acts like a first node and node 1 like a
    // last one, so both lose the deduced angle, while node 3 keeps it. plainGene holds its own
    // copy of the nodes and isn't affected by this change.
    nodes[2]._restartConstruction = true;
    auto restartingGene = createGene(nodes);
    std::vector<bool> restarting;
    for (int i = 0; i < 5; ++i) {
        restarting.push_back(restartingGene.isReferenceAngleDeduced(i));
    }
    EXPECT_EQ((std::vector<bool>{false, false, false, true, false}), restarting);

    // With 5 nodes the valid indices are 0 to 4. Both sides of the range must throw instead of
    // returning false, which would look like a real answer.
    EXPECT_THROW(plainGene.isReferenceAngleDeduced(5), std::out_of_range);
    EXPECT_THROW(plainGene.isReferenceAngleDeduced(-1), std::out_of_range);
}

TEST(GenomeDescTests, homogeneousGeneReportsTheCellTypeOfItsFirstNode)
{
    auto homogeneous = createGene({createNode(), createNode(DepotGenomeDesc()), createNode(SensorGenomeDesc())}, true);
    // Index 7 lies beyond the three nodes and still gives the base type, because a homogeneous
    // gene looks at node 0 whatever index is asked for.
    for (auto index : {0, 1, 2, 7}) {
        EXPECT_EQ(CellType_Base, homogeneous.getCellType(index)) << index;
    }

    // Without the flag the index is looked up, so the same three nodes report their own types and
    // index 3 throws.
    auto mixed = createGene({createNode(), createNode(DepotGenomeDesc()), createNode(SensorGenomeDesc())});
    EXPECT_EQ(CellType_Depot, mixed.getCellType(1));
    EXPECT_EQ(CellType_Sensor, mixed.getCellType(2));
    EXPECT_THROW(mixed.getCellType(3), std::out_of_range);

    // An empty gene has no first node either, so the flag doesn't spare it the exception.
    for (auto homogeneousFlag : {false, true}) {
        auto empty = createGene({}, homogeneousFlag);
        EXPECT_THROW(empty.getCellType(0), std::out_of_range) << homogeneousFlag;
    }
}

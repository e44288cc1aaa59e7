/*
 * Saves records as JSON, reads the JSON back and compares the result with the source. The records
 * come from the create functions of JsonTestDescriptions or are plain defaults, and
 * expectRoundTrip takes each of them through both entries of WriteOptions. A second helper,
 * expectSameFormOnBothSides, loads the output of a cell mode into the matching genome mode and the
 * other way round. The tests share no changing state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "JsonTestDescriptions.h"
#include "JsonTestSupport.h"

namespace
{
    struct RoundTripOptions
    {
        char const* name;
        JsonSerializationOptions options;
    };

    // Both settings must lead back to the same record. With omitDefaults set, a member at its
    // default is missing from the JSON, so loading has to put that default back.
    RoundTripOptions const WriteOptions[] = {
        {"with defaults", {.omitDefaults = false}},
        {"omitting defaults", {.omitDefaults = true}},
    };

    // Writes, prints, parses and reads back into a default-constructed record without the patch flag.
    template <typename Desc>
    void expectRoundTrip(Desc const& desc, std::string const& label)
    {
        for (auto const& [optionName, options] : WriteOptions) {
            auto json = saveThroughText(desc, options);
            // A fresh record per setting keeps values read in the first pass from hiding a member
            // that the second pass fails to read. Desc therefore needs a default constructor as
            // well as an operator==.
            Desc readBack;
            cereal::loadDescFromJson(json, readBack, "", false);
            EXPECT_TRUE(readBack == desc) << label << ", " << optionName << ": " << boost::json::serialize(json);
        }
    }
}

TEST(JsonRoundTripTests, objectsOfEveryKindCellTypeAndModeReadBackEqual)
{
    auto objects = createObjectsOfAllKinds();
    for (size_t index = 0; index < objects.size(); ++index) {
        // The index in the label leads back to the record: 0 to 2 are solid, fluid and free cell,
        // and from 3 on it is the entry index - 3 of createCellTypesOfAllAlternatives. "object 5"
        // is thus entry 2, the generator with the square signal.
        expectRoundTrip(objects[index], "object " + std::to_string(index));
    }
}

TEST(JsonRoundTripTests, cellWithoutOptionalMembersReadsBackEqual)
{
    ObjectDesc object;
    auto cell = createCell(SensorDesc());
    // createCell fills both optionals, so they have to be emptied here to cover the case where
    // they hold nothing.
    cell._frontAngle.reset();
    cell._constructor.reset();
    object._type = cell;
    expectRoundTrip(object, "cell without front angle and constructor");
}

TEST(JsonRoundTripTests, genomeWithEveryCellTypeAndModeReadsBackEqual)
{
    expectRoundTrip(createGenomeOfAllCellTypes(), "genome");
}

TEST(JsonRoundTripTests, genesAndNodesReadBackEqualOnTheirOwn)
{
    auto genome = createGenomeOfAllCellTypes();
    for (size_t index = 0; index < genome._genes.size(); ++index) {
        expectRoundTrip(genome._genes[index], "gene " + std::to_string(index));
        // The front node is the one built by createNode; the second node of each gene is a plain
        // default. front() relies on createGenomeOfAllCellTypes giving each gene at least one
        // node.
        expectRoundTrip(genome._genes[index]._nodes.front(), "node of gene " + std::to_string(index));
    }
}

TEST(JsonRoundTripTests, energyParticlesAndCreaturesReadBackEqual)
{
    expectRoundTrip(createEnergy(), "energy particle");
    expectRoundTrip(createCreature(), "creature with ancestor");
    expectRoundTrip(CreatureDesc(), "default creature");
}

TEST(JsonRoundTripTests, defaultRecordsReadBackEqual)
{
    // With defaults omitted, these records test the reading of JSON from which their default
    // members are missing.
    expectRoundTrip(ObjectDesc(), "object");
    expectRoundTrip(GenomeDesc(), "genome");
    expectRoundTrip(GeneDesc(), "gene");
    expectRoundTrip(NodeDesc(), "node");
    expectRoundTrip(EnergyDesc(), "energy particle");
}

namespace
{
    template <typename WorldMode, typename GenomeMode>
    void expectSameFormOnBothSides(WorldMode const& worldMode, GenomeMode const& genomeMode)
    {
        auto json = saveThroughText(worldMode);
        // Comparing the printed text also covers names, number forms and member order, because
        // Boost.JSON prints the members of an object in the order they were inserted.
        EXPECT_EQ(boost::json::serialize(json), boost::json::serialize(saveThroughText(genomeMode)));
        GenomeMode readIntoNode;
        cereal::loadDescFromJson(json, readIntoNode, "mode", false);
        EXPECT_TRUE(readIntoNode == genomeMode) << boost::json::serialize(json);
        WorldMode readIntoCell;
        // The opposite direction needs its own load, since the two mode types are separate and
        // equal text does not show that both can read it.
        cereal::loadDescFromJson(saveThroughText(genomeMode), readIntoCell, "mode", false);
        EXPECT_TRUE(readIntoCell == worldMode) << boost::json::serialize(json);
    }
}

TEST(JsonRoundTripTests, modesOfIdenticalFormReadAcrossCellsAndNodes)
{
    expectSameFormOnBothSides(
        SensorModeDesc(DetectFreeCellDesc{._minDensity = 0.3f, ._restrictToColors = 5}),
        SensorModeGenomeDesc(DetectFreeCellGenomeDesc{._minDensity = 0.3f, ._restrictToColors = 5}));
    expectSameFormOnBothSides(GeneratorModeDesc(SawtoothSignalDesc{._period = 3}), GeneratorModeGenomeDesc(SawtoothSignalGenomeDesc{._period = 3}));
    expectSameFormOnBothSides(
        AttackerModeDesc(AttackFreeCellDesc{._restrictToColors = 1}), AttackerModeGenomeDesc(AttackFreeCellGenomeDesc{._restrictToColors = 1}));
    // The empty upper limit has to survive the crossing as an empty optional, next to a lower
    // limit that is set.
    expectSameFormOnBothSides(
        ReconnectorModeDesc(ReconnectCreatureDesc{._minNumCells = 1, ._maxNumCells = std::nullopt, ._restrictToLineage = 2}),
        ReconnectorModeGenomeDesc(ReconnectCreatureGenomeDesc{._minNumCells = 1, ._maxNumCells = std::nullopt, ._restrictToLineage = 2}));
    expectSameFormOnBothSides(
        MemoryModeDesc(SignalIntegratorDesc{._newSignalWeight = 0.2f}), MemoryModeGenomeDesc(SignalIntegratorGenomeDesc{._newSignalWeight = 0.2f}));
    expectSameFormOnBothSides(MemoryModeDesc(SignalStorageDesc{._readOnly = false}), MemoryModeGenomeDesc(SignalStorageGenomeDesc{._readOnly = false}));
    expectSameFormOnBothSides(
        CommunicatorModeDesc(SenderDesc{._range = 3, ._oneway = false}), CommunicatorModeGenomeDesc(SenderGenomeDesc{._range = 3, ._oneway = false}));
    expectSameFormOnBothSides(
        CommunicatorModeDesc(ReceiverDesc{._restrictToColors = 3, ._restrictToLineage = 1}),
        CommunicatorModeGenomeDesc(ReceiverGenomeDesc{._restrictToColors = 3, ._restrictToLineage = 1}));
}

TEST(JsonRoundTripTests, nodeNetworkAndConstructorReadIntoCell)
{
    auto node = createNode(BaseGenomeDesc());
    // The node and cell types differ and cannot be compared as a whole, so single members are
    // checked after the load.
    NeuralNetDesc network;
    cereal::loadDescFromJson(saveThroughText(node._neuralNetwork), network, "neuralNetwork", false);
    EXPECT_EQ(network._weights, node._neuralNetwork._weights);
    EXPECT_EQ(network._activationFunctions, node._neuralNetwork._activationFunctions);

    ConstructorDesc constructor;
    cereal::loadDescFromJson(saveThroughText(*node._constructor), constructor, "constructor", false);
    // These three values are the ones createNode sets in its constructor; changing them there
    // means changing them here. 2147483647 is the largest signed 32-bit number.
    EXPECT_EQ(constructor._geneIndex, 2);
    EXPECT_EQ(constructor._numConcatenations, 2147483647);
    EXPECT_EQ(constructor._provideEnergy, ProvideEnergy_TransitiveCells);
}

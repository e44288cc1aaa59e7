/*
 * Checks the conversion between content descriptions, which link their parts by id, and the flat
 * transfer block, which links them by index. Most tests build a small valid world, spoil or
 * stretch one value, convert, and look at either the block or the description read back. Some edit
 * the block between the two directions to reach states that a description cannot express.
 * Everything goes through the shared DescConverterService, whose conversions also hand out ids and
 * raise the host counters.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "Base/KivoException.h"
#include "Base/NumberGenerator.h"
#include "Engine/Impl/DescConverterService.h"
#include "RichWorld.h"

namespace
{
    // The creature id has to belong to a creature in the same content, or the conversion throws
    // std::out_of_range.
    ObjectDesc createCell(uint64_t id, uint64_t creatureId)
    {
        ObjectDesc result(false);
        result._id = id;
        CellDesc cell;
        cell._creatureId = creatureId;
        result._type = cell;
        return result;
    }

    // Smallest complete chain of references: cell 30 belongs to creature 20, which uses genome 10.
    // Since every reference resolves, a test that breaks one link knows which one caused the
    // failure.
    ContentDesc createCreatureWorld()
    {
        ContentDesc result;
        GenomeDesc genome;
        genome._id = 10;
        result._genomes = {genome};
        CreatureDesc creature;
        creature._id = 20;
        creature._genomeId = 10;
        result._creatures = {creature};
        result._objects = {createCell(30, 20)};
        return result;
    }

    ContentDesc roundTrip(ContentDesc const& content)
    {
        auto& converter = DescConverterService::get();
        return converter.convertTOtoContentDesc(converter.convertContentDescToTO(content));
    }
}

TEST(DescConverterTests, richWorldSurvivesTheHostConversion)
{
    auto world = createRichWorld();
    // Sorting both sides by id keeps the comparison independent of the order in which the entries
    // come back.
    EXPECT_EQ(sortedById(world), sortedById(roundTrip(world)));
}

TEST(DescConverterTests, longGenomeNameKeepsItsFirst63Characters)
{
    auto world = createCreatureWorld();
    // Of the 70 characters the last 7 are cut off; the conversion shortens the name instead of
    // failing.
    world._genomes.front()._name = std::string(70, 'n');
    EXPECT_EQ(std::string(63, 'n'), roundTrip(world)._genomes.front()._name);
}

TEST(DescConverterTests, spawningPointValuesAreBroughtIntoRange)
{
    ContentDesc content;
    SpawningPointDesc point;
    // Every value here lies outside its range and comes back as the nearest limit: the zeros and
    // the -3 rise to 1, radius 50 falls to 10, colour 12 to 9, and -5 time steps become 0.
    point._interval = 0;
    point._maxNumGenomes = 0;
    point._radius = 50;
    point._color = 12;
    point._numConcatenations = -3;
    point._autoTriggerInterval = 0;
    point._timestepsSinceSpawn = -5;
    content._spawningPoints = {point};

    auto stored = roundTrip(content)._spawningPoints.front();
    EXPECT_EQ(1, stored._interval);
    EXPECT_EQ(1, stored._maxNumGenomes);
    EXPECT_EQ(10.0f, stored._radius);
    EXPECT_EQ(9, stored._color);
    EXPECT_EQ(1, stored._numConcatenations);
    EXPECT_EQ(1, stored._autoTriggerInterval);
    EXPECT_EQ(0, stored._timestepsSinceSpawn);
}

TEST(DescConverterTests, invalidEnergiesAreStoredAsZero)
{
    // NaN fails every comparison, so it needs its own handling beside the values below and above
    // the range. The value that is too large also becomes 0 and is not capped at an upper limit,
    // unlike the spawning point values.
    for (auto energy : {std::numeric_limits<float>::quiet_NaN(), -1.0f, 2e12f}) {
        auto world = createCreatureWorld();
        world._objects.front().getCellRef()._usableEnergy = energy;
        EnergyDesc particle;
        particle._energy = energy;
        world._energies = {particle};

        auto stored = roundTrip(world);
        EXPECT_EQ(0, stored._energies.front()._energy) << energy;
        EXPECT_EQ(0, stored._objects.front().getCellRef()._usableEnergy) << energy;
    }
}

TEST(DescConverterTests, missingSignalChannelsAreZero)
{
    auto world = createCreatureWorld();
    // Three signals are given and eight come back: the given ones keep their places and the
    // remaining five are filled with 0.
    world._objects.front().getCellRef()._neuralActivity._signals = {1, 2, 3};
    EXPECT_EQ((std::vector<float>{1, 2, 3, 0, 0, 0, 0, 0}), roundTrip(world)._objects.front().getCellRef()._neuralActivity._signals);
}

TEST(DescConverterTests, sharedGenomeIsStoredOnceAndSpawningPointGenomesStayInsideTheirPoints)
{
    auto world = createRichWorld();
    auto to = DescConverterService::get().convertContentDescToTO(world);
    // Two content genomes plus one record per spawning-point entry.
    EXPECT_EQ(4, *to.numGenomes);
    EXPECT_EQ(3, *to.numCreatures);

    auto read = DescConverterService::get().convertTOtoContentDesc(to);
    // Reading has to tell the four genome records apart again: two return to the content list and
    // two to the spawning point that holds them.
    EXPECT_EQ(2, read._genomes.size());
    EXPECT_EQ(2, read._spawningPoints.front()._genomes.size());
}

TEST(DescConverterTests, connectionsToObjectsOutsideTheBlockAreDroppedAndTheirAnglesCarriedOn)
{
    ContentDesc world;
    for (uint64_t id = 1; id <= 4; ++id) {
        ObjectDesc object(false);
        object._id = id;
        object._type = SolidDesc();
        world._objects.emplace_back(object);
    }
    // The angles of object 1 add up to 360. A dropped connection passes its angle to its
    // successor, so the sum stays 360: without slot 0 the next one becomes 100 + 120 = 220,
    // without slot 1 the last becomes 120 + 140 = 260, and without slot 2 the angle wraps round to
    // the first, 140 + 100 = 240.
    world._objects[0]._connections = {{2, 1, 100}, {3, 1, 120}, {4, 1, 140}};
    world._objects[1]._connections = {{1, 1, 360}};
    world._objects[2]._connections = {{1, 1, 360}};
    world._objects[3]._connections = {{1, 1, 360}};

    struct Case
    {
        size_t droppedSlot;
        std::vector<float> expectedAngles;
    };
    for (auto const& testCase : {Case{0, {220, 140}}, Case{1, {100, 260}}, Case{2, {240, 120}}}) {
        // The block is converted anew for each case because the next line alters it.
        auto to = DescConverterService::get().convertContentDescToTO(world);
        to.objects[0].connections[testCase.droppedSlot].objectIndex = TO_VALUE_NOT_SET;
        auto read = DescConverterService::get().convertTOtoContentDesc(to);
        std::vector<float> angles;
        for (auto const& connection : read._objects.front()._connections) {
            angles.push_back(connection._angleFromPrevious);
        }
        EXPECT_EQ(testCase.expectedAngles, angles) << "dropped slot " << testCase.droppedSlot;
    }
}

TEST(DescConverterTests, cellNetworkOfWrongSizeIsRejectedByTheFirstFailingCheck)
{
    struct Case
    {
        // Changes the size of one vector of an otherwise valid network, so that exactly the check
        // named in expression is the one to fail.
        void (*spoil)(NeuralNetDesc&);
        std::string expression;
    };
    Case const cases[] = {
        {[](NeuralNetDesc& network) { network._weights.pop_back(); }, "neuralNetworkDesc._weights.size() == NEURAL_NET_OUTPUTS * NEURAL_NET_INPUTS"},
        {[](NeuralNetDesc& network) { network._biases.pop_back(); }, "neuralNetworkDesc._biases.size() == NEURAL_NET_OUTPUTS"},
        {[](NeuralNetDesc& network) { network._activationFunctions.push_back(0); }, "neuralNetworkDesc._activationFunctions.size() == NEURAL_NET_OUTPUTS"},
        {[](NeuralNetDesc& network) { network._connectionWeights.clear(); }, "neuralNetworkDesc._connectionWeights.size() == MAX_OBJECT_CONNECTIONS"},
    };
    for (auto const& testCase : cases) {
        auto world = createCreatureWorld();
        testCase.spoil(world._objects.front().getCellRef()._neuralNetwork);
        try {
            DescConverterService::get().convertContentDescToTO(world);
            // Reached when the conversion returns normally, so a missing exception is reported and
            // does not pass silently.
            ADD_FAILURE() << "no exception for " << testCase.expression;
        } catch (KivoException const& exception) {
            EXPECT_EQ("CHECK failed with expression: " + testCase.expression, exception.what());
        }
    }
}

TEST(DescConverterTests, referencesOutsideTheContentFail)
{
    // Breaks one kind of reference at a time: cell to creature, creature to genome, and object to
    // connected object. These lookups end in std::out_of_range, not in the KivoException of the
    // size checks.
    auto missingCreature = createCreatureWorld();
    missingCreature._objects.front().getCellRef()._creatureId = 99;
    EXPECT_THROW(DescConverterService::get().convertContentDescToTO(missingCreature), std::out_of_range);

    auto missingGenome = createCreatureWorld();
    missingGenome._creatures.front()._genomeId = 99;
    EXPECT_THROW(DescConverterService::get().convertContentDescToTO(missingGenome), std::out_of_range);

    auto missingPartner = createCreatureWorld();
    missingPartner._objects.front()._connections = {{99, 1, 360}};
    EXPECT_THROW(DescConverterService::get().convertContentDescToTO(missingPartner), std::out_of_range);
}

TEST(DescConverterTests, objectTypeOutsideTheKnownTypesFailsWhileReading)
{
    auto to = DescConverterService::get().convertContentDescToTO(createCreatureWorld());
    to.objects[0].objectType = 4;
    try {
        DescConverterService::get().convertTOtoContentDesc(to);
        ADD_FAILURE() << "no exception";
    } catch (KivoException const& exception) {
        EXPECT_STREQ("CHECK failed with expression: objectTO.objectType <= ObjectType_Cell", exception.what());
    }
}

TEST(DescConverterTests, cellTypeOutsideTheKnownTypesFailsAndAModeOutsideItsAlternativesReadsAsTheLast)
{
    auto world = createCreatureWorld();
    std::get<CellDesc>(world._objects[0]._type)._cellType = AttackerDesc{AttackFreeCellDesc{12}};
    auto to = DescConverterService::get().convertContentDescToTO(world);
    // An unknown mode is tolerated: 7 reads as the last alternative, AttackCreatureDesc, with
    // default values, so the 12 stored for the free cell mode is gone.
    to.objects[0].typeData.cell.cellTypeData.attacker.mode = 7;
    EXPECT_EQ(
        CellTypeDesc(AttackerDesc{AttackCreatureDesc()}),
        std::get<CellDesc>(DescConverterService::get().convertTOtoContentDesc(to)._objects[0]._type)._cellType);

    // An unknown cell type is an error, unlike an unknown mode. CellType_Count is the smallest
    // value the check refuses.
    to.objects[0].typeData.cell.cellType = CellType_Count;
    try {
        DescConverterService::get().convertTOtoContentDesc(to);
        ADD_FAILURE() << "no exception";
    } catch (KivoException const& exception) {
        EXPECT_STREQ("CHECK failed with expression: cellTO.cellType < CellType_Count", exception.what());
    }
}

TEST(DescConverterTests, geneRangeBeyondTheBlockFailsWhileReading)
{
    auto to = DescConverterService::get().convertContentDescToTO(createRichWorld());
    // The check compares the end of the range, start index plus count, with the number of genes in
    // the block, so an oversized count is caught before genes are read past the end.
    to.genomes[0].numGenes = 1000;
    try {
        DescConverterService::get().convertTOtoContentDesc(to);
        ADD_FAILURE() << "no exception";
    } catch (KivoException const& exception) {
        EXPECT_STREQ("CHECK failed with expression: genomeTO.geneArrayIndex + genomeTO.numGenes <= *to.numGenes", exception.what());
    }
}

TEST(DescConverterTests, convertedGenomeGetsANewIdEachTime)
{
    GenomeDesc genome;
    auto& converter = DescConverterService::get();
    // The id is copied out at once, so the comparison does not depend on the first block still
    // being intact after the second conversion.
    auto firstId = converter.convertGenomeToTO(genome).genomes[0].id;
    auto secondId = converter.convertGenomeToTO(genome).genomes[0].id;
    EXPECT_NE(genome._id, firstId);
    EXPECT_NE(firstId, secondId);
}

TEST(DescConverterTests, singleObjectCarriesItsCreatureAndGenomeButNoConnections)
{
    auto world = createCreatureWorld();
    // Object 31 is not part of the entity. Converting a whole content with such a partner would
    // throw, whereas the single object conversion leaves out the connections and succeeds.
    world._objects.front()._connections = {{31, 1, 360}};
    ObjectEntityDesc entity{world._objects.front(), world._creatures.front(), world._genomes.front()};
    auto to = DescConverterService::get().convertObjectToTO(entity);
    EXPECT_EQ(1, *to.numObjects);
    EXPECT_EQ(0, to.objects[0].numConnections);
    EXPECT_EQ(1, *to.numCreatures);
    EXPECT_EQ(1, *to.numGenomes);
    EXPECT_EQ(0, *to.numEnergies);
    EXPECT_EQ(0, *to.numSpawningPoints);
}

TEST(DescConverterTests, conversionsRaiseTheHostIdCounters)
{
    auto world = createCreatureWorld();
    // Object ids and lineage ids feed separate counters. After the conversion both generators must
    // continue above the highest value seen, here 2^40 and 2^20, so that new ids do not collide
    // with the converted ones.
    world._objects.front()._id = 1ull << 40;
    world._creatures.front()._lineageId = 1 << 20;
    DescConverterService::get().convertContentDescToTO(world);
    EXPECT_GT(NumberGenerator::get().createObjectId(), 1ull << 40);
    EXPECT_GT(NumberGenerator::get().createSequenceNumber(), 1u << 20);
}

/*
 * Pins down the memory layout of the transfer records, so that a reordered, added or resized field
 * shows up as a failing test. A table pairs sizes and offsets computed at compile time with
 * literal figures, and one test walks through it. Further tests cover the alignment of the type
 * unions, the match between network records and their device form, and the flag bits of an object.
 * None of them needs a device or a fixture.
 */
#include <cstddef>

#include <gtest/gtest.h>

#include "Engine/Impl/Kernels/CellTypes/CellTypeProperties.cuh"
#include "Engine/Impl/Kernels/CellTypes/NeuralNet.cuh"
#include "Engine/Impl/Kernels/Transfer/TOs.cuh"

namespace
{
    // One row of the table. The actual value comes from sizeof, offsetof or alignof, while the
    // expected one has to stay a literal: derived from the same types, it would change along with
    // them and the comparison would prove nothing.
    struct LayoutCase
    {
        // Printed on failure, since all rows share a single assertion.
        char const* field;
        size_t actual;
        size_t expected;
    };

    // Expected values follow the field order with natural alignment; the device kernels and the host
    // converter address these records byte for byte, so a changed figure breaks the transfer format.
    LayoutCase const layoutCases[] = {
        {"sizeof(ArraySizesForTOs)", sizeof(ArraySizesForTOs), 64},
        {"ArraySizesForTOs::nodes", offsetof(ArraySizesForTOs, nodes), 24},
        {"ArraySizesForTOs::heap", offsetof(ArraySizesForTOs, heap), 48},
        {"ArraySizesForTOs::spawningPoints", offsetof(ArraySizesForTOs, spawningPoints), 56},
        {"sizeof(ConnectionTO)", sizeof(ConnectionTO), 16},
        {"ConnectionTO::angleFromPrevious", offsetof(ConnectionTO, angleFromPrevious), 12},
        {"ObjectTO::connections", offsetof(ObjectTO, connections), 16},
        {"ObjectTO::pos", offsetof(ObjectTO, pos), 112},
        {"ObjectTO::stiffness", offsetof(ObjectTO, stiffness), 128},
        {"ObjectTO::objectType", offsetof(ObjectTO, objectType), 136},
        {"ObjectTO::typeData", offsetof(ObjectTO, typeData), 144},
        {"CellTO::creatureIndex", offsetof(CellTO, creatureIndex), 24},
        {"CellTO::concatenationIndex", offsetof(CellTO, concatenationIndex), 40},
        {"CellTO::neuralNetworkOffset", offsetof(CellTO, neuralNetworkOffset), 48},
        {"CellTO::signals", offsetof(CellTO, signals), 56},
        {"CellTO::cellType", offsetof(CellTO, cellType), 104},
        {"CellTO::cellTypeData", offsetof(CellTO, cellTypeData), 112},
        {"sizeof(NeuralNetTO)", sizeof(NeuralNetTO), 276},
        {"NeuralNetTO::biases", offsetof(NeuralNetTO, biases), 192},
        {"NeuralNetTO::activationFunctions", offsetof(NeuralNetTO, activationFunctions), 240},
        {"NeuralNetTO::connectionWeights", offsetof(NeuralNetTO, connectionWeights), 252},
        {"sizeof(EnergyTO)", sizeof(EnergyTO), 40},
        {"EnergyTO::pos", offsetof(EnergyTO, pos), 16},
        {"EnergyTO::color", offsetof(EnergyTO, color), 32},
        {"sizeof(CreatureTO)", sizeof(CreatureTO), 64},
        {"CreatureTO::genomeIndex", offsetof(CreatureTO, genomeIndex), 24},
        {"CreatureTO::deviceCreatureOffset", offsetof(CreatureTO, deviceCreatureOffset), 56},
        {"GenomeTO::numGenes", offsetof(GenomeTO, numGenes), 72},
        {"GenomeTO::geneArrayIndex", offsetof(GenomeTO, geneArrayIndex), 80},
        {"GenomeTO::mutationRates", offsetof(GenomeTO, mutationRates), 96},
        {"GenomeTO::deviceGenomeOffset", offsetof(GenomeTO, deviceGenomeOffset), 296},
        {"sizeof(GeneTO)", sizeof(GeneTO), 96},
        {"GeneTO::numNodes", offsetof(GeneTO, numNodes), 80},
        {"GeneTO::nodeArrayIndex", offsetof(GeneTO, nodeArrayIndex), 88},
        {"NodeTO::neuralNetwork", offsetof(NodeTO, neuralNetwork), 12},
        {"NodeTO::cellType", offsetof(NodeTO, cellType), 288},
        {"NodeTO::cellTypeData", offsetof(NodeTO, cellTypeData), 296},
        {"alignof(ConstructorGenomeTO)", alignof(ConstructorGenomeTO), 4},
        {"sizeof(ConstructorTO)", sizeof(ConstructorTO), 64},
        {"ConstructorTO::spawningPointId", offsetof(ConstructorTO, spawningPointId), 24},
        {"ConstructorTO::lastConstructedCellId", offsetof(ConstructorTO, lastConstructedCellId), 48},
        {"sizeof(SpawningPointTO)", sizeof(SpawningPointTO), 96},
        {"SpawningPointTO::genomesOffset", offsetof(SpawningPointTO, genomesOffset), 64},
        {"SpawningPointTO::deviceSpawningPointIndex", offsetof(SpawningPointTO, deviceSpawningPointIndex), 88},
        {"sizeof(SpawningPointGenomeTO)", sizeof(SpawningPointGenomeTO), 16},
        {"TOs::numObjects", offsetof(TOs, numObjects), 64},
        {"TOs::heap", offsetof(TOs, heap), 184},
    };
}

// The figures depend on each other. A NodeTO holds its network at offset 12, and 12 + 276 bytes
// gives 288 for cellType; ObjectTO has its connections at 16 and pos at 112, room for six entries
// of 16 bytes. A resized inner record therefore fails in several rows at once.
TEST(TOLayoutTest, recordsHaveTheSharedLayout)
{
    for (auto const& layoutCase : layoutCases) {
        // A non-fatal check, so one run lists every row that differs.
        EXPECT_EQ(layoutCase.expected, layoutCase.actual) << layoutCase.field;
    }
}

// The alignment decides where a union starts and how far apart array elements lie. In CellTO,
// cellType sits at 104 and the union at 112, the next multiple of 8. If the widest member of a
// union shrank to 4 bytes, the union could move forward and shift what follows.
TEST(TOLayoutTest, typeDataUnionsAreEightByteAligned)
{
    EXPECT_EQ(8u, alignof(ObjectTypeTO));
    EXPECT_EQ(8u, alignof(CellTO));
    EXPECT_EQ(8u, alignof(CellTypeTO));
    EXPECT_EQ(8u, alignof(NodeCellTypeTO));
    EXPECT_EQ(8u, alignof(SensorLastMatchTO));
}

// The factory copies networks and signal entries between the two forms byte for byte.
TEST(TOLayoutTest, heapRecordsMatchTheirDeviceForm)
{
    // Equal size alone would not notice two arrays that swapped places, so the offsets are
    // compared as well.
    EXPECT_EQ(sizeof(NeuralNetTO), sizeof(NeuralNet));
    EXPECT_EQ(offsetof(NeuralNetTO, biases), offsetof(NeuralNet, biases));
    EXPECT_EQ(offsetof(NeuralNetTO, activationFunctions), offsetof(NeuralNet, activationFunctions));
    EXPECT_EQ(offsetof(NeuralNetTO, connectionWeights), offsetof(NeuralNet, connectionWeights));
    // Checked against a fixed figure, as no transfer type stands opposite it here.
    EXPECT_EQ(32u, sizeof(SignalEntry));
}

TEST(TOLayoutTest, objectFlagsKeepOtherBits)
{
    ObjectTO object{};
    // Bit 1 belongs to neither setter and stands for any other flag. Static is bit 0 and sticky
    // bit 2, so the value goes from 0b10 to 0b111, and clearing static leaves 0b110.
    object.flags = 0b10;
    object.setStatic(true);
    object.setSticky(true);
    EXPECT_EQ(0b111, object.flags);
    EXPECT_TRUE(object.isStatic());
    // Clearing has to mask out its own bit only; assigning zero would drop sticky and bit 1 too.
    object.setStatic(false);
    EXPECT_EQ(0b110, object.flags);
    EXPECT_FALSE(object.isStatic());
    EXPECT_TRUE(object.isSticky());
}

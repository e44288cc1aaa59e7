/*
 * Pins down three properties of SimulationParameters: its memory layout at compile time, its
 * default values, and what its equality operator takes into account. The tests start from a
 * default-constructed record and read slots directly, through baseValue, layerValues[i] or
 * sourceValues[i]. Float defaults are compared exactly, so a default changed by the smallest step
 * fails here.
 */
#include <cstring>
#include <limits>
#include <type_traits>

#include <gtest/gtest.h>

#include "Data/Parameters/SimulationParameters.h"

// The record travels byte for byte into GPU constant memory.
static_assert(std::is_trivially_copyable_v<SimulationParameters>);
// Standard layout is also what makes the offsetof checks below well defined.
static_assert(std::is_standard_layout_v<SimulationParameters>);
static_assert(offsetof(SimulationParameters, numLayers) == 0);
// The two counters are the first members, with no gap between them. A field put before or between
// them stops the build here.
static_assert(offsetof(SimulationParameters, numSources) == sizeof(int32_t));

// Only slot 0 of the layer and source names carries a default text. Later slots hold empty
// strings, checked at index 1 for layers and at the last index for sources.
TEST(SimulationParametersTests, defaultRecordHasNoLocationsAndDefaultNames)
{
    SimulationParameters parameters;
    EXPECT_EQ(0, parameters.numLayers);
    EXPECT_EQ(0, parameters.numSources);
    EXPECT_STREQ("<unnamed simulation>", parameters.projectName.baseValue);
    EXPECT_STREQ("<unnamed>", parameters.layerName.layerValues[0]);
    EXPECT_STREQ("<unnamed>", parameters.sourceName.sourceValues[0]);
    EXPECT_STREQ("", parameters.layerName.layerValues[1]);
    EXPECT_STREQ("", parameters.sourceName.sourceValues[MAX_RADIATION_SOURCES - 1]);
}

TEST(SimulationParametersTests, defaultsAcrossGroups)
{
    SimulationParameters parameters;

    EXPECT_EQ(1.0f, parameters.layerOpacity.layerValues[0]);
    EXPECT_EQ(0.0f, parameters.layerOpacity.layerValues[1]);
    EXPECT_EQ((FloatColorRGB{0.0f, 0.0f, 0.106f}), parameters.backgroundColor.baseValue);
    // Whether a layer value starts enabled differs by parameter: the background color does in slot
    // 0 but not in slot 1, while friction and the force field type start disabled even in slot 0.
    EXPECT_TRUE(parameters.backgroundColor.layerValues[0].enabled);
    EXPECT_FALSE(parameters.backgroundColor.layerValues[1].enabled);
    EXPECT_EQ((FloatColorRGB{181.0f / 255, 32.0f / 255, 1.0f}), parameters.customizationColors.baseValue.values[1]);
    EXPECT_EQ((FloatColorRGB{1.0f, 1.0f, 1.0f}), parameters.customizationColors.baseValue.values[9]);
    EXPECT_EQ(150.0f, parameters.sourceLightRange.sourceValues[0]);
    EXPECT_EQ((RealVector2D{30.0f, 60.0f}), parameters.sourceSize.sourceValues[0]);
    EXPECT_EQ((RealVector2D{}), parameters.sourceSize.sourceValues[1]);
    EXPECT_EQ(10000.0f, parameters.perlinForceFieldTemporalStructureSize.layerValues[0]);
    EXPECT_FALSE(parameters.forceFieldType.layerValues[0].enabled);
    EXPECT_EQ(0.001f, parameters.friction.baseValue);
    EXPECT_FALSE(parameters.friction.layerValues[0].enabled);
    EXPECT_EQ(0.8f, parameters.maxForce.baseValue.values[7]);
    EXPECT_EQ(500.0f, parameters.radiationType2Threshold.baseValue.values[3]);
    EXPECT_EQ(10000, parameters.genomeUptakeInterval.baseValue);
    EXPECT_EQ(0.05f, parameters.attackerStrength.baseValue);
    // The first index is the row and the second the column, so this reads row 2, column 7 of the
    // color matrix.
    EXPECT_EQ(1.0f, parameters.attackerFoodChainColorMatrix.baseValue.values[2][7]);
    EXPECT_EQ(255.0f, parameters.sensorRadius.baseValue.values[0]);
    EXPECT_FALSE(parameters.colorTransitionRulesToggle.value);
}

// A limit that must not apply by default is stored as the largest value of its type instead of a
// separate flag, so arithmetic that adds to such a limit would overflow.
TEST(SimulationParametersTests, largestValuesStandForNever)
{
    SimulationParameters parameters;
    constexpr auto largestInt = std::numeric_limits<int32_t>::max();

    EXPECT_EQ(std::numeric_limits<float>::max(), parameters.externalEnergyBackflowLimit.baseValue);
    for (int color = 0; color < MAX_COLORS; ++color) {
        EXPECT_EQ(largestInt, parameters.maxCellAge.baseValue.values[color]);
        EXPECT_EQ(largestInt, parameters.maxFreeCellAge.baseValue.values[color]);
        EXPECT_EQ(largestInt, parameters.colorTransitionRules.baseValue.values[color].duration);
        // Runs over the whole array although numLayers is 0, because slots not in use have to hold
        // the same defaults.
        for (auto const& layerValue : parameters.colorTransitionRules.layerValues) {
            EXPECT_EQ((ColorTransitionRule{largestInt, 0}), layerValue.value.values[color]);
            EXPECT_FALSE(layerValue.enabled);
        }
    }
}

TEST(SimulationParametersTests, customizationTransitionMatrixForbidsOnlyStayingTheSame)
{
    SimulationParameters parameters;
    for (int row = 0; row < MAX_COLORS; ++row) {
        for (int column = 0; column < MAX_COLORS; ++column) {
            // The diagonal is false and the rest true: [3][3] is false, [3][4] is true.
            EXPECT_EQ(row != column, parameters.customizationTransitionMatrix.baseValue.values[row][column]);
        }
    }
}

TEST(SimulationParametersTests, equalityComparesUnusedSlotsAndBytesBehindNames)
{
    SimulationParameters reference;

    auto unusedLayerSlot = reference;
    // With two layers, slots 0 and 1 are in use. The change below goes to the last slot of the
    // array, and the records still have to differ.
    unusedLayerSlot.numLayers = 2;
    auto otherUnusedLayerSlot = unusedLayerSlot;
    otherUnusedLayerSlot.layerOpacity.layerValues[MAX_LAYERS - 1] = 0.5f;
    EXPECT_NE(unusedLayerSlot, otherUnusedLayerSlot);

    auto hiddenNameBytes = reference;
    // The default name "<unnamed simulation>" has 20 characters, so its terminator sits at index
    // 20. The byte at index 40 is invisible to string functions, yet it counts for equality.
    hiddenNameBytes.projectName.baseValue[40] = 'x';
    EXPECT_STREQ(reference.projectName.baseValue, hiddenNameBytes.projectName.baseValue);
    EXPECT_NE(reference, hiddenNameBytes);

    auto notANumber = reference;
    // A NaN is unequal to itself, so a record holding one is unequal even to itself. A comparison
    // of raw bytes would report equality here.
    notANumber.glow.baseValue = std::numeric_limits<float>::quiet_NaN();
    EXPECT_NE(notANumber, notANumber);

    SimulationParameters copy;
    // A raw byte copy is a valid way to duplicate the record because it is trivially copyable, and
    // it carries over unused slots as well.
    std::memcpy(&copy, &otherUnusedLayerSlot, sizeof(SimulationParameters));
    EXPECT_EQ(otherUnusedLayerSlot, copy);
}

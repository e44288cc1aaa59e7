/*
 * Fixes the texts of the display name tables and ties their rows to the enumerations and variants
 * they describe. The size checks run at compile time, so a table whose length no longer matches
 * the checked count stops the build. Two runtime tests complement them: one compares whole tables
 * text by text, the other reads single rows through enumerators to show that row order and
 * enumeration values agree.
 */
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "Data/Description/CellTypeDescs.h"
#include "Data/Description/DisplayNames.h"
#include "Data/Description/GeneShape.h"
#include "Data/Description/ObjectDesc.h"

namespace
{
    // Converts to std::string so that comparisons look at the characters, as comparing char const*
    // would compare addresses. The deduced Size lets tables of different lengths share one vector
    // type.
    template <size_t Size>
    std::vector<std::string> toStrings(std::array<char const*, Size> const& table)
    {
        return std::vector<std::string>(table.begin(), table.end());
    }
}

// Each table has one row per value, so a table's size can serve as the count of a choice list.
static_assert(CellTypeNames.size() == CellType_Count);
// Where the choices are alternatives of a variant, the number of alternatives gives the row count.
static_assert(ObjectTypeNames.size() == std::variant_size_v<ObjectTypeDesc>);
// For an enumeration counting up from 0, the last enumerator plus one is the row count. An
// enumerator appended after Mod has to replace it here, otherwise the check keeps counting up to
// Mod.
static_assert(ActivationFunctionNames.size() == ActivationFunction_Mod + 1);
static_assert(GeneShapeNames.size() == GeneShape_Zigzag + 1);
static_assert(ProvideEnergyNames.size() == ProvideEnergy_Free + 1);
static_assert(GeneratorModeNames.size() == std::variant_size_v<GeneratorModeDesc>);
static_assert(SensorModeNames.size() == std::variant_size_v<SensorModeDesc>);
static_assert(MuscleModeNames.size() == std::variant_size_v<MuscleModeDesc>);
static_assert(AttackerModeNames.size() == std::variant_size_v<AttackerModeDesc>);
static_assert(DefenderModeNames.size() == DefenderMode_AntiInjector + 1);
static_assert(ReconnectorModeNames.size() == std::variant_size_v<ReconnectorModeDesc>);
static_assert(MemoryModeNames.size() == std::variant_size_v<MemoryModeDesc>);
static_assert(CommunicatorModeNames.size() == std::variant_size_v<CommunicatorModeDesc>);
static_assert(SpawningPointModeNames.size() == SpawningPointMode_Collecting + 1);

TEST(DisplayNamesTests, tablesHoldTheExactTextsInEnumerationOrder)
{
    struct TableCase
    {
        std::string name;
        std::vector<std::string> actual;
        std::vector<std::string> expected;
    };
    // Upper and lower case matter: the object types have "Free Cell", the mode tables "Free cell".
    // GenomeProvideEnergyNames holds the first two texts of ProvideEnergyNames without "Free".
    for (auto const& [name, actual, expected] : std::vector<TableCase>{
             {"CellTypeNames",
              toStrings(CellTypeNames),
              {"Base",
               "Depot",
               "Sensor",
               "Generator",
               "Attacker",
               "Injector",
               "Muscle",
               "Defender",
               "Reconnector",
               "Detonator",
               "Digestor",
               "Memory",
               "Communicator",
               "Void"}},
             {"ObjectTypeNames", toStrings(ObjectTypeNames), {"Solid", "Fluid", "Free Cell", "Cell"}},
             {"ActivationFunctionNames", toStrings(ActivationFunctionNames), {"Tanh", "Binary step", "Identity", "Absolute value", "Gaussian", "Mod"}},
             {"GeneShapeNames", toStrings(GeneShapeNames), {"Segment", "Triangle", "Rectangle", "Hexagon", "Tube", "Large Lolli", "Small Lolli", "Zigzag"}},
             {"ProvideEnergyNames", toStrings(ProvideEnergyNames), {"Cell only", "Transitive cells", "Free"}},
             {"GenomeProvideEnergyNames", toStrings(GenomeProvideEnergyNames), {"Cell only", "Transitive cells"}},
             {"GeneratorModeNames", toStrings(GeneratorModeNames), {"Square signal", "Sawtooth signal"}},
             {"SensorModeNames", toStrings(SensorModeNames), {"Detect energy", "Detect solid", "Detect free cell", "Detect creature"}},
             {"MuscleModeNames",
              toStrings(MuscleModeNames),
              {"Auto bending", "Manual bending", "Angle bending", "Auto crawling", "Manual crawling", "Direct movement"}},
             {"AttackerModeNames", toStrings(AttackerModeNames), {"Free cell", "Creature"}},
             {"DefenderModeNames", toStrings(DefenderModeNames), {"Anti-attacker", "Anti-injector"}},
             {"ReconnectorModeNames", toStrings(ReconnectorModeNames), {"Solid", "Free cell", "Creature"}},
             {"MemoryModeNames", toStrings(MemoryModeNames), {"Signal delay", "Signal recorder", "Signal storage", "Signal integrator"}},
             {"CommunicatorModeNames", toStrings(CommunicatorModeNames), {"Send", "Receive"}},
             {"SpawningPointModeNames", toStrings(SpawningPointModeNames), {"Fixed", "Collecting"}},
         }) {
        EXPECT_EQ(expected, actual) << name;
    }
}

TEST(DisplayNamesTests, tablesAreIndexedByTheEnumerationValues)
{
    // The same words sit in different rows: row 2 for object types, row 0 for attacker modes and
    // row 1 for reconnector modes. Reordered enumerators would keep the table sizes valid, so a
    // mismatch in these rows shows up here and not in the compile-time checks.
    EXPECT_EQ(std::string("Free Cell"), ObjectTypeNames[ObjectType_FreeCell]);
    EXPECT_EQ(std::string("Free cell"), AttackerModeNames[AttackerMode_AttackFreeCell]);
    EXPECT_EQ(std::string("Free cell"), ReconnectorModeNames[ReconnectorMode_ReconnectFreeCell]);
    EXPECT_EQ(std::string("Large Lolli"), GeneShapeNames[GeneShape_LargeLolli]);
    EXPECT_EQ(std::string("Void"), CellTypeNames[CellType_Void]);
    EXPECT_EQ(std::string("Identity"), ActivationFunctionNames[ActivationFunction_Identity]);
}

/*
 * Damages one value of a rich world, saves it and checks that the file loads without any
 * correction, holds the corrected value, and that the save reports the change in one exact
 * sentence. Each row of a table supplies the damage, the check of the loaded world and the
 * sentence, and one parameterized body runs them. The tests at the end cover an undamaged world, a
 * thousand records with the same damage, and the log line of a save to a file. Corrections and
 * error messages come from static getters of the service that speak of the last call, so they are
 * read directly after it.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Persister/Interface/SerializerService.h"

#include "LogRecorder.h"
#include "RichDescriptions.h"
#include "SerializerTestSupport.h"
#include "TestCaseName.h"

namespace
{
    // Compares unequal to everything, itself included, so the checks below compare with the finite
    // value that replaces it.
    constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float Infinity = std::numeric_limits<float>::infinity();

    // Takes the first solid in stored order, so damage and check meet the same object as long as a
    // round trip keeps that order. A world without a solid throws, so a case cannot pass without
    // having damaged anything.
    ObjectDesc& firstSolidOf(SimulationDesc& simulation)
    {
        for (auto& object : simulation._content._objects) {
            if (std::holds_alternative<SolidDesc>(object._type)) {
                return object;
            }
        }
        throw std::logic_error("the rich world holds a solid");
    }

    // The cast only reuses the search above: nothing is written through it, and the result is
    // const again.
    ObjectDesc const& firstSolidOf(SimulationDesc const& simulation)
    {
        return firstSolidOf(const_cast<SimulationDesc&>(simulation));
    }

    // Corrections name an object by its id, so the expected sentences take it from the world
    // instead of a fixed number.
    std::string objectId(SimulationDesc const& simulation)
    {
        return std::to_string(firstSolidOf(simulation)._id);
    }

    // One row of the table. The callables are applied in the order damage, expected sentence,
    // check of the loaded world.
    struct SaveCase
    {
        std::string name;
        // Changes the rich world in place before the save. It should break one field only, since
        // the test expects exactly one sentence.
        std::function<void(SimulationDesc&)> damage;
        // What the saved world holds where the damage was, read back.
        std::function<bool(SimulationDesc const&)> isWrittenAsExpected;
        // Receives the damaged world, not the loaded one, so that a sentence can quote the value
        // from before the correction.
        std::function<std::string(SimulationDesc const&)> expectedCorrection;
    };

    // GoogleTest finds this by argument-dependent lookup and prints a failing row by its name;
    // without it, the row would appear as a dump of its bytes.
    void PrintTo(SaveCase const& saveCase, std::ostream* stream)
    {
        *stream << saveCase.name;
    }

    class SaveCorrectionTests : public ::testing::TestWithParam<SaveCase>
    {};

    std::vector<SaveCase> const Cases = {
        {"velocity that is not a number",
         [](auto& simulation) {
             firstSolidOf(simulation)._vel = {NaN, 0.5f};
         },
         [](auto const& saved) {
             return firstSolidOf(saved)._vel == RealVector2D{0, 0.5f};
         },
         [](auto const& simulation) { return "'vel' of object " + objectId(simulation) + " from nan to 0."; }},
        {"velocity that is a negative not-a-number, as the engine makes it",
         [](auto& simulation) {
             // The minus sets the sign bit, which some formatters print as "-nan". The sentence
             // has to read "nan" all the same.
             firstSolidOf(simulation)._vel = {-NaN, 0.5f};
         },
         [](auto const& saved) {
             return firstSolidOf(saved)._vel == RealVector2D{0, 0.5f};
         },
         [](auto const& simulation) { return "'vel' of object " + objectId(simulation) + " from nan to 0."; }},
        {"infinite velocity",
         [](auto& simulation) {
             // Both components become 0, yet there is one sentence for the field, and it quotes
             // the first component, -inf.
             firstSolidOf(simulation)._vel = {-Infinity, Infinity};
         },
         [](auto const& saved) {
             return firstSolidOf(saved)._vel == RealVector2D{0, 0};
         },
         [](auto const& simulation) { return "'vel' of object " + objectId(simulation) + " from -inf to 0."; }},
        {"velocity beyond what a step can move",
         [](auto& simulation) {
             // A finite value goes to the nearest bound, 250 to 100, whereas one that is not
             // finite goes to 0.
             firstSolidOf(simulation)._vel = {250.0f, 0};
         },
         [](auto const& saved) {
             return firstSolidOf(saved)._vel == RealVector2D{100, 0};
         },
         [](auto const& simulation) { return "'vel' of object " + objectId(simulation) + " from 250 to 100."; }},
        {"infinite position",
         [](auto& simulation) {
             // Infinity has no matching place inside the world, so x becomes 0 instead of being
             // wrapped, and the valid y of 7 stays.
             firstSolidOf(simulation)._pos = {Infinity, 7.0f};
         },
         [](auto const& saved) {
             return firstSolidOf(saved)._pos == RealVector2D{0, 7.0f};
         },
         [](auto const& simulation) { return "'pos' of object " + objectId(simulation) + " from inf to 0."; }},
        {"position outside the world",
         [](auto& simulation) {
             firstSolidOf(simulation)._pos = {-1.5f, 7.0f};
         },
         [](auto const& saved) {
             // Wrapped rather than clamped: -1.5 plus a world width of 800 gives 798.5. This
             // correction is reported as a count of positions, without an object id.
             return firstSolidOf(saved)._pos == RealVector2D{798.5f, 7.0f};
         },
         [](auto const&) { return "1 position outside the world was written at the same place inside it, as the world wraps around."; }},
        {"energy above the largest storable",
         [](auto& simulation) { std::get<SolidDesc>(firstSolidOf(simulation)._type)._energy = 1e9f; },
         [](auto const& saved) { return std::get<SolidDesc>(firstSolidOf(saved)._type)._energy == 16777216.0f; },
         [](auto const& simulation) { return "'type.solid.energy' of object " + objectId(simulation) + " from 1e+09 to 16777216."; }},
        {"energy of a particle that is not a number",
         [](auto& simulation) { simulation._content._energies[1]._energy = NaN; },
         [](auto const& saved) { return saved._content._energies[1]._energy == 0; },
         [](auto const& simulation) { return "'energy' of energy particle " + std::to_string(simulation._content._energies[1]._id) + " from nan to 0."; }},
        {"gene stiffness far above its bound",
         [](auto& simulation) { simulation._content._genomes[0]._genes[0]._stiffness = 1e30f; },
         [](auto const& saved) { return saved._content._genomes[0]._genes[0]._stiffness == 1.0f; },
         [](auto const& simulation) { return "'genes[0].stiffness' of genome " + std::to_string(simulation._content._genomes[0]._id) + " from 1e+30 to 1."; }},
        {"cell count that the cells contradict",
         [](auto& simulation) { simulation._content._creatures[0]._numCells += 2; },
         [](auto const& saved) { return std::cmp_equal(saved._content._creatures[0]._numCells, saved._content.countCellsByCreatureId().at(1000)); },
         [](auto const& simulation) {
             // The damage has already added 2 here, so a creature with 12 cells holds 14 and the
             // sentence reads "from 14 to 12".
             auto const numCells = simulation._content._creatures[0]._numCells;
             return "'numCells' of creature 1000 from " + std::to_string(numCells) + " to " + std::to_string(numCells - 2) + ".";
         }},
        {"zoom of 0",
         [](auto& simulation) { simulation._zoom = 0; },
         [](auto const& saved) { return saved._zoom == 1e-6f; },
         [](auto const&) { return "'zoom' of the view from 0 to 1e-06."; }},
        {"parameter outside its range",
         [](auto& simulation) { simulation._parameters.maxVelocity.baseValue = 99; },
         [](auto const& saved) { return saved._parameters.maxVelocity.baseValue == 6.0f; },
         [](auto const&) {
             // Parameters have a sentence of their own, with the path of the parameter and eight
             // decimals, unlike the short numbers of the other corrections.
             return "A parameter outside its range was brought into it: 'Simulation parameters.Physics: Thresholds.Maximum velocity.Base.Value' from "
                    "99.00000000 to 6.00000000.";
         }},
    };
}

// Every saved world loads as it was written: what the reader would refuse or correct is written as corrected, and
// the save says what it changed.
TEST_P(SaveCorrectionTests, aValueTheReaderWouldNotTakeIsWrittenCorrectedAndNamed)
{
    auto const& saveCase = GetParam();
    auto simulation = createRichSimulation();
    saveCase.damage(simulation);
    // Copied after the damage and before the save, so the comparison below shows whether the save
    // corrected the caller's world instead of only the written data.
    auto const held = simulation;

    std::string file;
    ASSERT_TRUE(SerializerService::get().serializeSimulationToString(file, simulation)) << SerializerService::getLastErrorMessage();
    // Comparing the whole list also catches a correction of a field that the case did not touch.
    EXPECT_EQ(std::vector<std::string>{saveCase.expectedCorrection(simulation)}, SerializerService::getLastSaveCorrections());
    // Compared as stored, since a value that is not a number equals nothing.
    EXPECT_EQ(createSimulationFileAsHeld(held), createSimulationFileAsHeld(simulation)) << "the caller's world stays as it was";

    SimulationDesc loaded;
    ASSERT_TRUE(SerializerService::get().deserializeSimulationFromString(loaded, file)) << SerializerService::getLastErrorMessage();
    // Without this check the reader could repair an uncorrected file itself, and the last
    // expectation would still hold. The call of front() runs only when the expectation fails, so
    // when there is an entry.
    EXPECT_TRUE(SerializerService::getLastLoadCorrections().empty()) << SerializerService::getLastLoadCorrections().front();
    EXPECT_TRUE(saveCase.isWrittenAsExpected(loaded));
}

INSTANTIATE_TEST_SUITE_P(Saves, SaveCorrectionTests, ::testing::ValuesIn(Cases), TestCaseName::ByName());

// Counterpart of the table: a save that reports or changes values within their bounds fails here.
TEST(SaveCorrectionSummaryTests, aWorldWithinItsBoundsIsWrittenAsItIsWithoutACorrection)
{
    auto const simulation = createRichSimulation();
    std::string file;
    ASSERT_TRUE(SerializerService::get().serializeSimulationToString(file, simulation));
    EXPECT_TRUE(SerializerService::getLastSaveCorrections().empty());
    SimulationDesc loaded;
    ASSERT_TRUE(SerializerService::get().deserializeSimulationFromString(loaded, file));
    EXPECT_EQ(simulation, loaded);
}

// A crowded world may hold thousands of such values: one sentence per field, with the first record as the example.
TEST(SaveCorrectionSummaryTests, manyRecordsWithTheSameFieldOutOfBoundsGiveOneSentence)
{
    SimulationDesc simulation;
    simulation._worldSize = {100, 100};
    for (uint64_t id = 1; id <= 1000; ++id) {
        // Spreads the objects over a grid inside the world, so that no position adds a second
        // sentence: id 250 lands at (50, 2) and id 1000 at (0, 10).
        auto object = solidAt(id, {static_cast<float>(id % 100), static_cast<float>(id / 100)});
        object._vel = {NaN, NaN};
        simulation._content._objects.emplace_back(object);
    }
    std::string file;
    ASSERT_TRUE(SerializerService::get().serializeSimulationToString(file, simulation));
    // Object 1 is the example and the other 999 are counted. An object counts once, although both
    // components of its velocity were replaced.
    EXPECT_EQ(std::vector<std::string>{"'vel' of object 1 from nan to 0 and of 999 more objects."}, SerializerService::getLastSaveCorrections());
    SimulationDesc loaded;
    EXPECT_TRUE(SerializerService::get().deserializeSimulationFromString(loaded, file)) << SerializerService::getLastErrorMessage();
}

TEST(SaveCorrectionSummaryTests, aFileSaveLogsWhatItCorrected)
{
    TemporaryFolder folder;
    auto simulation = createRichSimulation();
    firstSolidOf(simulation)._vel = {NaN, 0};
    LogRecorder log;
    ASSERT_TRUE(SerializerService::get().serializeSimulationToFile(folder.get() / "world.sim", simulation));
    // The logged line is the sentence known from the correction list behind a fixed prefix.
    EXPECT_TRUE(log.contains("Corrected while saving: 'vel' of object " + objectId(simulation) + " from nan to 0."));
    SimulationDesc loaded;
    EXPECT_TRUE(SerializerService::get().deserializeSimulationFromFile(loaded, folder.get() / "world.sim")) << SerializerService::getLastErrorMessage();
}

/*
 * Feeds deliberately damaged simulation files to the reader and checks what becomes of them. Each
 * row of a table builds one file, either by saving a changed seed world as it is held or by
 * writing records by hand, and names the outcome and a piece of the expected message. The
 * parameterized test loads the file, compares the messages and, unless the file was refused, saves
 * and loads the result once more to show that it is stable. Messages are read from the
 * serializer's last-call state, so they have to be fetched before the next call of the same kind.
 * A separate test covers the correction made while saving.
 */
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Persister/Impl/RecordFunctions.h"
#include "Persister/Impl/SimulationRecordKeys.h"
#include "Persister/Interface/SerializerService.h"

#include "ScopeTestSupport.h"
#include "SerializerTestSupport.h"
#include "TestCaseName.h"

// What the reader makes of damage that only a look across records or at the stored bytes shows: it refuses the
// file naming the record and the field, or it corrects it and says so, and a corrected file written again is
// the corrected world, with nothing left to correct. Values the engine itself writes load as they are.
namespace
{
    // The expected texts below contain these ids literally, as in "Object 1" and "spawning point
    // 5", so a change here has to be made there too.
    constexpr uint64_t CellId = 1;
    constexpr uint64_t SpawningPointId = 5;

    // The smallest world that has what the cases need: one creature with one cell, whose
    // constructor names the one spawning point, and a genome of one gene with one node. It has to
    // load without any correction, so that a case shows only the damage it adds.
    SimulationDesc createSeedWorld()
    {
        SimulationDesc result;
        auto& content = result._content;
        GenomeDesc genome;
        genome._id = 3;
        genome._genes.emplace_back(GeneDesc());
        genome._genes[0]._nodes = {NodeDesc()};
        CreatureDesc creature;
        creature._id = 2;
        CellDesc cellType;
        cellType._constructor = ConstructorDesc();
        cellType._constructor->_spawningPointId = SpawningPointId;
        ObjectDesc cell;
        cell._id = CellId;
        cell._pos = {10, 10};
        cell._type = cellType;
        content.addCreature({cell}, creature, genome);
        // Has to agree with the number of cells added above; the case with a second cell raises it
        // to 2.
        content._creatures.front()._numCells = 1;
        SpawningPointDesc point;
        point._id = SpawningPointId;
        point._pos = {10, 10};
        content._spawningPoints = {point};
        return result;
    }

    // The object must be a cell with a constructor. A wrong index or another object type throws,
    // but the constructor itself is dereferenced without a check.
    ConstructorDesc& constructorOf(SimulationDesc& simulation, size_t objectIndex = 0)
    {
        return *std::get<CellDesc>(simulation._content._objects.at(objectIndex)._type)._constructor;
    }

    // Applies the change to a fresh seed world, so no case sees the damage of another.
    SimulationDesc seedWorldWith(std::function<void(SimulationDesc&)> const& change)
    {
        auto result = createSeedWorld();
        change(result);
        return result;
    }

    // The file with the flag byte of the first object's 'sticky' replaced.
    std::string fileWithStickyStoredAs(uint8_t byte)
    {
        auto raw = decompress(createSimulationFileAsHeld(createSeedWorld()));
        // The endianness byte, then the version.
        auto const versionBytes = 1 + sizeof(uint64_t) + Const::ProgramVersion.size();
        // Key 6 ('isStatic') and key 17 ('sticky'), as the object registers them: alternative 2 (bool), then the byte.
        std::string const entry("\x06\0\0\0\x02\0\0\0\0\x11\0\0\0\x02\0\0\0\0", 18);
        // The pattern is 18 bytes long, two entries of 4 bytes key, 4 bytes alternative and 1 byte
        // value. Its length is given explicitly because it contains zero bytes. It matches only
        // while both flags are stored as false, and the search starts behind the version so that
        // the head cannot match.
        auto const position = raw.find(entry, versionBytes);
        // If the layout or the keys change, the case stops here instead of testing an undamaged
        // file.
        if (position == std::string::npos) {
            throw std::logic_error("no stored 'sticky' flag");
        }
        // The last of the 18 bytes is the value of 'sticky'; the length stays the same, so nothing
        // else moves.
        raw[position + entry.size() - 1] = static_cast<char>(byte);
        return createContainerWithRawTopRecord(raw.substr(versionBytes));
    }

    template <typename T>
    std::string blobContent(T value)
    {
        return ScopeWriter().data(0, std::move(value)).bytes().substr(1);
    }

    // The seed world with a statistics history written by hand: the history's scope, without its endianness byte.
    std::string fileWithStatistics(std::string const& historyScope)
    {
        namespace Keys = SimulationRecordKeys;
        auto const world = createSeedWorld();
        // Everything except the statistics comes from the intact seed world, so a correction can
        // only stem from the given history. The history goes in as raw bytes, which lets it hold
        // columns that do not fit together.
        auto top = ScopeWriter()
                       .scalar(Keys::Timestep.id, world._timestep)
                       .scalar(Keys::RealTime.id, world._realTime)
                       .scalar(Keys::Zoom.id, world._zoom)
                       .scalar(Keys::Center.id, world._center)
                       .scalar(Keys::WorldSize.id, world._worldSize)
                       .rawData(Keys::Statistics.id, historyScope)
                       .data(Keys::Parameters.id, world._parameters)
                       .data(Keys::Content.id, world._content)
                       .bytes();
        // The writer puts the endianness byte first; it is cut off here as in the nested scopes.
        return createContainerWithRawTopRecord(top.substr(1));
    }

    // Key 0 of the history is the overall timeline.
    std::string historyWithOverallTimeline(std::string const& overallScope)
    {
        return ScopeWriter().rawData(0, overallScope).bytes().substr(1);
    }

    // Key 1 takes the time steps and key 2 the timestamps. The lengths are not compared, since
    // unequal ones are what some cases want.
    std::string overallTimeline(std::vector<double> const& timesteps, std::vector<double> const& timestamps)
    {
        return ScopeWriter().data(1, timesteps).data(2, timestamps).bytes().substr(1);
    }

    // Decides how far the test goes: a refused file ends it, a corrected one must give exactly one
    // message and then stay stable, and one loaded as stored must also be written back with the
    // same decompressed bytes.
    enum class Outcome
    {
        Refused,
        Corrected,
        LoadedAsStored
    };

    struct DamageCase
    {
        std::string name;
        // A function, so that the file is built when the case runs and not while the table is
        // initialized.
        std::function<std::string()> createFile;
        Outcome outcome;
        // Left empty for files that load as stored, where it is not looked at.
        std::string expectedText;  // a part of the refusal or of the correction

        // GoogleTest prints the parameter of a failed case through this operator.
        friend std::ostream& operator<<(std::ostream& stream, DamageCase const& damageCase) { return stream << damageCase.name; }
    };

    std::vector<DamageCase> const DamageCases = {
        {"seed of a spawning point that the file does not hold",
         [] { return createSimulationFileAsHeld(seedWorldWith([](auto& simulation) { constructorOf(simulation)._spawningPointId = 424242; })); },
         Outcome::Corrected,
         "Object 1 names spawning point 424242 in 'type.cell.constructor.spawningPointId', which the file does not hold: read as the seed of a "
         "spawning point that no longer exists."},
        {"two seeds of spawning points that the file does not hold",
         [] {
             return createSimulationFileAsHeld(seedWorldWith([](auto& simulation) {
                 // A second cell with an id and a place of its own, otherwise equal to the first.
                 // With both seeds pointing nowhere, the reader is expected to name the first and
                 // only count the other: "and 1 more seed".
                 auto second = simulation._content._objects.front();
                 second._id = 9;
                 second._pos = {11, 10};
                 simulation._content._objects.push_back(second);
                 simulation._content._creatures.front()._numCells = 2;
                 constructorOf(simulation, 0)._spawningPointId = 424242;
                 constructorOf(simulation, 1)._spawningPointId = 424243;
             }));
         },
         Outcome::Corrected,
         "Object 1 names spawning point 424242 in 'type.cell.constructor.spawningPointId', which the file does not hold, and 1 more seed names such "
         "points: read as"},
        {"seed of a spawning point that the engine lost",
         [] { return createSimulationFileAsHeld(seedWorldWith([](auto& simulation) { constructorOf(simulation)._spawningPointId = LostSpawningPointId; })); },
         Outcome::LoadedAsStored,
         ""},
        {"seed of a spawning point that the file holds", [] { return createSimulationFileAsHeld(createSeedWorld()); }, Outcome::LoadedAsStored, ""},
        {"flag stored as 2",
         [] { return fileWithStickyStoredAs(2); },
         Outcome::Refused,
         "Object 1 stores a flag of 2 in 'sticky', which that field cannot hold."},
        {"flag stored as 255", [] { return fileWithStickyStoredAs(255); }, Outcome::Refused, "Object 1 stores a flag of 255 in 'sticky'"},
        {"flag stored as 1", [] { return fileWithStickyStoredAs(1); }, Outcome::LoadedAsStored, ""},
        {"more timestamps than time steps",
         [] { return fileWithStatistics(historyWithOverallTimeline(overallTimeline(std::vector<double>(12, 1.0), std::vector<double>(13, 2.0)))); },
         Outcome::Corrected,
         "The statistics history holds 13 entries in the timestamps for 12 time steps: the columns were cut or filled with zeros to the lengths of "
         "their timelines."},
        {"timestamps left out",
         [] { return fileWithStatistics(historyWithOverallTimeline(ScopeWriter().data(1, std::vector<double>(3, 1.0)).bytes().substr(1))); },
         Outcome::Corrected,
         "The statistics history holds 0 entries in the timestamps for 3 time steps"},
        {"colour values shorter than the time steps",
         [] {
             ScopeWriter colorTimeline;
             for (int k = 0; k < 11; ++k) {
                 // Eleven columns under keys 0 to 10, each with 2 values except column 4, which
                 // gets 1. That is the "1 entry in value 4" of the expected text.
                 colorTimeline.data(k, std::vector<float>(k == 4 ? 1 : 2, 1.0f));
             }
             // Eight bytes with the lowest first hold the number of timelines, here 1, followed by
             // the scope of that timeline without its endianness byte.
             auto const timelines = std::string(8, '\0').replace(0, 1, "\x01") + colorTimeline.bytes().substr(1);
             // Time steps and timestamps both have 2 entries, and the single colour list {6} fits
             // the single timeline, so the short column is the only mismatch.
             auto const overall = ScopeWriter()
                                      .data(1, std::vector<double>{10, 20})
                                      .data(2, std::vector<double>{1, 2})
                                      .rawData(16, timelines)
                                      .data(17, std::vector<std::vector<uint32_t>>{{6}})
                                      .bytes()
                                      .substr(1);
             return fileWithStatistics(historyWithOverallTimeline(overall));
         },
         Outcome::Corrected,
         "The statistics history holds 1 entry in value 4 of colour 6 for 2 time steps: the columns"},
        {"colour lists without their timelines",
         [] {
             // Key 16, the timelines themselves, is left out while key 17 lists two colours, hence
             // 2 lists for 0 timelines.
             auto const overall = ScopeWriter()
                                      .data(1, std::vector<double>{10})
                                      .data(2, std::vector<double>{1})
                                      .data(17, std::vector<std::vector<uint32_t>>{{6}, {7}})
                                      .bytes()
                                      .substr(1);
             return fileWithStatistics(historyWithOverallTimeline(overall));
         },
         Outcome::Corrected,
         "The statistics history holds 2 entries in the colour lists for 0 colour timelines"},
        {"lineage key totals of unequal columns",
         [] {
             // Three lineage keys, but only 2 values under key 3 and nothing in the remaining
             // columns, which count as 0 entries. The message names the first column that differs
             // and only counts the others.
             auto const totals = ScopeWriter().data(1, std::vector<uint32_t>{4, 5, 6}).data(3, std::vector<uint64_t>{7, 8}).bytes().substr(1);
             // The overall timeline is present but empty, so that the totals under key 2 are the
             // only damage.
             return fileWithStatistics(ScopeWriter().rawData(0, overallTimeline({}, {})).rawData(2, totals).bytes().substr(1));
         },
         Outcome::Corrected,
         "The statistics history holds 0 entries in the customization masks of the lineage key totals for 3 lineage keys, and 4 more columns differ "
         "in length"},
    };
}

class DamageOutcomeFileTests : public ::testing::TestWithParam<DamageCase>
{};

TEST_P(DamageOutcomeFileTests, isRefusedNamingRecordAndFieldOrCorrectedAndSaid)
{
    auto const& damageCase = GetParam();
    auto const& serializer = SerializerService::get();
    auto const file = damageCase.createFile();
    SimulationDesc loaded;
    auto const isLoaded = serializer.deserializeSimulationFromString(loaded, file);
    // Nothing was loaded that could be written again, so a refused file is finished after its
    // message is checked.
    if (damageCase.outcome == Outcome::Refused) {
        EXPECT_FALSE(isLoaded);
        EXPECT_NE(std::string::npos, SerializerService::getLastErrorMessage().find(damageCase.expectedText)) << SerializerService::getLastErrorMessage();
        return;
    }
    ASSERT_TRUE(isLoaded) << SerializerService::getLastErrorMessage();
    // Fetched right after the load, because the second load below replaces this state.
    auto const corrections = SerializerService::getLastLoadCorrections();
    if (damageCase.outcome == Outcome::Corrected) {
        // Asserted rather than expected, since front() below needs an entry. One kind of damage
        // has to give one message, even where it affects several values.
        ASSERT_EQ(1u, corrections.size());
        EXPECT_NE(std::string::npos, corrections.front().find(damageCase.expectedText)) << corrections.front();
    } else {
        // The streamed part is evaluated only on failure, so front() is not called on an empty
        // list.
        EXPECT_TRUE(corrections.empty()) << corrections.front();
    }

    std::string written;
    ASSERT_TRUE(serializer.serializeSimulationToString(written, loaded));
    // The loaded world, corrected or not, must leave the writer nothing to correct.
    EXPECT_TRUE(SerializerService::getLastSaveCorrections().empty());
    if (damageCase.outcome == Outcome::LoadedAsStored) {
        // Compared after decompression, so that only the records count. A corrected file is left
        // out, as its content rightly differs from the damaged one.
        EXPECT_EQ(decompress(file), decompress(written));
    }
    SimulationDesc reloaded;
    ASSERT_TRUE(serializer.deserializeSimulationFromString(reloaded, written)) << SerializerService::getLastErrorMessage();
    EXPECT_TRUE(SerializerService::getLastLoadCorrections().empty());
    // The second pass has to give the same world, so a correction is complete after one load.
    EXPECT_EQ(loaded, reloaded);
}

INSTANTIATE_TEST_SUITE_P(Files, DamageOutcomeFileTests, ::testing::ValuesIn(DamageCases), TestCaseName::ByName());

// A seed that names no spawning point of the world is written as the seed of a lost one, as the reader reads it.
TEST(DamageOutcomeFileTests, aSaveWritesASeedOfAMissingSpawningPointAsLostAndSaysSo)
{
    // Removes the point but leaves the cell's constructor naming it by id 5.
    auto simulation = seedWorldWith([](auto& world) { world._content._spawningPoints.clear(); });
    std::string written;
    ASSERT_TRUE(SerializerService::get().serializeSimulationToString(written, simulation));
    EXPECT_EQ(
        (std::vector<std::string>{"Object 1 names spawning point 5 in 'type.cell.constructor.spawningPointId', which the world does not hold: written as "
                                  "the seed of a spawning point that no longer exists."}),
        SerializerService::getLastSaveCorrections());
    // The save corrects only what it writes; the world passed in keeps its id.
    EXPECT_EQ(5u, constructorOf(simulation)._spawningPointId);
    SimulationDesc loaded;
    ASSERT_TRUE(SerializerService::get().deserializeSimulationFromString(loaded, written)) << SerializerService::getLastErrorMessage();
    // The id written for a lost point is a valid value to the reader, so loading it again gives no
    // further correction.
    EXPECT_TRUE(SerializerService::getLastLoadCorrections().empty());
    EXPECT_EQ(LostSpawningPointId, constructorOf(loaded)._spawningPointId);
}

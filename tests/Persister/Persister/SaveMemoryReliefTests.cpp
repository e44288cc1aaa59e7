#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Data/DescriptionServices/DescCreationService.h"
#include "Engine/Interface/SimulationFlashbackService.h"
#include "Persister/Interface/MemoryHeldBesideTheWorld.h"
#include "Persister/Interface/SerializerService.h"

#include "PersisterTestSupport.h"

// A save of the world that the engine holds, where the memory runs short to read it or to write it: the program gives
// back room cheapest first (the engine's spare memory, then the flashback) and the save tries again after each, so it
// is written where there is room at all; what was given up for good is named to whoever asked for the save.
namespace
{
    constexpr auto ReadMemoryError =
        "The simulation could not be saved because there was not enough memory to read the world for it, even after kivo gave back what it could "
        "spare. The world is kept as it was.";
    constexpr auto WriteMemoryError =
        "The simulation could not be saved because there was not enough memory to write it, even on one thread with the compression that needs least.";
    constexpr auto FlashbackGivenUp = " To find memory for the save, kivo gave up the flashback.";

    // What a renderer of pictures holds beside the world: given back on request, made again by the next picture.
    class HeldMemory : public _MemoryHeldBesideTheWorld
    {
    public:
        std::optional<std::string> giveBackForSave() override
        {
            if (!held) {
                return std::nullopt;
            }
            held = false;
            givenBackWithFlashback = SimulationFlashbackService::get().flashbackExists();
            return "the held memory";
        }

        bool held = true;
        bool givenBackWithFlashback = false;
    };

    class SaveMemoryReliefTests : public PersisterTest
    {
    protected:
        void SetUp() override
        {
            PersisterTest::SetUp();
            _simulation->world._timestep = 12;
            _simulation->world._worldSize = {300, 200};
            _simulation->world._content = DescCreationService::get().createRectangle({}, {150.0f, 100.0f}, {40, 40}, 0.5f);
        }
        void TearDown() override
        {
            MemoryHeldBesideTheWorld::unregisterHolder(_heldMemory);
            SerializerService::testOnly_setLargestCompressedBytes(0);
            SimulationFlashbackService::get().clear();
            PersisterTest::TearDown();
        }

        PersisterRequestId save() { return _persister->scheduleSaveSimulation(sender(), {_folder / "world.sim", 4.0f, {}, false, ""}); }

        // Every save that finds no memory to write gets it at the n-th room given back (never with 0).
        void giveRoomToWriteAt(int round)
        {
            SerializerService::testOnly_setLargestCompressedBytes(1);
            _simulation->onSpareMemoryGivenBack = [round, calls = 0]() mutable -> uint64_t {
                if (++calls == round) {
                    SerializerService::testOnly_setLargestCompressedBytes(0);
                }
                return 0;
            };
        }

        void expectWorldWritten() const
        {
            SimulationDesc written;
            ASSERT_TRUE(SerializerService::get().deserializeSimulationFromFile(written, _folder / "world.sim"));
            EXPECT_EQ(12u, written._timestep);
            EXPECT_EQ(_simulation->world._content._objects.size(), written._content._objects.size());
        }

        void expectNoFile() const
        {
            for (auto const& entry : std::filesystem::directory_iterator(_folder)) {
                ADD_FAILURE() << "left behind: " << entry.path();
            }
        }

        int countCalls(std::string const& name) const
        {
            auto const calls = _simulation->getCalls();
            return static_cast<int>(std::count(calls.begin(), calls.end(), name));
        }

        HeldMemory _heldMemory;
    };
}

TEST_F(SaveMemoryReliefTests, aSaveThatFindsNoMemoryToWriteWritesInTheRoomThatTheEngineGivesBack)
{
    SimulationFlashbackService::get().createFlashbackFromContent(_simulation->world._content);
    giveRoomToWriteAt(1);

    auto const id = save();

    ASSERT_EQ(PersisterRequestStatus::Done, waitForOutcome(id));
    EXPECT_TRUE(_persister->fetchSaveSimulationData(id).copiesGivenUp.empty());
    EXPECT_TRUE(SimulationFlashbackService::get().flashbackExists()) << "the engine's spare memory was enough";
    EXPECT_EQ(1, countCalls("runWithSpareMemoryGivenBack"));
    expectWorldWritten();
}

TEST_F(SaveMemoryReliefTests, aSaveThatFindsNoMemoryToWriteEvenInTheEnginesRoomGivesUpTheFlashbackAndSaysSo)
{
    SimulationFlashbackService::get().createFlashbackFromContent(_simulation->world._content);
    giveRoomToWriteAt(2);

    auto const id = save();

    ASSERT_EQ(PersisterRequestStatus::Done, waitForOutcome(id));
    auto const result = _persister->fetchSaveSimulationData(id);
    EXPECT_EQ(std::vector<std::string>{"the flashback"}, result.copiesGivenUp);
    EXPECT_EQ(" To find memory for the save, kivo gave up the flashback.", describeCopiesGivenUp(result.copiesGivenUp));
    EXPECT_FALSE(SimulationFlashbackService::get().flashbackExists());
    expectWorldWritten();
}

// No memory is left even after all that could be given back, not even for the compression that needs least: the save
// says so in words and is no error of writing, which would send the user to look at the disk; the flashback it gave up
// on the way is named, as it is gone all the same.
TEST_F(SaveMemoryReliefTests, aSaveThatFindsNoMemoryToWriteAfterAllThatWasGivenBackSaysSoNamesWhatItGaveUpAndWritesNoFile)
{
    SimulationFlashbackService::get().createFlashbackFromContent(_simulation->world._content);
    giveRoomToWriteAt(0);

    EXPECT_EQ(std::string(WriteMemoryError) + FlashbackGivenUp, waitForError(save()));
    EXPECT_EQ(2, countCalls("runWithSpareMemoryGivenBack")) << "once with the engine's room, once more without the flashback";
    expectNoFile();
}

TEST_F(SaveMemoryReliefTests, aReadRefusedForMemoryIsTriedAgainWithoutTheFlashbackOrSaysSoInWordsNamingTheFlashback)
{
    struct Case
    {
        int refusedReads;
        bool saved;
    };
    for (auto const& [refusedReads, saved] : {Case{1, true}, Case{2, false}}) {
        SCOPED_TRACE(refusedReads);
        SimulationFlashbackService::get().createFlashbackFromContent(_simulation->world._content);
        _simulation->refusedReads = refusedReads;

        auto const id = save();

        if (saved) {
            ASSERT_EQ(PersisterRequestStatus::Done, waitForOutcome(id));
            EXPECT_EQ(std::vector<std::string>{"the flashback"}, _persister->fetchSaveSimulationData(id).copiesGivenUp);
            expectWorldWritten();
            std::filesystem::remove(_folder / "world.sim");
        } else {
            EXPECT_EQ(std::string(ReadMemoryError) + FlashbackGivenUp, waitForError(id));
            expectNoFile();
        }
        EXPECT_FALSE(SimulationFlashbackService::get().flashbackExists());
    }
}

// The save that ends the session refuses in the words that leave it to its caller what becomes of the world, and names
// the flashback that it gave up in vain.
TEST_F(SaveMemoryReliefTests, aClosingSaveWhoseReadIsRefusedNamesTheFlashbackItGaveUp)
{
    SimulationFlashbackService::get().createFlashbackFromContent(_simulation->world._content);
    _simulation->setFailingClosingRead(true);
    SaveSimulationRequestData data;
    data.filename = _folder / "world.sim";
    data.closesSimulation = true;

    EXPECT_EQ(
        "The simulation could not be saved because there was not enough memory to read the world for it, even after kivo gave back what it could spare."
            + std::string(FlashbackGivenUp),
        waitForError(_persister->scheduleSaveSimulation(sender(), data)));
    EXPECT_FALSE(SimulationFlashbackService::get().flashbackExists());
    expectNoFile();
}

// What is held beside the world and made again when needed goes before any copy of the world, and is named with them,
// whether the save is written at last or refused.
TEST_F(SaveMemoryReliefTests, aReadRefusedForMemoryIsGivenTheHeldMemoryBackBeforeTheFlashback)
{
    struct Case
    {
        int refusedReads;
        std::vector<std::string> givenUp;
        bool flashbackKept;
        bool saved;
    };
    auto const cases = {
        Case{1, {"the held memory"}, true, true},
        Case{2, {"the held memory", "the flashback"}, false, true},
        Case{3, {"the held memory", "the flashback"}, false, false},
    };
    for (auto const& [refusedReads, givenUp, flashbackKept, saved] : cases) {
        SCOPED_TRACE(refusedReads);
        SimulationFlashbackService::get().createFlashbackFromContent(_simulation->world._content);
        _heldMemory.held = true;
        MemoryHeldBesideTheWorld::registerHolder(_heldMemory);
        _simulation->refusedReads = refusedReads;

        auto const id = save();

        if (saved) {
            ASSERT_EQ(PersisterRequestStatus::Done, waitForOutcome(id));
            EXPECT_EQ(givenUp, _persister->fetchSaveSimulationData(id).copiesGivenUp);
            expectWorldWritten();
            std::filesystem::remove(_folder / "world.sim");
        } else {
            EXPECT_EQ(std::string(ReadMemoryError) + " To find memory for the save, kivo gave up the held memory and the flashback.", waitForError(id));
            expectNoFile();
        }
        EXPECT_FALSE(_heldMemory.held);
        EXPECT_TRUE(_heldMemory.givenBackWithFlashback) << "the held memory goes first";
        EXPECT_EQ(flashbackKept, SimulationFlashbackService::get().flashbackExists());
    }
}

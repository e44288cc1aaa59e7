/*
 * Drives the save and open dialogs the way a user does, by clicking texts and typing names, and
 * checks the written files, the loaded values, the callbacks and the messages shown on failure.
 * The fixture points the dialogs at an emptied folder beside the library, and work goes on only
 * while a test runs frames. Simulations are saved and loaded over many frames, so their tests wait
 * on a condition, while genomes and camera flights are expected to be done within a fixed two
 * frames.
 */
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DeviceThatCannotGrow.h"
#include "Engine/Interface/SimulationSessionService.h"
#include "GpuRuntime/GpuRuntime.h"
#include "Gui/Controllers/FileTransferController.h"
#include "Gui/Controllers/LocalLibraryController.h"
#include "Gui/Controllers/RecorderController.h"
#include "Gui/Core/SimulationOriginService.h"
#include "LibraryTestSupport.h"
#include "Persister/Interface/SerializerService.h"

namespace
{
    class FileTransferControllerTests : public LibraryTest
    {
    protected:
        void SetUp() override
        {
            LibraryTest::SetUp();
            // A sibling of the library folder, not a child, so a file that turns up here was
            // placed by the dialog's folder and is not part of the library.
            otherFolder = libraryFolder.parent_path() / (libraryFolder.filename().string() + "-elsewhere");
            std::filesystem::remove_all(otherFolder);
            std::filesystem::create_directories(otherFolder);
            // Written before the controllers are initialised. The tests rely on the dialogs
            // starting in this folder, since they click file names without ever navigating to it.
            GlobalSettings::get().setString("dialogs.directory.reference path", otherFolder.string());
            LocalLibraryController::get().init();
            FileTransferController::get().init();
            setLibraryContent([] { LocalLibraryController::get().process(); });
            runFrame();
        }

        // Expects a save dialog to have been requested already. The frames at the start let it be
        // drawn, because a click needs its text on screen; the click on the label puts the focus
        // in the name field before the characters are sent. The frames at the end let the pressed
        // button take effect.
        void typeFileNameAndPress(std::string const& name, std::string const& button)
        {
            runFrames(2);
            clickText("File name");
            typeCharacters(name);
            runFrame();
            clickText(button);
            runFrames(2);
        }

        std::filesystem::path otherFolder;
    };
}

TEST_F(FileTransferControllerTests, aSimulationSavedAndOpenedThroughTheFileDialogRoundTripsAndTheFolderIsRemembered)
{
    auto& transfers = FileTransferController::get();
    transfers.onSaveSimulationDialog();
    typeFileNameAndPress("kept.sim", "Save");
    // The file is written in the background, so its existence says something only once the
    // controller has stopped saving.
    runFramesUntil([] { return !LocalLibraryController::get().isSaving(); }, "the save");
    EXPECT_TRUE(std::filesystem::exists(otherFolder / "kept.sim"));
    EXPECT_EQ(otherFolder.string() + "/", transfers.getReferencePath());

    // Shutting down and initialising again stands for a restart of the program: the folder has to
    // survive it through the stored settings.
    transfers.shutdown();
    transfers.init();
    EXPECT_EQ(otherFolder.string() + "/", transfers.getReferencePath());

    // Taken before the dialog opens, so that any rise belongs to this load. A rise alone does not
    // prove success, because a failed load is counted too; the file checked afterwards does.
    auto changesBefore = SimulationOriginService::get().getChangeCounter();
    transfers.onOpenSimulationDialog();
    runFrames(2);
    clickText("kept.sim");
    clickText("Open");
    runFramesUntil([&] { return SimulationOriginService::get().getChangeCounter() > changesBefore; }, "the load");
    EXPECT_EQ(otherFolder / "kept.sim", SimulationOriginService::get().getLocalFile());
    // The file lies outside the library folder, so the loaded world has a local file but no
    // library name.
    EXPECT_EQ(std::nullopt, SimulationOriginService::get().getNameInLibrary());
}

// The window's Open of a world that finds no memory as it is made, nor then for the previous world to come back: the refusal
// is shown, the world is there with its objects and its time step, the frames go on, and the next time step brings it back
// into the engine. Before, the world was replaced by an empty one, or by none, which ended the window.
TEST_F(FileTransferControllerTests, anOpenRefusedForMemoryShowsTheRefusalAndKeepsTheWorldWhileTheFramesGoOn)
{
    auto const facade = SimulationFacade::get();
    ContentDesc content;
    for (float x : {20.0f, 30.0f, 40.0f}) {
        ObjectDesc object;
        object._type = SolidDesc();
        object._pos = {x, 40};
        content._objects.push_back(object);
    }
    facade->setSimulationData(content);
    // Moves the time step away from the 0 of a new world, so that the 7 checked later can only
    // come from the kept world.
    facade->calcTimesteps(7);
    auto const before = facade->getSimulationData();
    // 10000 x 10000 is 12,500 times the area of the fixture's 100 x 80 world. The file is written
    // before the memory is limited, so that only opening it meets the limit.
    SimulationDesc large;
    large._worldSize = {10000, 10000};
    ASSERT_TRUE(SerializerService::get().serializeSimulationToFile(otherFolder / "large.sim", large));

    limitDeviceMemoryToWhatIsHeld();
    // Runs after the large world has been refused and before the previous one returns. A capacity
    // of 1 makes that return fail as well, which leaves the world waiting outside the engine.
    SimulationSessionService::testOnly_setBeforeBringBack([] { GpuRuntime::testOnly_setMemoryCapacity(1); });
    auto& transfers = FileTransferController::get();
    transfers.onOpenSimulationDialog();
    runFrames(2);
    clickText("large.sim");
    clickText("Open");
    runFramesUntil([] { return GenericMessageDialog::get().isOpen(); }, "the refusal");
    runFrames(5);
    // Both settings are made through static functions and would reach beyond this test. A timeout
    // in runFramesUntil leaves only that helper, so these lines still run then.
    SimulationSessionService::testOnly_setBeforeBringBack({});
    GpuRuntime::testOnly_setMemoryCapacity(0);

    EXPECT_THAT(GenericMessageDialog::get().getMessage(), ::testing::HasSubstr("there was not enough memory for it. The world is kept as it was."));
    EXPECT_TRUE(facade->isWorldWaiting());
    EXPECT_EQ((IntVector2D{100, 80}), facade->getWorldSize());
    EXPECT_EQ(7u, facade->getCurrentTimestep());
    // Read while the world is still waiting, so the objects must be available without the engine
    // holding them.
    EXPECT_EQ(before._objects.size(), facade->getSimulationData()._objects.size());
    // One call does both things: it brings the world back and advances it, from 7 to 8.
    facade->calcTimesteps(1);
    EXPECT_FALSE(facade->isWorldWaiting());
    EXPECT_EQ(8u, facade->getCurrentTimestep());
    EXPECT_EQ(before._objects.size(), facade->getSimulationData()._objects.size());
}

TEST_F(FileTransferControllerTests, genomesAreWrittenAndReadAtOnceAndFailuresAreReported)
{
    auto& transfers = FileTransferController::get();
    GenomeDesc genome;
    genome._name = "written genome";
    int savedCount = 0;
    transfers.onSaveGenomeDialog(genome, [&] { ++savedCount; });
    // Renamed after the dialog was requested but before Save is pressed. The name read back
    // further down shows that the genome is taken as it was at the request.
    genome._name = "changed later";
    typeFileNameAndPress("g.genome", "Save");
    EXPECT_EQ(1, savedCount);

    std::optional<GenomeDesc> loaded;
    transfers.onOpenGenomeDialog([&](GenomeDesc const& value) { loaded = value; });
    runFrames(2);
    clickText("g.genome");
    clickText("Open");
    runFrames(2);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ("written genome", loaded->_name);

    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the dialog lists and reads the file.
    std::ofstream(otherFolder / "broken.genome") << "no genome";
    // Emptied so that a value found later could come only from the callback of the broken file,
    // which must not be called.
    loaded.reset();
    transfers.onOpenGenomeDialog([&](GenomeDesc const& value) { loaded = value; });
    runFrames(2);
    clickText("broken.genome");
    clickText("Open");
    runFrames(2);
    EXPECT_FALSE(loaded.has_value());
    // Only the beginning is compared; the reason that follows the colon is left open.
    EXPECT_THAT(
        GenericMessageDialog::get().getMessage(),
        ::testing::StartsWith("The selected file could not be opened.\n\nCould not load the genome from '" + (otherFolder / "broken.genome").string() + "': "));
}

TEST_F(FileTransferControllerTests, aCameraFlightSavedUnderAPlainNameGetsItsExtensionAndLoadsBackWhileABrokenFileKeepsTheWaypoints)
{
    auto& transfers = FileTransferController::get();
    auto& recorder = RecorderController::get();
    std::vector<Waypoint> const flight{{10, 20, 2, 3, 1}, {30, 40, 4, 5, 2}};
    recorder.setWaypoints(flight);
    transfers.onSaveCameraFlightDialog();
    typeFileNameAndPress("tour", "Save");
    ASSERT_TRUE(std::filesystem::exists(otherFolder / "tour.flight.json"));

    // Without this, the comparison after loading would hold even if nothing had been read.
    recorder.setWaypoints({});
    int loadedCount = 0;
    transfers.onOpenCameraFlightDialog([&] { ++loadedCount; });
    runFrames(2);
    clickText("tour.flight.json");
    clickText("Open");
    runFrames(2);
    EXPECT_EQ(1, loadedCount);
    EXPECT_EQ(flight, recorder.getWaypoints());

    std::ofstream(otherFolder / "broken.flight.json") << "{ not json";
    transfers.onOpenCameraFlightDialog([&] { ++loadedCount; });
    runFrames(2);
    clickText("broken.flight.json");
    clickText("Open");
    runFrames(2);
    // Still 1 from the good file: the callback is not called for the broken one, and the waypoints
    // stay those of the flight.
    EXPECT_EQ(1, loadedCount);
    EXPECT_EQ(flight, recorder.getWaypoints());
    EXPECT_THAT(GenericMessageDialog::get().getMessage(), ::testing::StartsWith("The selected file could not be opened.\n\nThe text is no valid JSON"));
}

TEST(FileTransferControllerNames, cameraFlightsGetTheirExtensionUnlessTheNameEndsInJson)
{
    struct Case
    {
        char const* chosen;
        char const* saved;
    };
    // The ending is compared without regard to case, so "a.JSON" stays as it is. Another extension
    // is kept and added to, not replaced: "a.txt" becomes "a.txt.flight.json". A name that already
    // ends in ".flight.json" does not get it twice.
    for (auto [chosen, saved] :
         {Case{"flight", "flight.flight.json"}, Case{"a.JSON", "a.JSON"}, Case{"a.txt", "a.txt.flight.json"}, Case{"a.flight.json", "a.flight.json"}}) {
        EXPECT_EQ(FileTransferController::withCameraFlightExtension(chosen), saved);
    }
}

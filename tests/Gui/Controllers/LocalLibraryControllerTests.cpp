/*
 * Tests the LocalLibraryController against a real library folder: saving, loading, autosaving,
 * renaming and deleting, with the messages shown on failure. The fixture calls the controller's
 * process in each drawn frame, so saves and loads finish only while frames run, and the tests wait
 * by running frames until a condition holds. Time comes from a counter that the tests advance,
 * which makes the autosave timer exact. The SimulationOriginService, which remembers where the
 * current simulation came from, is checked along with the files because saves, loads, renames and
 * deletions have to keep it in step.
 */
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>

#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Base/GlobalSettings.h"
#include "Gui/Controllers/LocalLibraryController.h"
#include "Gui/Core/SimulationOriginService.h"
#include "LibraryTestSupport.h"
#include "Persister/Interface/SerializerService.h"
#include "Persister/SerializerTestSupport.h"

namespace
{
    // The clock handed to the controller counts in nanoseconds.
    constexpr int64_t NsPerMinute = 60LL * 1000000000LL;

    class LocalLibraryControllerTests : public LibraryTest
    {
    protected:
        void SetUp() override
        {
            LibraryTest::SetUp();
            controller.init();
            setLibraryContent([this] { controller.process(); });
            runFrame();
        }

        // Waits for all pending saves, not for a certain one, so a single call covers several
        // saves started in a row.
        void waitUntilSaved()
        {
            runFramesUntil([this] { return !controller.isSaving(); }, "the saves");
        }

        // Expects an autosave interval of one minute. The save must have started after a single
        // frame, and it is finished on return, so the files can be counted directly.
        void autosaveAfterOneMinute()
        {
            nowNs += NsPerMinute;
            runFrame();
            EXPECT_TRUE(controller.isSaving());
            waitUntilSaved();
        }

        // Declared before the controller, whose clock reads it: members are initialized in this
        // order, so the clock has a value from the start.
        int64_t nowNs = 1000;
        LocalLibraryController controller{[this] { return nowNs; }};
    };

    // Returns the names sorted, because directory_iterator gives no fixed order. Other files, such
    // as pictures, are left out. The folder must exist, otherwise the iterator throws.
    std::vector<std::string> autosaveFiles(std::filesystem::path const& folder)
    {
        std::vector<std::string> result;
        for (auto const& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().extension() == ".sim") {
                result.emplace_back(entry.path().filename().string());
            }
        }
        std::sort(result.begin(), result.end());
        return result;
    }
}

TEST_F(LocalLibraryControllerTests, aSimulationSavedIntoTheLibraryIsScannedAndBecomesTheOrigin)
{
    // Taken before the save, so that a later rise of the counter can be told from changes made
    // during set-up.
    auto countBefore = controller.getChangeCounter();
    controller.saveSimulationToLibrary("runs/first", std::string("the first run"), "");
    waitUntilSaved();

    auto path = libraryFolder / "runs" / "first.sim";
    EXPECT_TRUE(std::filesystem::exists(path));
    std::ifstream description(libraryFolder / "runs" / "first.txt");
    EXPECT_EQ("the first run", std::string(std::istreambuf_iterator<char>(description), {}));
    EXPECT_EQ(std::optional<std::string>("runs/first"), SimulationOriginService::get().getNameInLibrary());

    // The scan runs apart from the save, so the entries may lag behind the file. The check for an
    // empty list also guards the call of front() below.
    runFramesUntil([&] { return controller.getChangeCounter() > countBefore && !controller.getLibraryEntries().simulations.empty(); }, "the scan");
    EXPECT_EQ("runs/first", controller.getLibraryEntries().simulations.front().name);
}

TEST_F(LocalLibraryControllerTests, aLoadedLibraryFileSetsTheOriginAndAnAutosaveFileHasNoLibraryName)
{
    controller.saveSimulationToLibrary("world", std::nullopt, "");
    controller.autosaveNow();
    waitUntilSaved();
    // The save has already set the name "world". Clearing it makes sure that the check below sees
    // what the load sets.
    SimulationOriginService::get().setNameInLibrary(std::nullopt);

    controller.loadSimulation(libraryFolder / "world.sim");
    // The file counts as busy as soon as the load is requested, before any frame has run.
    EXPECT_TRUE(controller.isBusy(libraryFolder / "world.sim"));
    runFramesUntil([&] { return !controller.isBusy(libraryFolder / "world.sim"); }, "the load");
    EXPECT_EQ(std::optional<std::string>("world"), SimulationOriginService::get().getNameInLibrary());
    EXPECT_EQ(libraryFolder / "world.sim", SimulationOriginService::get().getLocalFile());

    auto autosave = libraryFolder / "Autosave" / autosaveFiles(libraryFolder / "Autosave").front();
    controller.loadSimulation(autosave);
    runFramesUntil([&] { return !controller.isBusy(autosave); }, "the autosave load");
    // The autosave lies below the library folder too, but it gets no library name; only its path
    // is remembered.
    EXPECT_EQ(std::nullopt, SimulationOriginService::get().getNameInLibrary());
    EXPECT_EQ(autosave, SimulationOriginService::get().getLocalFile());
}

TEST_F(LocalLibraryControllerTests, invalidNamesAndUnreadableFilesAreReportedAndNothingIsScheduled)
{
    // Nine nested folders are too deep. The name is rejected before a save is scheduled, hence the
    // check of isSaving without running a frame.
    controller.saveSimulationToLibrary("a/b/c/d/e/f/g/h/i/name", std::nullopt, "");
    EXPECT_FALSE(controller.isSaving());
    EXPECT_TRUE(GenericMessageDialog::get().getMessage().starts_with("The name is not valid."));
    // The next message waits until this one is answered.
    runFrames(2);
    clickText("OK");
    runFrames(3);

    // The temporary stream is destroyed at the end of the statement, so the text is on disk before
    // the load starts.
    std::ofstream(libraryFolder / "broken.sim") << "not a simulation";
    controller.loadSimulation(libraryFolder / "broken.sim");
    runFramesUntil([&] { return !controller.isBusy(libraryFolder / "broken.sim"); }, "the failed load");
    EXPECT_THAT(GenericMessageDialog::get().getMessage(), ::testing::StartsWith("Could not load the simulation from '"));
}

// What the load changed to fit the file into the parameters' bounds is shown, not done silently.
TEST_F(LocalLibraryControllerTests, aLoadThatCorrectsTheFileSaysSo)
{
    SimulationDesc stored;
    stored._parameters.maxVelocity.baseValue = 99;
    // The file has to contain the 99 unchanged, otherwise the load would have nothing to correct.
    // The load lowers it to the upper bound of 6.
    writeFileBytes(libraryFolder / "fast.sim", createSimulationFileAsHeld(stored));

    controller.loadSimulation(libraryFolder / "fast.sim");
    runFramesUntil([&] { return !controller.isBusy(libraryFolder / "fast.sim"); }, "the load");
    EXPECT_THAT(
        GenericMessageDialog::get().getMessage(),
        ::testing::HasSubstr("'Simulation parameters.Physics: Thresholds.Maximum velocity.Base.Value' from 99.00000000 to 6.00000000."));
}

// A save writes what a load takes as it is; what it wrote otherwise than the world held is shown, not done silently.
TEST_F(LocalLibraryControllerTests, aSaveThatCorrectsTheWorldSaysSo)
{
    // The creature claims 5 cells, but the save counts 1 and writes that instead.
    auto const content = createCreatureCountingCells(5);
    SimulationFacade::get()->setSimulationData(content);

    controller.saveSimulationToLibrary("counted", std::nullopt, "picture");
    waitUntilSaved();
    // MatchesRegex compares the whole message, so a second correction would fail the test. The
    // creature's id is not fixed, hence the digits pattern.
    EXPECT_THAT(GenericMessageDialog::get().getMessage(), ::testing::MatchesRegex("'numCells' of creature [0-9]+ from 5 to 1\\."));
    runFrames(2);
    clickText("OK");
    runFrames(3);
    SimulationDesc loaded;
    EXPECT_TRUE(SerializerService::get().deserializeSimulationFromFile(loaded, libraryFolder / "counted.sim")) << SerializerService::getLastErrorMessage();
}

TEST_F(LocalLibraryControllerTests, autosavesComeEveryIntervalAndArePrunedToTheNumberOfFiles)
{
    controller.setAutosaveInterval(1);
    controller.setNumberOfAutosaveFiles(2);
    controller.setAutosaveEnabled(true);
    runFrame();
    // One nanosecond before the deadline nothing is saved yet, and the remaining time is rounded
    // up to 1 second, not down to 0.
    nowNs += NsPerMinute - 1;
    runFrame();
    EXPECT_FALSE(controller.isSaving());
    EXPECT_EQ(1, controller.getSecondsUntilNextAutosave());

    for (int i = 0; i < 3; ++i) {
        autosaveAfterOneMinute();
    }
    // All at time step 0: the later ones get "-1", "-2", and the oldest is gone.
    EXPECT_EQ((std::vector<std::string>{"save_0-1.sim", "save_0-2.sim"}), autosaveFiles(libraryFolder / "Autosave"));

    // Save mode 1 does not prune: the two files stay and a third one joins them, although the
    // limit is still 2.
    controller.setSaveMode(1);
    autosaveAfterOneMinute();
    EXPECT_EQ(3, autosaveFiles(libraryFolder / "Autosave").size());
}

TEST_F(LocalLibraryControllerTests, loadingAnotherSimulationSwitchesTheAutosaveOff)
{
    controller.setAutosaveEnabled(true);
    // Lets the controller process a frame with the autosave on before the simulation changes.
    runFrame();
    SimulationOriginService::get().startCreatingSimulation({"other", {50, 50}, 0, false}, {});
    // The switch-off happens while the controller processes frames, not inside
    // startCreatingSimulation.
    runFrames(2);
    EXPECT_FALSE(controller.isAutosaveEnabled());
}

TEST_F(LocalLibraryControllerTests, theTimerRestartsOnlyWhenSwitchedOnOrTheIntervalChanges)
{
    controller.setAutosaveInterval(5);
    controller.setAutosaveEnabled(true);
    runFrame();
    nowNs += NsPerMinute;
    // Repeating the current values must not restart the timer: of the 5 minutes one has passed, so
    // 4 * 60 seconds remain.
    controller.setAutosaveEnabled(true);
    controller.setAutosaveInterval(5);
    EXPECT_EQ(4 * 60, controller.getSecondsUntilNextAutosave());
    // 0 is raised to the minimum of 1. That differs from 5, so the timer starts again with a full
    // 60 seconds.
    controller.setAutosaveInterval(0);
    EXPECT_EQ(1, controller.getAutosaveInterval());
    EXPECT_EQ(60, controller.getSecondsUntilNextAutosave());
    controller.setNumberOfAutosaveFiles(0);
    EXPECT_EQ(1, controller.getNumberOfAutosaveFiles());
}

TEST_F(LocalLibraryControllerTests, storedAutosaveSettingsAreHeldToWhatTheDialogOffers)
{
    struct Case
    {
        int storedInterval;
        int storedSaveMode;
        int storedNumberOfFiles;
        int interval;
        int saveMode;
        int numberOfFiles;
    };
    auto& settings = GlobalSettings::get();
    // The first three numbers of a row are stored, the last three expected. The interval is held
    // to 1 up to 7 * 24 * 60 = 10,080 minutes and the save mode to 0 or 1. The number of files has
    // a lower bound of 1 but no upper one, so the largest int passes unchanged.
    for (auto const& c : std::vector<Case>{
             {0, -1, 0, 1, 0, 1},
             {-40, 7, -3, 1, 1, 1},
             {std::numeric_limits<int>::max(), 1, std::numeric_limits<int>::max(), 7 * 24 * 60, 1, std::numeric_limits<int>::max()},
             {30, 0, 5, 30, 0, 5},
         }) {
        settings.setInt("controllers.simulation library.autosave interval", c.storedInterval);
        settings.setInt("controllers.simulation library.save mode", c.storedSaveMode);
        settings.setInt("controllers.simulation library.number of files", c.storedNumberOfFiles);
        // The settings are read in init, so each row needs a new controller; the one of the
        // fixture was initialized in SetUp. The clock stands still in this test, so the full
        // interval remains.
        LocalLibraryController reader{[this] { return nowNs; }};
        reader.init();
        EXPECT_EQ(c.interval, reader.getAutosaveInterval()) << c.storedInterval;
        EXPECT_EQ(c.saveMode, reader.getSaveMode()) << c.storedSaveMode;
        EXPECT_EQ(c.numberOfFiles, reader.getNumberOfAutosaveFiles()) << c.storedNumberOfFiles;
        // The longest interval still counts down in whole seconds instead of overflowing.
        EXPECT_EQ(static_cast<int64_t>(c.interval) * 60, reader.getSecondsUntilNextAutosave());
    }
    // The settings are global and outlive the fixture, so the extreme values must not stay behind
    // for other tests.
    settings.setInt("controllers.simulation library.autosave interval", 40);
    settings.setInt("controllers.simulation library.save mode", 0);
    settings.setInt("controllers.simulation library.number of files", 20);
}

TEST(AutosaveFolderTests, subfolderTextsAreNormalizedOrRejected)
{
    struct Case
    {
        std::string text;
        std::optional<std::string> normalized;
    };
    // Outer spaces and a trailing slash are removed and backslashes become slashes, so "
    // runs\first/ " gives "runs/first". An empty result is valid, whereas nullopt means rejected:
    // an absolute path, a "." part, a forbidden character, or more than eight levels.
    for (auto const& [text, normalized] : std::vector<Case>{
             {"  runs\\first/ ", "runs/first"},
             {"", ""},
             {"   ", ""},
             {"/runs", std::nullopt},
             {"runs/.", std::nullopt},
             {"what?", std::nullopt},
             {"a/b/c/d/e/f/g/h", "a/b/c/d/e/f/g/h"},
             {"a/b/c/d/e/f/g/h/i", std::nullopt},
         }) {
        EXPECT_EQ(normalized, LocalLibraryController::normalizeAutosaveFolder(text)) << text;
    }
}

TEST_F(LocalLibraryControllerTests, entriesAreRenamedAndDeletedWithTheOriginFollowingThem)
{
    controller.saveSimulationToLibrary("runs/first", std::string("text"), "");
    waitUntilSaved();
    controller.saveSimulationToLibrary("runs/second", std::nullopt, "");
    waitUntilSaved();
    auto& origin = SimulationOriginService::get();
    // Both saves set the origin, so the last one counts. From here on the origin belongs to
    // "runs/second".
    EXPECT_EQ(std::optional<std::string>("runs/second"), origin.getNameInLibrary());

    // The new name is taken by the first simulation, so nothing is moved and the later renames
    // still find both files.
    EXPECT_EQ(
        std::optional<std::string>("A file, a picture or a description with this name already exists."),
        controller.editEntry(libraryFolder / "runs" / "second.sim", "runs/first", std::nullopt));

    // A failed rename does not stop the batch. The first moves the file, the second clashes with
    // the file just moved, and the third is still carried out. The result reports the clash.
    auto result = controller.renameEntries(
        {{libraryFolder / "runs" / "first.sim", "moved/first"},
         {libraryFolder / "runs" / "second.sim", "moved/first"},
         {libraryFolder / "runs" / "second.sim", "moved/second"}});
    EXPECT_EQ(std::optional<std::string>("A file, a picture or a description with this name already exists."), result);
    EXPECT_TRUE(std::filesystem::exists(libraryFolder / "moved" / "first.sim"));
    // The description moves along with its simulation.
    EXPECT_TRUE(std::filesystem::exists(libraryFolder / "moved" / "first.txt"));
    EXPECT_EQ(std::optional<std::string>("moved/second"), origin.getNameInLibrary());
    EXPECT_EQ(libraryFolder / "moved" / "second.sim", origin.getLocalFile());

    // Keeping the name is not a clash with the entry itself; only the description is rewritten.
    EXPECT_EQ(std::nullopt, controller.editEntry(libraryFolder / "moved" / "first.sim", "moved/first", std::string("new text")));
    std::ifstream description(libraryFolder / "moved" / "first.txt");
    EXPECT_EQ("new text", std::string(std::istreambuf_iterator<char>(description), {}));

    EXPECT_EQ(std::nullopt, controller.deleteEntries({libraryFolder / "moved" / "second.sim"}));
    EXPECT_FALSE(std::filesystem::exists(libraryFolder / "moved" / "second.sim"));
    // Deleting the file the current simulation came from clears both halves of the origin.
    EXPECT_EQ(std::nullopt, origin.getNameInLibrary());
    EXPECT_EQ(std::nullopt, origin.getLocalFile());
    EXPECT_EQ(std::optional<std::string>("The file no longer exists."), controller.editEntry(libraryFolder / "moved" / "second.sim", "x", std::nullopt));
}

TEST_F(LocalLibraryControllerTests, anEntryBeingSavedCannotBeChanged)
{
    controller.saveSimulationToLibrary("busy", std::nullopt, "");
    auto const busy = std::optional<std::string>("A simulation cannot be changed while it is being saved or loaded.");
    // No frame has run since the save was requested, so it is still pending. Both calls must
    // refuse at once instead of waiting.
    EXPECT_EQ(busy, controller.deleteEntries({libraryFolder / "busy.sim"}));
    EXPECT_EQ(busy, controller.renameEntries({{libraryFolder / "busy.sim", "other"}}));
    // The refused calls must not disturb the save, which still ends under its own name.
    waitUntilSaved();
    EXPECT_TRUE(std::filesystem::exists(libraryFolder / "busy.sim"));
}

TEST_F(LocalLibraryControllerTests, aGenomeSavedWithoutAPictureRemovesTheOldPicture)
{
    std::filesystem::create_directories(libraryFolder / "genomes");
    // Pictures and descriptions of genomes append their extension to the full file name,
    // "g.genome.jpg", whereas "first.sim" has "first.txt".
    std::ofstream(libraryFolder / "genomes" / "g.genome.jpg") << "old picture";
    // An empty picture means that there is none, so the old file has to go; otherwise the new
    // genome would be shown with a picture of another one. Genomes are written before the call
    // returns, so no frames are needed.
    EXPECT_EQ(std::nullopt, controller.saveGenomeToLibrary("genomes/g", GenomeDesc(), std::string("about g"), ""));
    EXPECT_TRUE(std::filesystem::exists(libraryFolder / "genomes" / "g.genome"));
    EXPECT_FALSE(std::filesystem::exists(libraryFolder / "genomes" / "g.genome.jpg"));
    EXPECT_TRUE(std::filesystem::exists(libraryFolder / "genomes" / "g.genome.txt"));
    EXPECT_EQ(std::optional<std::string>("The name is not valid."), controller.saveGenomeToLibrary("bad?", GenomeDesc(), std::nullopt, ""));
}

TEST_F(LocalLibraryControllerTests, aPictureOrDescriptionThatCannotBeSavedBesideTheFileIsReported)
{
    // A directory in place of the description and a FIFO in place of the picture make both
    // impossible to write. Opening a FIFO for writing normally blocks until a reader opens it, so
    // a plain open would hang here.
    std::filesystem::create_directories(libraryFolder / "g.genome.txt");
    ASSERT_EQ(0, ::mkfifo((libraryFolder / "g.genome.jpg").c_str(), 0600));
    auto const genome = libraryFolder / "g.genome";
    EXPECT_EQ(
        std::optional<std::string>(
            "The genome was saved in " + genome.string() + ", but " + (libraryFolder / "g.genome.jpg").string() + " and "
            + (libraryFolder / "g.genome.txt").string() + " could not be saved."),
        controller.saveGenomeToLibrary("g", GenomeDesc(), std::string("about g"), "picture bytes"));
    // The genome itself is saved all the same, and neither obstacle is replaced or removed.
    EXPECT_TRUE(std::filesystem::exists(genome));
    EXPECT_TRUE(std::filesystem::is_fifo(libraryFolder / "g.genome.jpg"));
    EXPECT_TRUE(std::filesystem::is_directory(libraryFolder / "g.genome.txt"));

    std::filesystem::create_directories(libraryFolder / "run.txt");
    // A simulation is saved in the background, so the same problem is reported in a message
    // instead of a return value.
    controller.saveSimulationToLibrary("run", std::string("about the run"), "");
    waitUntilSaved();
    EXPECT_TRUE(std::filesystem::exists(libraryFolder / "run.sim"));
    EXPECT_EQ(
        "The simulation was saved in " + (libraryFolder / "run.sim").string() + ", but " + (libraryFolder / "run.txt").string() + " could not be saved.",
        GenericMessageDialog::get().getMessage());
    EXPECT_TRUE(std::filesystem::is_directory(libraryFolder / "run.txt"));
    // The dialog is a singleton, so the message is answered here and not left open after the test.
    runFrames(2);
    clickText("OK");
    runFrames(3);
}

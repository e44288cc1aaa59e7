/*
 * Checks the filter text of the file dialog on its own and then the dialog itself on real files.
 * Each dialog test gets its own folder, asks for an open or save dialog, acts on what is drawn and
 * looks at the paths that the callback has recorded. The dialog is a singleton that shows one
 * request at a time and remembers its folder, so a test ends its request by a choice or by Cancel
 * before it is over.
 */
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "Gui/Dialogs/FileDialogFilter.h"
#include "Gui/Dialogs/GenericFileDialog.h"
#include "GuiTestHarness.h"

namespace
{
    class FileDialogTests : public GuiTest
    {
    protected:
        void SetUp() override
        {
            GuiTest::SetUp();
            // The folder is named after the running test, so tests do not see each other's files;
            // what an earlier run left there is removed first.
            folder = settingsFolder() / ("files-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
            std::filesystem::remove_all(folder);
            std::filesystem::create_directories(folder / "runs");
            // One file has its extension in capitals and one has an extension of two parts, next
            // to an empty subfolder "runs".
            for (auto const& name : {"world.sim", "other.SIM", "creature.genome", "flight.flight.json"}) {
                std::ofstream(folder / name) << "x";
            }
            setContent([] { GenericFileDialog::get().process(); });
            runFrames(2);
        }

        std::function<void(std::filesystem::path const&)> recordInto(std::vector<std::filesystem::path>& chosen)
        {
            // Keeps a reference to the vector, which must therefore live until the request is
            // answered or cancelled.
            return [&chosen](std::filesystem::path const& path) { chosen.emplace_back(path); };
        }

        // The folder field lies right of the button "Up". Its text may be cut off at the window's edge, so
        // it is not found by its text.
        ImVec2 folderField() const
        {
            auto up = findTextCenter("Up");
            EXPECT_TRUE(up) << drawnText().describe();
            // Aims 100 pixels to the right of the button's centre. Without the button the
            // expectation fails, but the test goes on with the position (0, 0).
            return up ? ImVec2(up->x + 100, up->y) : ImVec2();
        }

        std::filesystem::path folder;
    };
}

TEST(FileDialogFilterTests, parsesLabelledAndBareEntriesAndMatchesTheirExtensions)
{
    // An entry is a label with its extensions in braces, or a bare pattern. A comma inside the
    // braces separates extensions, one outside separates entries, so this text has two entries.
    auto filter = FileDialogFilter::parse("Camera flight (*.flight.json){.flight.json,.json},.*");
    ASSERT_EQ(2, filter.getEntries().size());
    auto const& flight = filter.getEntries().at(0);
    EXPECT_EQ("Camera flight (*.flight.json)", flight.label);
    EXPECT_EQ((std::vector<std::string>{".flight.json", ".json"}), flight.extensions);
    EXPECT_EQ(".*", filter.getEntries().at(1).label);

    struct Case
    {
        std::string fileName;
        bool matchesFlight;
    };
    // Case does not matter, and the extension must stand at the end with something in front of it:
    // "a.JSON" matches, but ".json" and "a.json.txt" do not. The entry ".*" takes every one of
    // these names.
    for (auto const& [fileName, matchesFlight] :
         std::vector<Case>{{"a.flight.json", true}, {"a.JSON", true}, {"a.json.txt", false}, {".json", false}, {"flight", false}}) {
        EXPECT_EQ(matchesFlight, FileDialogFilter::matches(flight, fileName)) << fileName;
        EXPECT_TRUE(FileDialogFilter::matches(filter.getEntries().at(1), fileName)) << fileName;
    }
    // No filter means no entries. A request with such a filter chooses a folder, as a later test
    // does.
    EXPECT_TRUE(FileDialogFilter::parse("").getEntries().empty());
}

TEST(FileDialogFilterTests, aNameWithoutTheEntrysExtensionGetsItsFirstOne)
{
    auto filter = FileDialogFilter::parse("Simulation settings (*.settings.json){.settings.json,.json},.*");
    auto const& settings = filter.getEntries().at(0);
    auto const& allFiles = filter.getEntries().at(1);
    struct Case
    {
        std::string typed;
        std::string withSettingsEntry;
    };
    // A name that ends in any extension of the entry is kept, so "world.JSON" stays as typed.
    // Another ending counts as part of the name: "world.v2" becomes "world.v2.settings.json", and
    // "world." even ends up with two dots.
    for (auto const& [typed, withSettingsEntry] : std::vector<Case>{
             {"world", "world.settings.json"},
             {"world.settings.json", "world.settings.json"},
             {"world.JSON", "world.JSON"},
             {"world.v2", "world.v2.settings.json"},
             {"world.", "world..settings.json"},
         }) {
        EXPECT_EQ(withSettingsEntry, FileDialogFilter::completeFileName(settings, typed)) << typed;
        // The entry ".*" has no extension to add, so the name stays as typed.
        EXPECT_EQ(typed, FileDialogFilter::completeFileName(allFiles, typed)) << typed;
    }
}

TEST_F(FileDialogTests, openListsFoldersAndMatchingFilesAndDeliversTheClickedFile)
{
    std::vector<std::filesystem::path> chosen;
    GenericFileDialog::get().showOpenFileDialog("Open simulation", "Simulation file (*.sim){.sim},.*", folder.string(), recordInto(chosen));
    runFrames(2);
    EXPECT_TRUE(drawnText().contains("Open simulation"));
    EXPECT_TRUE(drawnText().contains("runs")) << drawnText().describe();
    EXPECT_TRUE(drawnText().contains("world.sim"));
    EXPECT_TRUE(drawnText().contains("other.SIM"));
    EXPECT_FALSE(drawnText().contains("creature.genome"));

    clickText("world.sim");
    // A click on a file only selects it; the callback has to wait for Open.
    EXPECT_TRUE(chosen.empty()) << drawnText().describe();
    clickText("Open");
    runFrames(2);
    EXPECT_EQ(std::vector<std::filesystem::path>{folder / "world.sim"}, chosen) << drawnText().describe();
    EXPECT_FALSE(drawnText().contains("Open simulation"));
}

TEST_F(FileDialogTests, saveCompletesTheFilterExtensionAndWarnsBeforeReplacing)
{
    std::vector<std::filesystem::path> chosen;
    GenericFileDialog::get().showSaveFileDialog("Save genome", "Genome (*.genome){.genome},.*", folder.string(), recordInto(chosen));
    runFrames(2);
    clickText("File name");
    typeCharacters("creature");
    runFrames(1);
    // The typed name has no extension. The warning appears because the completed name is compared
    // with the files, not the typed one.
    EXPECT_TRUE(drawnText().contains("A file with this name exists and will be replaced.")) << "creature.genome is there";
    // Removes the eight letters of "creature".
    for (int i = 0; i < 8; ++i) {
        pressKey(GLFW_KEY_BACKSPACE);
    }
    typeCharacters("new");
    runFrames(1);
    EXPECT_FALSE(drawnText().contains("A file with this name exists and will be replaced."));
    clickText("Save");
    runFrames(2);
    EXPECT_EQ(std::vector<std::filesystem::path>{folder / "new.genome"}, chosen);

    GenericFileDialog::get().showSaveFileDialog("Save genome", "Genome (*.genome){.genome},.*", folder.string(), recordInto(chosen));
    runFrames(2);
    clickText("File name");
    typeCharacters("runs");
    // The name is that of an existing folder, so Enter goes into it instead of saving
    // "runs.genome". The one path in the list is from the first request.
    pressKey(GLFW_KEY_ENTER);
    runFrames(2);
    EXPECT_EQ(1, chosen.size()) << "a typed folder name opens the folder";
    EXPECT_FALSE(drawnText().contains("creature.genome")) << "the listing shows the empty folder " << drawnText().describe();
    // Ends the request, as the dialog would otherwise still be open in the next test.
    clickText("Cancel");
    runFrames(2);
}

TEST_F(FileDialogTests, cancelCallsNothingAndTheNextRequestStartsInTheFolderShownLast)
{
    std::vector<std::filesystem::path> cancelled;
    GenericFileDialog::get().showOpenFileDialog("Open genome", "Genome (*.genome){.genome},.*", folder.string(), recordInto(cancelled));
    runFrames(2);
    // A single click on a folder opens it, in contrast to a file.
    clickText("runs");
    runFrames(1);
    EXPECT_FALSE(drawnText().contains("creature.genome"));
    clickText("Cancel");
    runFrames(2);
    EXPECT_TRUE(cancelled.empty());

    std::vector<std::filesystem::path> chosen;
    // An empty filter asks for a folder, and the empty start folder leaves the dialog where it was
    // last, which is "runs" although that request was cancelled.
    GenericFileDialog::get().showOpenFileDialog("Select directory", "", "", recordInto(chosen));
    runFrames(2);
    // The file lies in the parent folder, so its absence shows that the dialog has started in
    // "runs". "Up" then leads back to the parent, which is chosen.
    EXPECT_FALSE(drawnText().contains("creature.genome"));
    clickText("Up");
    runFrames(1);
    clickText("Select");
    runFrames(2);
    EXPECT_EQ(std::vector<std::filesystem::path>{folder}, chosen);
}

TEST_F(FileDialogTests, aRequestWhileADialogIsShownDoesNotStealItsResult)
{
    std::vector<std::filesystem::path> first;
    std::vector<std::filesystem::path> second;
    GenericFileDialog::get().showOpenFileDialog("Open simulation", "Simulation file (*.sim){.sim},.*", folder.string(), recordInto(first));
    // Comes while the first request is open and is dropped, not queued: its callback is never
    // called, and the file goes to the first.
    GenericFileDialog::get().showOpenFileDialog("Open genome", "Genome (*.genome){.genome},.*", folder.string(), recordInto(second));
    runFrames(2);
    EXPECT_TRUE(drawnText().contains("Open simulation"));
    clickText("world.sim");
    clickText("Open");
    runFrames(2);
    EXPECT_EQ(1, first.size());
    EXPECT_TRUE(second.empty());
}

TEST_F(FileDialogTests, aFolderTypedWithoutEnterIsTheFolderThatSaveAndOpenUse)
{
    // Gives Open an existing file in the subfolder; Save needs none there.
    std::ofstream(folder / "runs" / "inner.sim") << "x";
    struct Case
    {
        bool save;
        std::string fileName;
        std::filesystem::path expected;
    };
    for (auto const& [save, fileName, expected] :
         std::vector<Case>{{true, "new", folder / "runs" / "new.sim"}, {false, "inner.sim", folder / "runs" / "inner.sim"}}) {
        std::vector<std::filesystem::path> chosen;
        auto const filter = "Simulation file (*.sim){.sim},.*";
        if (save) {
            GenericFileDialog::get().showSaveFileDialog("Save simulation", filter, folder.string(), recordInto(chosen));
        } else {
            GenericFileDialog::get().showOpenFileDialog("Open simulation", filter, folder.string(), recordInto(chosen));
        }
        runFrames(2);
        clickText("File name");
        typeCharacters(fileName);
        // The folder is typed last and without Enter, so the click on the button has to take it
        // over. Otherwise the path would still lead to the folder that the dialog was opened with.
        typeOver(folderField(), (folder / "runs").string());
        clickText(save ? "Save" : "Open");
        runFrames(2);
        EXPECT_EQ(std::vector<std::filesystem::path>{expected}, chosen) << fileName;
    }
}

TEST_F(FileDialogTests, aNameOfNoFolderIsRefusedUntilFixed)
{
    std::vector<std::filesystem::path> chosen;
    GenericFileDialog::get().showSaveFileDialog("Save simulation", "Simulation file (*.sim){.sim},.*", folder.string(), recordInto(chosen));
    runFrames(2);
    clickText("File name");
    typeCharacters("new");
    auto const field = folderField();
    auto const missing = (folder / "missing").string();
    typeOver(field, missing);
    // The second click must be refused like the first, and not fall back to the folder shown
    // before.
    for (int click = 0; click < 2; ++click) {
        clickText("Save");
        runFrames(2);
        EXPECT_TRUE(chosen.empty()) << "nothing is saved while the field names no folder";
        EXPECT_TRUE(drawnText().contains("There is no folder")) << drawnText().describe();
    }

    // Only the folder is corrected. The name typed at the start is still in its field and is
    // completed to "new.sim".
    typeOver(field, folder.string());
    clickText("Save");
    runFrames(2);
    EXPECT_EQ(std::vector<std::filesystem::path>{folder / "new.sim"}, chosen);
}

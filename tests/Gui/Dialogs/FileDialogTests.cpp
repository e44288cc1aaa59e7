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
            folder = settingsFolder() / ("files-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
            std::filesystem::remove_all(folder);
            std::filesystem::create_directories(folder / "runs");
            for (auto const& name : {"world.sim", "other.SIM", "creature.genome", "flight.flight.json"}) {
                std::ofstream(folder / name) << "x";
            }
            setContent([] { GenericFileDialog::get().process(); });
            runFrames(2);
        }

        std::function<void(std::filesystem::path const&)> recordInto(std::vector<std::filesystem::path>& chosen)
        {
            return [&chosen](std::filesystem::path const& path) { chosen.emplace_back(path); };
        }

        std::filesystem::path folder;
    };
}

TEST(FileDialogFilterTests, parsesLabelledAndBareEntriesAndMatchesTheirExtensions)
{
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
    for (auto const& [fileName, matchesFlight] :
         std::vector<Case>{{"a.flight.json", true}, {"a.JSON", true}, {"a.json.txt", false}, {".json", false}, {"flight", false}}) {
        EXPECT_EQ(matchesFlight, FileDialogFilter::matches(flight, fileName)) << fileName;
        EXPECT_TRUE(FileDialogFilter::matches(filter.getEntries().at(1), fileName)) << fileName;
    }
    EXPECT_TRUE(FileDialogFilter::parse("").getEntries().empty());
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
    EXPECT_TRUE(chosen.empty()) << drawnText().describe();
    clickText("Open");
    runFrames(2);
    EXPECT_EQ(std::vector<std::filesystem::path>{folder / "world.sim"}, chosen) << drawnText().describe();
    EXPECT_FALSE(drawnText().contains("Open simulation"));
}

TEST_F(FileDialogTests, saveDeliversTheTypedNameAsItIsAndWarnsBeforeReplacing)
{
    std::vector<std::filesystem::path> chosen;
    GenericFileDialog::get().showSaveFileDialog("Save genome", "Genome (*.genome){.genome},.*", folder.string(), recordInto(chosen));
    runFrames(2);
    clickText("File name");
    typeCharacters("creature.genome");
    runFrames(1);
    EXPECT_TRUE(drawnText().contains("A file with this name exists and will be replaced."));
    for (int i = 0; i < 15; ++i) {
        pressKey(GLFW_KEY_BACKSPACE);
    }
    typeCharacters("new");
    runFrames(1);
    EXPECT_FALSE(drawnText().contains("A file with this name exists and will be replaced."));
    clickText("Save");
    runFrames(2);
    EXPECT_EQ(std::vector<std::filesystem::path>{folder / "new"}, chosen);
}

TEST_F(FileDialogTests, cancelCallsNothingAndTheNextRequestStartsInTheFolderShownLast)
{
    std::vector<std::filesystem::path> cancelled;
    GenericFileDialog::get().showOpenFileDialog("Open genome", "Genome (*.genome){.genome},.*", folder.string(), recordInto(cancelled));
    runFrames(2);
    clickText("runs");
    runFrames(1);
    EXPECT_FALSE(drawnText().contains("creature.genome"));
    clickText("Cancel");
    runFrames(2);
    EXPECT_TRUE(cancelled.empty());

    std::vector<std::filesystem::path> chosen;
    GenericFileDialog::get().showOpenFileDialog("Select directory", "", "", recordInto(chosen));
    runFrames(2);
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
    GenericFileDialog::get().showOpenFileDialog("Open genome", "Genome (*.genome){.genome},.*", folder.string(), recordInto(second));
    runFrames(2);
    EXPECT_TRUE(drawnText().contains("Open simulation"));
    clickText("world.sim");
    clickText("Open");
    runFrames(2);
    EXPECT_EQ(1, first.size());
    EXPECT_TRUE(second.empty());
}

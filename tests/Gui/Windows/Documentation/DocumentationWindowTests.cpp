#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <unistd.h>

#include "Base/GlobalSettings.h"
#include "Documentation/DocumentationLoader.h"
#include "Gui/Windows/Documentation/DocumentationWindow.h"
#include "GuiTestHarness.h"

class DocumentationWindowTests : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        _previousFolder = std::filesystem::current_path();
        _folder = std::filesystem::temp_directory_path() / ("kivo-documentation-window-" + std::to_string(getpid()));
        std::filesystem::create_directories(_folder);
        std::filesystem::current_path(_folder);
    }

    void TearDown() override
    {
        std::filesystem::current_path(_previousFolder);
        std::filesystem::remove_all(_folder);
        GuiTest::TearDown();
    }

    void writeManual()
    {
        write("contents.md", "# Basics\n\n- [Welcome](welcome.md)\n- [Cells](cells.md)\n\n# Reference\n\n- [Energy](energy.md)\n");
        write("welcome.md", "# Welcome\n\nRead about [cells and their energy](cells.md#cell-energy) first.\n");
        write("cells.md", "# Cells\n\nCells are small.\n\n## Cell types\n\nThere are many.\n\n## Cell energy\n\nEvery cell stores energy.\n");
        write("energy.md", "# Energy\n\nBack to the [welcome](welcome.md).\n");
    }

    void write(std::string const& name, std::string const& text) const
    {
        std::filesystem::create_directories(_folder / "resources" / "docs");
        std::ofstream(_folder / "resources" / "docs" / name) << text;
    }

    void show(DocumentationWindow& window)
    {
        window.init();
        setContent([&window] { window.process(); });
        runFrames(3);
    }

    std::filesystem::path _previousFolder;
    std::filesystem::path _folder;
};

TEST_F(DocumentationWindowTests, aLinkLeadsToTheChapterOfItsTarget)
{
    writeManual();
    DocumentationWindow window;
    show(window);
    ASSERT_EQ(3u, window.getPages().size());
    EXPECT_TRUE(drawnText().contains("Read about")) << drawnText().describe();
    EXPECT_TRUE(drawnText().contains("Cells  \uf054"));

    clickText("cells and their energy");
    runFrames(2);
    EXPECT_EQ(1u, window.getSelectedChapter());
    EXPECT_TRUE(drawnText().contains("Every cell stores energy.")) << drawnText().describe();
    // The selected chapter lists its sections.
    EXPECT_TRUE(drawnText().contains("Cell types"));

    clickText("\uf053  Welcome");
    runFrames(2);
    EXPECT_EQ(0u, window.getSelectedChapter());
}

TEST_F(DocumentationWindowTests, searchFindsAHeadingAndItsResultShowsTheChapter)
{
    writeManual();
    DocumentationWindow window;
    show(window);

    clickText("Search");
    typeCharacters("energy cell");
    runFrames(2);
    EXPECT_TRUE(drawnText().contains("Every cell stores energy.")) << drawnText().describe();
    clickText("Cell energy");
    runFrames(3);
    EXPECT_EQ(1u, window.getSelectedChapter());

    clickText("energy cell");
    typeCharacters(" nowhere");
    runFrames(2);
    EXPECT_TRUE(drawnText().contains("No matches found."));
}

TEST_F(DocumentationWindowTests, theShownChapterAndTheStartupToggleAreStored)
{
    writeManual();
    {
        DocumentationWindow window;
        show(window);
        clickText("Energy");
        runFrame();
        window.setOn(false);
        window.shutdown();
    }
    EXPECT_EQ("energy.md", GlobalSettings::get().getString("windows.documentation.chapter", ""));
    EXPECT_TRUE(GlobalSettings::get().getBool("windows.documentation.active", false));

    DocumentationWindow window;
    window.init();
    EXPECT_EQ(2u, window.getSelectedChapter());
}

TEST_F(DocumentationWindowTests, withoutDocumentationTheContentSaysWhereItLooked)
{
    DocumentationWindow window;
    show(window);
    EXPECT_TRUE(window.getPages().empty());
    EXPECT_TRUE(drawnText().contains("No documentation found in resources/docs.")) << drawnText().describe();
    clickText("Search");
    typeCharacters("cell");
    runFrames(2);
    EXPECT_TRUE(drawnText().contains("No matches found."));
}

TEST_F(DocumentationWindowTests, everyChapterOfTheBundledManualLoads)
{
    auto manual = _previousFolder / "resources" / "docs";
    for (auto folder = _previousFolder; !std::filesystem::exists(manual) && folder.has_parent_path() && folder != folder.parent_path();) {
        folder = folder.parent_path();
        manual = folder / "resources" / "docs";
    }
    if (!std::filesystem::exists(manual / "contents.md")) {
        GTEST_SKIP() << "no bundled manual";
    }
    std::filesystem::create_directories(_folder / "resources");
    std::filesystem::copy(manual, _folder / "resources" / "docs", std::filesystem::copy_options::recursive);

    DocumentationWindow window;
    show(window);
    auto chapters = loadDocumentation();
    ASSERT_EQ(chapters.size(), window.getPages().size());
    for (auto const& page : window.getPages()) {
        EXPECT_FALSE(page.document.empty()) << page.file;
    }
}

/*
 * Shows the documentation window on a small manual written by the test, on none at all, or on a
 * copy of the bundled one, and follows links, search results and stored settings. The window finds
 * its files relative to the working folder, so the fixture moves the process into a temporary
 * folder, and a test must write its manual before it shows the window. Chapters are compared by
 * index, in the order in which contents.md lists them.
 */
#include <algorithm>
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
        // Read before the working folder changes: TearDown returns there, and the bundled manual
        // is searched for from there.
        _previousFolder = std::filesystem::current_path();
        // The process id keeps test processes that run side by side apart. Tests of one process
        // share the name, which works because TearDown removes the folder.
        _folder = std::filesystem::temp_directory_path() / ("kivo-documentation-window-" + std::to_string(getpid()));
        std::filesystem::create_directories(_folder);
        std::filesystem::current_path(_folder);
    }

    void TearDown() override
    {
        // The process has to leave the folder before it is deleted, or its working folder would no
        // longer exist.
        std::filesystem::current_path(_previousFolder);
        std::filesystem::remove_all(_folder);
        GuiTest::TearDown();
    }

    // Three chapters under two groups: Welcome is 0, Cells 1 and Energy 2, while contents.md
    // itself is no chapter. Welcome links to a heading inside Cells, so that a target with an
    // anchor is covered.
    void writeManual()
    {
        write("contents.md", "# Basics\n\n- [Welcome](welcome.md)\n- [Cells](cells.md)\n\n# Reference\n\n- [Energy](energy.md)\n");
        write("welcome.md", "# Welcome\n\nRead about [cells and their energy](cells.md#cell-energy) first.\n");
        write("cells.md", "# Cells\n\nCells are small.\n\n## Cell types\n\nThere are many.\n\n## Cell energy\n\nEvery cell stores energy.\n");
        write("energy.md", "# Energy\n\nBack to the [welcome](welcome.md).\n");
    }

    // The stream is a temporary that closes at the end of the statement, so the text is written
    // out before a window loads it.
    void write(std::string const& name, std::string const& text) const
    {
        std::filesystem::create_directories(_folder / "resources" / "docs");
        std::ofstream(_folder / "resources" / "docs" / name) << text;
    }

    // The content refers to the window by reference, so no frame may be run with it once the
    // window is gone.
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
    // The way on to the next chapter carries that chapter's title; after the jump, the way back
    // carries the title of the previous one.
    EXPECT_TRUE(drawnText().contains("Cells  \uf054"));

    // The link's target is cells.md#cell-energy, which is chapter 1.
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
    // The words stand in the other order than in the heading "Cell energy", which must be found
    // all the same.
    typeCharacters("energy cell");
    runFrames(2);
    // Welcome is still the open chapter here, so this sentence can only come from the search
    // result.
    EXPECT_TRUE(drawnText().contains("Every cell stores energy.")) << drawnText().describe();
    clickText("Cell energy");
    runFrames(3);
    EXPECT_EQ(1u, window.getSelectedChapter());

    // The field now shows the typed words and is found by them. No chapter contains "nowhere", so
    // the longer search has no match.
    clickText("energy cell");
    typeCharacters(" nowhere");
    runFrames(2);
    EXPECT_TRUE(drawnText().contains("No matches found."));
}

TEST_F(DocumentationWindowTests, theShownChapterAndTheStartupToggleAreStored)
{
    writeManual();
    {
        // The scope ends the first window before the second one reads the settings, as at a
        // restart.
        DocumentationWindow window;
        show(window);
        clickText("Energy");
        runFrame();
        // Closed before shutdown, and still "active" is expected to be true below: the key holds
        // the startup toggle, not whether the window was open.
        window.setOn(false);
        window.shutdown();
    }
    EXPECT_EQ("energy.md", GlobalSettings::get().getString("windows.documentation.chapter", ""));
    EXPECT_TRUE(GlobalSettings::get().getBool("windows.documentation.active", false));

    DocumentationWindow window;
    window.init();
    // The chapter is stored by its file name, and init alone turns energy.md back into index 2,
    // without a frame.
    EXPECT_EQ(2u, window.getSelectedChapter());
}

TEST_F(DocumentationWindowTests, withoutDocumentationTheContentSaysWhereItLooked)
{
    DocumentationWindow window;
    show(window);
    EXPECT_TRUE(window.getPages().empty());
    EXPECT_TRUE(drawnText().contains("No documentation found in resources/docs.")) << drawnText().describe();
    // Searching must also work without a single page.
    clickText("Search");
    typeCharacters("cell");
    runFrames(2);
    EXPECT_TRUE(drawnText().contains("No matches found."));
}

TEST_F(DocumentationWindowTests, everyChapterOfTheBundledManualLoadsAndItsLinksLeadToChaptersAndHeadings)
{
    auto manual = _previousFolder / "resources" / "docs";
    // Climbs from the folder the run was started in until one holds resources/docs. Started in
    // a/b, it tries a/b, then a, then the folder above. The root is its own parent, which ends the
    // search.
    for (auto folder = _previousFolder; !std::filesystem::exists(manual) && folder.has_parent_path() && folder != folder.parent_path();) {
        folder = folder.parent_path();
        manual = folder / "resources" / "docs";
    }
    if (!std::filesystem::exists(manual / "contents.md")) {
        GTEST_SKIP() << "no bundled manual";
    }
    // The recursive copy creates the docs folder but needs the folder above it to exist.
    std::filesystem::create_directories(_folder / "resources");
    std::filesystem::copy(manual, _folder / "resources" / "docs", std::filesystem::copy_options::recursive);

    DocumentationWindow window;
    show(window);
    auto chapters = loadDocumentation();
    ASSERT_EQ(chapters.size(), window.getPages().size());
    auto const& pages = window.getPages();
    for (auto const& page : pages) {
        EXPECT_FALSE(page.document.empty()) << page.file;
    }

    // Every link between chapters leads to a chapter and, with an anchor, to one of its headings.
    std::optional<std::pair<std::string, size_t>> firstLinkOfFirstChapter;
    for (size_t pageIndex = 0; pageIndex < pages.size(); ++pageIndex) {
        for (auto const& block : pages[pageIndex].document) {
            MarkdownSpans const* spans = nullptr;
            if (auto paragraph = std::get_if<MarkdownParagraph>(&block)) {
                spans = &paragraph->spans;
            } else if (auto item = std::get_if<MarkdownListItem>(&block)) {
                spans = &item->spans;
            }
            for (auto const& span : spans ? *spans : MarkdownSpans{}) {
                // Web addresses are not followed, and a span without a link has nothing to
                // resolve.
                if (!span.link || span.link->starts_with("http")) {
                    continue;
                }
                auto action = resolveDocumentationLink(pages, pageIndex, *span.link);
                ASSERT_EQ(DocumentationLinkAction::Kind::ShowPage, action.kind) << pages[pageIndex].file << ": " << *span.link;
                if (action.anchor) {
                    auto const& target = pages[action.pageIndex].document;
                    auto hasAnchor = std::any_of(target.begin(), target.end(), [&](MarkdownBlock const& candidate) {
                        auto heading = std::get_if<MarkdownHeading>(&candidate);
                        return heading && heading->anchor == *action.anchor;
                    });
                    EXPECT_TRUE(hasAnchor) << pages[pageIndex].file << ": " << *span.link;
                }
                // Only a link that leaves chapter 0 can show by the selected chapter that the
                // click worked.
                if (pageIndex == 0 && !firstLinkOfFirstChapter && action.pageIndex != 0) {
                    firstLinkOfFirstChapter = {span.text, action.pageIndex};
                }
            }
        }
    }

    ASSERT_TRUE(firstLinkOfFirstChapter) << "the first chapter links to no other chapter";
    clickText(firstLinkOfFirstChapter->first);
    runFrames(2);
    EXPECT_EQ(firstLinkOfFirstChapter->second, window.getSelectedChapter());
}

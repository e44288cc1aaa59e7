#include <gtest/gtest.h>

#include "Base/GlobalSettings.h"
#include "DocumentationWindowTest.h"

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

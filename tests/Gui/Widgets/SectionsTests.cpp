/*
 * Checks how sections and tab bars keep their state across frames and windows. The content
 * callbacks draw the widgets and copy what they return into locals of the test, which reads them
 * between frames. Click positions are recorded while drawing as well, so at least one frame has to
 * run before a test can click on a header or button.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Base/KivoException.h"
#include "Gui/Widgets/KivoGui.h"
#include "WidgetsTest.h"

namespace
{
    class SectionsTests : public WidgetsTest
    {
    protected:
        // One section drawn in its own window; returns whether it is open. The header's arrow hides the texts
        // after it from the drawn-text capture, so the header is found by its item rectangle.
        bool drawSectionWindow(std::string const& windowName, float x, std::string const& sectionText, bool* detachClicked = nullptr)
        {
            // Fixed rectangles keep the windows apart: one at x = 20 ends at 320, so another at x
            // = 400 does not cover its header.
            ImGui::SetNextWindowPos({x, 20});
            ImGui::SetNextWindowSize({300, 200});
            ImGui::Begin(windowName.c_str());
            auto open = KivoGui::BeginTreeNode({.text = sectionText, .defaultOpen = true}, detachClicked);
            // Has to follow BeginTreeNode directly, since any further item would replace the last
            // item's rectangle. With a detach button in the header, that button is the last item.
            lastItemCenter = {(ImGui::GetItemRectMin().x + ImGui::GetItemRectMax().x) / 2, (ImGui::GetItemRectMin().y + ImGui::GetItemRectMax().y) / 2};
            if (open) {
                ImGui::TextUnformatted("content");
            }
            // Called for a closed section too, unlike ImGui::TreePop, because beginning a section
            // puts an id on the stack in either case.
            KivoGui::EndTreeNode();
            ImGui::End();
            return open;
        }

        // Runs frames until the text is drawn, for at most three seconds (tooltips wait for a hover delay).
        bool runFramesUntilDrawn(std::string const& text)
        {
            // ImGui's clock advances with the frames, so the limit counts simulated time and the
            // loop needs runFrame to come to an end.
            auto start = ImGui::GetTime();
            while (!drawnText().contains(text) && ImGui::GetTime() - start < 3.0) {
                runFrame();
            }
            return drawnText().contains(text);
        }

        // Overwritten by each drawn section, so a callback that draws two windows must copy it
        // before the second one.
        ImVec2 lastItemCenter;
    };
}

TEST_F(SectionsTests, sectionClosedInOneWindowStartsClosedInAWindowShownLater)
{
    auto showSecond = false;
    auto firstOpen = false;
    // Starts as true so that the final check cannot pass without the second window having been
    // drawn.
    auto secondOpen = true;
    ImVec2 firstHeader;
    setContent([&] {
        firstOpen = drawSectionWindow("First", 20, "Shared section");
        firstHeader = lastItemCenter;
        if (showSecond) {
            secondOpen = drawSectionWindow("Second", 400, "Shared section");
        }
    });
    runFrames(2);
    ASSERT_TRUE(firstOpen);

    clickAt(firstHeader);
    runFrame();
    EXPECT_FALSE(firstOpen);

    showSecond = true;
    // The section asks to be open by default, so only the remembered state can make it start
    // closed here.
    runFrames(2);
    EXPECT_FALSE(secondOpen) << "the second window takes the state the section was left in";
}

TEST_F(SectionsTests, detachButtonReportsItsClickWithoutTogglingTheSection)
{
    auto detachClicked = false;
    auto numDetachClicks = 0;
    auto open = false;
    // Accumulates over the frames, so a section that closes for one frame and opens again is still
    // caught.
    auto closedInSomeFrame = false;
    ImVec2 detachButton;
    setContent([&] {
        open = drawSectionWindow("Detachable", 20, "Detachable section", &detachClicked);
        closedInSomeFrame |= !open;
        detachButton = lastItemCenter;
        // Counts frames in which the flag is set; a flag left standing after the click would give
        // more than one.
        numDetachClicks += detachClicked ? 1 : 0;
    });
    runFrames(2);
    ASSERT_TRUE(open);
    clickAt(detachButton);
    runFrame();
    EXPECT_EQ(1, numDetachClicks);
    EXPECT_FALSE(closedInSomeFrame);
}

TEST_F(SectionsTests, endingASectionThatWasNeverBegunFailsWithTheCheckText)
{
    drawInWindow([] {});
    try {
        KivoGui::EndTreeNode();
        FAIL() << "no exception";
    } catch (KivoException const& exception) {
        EXPECT_EQ(std::string("CHECK failed with expression: !_treeNodeIdStack.empty()"), exception.what());
    }
}

TEST_F(SectionsTests, tabBarSelectsTheCallersTabOnceAndThenFollowsTheUser)
{
    auto selected = 2;
    std::vector<KivoGui::TabItemParameters> tabs = {{.text = "Zero"}, {.text = "One"}, {.text = "Two"}};
    drawInWindow([&] {
        KivoGui::TabBar({.name = "Views"}, tabs, selected);
        // Read after the TabBar call, which may change selected, so the text shows the choice of
        // the same frame.
        ImGui::TextUnformatted(("showing " + tabs[selected].text).c_str());
    });
    EXPECT_EQ(2, selected);
    EXPECT_TRUE(drawnText().contains("showing Two"));

    clickText("Zero");
    runFrame();
    EXPECT_EQ(0, selected) << "a click of the user is reported";

    selected = 1;
    runFrames(2);
    EXPECT_EQ(1, selected) << "the caller's new choice is selected";
    // If the caller's value were forced in each frame, this click would be undone and selected
    // would stay 1.
    clickText("Two");
    runFrame();
    EXPECT_EQ(2, selected) << "and not forced again afterwards";
}

TEST_F(SectionsTests, longTabLabelIsCutAndShowsItsTextAsTooltip)
{
    auto longLabel = std::string("A tab label that is far too long to fit into twenty font sizes of width");
    auto selected = 0;
    drawInWindow([&] { KivoGui::TabBar({.name = "Long"}, {{.text = longLabel}, {.text = "Short"}}, selected); });
    EXPECT_FALSE(drawnText().contains(longLabel));
    EXPECT_TRUE(drawnText().contains("Atablabel")) << drawnText().describe();
    hoverText("Atablabel");
    EXPECT_TRUE(runFramesUntilDrawn(longLabel)) << "the tooltip shows the whole label";
}

TEST_F(SectionsTests, highlightedSectionScrollsIntoTheMiddleOfItsWindow)
{
    auto highlight = false;
    auto scrollY = 0.0f;
    setContent([&] {
        ImGui::SetNextWindowPos({20, 20});
        ImGui::SetNextWindowSize({300, 200});
        ImGui::Begin("Long list");
        // Sixty lines are far taller than the window's 200 pixels, so the section starts out of
        // view and there is room to scroll.
        for (int line = 0; line < 60; ++line) {
            ImGui::Text("line %d", line);
        }
        KivoGui::BeginTreeNode({.text = "Far below", .highlighted = highlight});
        KivoGui::EndTreeNode();
        // Must be read before ImGui::End, as it refers to the current window.
        scrollY = ImGui::GetScrollY();
        ImGui::End();
    });
    runFrames(2);
    EXPECT_EQ(0, scrollY);
    highlight = true;
    runFrame();
    // The highlight is requested for a single frame only; the scrolling has to carry on without
    // it.
    highlight = false;
    runFrames(3);
    EXPECT_GT(scrollY, 0) << "the section is scrolled to while its attention lasts";
}

/*
 * Checks how labels are shortened to a pixel width, first by calling the cutting function inside a
 * frame and comparing the returned strings, then by drawing a cut label in a narrow window and
 * hovering it.
 */
#include <string>

#include <gtest/gtest.h>
#include <imgui.h>

#include "Gui/Widgets/KivoGui.h"
#include "GuiTestHarness.h"

namespace
{
    class KivoGuiTextTests : public GuiTest
    {
    protected:
        // Text measurements need the fonts of a running frame.
        std::string cutInFrame(std::string const& text, float width)
        {
            std::string result;
            setContent([&] { result = KivoGui::cutTextToWidth(text, width); });
            runFrame();
            return result;
        }
    };
}

TEST_F(KivoGuiTextTests, cutKeepsFittingTextsAndCutsTheRestWithEllipsis)
{
    EXPECT_EQ("short", cutInFrame("short", 500));
    auto cut = cutInFrame("a rather long label that does not fit", 80);
    EXPECT_EQ("...", cut.substr(cut.size() - 3));
    // Without its three dots the result must be a prefix of the input, so find has to return
    // position 0.
    EXPECT_EQ(0u, std::string("a rather long label that does not fit").find(cut.substr(0, cut.size() - 3)));
    EXPECT_EQ("first line...", cutInFrame("first line\nsecond line", 500)) << "a second line is never shown";
    // One pixel has no room for any character, so only the dots remain.
    EXPECT_EQ("...", cutInFrame("wide", 1));
}

TEST_F(KivoGuiTextTests, cutNeverSplitsAMultiByteCharacter)
{
    std::string umlauts = "\xc3\xa4\xc3\xb6\xc3\xbc\xc3\xa4\xc3\xb6\xc3\xbc\xc3\xa4\xc3\xb6\xc3\xbc\xc3\xa4\xc3\xb6\xc3\xbc";
    for (float width = 10; width < 120; width += 3) {
        auto cut = cutInFrame(umlauts, width);
        // Once the whole text fits there are no dots to strip, and wider limits would add nothing.
        if (cut == umlauts) {
            break;
        }
        auto kept = cut.substr(0, cut.size() - 3);
        // Each character takes two bytes in UTF-8, so an odd length would mean that one was split.
        EXPECT_EQ(0u, kept.size() % 2) << "width " << width;
    }
}

TEST_F(KivoGuiTextTests, cutTextShowsTheFullTextInATooltip)
{
    setContent([] {
        ImGui::SetNextWindowPos({100, 100});
        ImGui::SetNextWindowSize({160, 100});
        ImGui::Begin("Narrow window");
        KivoGui::TextParameters parameters;
        parameters.text = "a label much longer than the window";
        parameters.cutToWidth = true;
        KivoGui::BasicText(parameters);
        ImGui::End();
    });
    runFrames(2);
    // Had the full text been visible already, finding it after the hover would prove nothing about
    // the tooltip.
    ASSERT_FALSE(drawnText().contains("a label much longer than the window"));
    hoverText("a label");
    runFrame();
    EXPECT_TRUE(drawnText().contains("a label much longer than the window"));
}

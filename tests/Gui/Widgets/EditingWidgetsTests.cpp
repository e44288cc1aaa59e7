/*
 * Simulates mouse and keyboard input on the KivoGui editing widgets and checks both the edited
 * value and the widget's return value. A case bundles the draw call, the input and the expected
 * state; checkEachCase installs the draw call in a window, performs the input and then asks for
 * the state. The lambdas of a case share local variables of the test by reference, which is how an
 * edit made while drawing becomes visible to the check. Widgets are found by the text they draw,
 * so start values, hints and labels double as click targets. Further tests cover the revert
 * buttons and the flags that switch a widget off.
 */
#include <array>
#include <limits>
#include <string>
#include <vector>

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "Gui/Widgets/KivoGui.h"
#include "WidgetsTest.h"

namespace
{
    // The value that the widgets with an infinity option store for "Infinity".
    auto constexpr LargestInt = std::numeric_limits<int>::max();
    // Icons are characters of the icon font from Unicode's private use area. They are drawn as
    // text, so clickText finds a button by its icon.
    auto constexpr RevertIcon = "\uF0E2";

    class EditingWidgetsTests : public WidgetsTest
    {
    protected:
        // The functions are called in the order draw, act, isEdited, with draw running again in
        // every frame that act causes.
        struct EditCase
        {
            std::string widget;
            std::function<bool()> draw;  // returns the widget's change report
            std::function<void()> act;
            std::function<bool()> isEdited;
        };

        // Each case is drawn alone; its action must change the value and the widget must report it.
        void checkEachCase(std::vector<EditCase> const& cases)
        {
            for (auto const& editCase : cases) {
                SCOPED_TRACE(editCase.widget);
                auto numReports = 0;
                // A widget returns true only in the frame in which it changes the value, and that
                // frame may already run inside act(). The reports are therefore added up over all
                // frames instead of reading the last one.
                drawInWindow([&] { numReports += editCase.draw() ? 1 : 0; });
                editCase.act();
                // Draws the new value once more, as some conditions also look at the drawn text.
                runFrame();
                EXPECT_TRUE(editCase.isEdited()) << "frame drew:\n" << drawnText().describe();
                EXPECT_GT(numReports, 0) << "the change was not reported";
            }
        }
    };
}

TEST_F(EditingWidgetsTests, eachEditingWidgetChangesItsValueOnInputAndReportsIt)
{
    // The start values differ from the expected results, so no case can pass without its input.
    float floatValue = 0.5f;
    int infiniteInt = 5;
    int stepped = 3;
    std::string text;
    float typedFloat = 1.0f;
    bool flag = false;
    int switched = 0;
    int chosen = 0;
    int segment = 0;
    bool toggled = false;
    std::string filter = "abc";
    std::array<bool, 4> bits = {};
    uint32_t colorMask = 0;
    float x = 0, y = 0;
    std::string notes;
    int targetColor = 0;
    int duration = 10;
    float panelHeight = 100;

    checkEachCase({
        {"float slider dragged to the right",
         [&] { return KivoGui::SliderFloat({.name = "Float slider", .min = 0, .max = 1}, &floatValue); },
         [&] {
             // "0.500" is how the slider draws its start value. The check asks only for more than
             // 0.6, so it does not depend on the exact width of the slider.
             drag(centerOf("0.500"), {150, 0});
         },
         [&] { return floatValue > 0.6f; }},
        {"integer slider with infinity dragged to its right end",
         [&] { return KivoGui::SliderInt({.name = "Int slider", .min = 0, .max = 100, .infinity = true}, &infiniteInt); },
         [&] {
             // Goes far beyond the right end. With infinity switched on, that end does not stand
             // for the maximum of 100 but for LargestInt, drawn as "Infinity".
             drag(centerOf("5"), {900, 0});
         },
         [&] { return infiniteInt == LargestInt && drawnText().contains("Infinity"); }},
        {"integer field stepped with plus",
         [&] { return KivoGui::InputInt({.name = "Steps"}, stepped); },
         [&] { clickText("+"); },
         [&] { return stepped == 4; }},
        {"text field typed into",
         [&] { return KivoGui::InputTextForString({.name = "Title", .hint = "Type here"}, text); },
         [&] {
             // The hint is drawn only while the text is empty, which makes it a handle for the
             // untouched field.
             clickText("Type here");
             typeCharacters("abc");
         },
         [&] { return text == "abc"; }},
        {"float field typed into after selecting all",
         [&] { return KivoGui::InputFloat({.name = "Energy", .format = "%.1f"}, typedFloat); },
         [&] {
             clickText("1.0");
             // Selects the old text so that typing replaces it; otherwise "2.5" would be inserted
             // into "1.0".
             pressKey(GLFW_KEY_A, true);
             typeCharacters("2.5");
         },
         [&] { return typedFloat == 2.5f; }},
        {"checkbox clicked", [&] { return KivoGui::Checkbox({.name = "Flag"}, &flag); }, [&] { clickAtLeftOf("Flag"); }, [&] { return flag; }},
        {"switcher stepped right",
         [&] {
             return KivoGui::Switcher({.name = "Mode", .values = {"Alpha", "Beta", "Gamma"}}, &switched);
         },
         [&] { clickText("\uF0DA"); },
         [&] { return switched == 1 && drawnText().contains("Beta"); }},
        {"combo item picked",
         [&] {
             // The combo's own texts follow its arrow, which the drawn-text capture cannot see past: the
             // combo is found right of a text before it, its items in their popup.
             ImGui::TextUnformatted("Pick");
             ImGui::SameLine();
             return KivoGui::Combo({.name = "Color", .values = {"Red", "Green"}}, chosen);
         },
         [&] {
             // find yields two opposite corners of the text: the second gives its right edge, and
             // the mean of both y values the middle of the row.
             auto pick = drawnText().find("Pick");
             clickAt({pick->second.x + 60, (pick->first.y + pick->second.y) / 2});
             // The popup opened by the click has to be drawn before "Green" can be found in it.
             runFrame();
             clickText("Green");
         },
         [&] { return chosen == 1; }},
        {"segment clicked",
         [&] {
             return KivoGui::SegmentedControl({.values = {"One", "Two", "Three"}}, segment);
         },
         [&] { clickText("Three"); },
         [&] { return segment == 2; }},
        {"toggle switched", [&] { return KivoGui::ToggleButton({.name = "Autosave"}, toggled); }, [&] { clickAtLeftOf("Autosave"); }, [&] { return toggled; }},
        {"filter cleared with its button",
         [&] { return KivoGui::InputFilter({.width = 300, .hint = "Search"}, filter); },
         [&] { clickText("\uF00D"); },
         [&] { return filter.empty(); }},
        {"last of four bits ticked",
         [&] { return KivoGui::FourBitCheckboxes({.name = "Bits"}, &bits[0], &bits[1], &bits[2], &bits[3]); },
         [&] { clickAtLeftOf("Bits"); },
         [&] {
             // The label follows the four boxes, so a click just left of it hits the box next to
             // it, which is the last one.
             return bits == std::array<bool, 4>{false, false, false, true};
         }},
        {"colour 4 ticked in the colour mask",
         [&] { return KivoGui::CheckboxColors({.name = "Colors"}, &colorMask); },
         [&] { clickAtLeftOf("Colors"); },
         [&] { return colorMask == 1u << 4; }},
        {"multi-line text typed into",
         [&] { return KivoGui::InputTextMultiline({.name = "Notes", .hint = "Describe", .height = 80}, notes); },
         [&] {
             clickText("Describe");
             typeCharacters("two words");
         },
         [&] { return notes == "two words"; }},
        {"colour transition duration dragged to never",
         [&] {
             // The row's colour chooser has an arrow that hides the texts after it from the capture: the slider
             // is found below a text and across the middle of the window.
             ImGui::TextUnformatted("Transition row");
             // The change report is worked out here by comparing the duration before and after the
             // call.
             auto before = duration;
             KivoGui::InputColorTransition({.name = "Transition", .min = 1, .max = 100, .infinity = true}, 2, &targetColor, &duration);
             return duration != before;
         },
         [&] {
             auto above = drawnText().find("Transition row");
             // Middle of the row below the text: the text's lower edge, plus the spacing between
             // items, plus half the height of a framed widget.
             auto rowY = above->second.y + ImGui::GetStyle().ItemSpacing.y + ImGui::GetFrameHeight() / 2;
             // Starts in the middle of the window and runs past the slider's right end, where the
             // infinity option yields LargestInt instead of 100.
             drag({WindowWidth / 2.0f, rowY}, {600, 0});
         },
         [&] { return duration == LargestInt; }},
        {"splitter that subtracts dragged down by 10 pixels",
         [&] {
             ImGui::TextUnformatted("Above the splitter");
             auto before = panelHeight;
             // With additive switched off, a downward drag is subtracted from the height: 100 - 10
             // = 90.
             KivoGui::MovableHorizontalSeparator({.additive = false}, panelHeight);
             return panelHeight != before;
         },
         [&] {
             auto above = drawnText().find("Above the splitter");
             // The separator begins one item spacing below the text; two more pixels put the
             // pointer on it.
             drag({200, above->second.y + ImGui::GetStyle().ItemSpacing.y + 2}, {0, 10});
         },
         [&] { return panelHeight == 90; }},
        {"position slider pair dragged",
         [&] {
             return KivoGui::SliderFloat2({.name = "Position", .min = {0, 0}, .max = {100, 100}, .format = "%.0f"}, x, y);
         },
         [&] {
             // Both parts of the pair draw "0", so the text does not determine which one is
             // dragged. The check accepts a change in either.
             drag(centerOf("0"), {200, 0});
         },
         [&] { return x > 0 || y > 0; }},
    });
}

// Each value starts away from its default, as the revert button could not be clicked otherwise.
TEST_F(EditingWidgetsTests, revertRestoresTheDefaultAndIsDisabledAtTheDefault)
{
    float floatValue = 0.8f;
    // The slider and the checkbox take their default by pointer, so it needs a variable that lives
    // as long as the widget is drawn. The other widgets here take it by value.
    float const floatDefault = 0.25f;
    int intValue = 7;
    int comboValue = 1;
    bool flag = true;
    bool const flagDefault = false;
    std::string text = "changed";

    checkEachCase({
        {"float slider",
         [&] { return KivoGui::SliderFloat({.name = "Slider", .min = 0, .max = 1, .defaultValue = &floatDefault}, &floatValue); },
         [&] { clickText(RevertIcon); },
         [&] { return floatValue == floatDefault; }},
        {"integer field",
         [&] { return KivoGui::InputInt({.name = "Count", .defaultValue = 2}, intValue); },
         [&] { clickText(RevertIcon); },
         [&] { return intValue == 2; }},
        {"switcher",
         [&] {
             return KivoGui::Switcher({.name = "Kind", .defaultValue = 0, .values = {"First", "Second"}}, &comboValue);
         },
         [&] { clickText(RevertIcon); },
         [&] { return comboValue == 0; }},
        {"checkbox",
         [&] { return KivoGui::Checkbox({.name = "Enabled", .defaultValue = &flagDefault}, &flag); },
         [&] { clickText(RevertIcon); },
         [&] { return flag == flagDefault; }},
        {"text field",
         [&] { return KivoGui::InputTextForString({.name = "Name", .defaultValue = "original"}, text); },
         [&] { clickText(RevertIcon); },
         [&] { return text == "original"; }},
    });

    // At its default the revert button is disabled: a click changes nothing and reports nothing.
    auto numReports = 0;
    // Relies on the first case above having left floatValue at its default of 0.25.
    drawInWindow([&] { numReports += KivoGui::SliderFloat({.name = "Slider", .min = 0, .max = 1, .defaultValue = &floatDefault}, &floatValue); });
    clickText(RevertIcon);
    EXPECT_EQ(0, numReports);
}

TEST_F(EditingWidgetsTests, switchedOffEnableFlagForcesTheDisabledValueAndBlocksEdits)
{
    // Both values differ from their disabled values, so the first drawing has something to
    // overwrite: 0.7 becomes 0.1 and 5 becomes 0.
    float value = 0.7f;
    float const disabledValue = 0.1f;
    bool enabled = false;
    int steps = 5;
    bool stepsEnabled = false;

    auto numReports = 0;
    drawInWindow([&] {
        // Replacing the value by the disabled one does not count as an edit: the total is still 0
        // further down.
        numReports += KivoGui::SliderFloat({.name = "Rate", .min = 0, .max = 1, .disabledValue = &disabledValue}, &value, &enabled);
        numReports += KivoGui::InputInt({.name = "Steps", .disabledValue = 0}, steps, &stepsEnabled);
    });
    EXPECT_EQ(disabledValue, value);
    EXPECT_EQ(0, steps);

    value = 0.9f;
    runFrame();
    EXPECT_EQ(disabledValue, value) << "a value changed elsewhere is reset in the next frame";

    // "0.100" is the disabled value as the slider draws it. Neither dragging it nor clicking the
    // plus button of the integer field may change or report anything.
    drag(centerOf("0.100"), {200, 0});
    clickText("+");
    EXPECT_EQ(disabledValue, value);
    EXPECT_EQ(0, steps);
    EXPECT_EQ(0, numReports);
    EXPECT_TRUE(drawnText().contains("Rate")) << "the label is still drawn";

    // Ticks the enable checkbox at the start of the row. The value of 5 from before does not
    // return: the field goes on from the disabled value 0, so one step gives 1.
    clickRowStartOf("Steps");
    EXPECT_TRUE(stepsEnabled);
    EXPECT_EQ(1, numReports) << "the integer field reports its enable checkbox";
    clickText("+");
    EXPECT_EQ(1, steps);
}

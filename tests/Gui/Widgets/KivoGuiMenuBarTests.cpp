/*
 * Drives a menu bar with one drop-down and a neighbouring text field through simulated key presses
 * and mouse moves, and counts how often the action of each item runs. The fixture registers a
 * content callback that draws the same five items from its own members in each frame. The tests
 * send input through the harness and then read the counters, the open flag and the drawn text. A
 * parameterized suite reuses the fixture to try combinations of modifiers on one shortcut.
 */
#include <string>
#include <vector>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include "Gui/Widgets/KivoGui.h"
#include "GuiTestHarness.h"
#include "TestCaseName.h"

namespace
{
    struct ShortcutCase
    {
        bool ctrl;
        bool alt;
        bool shift;
        // Whether the item bound to Ctrl+S is expected to run for this combination.
        bool acts;
    };

    class KivoGuiMenuBarTests : public GuiTest
    {
    protected:
        void SetUp() override
        {
            GuiTest::SetUp();
            setContent([this] { drawMenuBar(); });
        }

        void drawMenuBar()
        {
            KivoGui::BeginMenuBar();
            // The flag lives in the fixture so that the open state survives from frame to frame
            // and the tests can read it.
            KivoGui::BeginMenu(" File ", fileMenuOpen);
            // The items are submitted in each frame without asking fileMenuOpen. Skipping them
            // while the menu is closed would also take their shortcuts away.
            KivoGui::MenuItem(save, [this] { ++numSaves; });
            KivoGui::MenuItem(closing, [this] { ++numCloses; });
            KivoGui::MenuItem(hidden, [this] { ++numHidden; });
            KivoGui::MenuItem(disabled, [this] { ++numDisabled; });
            KivoGui::MenuItem(escape, [this] { ++numEscapes; });
            KivoGui::EndMenu();
            KivoGui::EndMenuBar();
            // A fixed place keeps the text field clear of the drop-down; otherwise ImGui would
            // choose the position itself.
            ImGui::SetNextWindowPos({300, 300});
            ImGui::SetNextWindowSize({300, 100});
            ImGui::Begin("Text window");
            ImGui::InputTextWithHint("##field", "type here", text, sizeof(text));
            ImGui::End();
        }

        // Static, so that the captureless lambdas in the member initializers below can call it
        // without an object.
        static KivoGui::MenuItemParameters item(std::string const& name, std::optional<ImGuiKey> key, bool ctrl)
        {
            KivoGui::MenuItemParameters result;
            result.name = name;
            result.key = key;
            result.keyCtrl = ctrl;
            return result;
        }

        bool fileMenuOpen = false;
        KivoGui::MenuItemParameters save = item("Save", GLFW_KEY_S, true);
        // The one item without a key, so only a click can run it, and the one that asks for its
        // menu to be closed.
        KivoGui::MenuItemParameters closing = [] {
            auto result = item("Close", std::nullopt, false);
            result.closeMenuWhenItemClicked = true;
            return result;
        }();
        KivoGui::MenuItemParameters hidden = [] {
            auto result = item("Hidden", GLFW_KEY_H, true);
            result.hidden = true;
            return result;
        }();
        KivoGui::MenuItemParameters disabled = [] {
            auto result = item("Disabled", GLFW_KEY_D, true);
            result.disabled = true;
            return result;
        }();
        KivoGui::MenuItemParameters escape = item("Escape item", GLFW_KEY_ESCAPE, false);
        int numSaves = 0;
        int numCloses = 0;
        int numHidden = 0;
        int numDisabled = 0;
        int numEscapes = 0;
        // Has to start empty: ImGui draws the hint "type here" only for an empty buffer, and a
        // test finds the field by that hint.
        char text[32] = {};
    };

    // gtest builds a new fixture for each parameter, so the counters start at zero in every case.
    class KivoGuiShortcutTests
        : public KivoGuiMenuBarTests
        , public testing::WithParamInterface<ShortcutCase>
    {};
}

TEST_P(KivoGuiShortcutTests, ctrlAndAltMustMatchExactlyWhileShiftIsNotLookedAt)
{
    auto const& parameters = GetParam();
    pressKey(GLFW_KEY_S, parameters.ctrl, parameters.alt, parameters.shift);
    EXPECT_EQ(parameters.acts ? 1 : 0, numSaves);
}

// Ctrl+S and Ctrl+Shift+S have to run the item, while plain S, Ctrl+Alt+S and Alt+S must leave the
// counter at 0.
INSTANTIATE_TEST_SUITE_P(
    Modifiers,
    KivoGuiShortcutTests,
    testing::Values(
        ShortcutCase{true, false, false, true},
        ShortcutCase{true, false, true, true},
        ShortcutCase{false, false, false, false},
        ShortcutCase{true, true, false, false},
        ShortcutCase{false, true, false, false}),
    [](auto const& info) {
        auto const& modifiers = info.param;
        // Ctrl with Shift first gives "ctrl_shift_", and cutting the last character leaves
        // "ctrl_shift". Without modifiers the string is empty, which gtest does not accept as a
        // name, hence "none".
        auto name = std::string(modifiers.ctrl ? "ctrl_" : "") + (modifiers.alt ? "alt_" : "") + (modifiers.shift ? "shift_" : "");
        return name.empty() ? std::string("none") : name.substr(0, name.size() - 1);
    });

TEST_F(KivoGuiMenuBarTests, shortcutsWorkWithTheMenuClosedAndForHiddenItemsButNotForDisabledOnes)
{
    ASSERT_FALSE(fileMenuOpen);
    pressKey(GLFW_KEY_H, true);
    pressKey(GLFW_KEY_D, true);
    EXPECT_EQ(1, numHidden);
    EXPECT_EQ(0, numDisabled);
}

TEST_F(KivoGuiMenuBarTests, noShortcutActsWhileATextFieldHasTheKeyboard)
{
    // The field must have been drawn once before its hint can be found and clicked.
    runFrame();
    clickText("type");
    pressKey(GLFW_KEY_S, true);
    EXPECT_EQ(0, numSaves);
}

TEST_F(KivoGuiMenuBarTests, aHeldShortcutActsOncePerPress)
{
    struct Case
    {
        int key;
        bool ctrl;
        int* count;
    };
    for (auto const& [key, ctrl, count] : std::vector<Case>{{GLFW_KEY_ESCAPE, false, &numEscapes}, {GLFW_KEY_S, true, &numSaves}}) {
        for (int press = 1; press <= 2; ++press) {
            setModifiers(ctrl);
            setKey(key, true);
            auto deadline = ImGui::GetTime() + 1.0;
            // ImGui's clock only advances with new frames, so the loop has to run frames to reach
            // its end.
            while (ImGui::GetTime() < deadline) {
                runFrame();
            }
            setKey(key, false);
            setModifiers(false);
            // This frame lets ImGui see the key released. Without it the second press would look
            // like a continuation of the first.
            runFrame();
            // The counter is not reset between presses, so the totals expected are 1 and then 2.
            EXPECT_EQ(press, *count) << "key " << key << " held for a second beyond the key-repeat delay";
        }
    }
}

TEST_F(KivoGuiMenuBarTests, hoverOpensTheMenuWithShortcutTextsAndLeavingClosesIt)
{
    runFrame();
    hoverText("File");
    runFrame();
    EXPECT_TRUE(fileMenuOpen);
    EXPECT_TRUE(drawnText().contains("CTRL+S"));
    // A hidden item is missing from the drop-down although its shortcut still works.
    EXPECT_FALSE(drawnText().contains("Hidden"));
    hoverText("Save");
    EXPECT_TRUE(fileMenuOpen) << "moving into the drop-down keeps the menu open";
    moveMouse(ImVec2{WindowWidth - 20.0f, WindowHeight - 20.0f});
    runFrame();
    EXPECT_FALSE(fileMenuOpen);
}

TEST_F(KivoGuiMenuBarTests, itemThatClosesItsMenuRunsAndClosesWhileOthersLeaveItOpen)
{
    runFrame();
    hoverText("File");
    runFrame();
    // Save is clicked first because Close takes the drop-down away, and Save could then no longer
    // be found.
    clickText("Save");
    EXPECT_EQ(1, numSaves);
    EXPECT_TRUE(fileMenuOpen);
    clickText("Close");
    EXPECT_EQ(1, numCloses);
    EXPECT_FALSE(fileMenuOpen);
}

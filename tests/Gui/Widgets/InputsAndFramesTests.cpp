/*
 * Checks how the text, number, slider and colour widgets treat unusual input, and how ModalPopup
 * keeps its state and its place in front. Most tests draw widgets bound to local variables, type
 * or click, run a frame and compare both the variable and the drawn message. Typed numbers take
 * effect while they are typed: unreadable text leaves the value alone, and a number out of range
 * is taken at the nearer end. Tables of cases reset the variables before each entry, so the
 * entries do not depend on each other. Popups need frames after open() and close(), and must
 * outlive the content callback that refers to them.
 */
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "Base/GlobalSettings.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Widgets/KivoGui.h"
#include "Gui/Widgets/ModalPopup.h"
#include "TestGuiAreas.h"
#include "WidgetsTest.h"

namespace
{
    // Stands for "Infinity" in the integer widgets. A typed or stepped number therefore ends at
    // LargestInt - 1.
    auto constexpr LargestInt = std::numeric_limits<int>::max();
    auto constexpr InfinityIcon = "\uF534";
    auto constexpr FolderIcon = "\uF07C";

    class InputsAndFramesTests : public WidgetsTest
    {
    protected:
        void TearDown() override
        {
            TestGuiAreas::reset();
            WidgetsTest::TearDown();
        }
    };
}

TEST_F(InputsAndFramesTests, stringFieldCutsTextsLongerThanItsBuffer)
{
    auto text = std::string(2000, 'x');
    drawInWindow([&] { KivoGui::InputTextForString({.name = "Long"}, text); });
    // Drawing alone shortens the variable, without any input: 2000 characters go in and 1023
    // remain.
    EXPECT_EQ(1023, text.size());
}

TEST_F(InputsAndFramesTests, folderChosenInTheFileDialogFillsTheFieldInTheNextFrame)
{
    std::string requestedTitle;
    std::function<void(std::filesystem::path const&)> deliverChoice;
    // Takes the place of the real file dialog. It only records the request and keeps onChosen, so
    // that the test can deliver the choice later, outside the frame that opened the dialog.
    TestGuiAreas::get().fileDialog.onShowOpenFileDialog =
        [&](std::string const& title, std::string const& filter, std::string const& startingPath, auto const& onChosen) {
            requestedTitle = title;
            EXPECT_TRUE(filter.empty()) << "an empty filter chooses a folder";
            // The dialog starts from the current content of the field.
            EXPECT_EQ("/start", startingPath);
            deliverChoice = onChosen;
        };
    char folder[64] = "/start";
    auto numReports = 0;
    drawInWindow([&] { numReports += KivoGui::InputText({.name = "Folder", .folderButton = true}, folder, sizeof(folder)) ? 1 : 0; });
    clickText(FolderIcon);
    // Stops the test if the click did not reach the dialog, since calling an empty std::function
    // throws.
    ASSERT_TRUE(deliverChoice);
    EXPECT_EQ("Select directory", requestedTitle);
    // Opening the dialog is not yet a change.
    EXPECT_EQ(0, numReports);

    // The choice arrives between two frames. The field can write it into the buffer and report it
    // only when it is drawn again.
    deliverChoice("/chosen/folder");
    runFrame();
    EXPECT_EQ(std::string("/chosen/folder"), folder);
    EXPECT_EQ(1, numReports);
}

TEST_F(InputsAndFramesTests, infiniteIntegerShowsInfinityWithDisabledStepsUntilItsToggleIsReleased)
{
    auto value = LargestInt;
    drawInWindow([&] { KivoGui::InputInt({.name = "Repetitions", .infinity = true}, value); });
    EXPECT_TRUE(drawnText().contains("Infinity"));
    clickText("+");
    EXPECT_EQ(LargestInt, value) << "the step buttons are disabled";
    clickText(InfinityIcon);
    // Releasing the toggle cannot bring back an earlier number, as the variable held only the
    // infinite value; the field starts at 1. The next click makes it infinite again.
    EXPECT_EQ(1, value);
    clickText(InfinityIcon);
    EXPECT_EQ(LargestInt, value);
}

TEST_F(InputsAndFramesTests, optionalNumbersTakeTheirDefaultWhenTicked)
{
    std::optional<int> count;
    std::optional<float> rate;
    auto intReports = 0;
    auto floatReports = 0;
    drawInWindow([&] {
        intReports += KivoGui::InputOptionalInt({.name = "Count", .defaultValue = 12}, count) ? 1 : 0;
        floatReports += KivoGui::InputOptionalFloat({.name = "Rate", .format = "%.1f", .defaultValue = 0.5f}, rate) ? 1 : 0;
    });
    // Both optionals are still empty here, and the fields already show the defaults that ticking
    // would put in.
    EXPECT_TRUE(drawnText().contains("12") && drawnText().contains("0.5"));
    clickRowStartOf("Count");
    clickRowStartOf("Rate");
    EXPECT_EQ(std::optional(12), count);
    EXPECT_EQ(1, intReports);
    EXPECT_EQ(std::optional(0.5f), rate);
    EXPECT_EQ(0, floatReports) << "ticking the optional float is not reported";
}

// Both buttons are drawn in the same window without an ID of their own around them, so popups that
// share a name could be mixed up.
TEST_F(InputsAndFramesTests, colorPickersInOneIdScopeOpenOnlyTheirOwnPopup)
{
    FloatColorRGB first{1, 0, 0};
    FloatColorRGB second{0, 1, 0};
    drawInWindow([&] {
        KivoGui::ColorPickerButton({.name = "First"}, first);
        KivoGui::ColorPickerButton({.name = "Second"}, second);
    });
    clickAtLeftOf("First");
    runFrame();
    auto drawn = drawnText().describe();
    auto numPickers = 0;
    // Counts the pickers by the title in the description of the drawn texts, which has no blanks
    // here. Two popups opened by one click would give 2.
    for (auto pos = drawn.find("Pleasechooseacolor"); pos != std::string::npos; pos = drawn.find("Pleasechooseacolor", pos + 1)) {
        ++numPickers;
    }
    EXPECT_EQ(1, numPickers) << drawn;
    EXPECT_EQ((FloatColorRGB{0, 1, 0}), second);
}

TEST_F(InputsAndFramesTests, maximizedPopupIsRestoredMaximizedByANewPopupWithTheSameKey)
{
    // The content refers to the popup, so the popup has to stay alive until other content is set.
    // The three frames let it open and find its size.
    auto drawPopup = [this](ModalPopup& popup) {
        setContent([&popup] { popup.process([] { ImGui::TextUnformatted("Popup content"); }); });
        popup.open();
        runFrames(3);
    };
    // The last argument is the settings key under which the window state is stored. The second
    // popup uses the same key and thereby finds the state of the first.
    ModalPopup first("Framed popup", {400, 200}, true, "dialogs.framed popup");
    drawPopup(first);
    auto window = findWindow("Framed popup");
    ASSERT_TRUE(window);
    EXPECT_LT(window->size.x, WindowWidth);
    auto buttonSpacing = GuiStyleService::get().scale(24);
    auto titleCenterY = window->pos.y + ImGui::GetFrameHeight() / 2;
    // The title bar buttons are counted from the right edge in steps of the scaled spacing; two
    // steps back lies the one that maximizes. Half a font size further right is the middle of its
    // icon.
    clickAt({window->pos.x + window->size.x - 2 * buttonSpacing + ImGui::GetFontSize() / 2, titleCenterY});
    runFrames(2);
    EXPECT_EQ(WindowWidth, findWindow("Framed popup")->size.x) << "maximized";
    first.close();
    // The content still processes the first popup in these frames, so its closing is complete
    // before the second takes over.
    runFrames(2);

    ModalPopup second("Framed popup", {400, 200}, true, "dialogs.framed popup");
    drawPopup(second);
    // Looked up again, because the result from above describes the window before it was maximized.
    window = findWindow("Framed popup");
    EXPECT_EQ(0, window->pos.x);
    EXPECT_EQ(WindowWidth, window->size.x) << "the state came back from the settings";
    EXPECT_EQ(WindowHeight, window->size.y);
    second.close();
    runFrames(2);
}

// Whatever lays a window over a shown popup (as the window order laid back after long work did), the popup comes back
// over it in the next frame, keeps the keyboard and takes the click meant for it.
TEST_F(InputsAndFramesTests, aPopupLaidBeneathAWindowComesBackOverItAndTakesItsClick)
{
    ModalPopup popup("Question", {400, 200}, false, "");
    int answers = 0;
    // Requests a single change of the window order. The std::exchange below clears it on use; if
    // it stayed set, the cover would come to the front again in every frame and the popup could
    // never stay above it.
    bool layCoverOver = false;
    setContent([&] {
        popup.process([&] {
            if (KivoGui::Button("Answer")) {
                ++answers;
            }
        });
        // Covers the whole display, so a popup left beneath it could not receive the click on its
        // button.
        ImGui::SetNextWindowPos({0, 0});
        ImGui::SetNextWindowSize({static_cast<float>(WindowWidth), static_cast<float>(WindowHeight)});
        if (ImGui::Begin("Cover", nullptr, ImGuiWindowFlags_NoSavedSettings)) {
            ImGui::TextUnformatted("Cover content");
            if (std::exchange(layCoverOver, false)) {
                ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
            }
        }
        // ImGui requires End after every Begin, even when Begin returned false, so this stands
        // outside the if.
        ImGui::End();
    });
    runFrames(2);
    popup.open();
    runFrames(3);
    layCoverOver = true;
    runFrames(3);

    auto const& context = *ImGui::GetCurrentContext();
    auto popupWindow = ImGui::FindWindowByName("Question");
    ASSERT_TRUE(popupWindow);
    ImGuiWindow* front = nullptr;
    // ImGui keeps its windows in display order from back to front, so the last active one found is
    // the topmost. Its root window is taken because a child window may come last.
    for (auto window : context.Windows) {
        if (window->Active && !window->IsFallbackWindow) {
            front = window->RootWindow;
        }
    }
    EXPECT_EQ(popupWindow, front) << "drawn over the window";
    ASSERT_TRUE(context.NavWindow);
    // The keyboard focus may lie in a child window of the popup, so the root windows are compared.
    EXPECT_EQ(popupWindow, context.NavWindow->RootWindow) << "the keyboard is the popup's";
    clickText("Answer");
    runFrames(2);
    // Exactly one: the click reaches the button and is not handled twice.
    EXPECT_EQ(1, answers);
    popup.close();
    runFrames(2);
}

TEST_F(InputsAndFramesTests, aStoredPopupStateOutsideNormalAndMaximizedIsMovedToTheNearerOne)
{
    struct Case
    {
        int stored;
        bool maximized;
    };
    // -4 lies below the normal state 0 and is taken as normal; 9 lies above the maximized state
    // and is taken as maximized.
    for (auto const& [stored, maximized] : std::vector<Case>{{-4, false}, {0, false}, {9, true}}) {
        // Must be stored before the popup is created and opened, so that the popup finds it. The
        // entry is the popup's key followed by ".state".
        GlobalSettings::get().setInt("dialogs.damaged popup.state", stored);
        ModalPopup popup("Damaged popup", {400, 200}, true, "dialogs.damaged popup");
        setContent([&popup] { popup.process([] { ImGui::TextUnformatted("Popup content"); }); });
        popup.open();
        runFrames(3);
        auto window = findWindow("Damaged popup");
        ASSERT_TRUE(window) << stored;
        EXPECT_EQ(maximized, window->size.x == WindowWidth) << stored;
        popup.close();
        runFrames(2);
        // The popup is destroyed at the end of this pass, so the content that refers to it is
        // removed first.
        setContent({});
    }
}

namespace
{
    // The expected values default to the start values 7 and 1.25. A case that names only a refusal
    // thus demands that both variables stay unchanged.
    struct TypedNumber
    {
        std::string typed;
        bool intoInteger;
        std::optional<std::string> refusal;  // shown below the field while the text stays
        int expectedInteger = 7;
        float expectedReal = 1.25f;
    };
}

TEST_F(InputsAndFramesTests, aNumberFieldTakesOnlyATextThatSpellsANumberAndSaysWhyItRefusesAnyOther)
{
    // Blanks around a number and a leading plus are accepted. 1e30 is cut for the integer but fits
    // a float, whose limit is about 3.4e38, while 1e39 does not and is refused. For an integer,
    // "1e3" counts as whole and "1.5" does not.
    std::vector<TypedNumber> const cases = {
        {"1e3", true, std::nullopt, 1000},
        {"-42", true, std::nullopt, -42},
        {" +12 ", true, std::nullopt, 12},
        {"1e30", true, std::nullopt, LargestInt - 1},
        {"1.5", true, "Not a whole number"},
        {"12abc", true, "Not a number"},
        {"1-2", true, "Not a number"},
        {"", true, "Not a number"},
        {"2.5", false, std::nullopt, 7, 2.5f},
        {"1e30", false, std::nullopt, 7, 1e30f},
        {"-.5", false, std::nullopt, 7, -0.5f},
        {"1e39", false, "Too large a number"},
        {"1,5", false, "Not a number"},
        {"inf", false, "Not a number"},
        {"*2", false, "Not a number"},
    };
    int integer = 7;
    float real = 1.25f;
    // Both fields are drawn together, so each case also shows that typing into one leaves the
    // other alone.
    drawInWindow([&] {
        KivoGui::InputInt({.name = "Count"}, integer);
        KivoGui::InputFloat({.name = "Amount", .format = "%.2f"}, real);
    });
    for (auto const& typedNumber : cases) {
        SCOPED_TRACE("'" + typedNumber.typed + "' into the " + (typedNumber.intoInteger ? "integer" : "real") + " field");
        integer = 7;
        real = 1.25f;
        // Draws the reset values, which are the texts the next click looks for.
        runFrame();
        clickText(typedNumber.intoInteger ? "7" : "1.25");
        pressKey(GLFW_KEY_A, true);
        // Needed for the case with an empty text: typing nothing over a selection would leave the
        // old number in place.
        pressKey(GLFW_KEY_DELETE);
        typeCharacters(typedNumber.typed);
        runFrame();
        EXPECT_EQ(typedNumber.expectedInteger, integer);
        EXPECT_EQ(typedNumber.expectedReal, real);
        for (auto const& refusal : {"Not a number", "Not a whole number", "Too large a number"}) {
            // Tries every message, so a wrong one shows up as well as a missing one. An accepted
            // number has an empty optional, which equals none of them.
            EXPECT_EQ(typedNumber.refusal == refusal, drawnText().contains(refusal)) << refusal << " in " << drawnText().describe();
        }
        pressKey(GLFW_KEY_ENTER);
        runFrame();
        EXPECT_EQ(typedNumber.expectedInteger, integer) << "leaving the field keeps the value";
        EXPECT_FALSE(drawnText().contains("Not a")) << "leaving the field shows the value again";
    }
}

namespace
{
    // The defaults repeat the start values 50 and 0.25, so a case without expected values demands
    // that nothing changes.
    struct TypedIntoSlider
    {
        std::string typed;
        bool intoInteger;
        std::optional<std::string> message;  // shown below the field while it is typed into
        int expectedInteger = 50;
        float expectedReal = 0.25f;
    };
}

TEST_F(InputsAndFramesTests, aSliderTypedIntoKeepsTheTextAndTakesANumberBeyondItsRangeAtTheNearerEndWithAWord)
{
    // A number out of range is accepted at the nearer end and explained, so "1e30" gives 100 in
    // the integer slider and 1 in the real one. Text that is no number leaves the value as it was.
    std::vector<TypedIntoSlider> const cases = {
        {"42", true, std::nullopt, 42},
        {"1e30", true, "Must lie between 0 and 100, taken as 100", 100},
        {"-5", true, "Must lie between 0 and 100, taken as 0", 0},
        {"1.5", true, "Not a whole number"},
        {"12abc", true, "Not a number"},
        {"0.5", false, std::nullopt, 50, 0.5f},
        {"1e30", false, "Must lie between 0 and 1, taken as 1", 50, 1.0f},
        {"-2", false, "Must lie between 0 and 1, taken as 0", 50, 0.0f},
        {"nan", false, "Not a number"},
    };
    int integer = 50;
    float real = 0.25f;
    drawInWindow([&] {
        KivoGui::SliderInt({.name = "Count", .min = 0, .max = 100}, &integer);
        KivoGui::SliderFloat({.name = "Amount", .min = 0, .max = 1, .format = "%.2f"}, &real);
    });
    for (auto const& typedIntoSlider : cases) {
        SCOPED_TRACE("'" + typedIntoSlider.typed + "' into the " + (typedIntoSlider.intoInteger ? "integer" : "real") + " slider");
        integer = 50;
        real = 0.25f;
        runFrame();
        // The position is looked up by the start value drawn in the slider, so the frame before it
        // is needed to show the reset.
        auto slider = centerOf(typedIntoSlider.intoInteger ? "50" : "0.25");
        // Ctrl+click turns the slider into a text field. Ctrl is released again so that the
        // characters typed later arrive as plain text.
        setModifiers(true);
        clickAt(slider);
        setModifiers(false);
        pressKey(GLFW_KEY_A, true);
        typeCharacters(typedIntoSlider.typed);
        runFrame();
        // The value may already be cut to 100 while the field still shows "1e30"; rewriting the
        // text would disturb the typing.
        EXPECT_TRUE(drawnText().contains(typedIntoSlider.typed)) << "the field keeps the typed text: " << drawnText().describe();
        EXPECT_EQ(typedIntoSlider.expectedInteger, integer);
        EXPECT_EQ(typedIntoSlider.expectedReal, real);
        for (auto const& message : {"Must lie between", "Not a number", "Not a whole number"}) {
            // Compares only the beginning, since the range message continues with its bounds. The
            // full text is checked after the loop.
            auto expected = typedIntoSlider.message && typedIntoSlider.message->starts_with(message);
            EXPECT_EQ(expected, drawnText().contains(message)) << message << " in " << drawnText().describe();
        }
        if (typedIntoSlider.message) {
            EXPECT_TRUE(drawnText().contains(*typedIntoSlider.message)) << drawnText().describe();
        }
        pressKey(GLFW_KEY_ENTER);
        runFrame();
        EXPECT_EQ(typedIntoSlider.expectedInteger, integer) << "leaving the field keeps the value";
        EXPECT_EQ(typedIntoSlider.expectedReal, real) << "leaving the field keeps the value";
        EXPECT_FALSE(drawnText().contains("Must lie") || drawnText().contains("Not a")) << "leaving the field shows the slider again";
    }

    integer = 50;
    runFrame();
    // Typing must not leave the slider in its text form: after Enter it has to react to the mouse
    // again.
    drag(centerOf("50"), {-400, 0});
    EXPECT_LT(integer, 50) << "a slider typed into before is still dragged";

    int large = 300000;
    drawInWindow([&] { KivoGui::SliderInt({.name = "Large", .min = 0, .max = 1000000}, &large); });
    setModifiers(true);
    // The slider draws 300000 with a separator as "300,000". A field starting with that text would
    // hold no readable number, just as "1,5" is refused, so it must start with plain digits.
    clickAt(centerOf("300,000"));
    setModifiers(false);
    runFrame();
    EXPECT_TRUE(drawnText().contains("300000")) << "the field starts with the plain number: " << drawnText().describe();
    EXPECT_FALSE(drawnText().contains("Not a number"));
    EXPECT_EQ(300000, large) << "the Ctrl+click does not move the slider";
}

namespace
{
    // A field drawn alone, so that the last "-" and "+" drawn are its step buttons.
    struct BoundedField
    {
        std::string description;
        std::function<void()> draw;
        // Returned as double, which holds every int and float exactly, so one comparison without
        // tolerance serves both kinds of field.
        std::function<double()> value;
        std::string shown;  // the text of the field before the typing
        std::string typed;
        std::optional<std::string> message;
        // Expected after Enter; afterPlus and afterMinus then follow from one click each, in this
        // order.
        double taken;
        double afterPlus;
        double afterMinus;  // one step down from afterPlus
    };
}

TEST_F(InputsAndFramesTests, aBoundedFieldSaysWhereItTakesANumberBeyondItsBoundAndItsStepsStopAtTheBound)
{
    // As a bound it means "no bound on this side". It is also where the steps of the field without
    // a range stop: 3e38 plus a step of 1e38 would be 4e38, more than a float can hold, so the
    // value becomes LargestFloat.
    auto constexpr LargestFloat = std::numeric_limits<float>::max();
    int integer = 5;
    float real = 5;
    auto integerValue = [&] { return static_cast<double>(integer); };
    auto realValue = [&] { return static_cast<double>(real); };
    std::vector<BoundedField> const cases = {
        {"integer with a range",
         [&] {
             // 1e30 is taken as 10000. Plus has no room left and keeps 10000, minus then gives
             // 9999.
             KivoGui::InputInt({.name = "Count", .range = std::pair{1, 10000}}, integer);
         },
         integerValue,
         "5",
         "1e30",
         "Must lie between 1 and 10000, taken as 10000",
         10000,
         10000,
         9999},
        {"integer with a range, below it",
         [&] {
             // From below, -3 is taken as 1, plus gives 2 and minus returns to 1.
             KivoGui::InputInt({.name = "Count", .range = std::pair{1, 10000}}, integer);
         },
         integerValue,
         "5",
         "-3",
         "Must lie between 1 and 10000, taken as 1",
         1,
         2,
         1},
        {"integer without a range",
         [&] { KivoGui::InputInt({.name = "Count"}, integer); },
         integerValue,
         "5",
         "1e30",
         "Must lie between -2147483647 and 2147483646, taken as 2147483646",
         LargestInt - 1,
         LargestInt - 1,
         LargestInt - 2},
        {"integer with an infinity toggle",
         [&] { KivoGui::InputInt({.name = "Count", .infinity = true}, integer); },
         integerValue,
         "5",
         "1e30",
         "Must lie between -2147483647 and 2147483646, taken as 2147483646",
         LargestInt - 1,
         LargestInt - 1,
         LargestInt - 2},
        {"integer without a range, at its lower end",
         [&] { KivoGui::InputInt({.name = "Count"}, integer); },
         integerValue,
         "5",
         "-1e30",
         "taken as -2147483647",
         -LargestInt,
         -LargestInt + 1,
         -LargestInt},
        {"integer with a range open above, below it",
         [&] {
             // An upper bound of LargestInt counts as open, so a number that is too small gets a
             // message naming only the lower bound.
             KivoGui::InputInt({.name = "Count", .range = std::pair{1, LargestInt}}, integer);
         },
         integerValue,
         "5",
         "-3",
         "Must be at least 1, taken as 1",
         1,
         2,
         1},
        {"integer with a range up to the infinite value",
         [&] {
             // The same range exceeded from above names both ends, with LargestInt - 1 as the
             // upper one, because LargestInt itself is kept for the infinite value.
             KivoGui::InputInt({.name = "Count", .range = std::pair{1, LargestInt}}, integer);
         },
         integerValue,
         "5",
         "1e30",
         "Must lie between 1 and 2147483646, taken as 2147483646",
         LargestInt - 1,
         LargestInt - 1,
         LargestInt - 2},
        {"real with a range open above, below it",
         [&] {
             // The step is added to the bound that was taken: 0 + 1000 = 1000, and minus leads
             // back to 0.
             KivoGui::InputFloat({.name = "Energy", .step = 1000, .format = "%.0f", .range = ValueRange{0, LargestFloat}}, real);
         },
         realValue,
         "5",
         "-300",
         "Must be at least 0, taken as 0",
         0,
         1000,
         0},
        {"real with a range open below, above it",
         [&] {
             // Open below, so the message names only the upper bound. Plus stays at 3000, minus
             // gives 2000.
             KivoGui::InputFloat({.name = "Energy", .step = 1000, .format = "%.0f", .range = ValueRange{-LargestFloat, 3000}}, real);
         },
         realValue,
         "5",
         "4000",
         "Must be at most 3000, taken as 3000",
         3000,
         3000,
         2000},
        {"real with a range and steps",
         [&] {
             // Closed on both sides, so the message names both ends; steps behave as at any upper
             // bound: 5000 stays 5000, then 4000.
             KivoGui::InputFloat({.name = "Energy", .step = 1000, .format = "%.0f", .range = ValueRange{0, 5000}}, real);
         },
         realValue,
         "5",
         "1e30",
         "Must lie between 0 and 5000, taken as 5000",
         5000,
         5000,
         4000},
        {"real without a range",
         [&] { KivoGui::InputFloat({.name = "Energy", .step = 1e38f, .format = "%.0f"}, real); },
         realValue,
         "5",
         "3e38",
         std::nullopt,
         3e38f,
         LargestFloat,
         LargestFloat - 1e38f},
    };
    for (auto const& field : cases) {
        SCOPED_TRACE(field.description);
        // Each case uses one of the two variables; resetting both to 5 gives every field the same
        // text to click on.
        integer = 5;
        real = 5;
        drawInWindow(field.draw);
        clickText(field.shown);
        pressKey(GLFW_KEY_A, true);
        typeCharacters(field.typed);
        runFrame();
        if (field.message) {
            EXPECT_TRUE(drawnText().contains(*field.message)) << drawnText().describe();
        } else {
            EXPECT_FALSE(drawnText().contains("Must lie")) << drawnText().describe();
        }
        pressKey(GLFW_KEY_ENTER);
        runFrame();
        EXPECT_EQ(field.taken, field.value());

        clickText("+");
        EXPECT_EQ(field.afterPlus, field.value());
        // A step that reached LargestInt would turn the number into "Infinity" and disable the
        // step buttons.
        EXPECT_FALSE(drawnText().contains("Infinity")) << "a step never makes the value infinite";
        clickText("-");
        EXPECT_EQ(field.afterMinus, field.value()) << "the field stays editable at its bound";
    }
}

TEST_F(InputsAndFramesTests, escapeInATypedFieldGivesBackTheValueFromBeforeTheTyping)
{
    // The four start values differ, so each control can be found by its text although all are
    // drawn together.
    int fieldInteger = 50;
    float fieldReal = 0.25f;
    int sliderInteger = 60;
    float sliderReal = 0.35f;
    struct Field
    {
        std::string description;
        bool slider;
        std::string shown;
        std::string typed;
        std::function<double()> value;
    };
    std::vector<Field> const cases = {
        {"integer field", false, "50", "70", [&] { return fieldInteger; }},
        {"real field", false, "0.25", "0.75", [&] { return fieldReal; }},
        {"integer slider", true, "60", "70", [&] { return sliderInteger; }},
        {"real slider", true, "0.35", "0.75", [&] { return sliderReal; }},
    };
    drawInWindow([&] {
        KivoGui::InputInt({.name = "Count"}, fieldInteger);
        KivoGui::InputFloat({.name = "Amount", .format = "%.2f"}, fieldReal);
        KivoGui::SliderInt({.name = "Slider count", .min = 0, .max = 100}, &sliderInteger);
        KivoGui::SliderFloat({.name = "Slider amount", .min = 0, .max = 1, .format = "%.2f"}, &sliderReal);
    });
    // Ctrl is held only for sliders, which need it to become a text field; number fields take a
    // plain click. Selecting everything makes the typing replace the old number.
    auto startTyping = [&](bool slider, std::string const& shown) {
        auto position = centerOf(shown);
        setModifiers(slider);
        clickAt(position);
        setModifiers(false);
        pressKey(GLFW_KEY_A, true);
    };
    for (auto const& field : cases) {
        SCOPED_TRACE(field.description);
        auto before = field.value();
        startTyping(field.slider, field.shown);
        typeCharacters(field.typed);
        runFrame();
        // Confirms that the variable really changed before Escape; otherwise the check after it
        // would prove nothing.
        EXPECT_NE(before, field.value()) << "the typed number is taken while it is typed";
        pressKey(GLFW_KEY_ESCAPE);
        runFrame();
        EXPECT_EQ(before, field.value());
        EXPECT_TRUE(drawnText().contains(field.shown)) << drawnText().describe();

        // A number taken with Enter stays when a later Escape ends a typing that changed nothing.
        startTyping(field.slider, field.shown);
        typeCharacters(field.typed);
        pressKey(GLFW_KEY_ENTER);
        runFrame();
        auto taken = field.value();
        EXPECT_NE(before, taken);
        // After Enter the control shows the typed number, so this is the text to look for now.
        startTyping(field.slider, field.typed);
        pressKey(GLFW_KEY_ESCAPE);
        runFrame();
        // Escape returns to the value at the start of the current typing, which is the one taken
        // with Enter and not the original.
        EXPECT_EQ(taken, field.value());
    }
}

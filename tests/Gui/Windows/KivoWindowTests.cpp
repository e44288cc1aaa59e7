/*
 * Tests the behavior that windows inherit from KivoWindow, using a small sample window that counts
 * the calls it gets. Most tests follow one path: store settings if needed, construct, init, hand
 * process to the harness as the frame content, run frames, then look at drawn text, window
 * rectangles, settings or the log. The content refers to the test's windows by reference, so tests
 * that create windows in a loop or an inner scope clear it before those are destroyed. Placement
 * is checked for defaults, stored values, dragging, and a screen that shrinks and grows.
 */
#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "Base/GlobalSettings.h"
#include "Base/LoggingService.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Windows/KivoWindow.h"
#include "GuiTestHarness.h"

namespace
{
    // Has a default size of 300 x 200 and a minimum of 100 x 60, both multiplied by the GUI scale
    // in what the tests expect. Its counters show which of the virtual methods the base class
    // called.
    class SampleWindow : public KivoWindow
    {
    public:
        SampleWindow(std::string const& title, std::string const& settingsNode, RealVector2D const& defaultPos = {100, 100})
            : KivoWindow(title, settingsNode, true, true, defaultPos, {300, 200}, {100, 60})
        {}

        int numActivations = 0;
        int numBackgroundCalls = 0;
        int numContentCalls = 0;
        int numButtonClicks = 0;
        std::string typedText;

    protected:
        void processIntern() override
        {
            ++numContentCalls;
            if (ImGui::Button("Press me")) {
                ++numButtonClicks;
            }
            // Dear ImGui edits a plain character buffer, so the text is copied in and, after a
            // change, back out. At most 63 characters are copied, and the zeroed buffer keeps them
            // terminated.
            char buffer[64] = {};
            typedText.copy(buffer, sizeof(buffer) - 1);
            if (ImGui::InputText("##field", buffer, sizeof(buffer))) {
                typedText = buffer;
            }
        }
        // Goes on once per frame while the window is off, unlike processIntern.
        void processBackground() override { ++numBackgroundCalls; }
        // Follows from setOn(true), but not from init with a window that is already on, nor from
        // closing.
        void activatedIntern() override { ++numActivations; }
    };

    class KivoWindowTests : public GuiTest
    {
    protected:
        // What a person needs of an opened window: the title bar below the menu bar, on the screen over a width
        // that a hand can grab, and a size between the window's minimum and the screen.
        static void expectReachable(WindowRect const& rect, std::string const& what, ImVec2 const& screen = {WindowWidth, WindowHeight})
        {
            auto titleBarHeight = ImGui::GetTextLineHeightWithSpacing() + 1;
            // A window narrower than 120 scaled units cannot show that much, so it has to be
            // visible over its whole width.
            auto grabbable = std::min(GuiStyleService::get().scale(120), rect.size.x);
            // The part between the left and right screen edges: a window 300 wide at x = -150
            // shows 150.
            auto visibleWidth = std::min(rect.pos.x + rect.size.x, screen.x) - std::max(rect.pos.x, 0.0f);
            EXPECT_GE(visibleWidth, grabbable) << what;
            EXPECT_GE(rect.pos.y, ImGui::GetFrameHeight()) << what;
            EXPECT_LE(rect.pos.y + titleBarHeight, screen.y) << what;
            EXPECT_LE(rect.size.x, screen.x) << what;
            EXPECT_LE(rect.size.y, screen.y) << what;
            EXPECT_GE(rect.size.x, GuiStyleService::get().scale(100)) << what;
            EXPECT_GE(rect.size.y, GuiStyleService::get().scale(60)) << what;
        }

        // Where a window goes that showed nothing of itself.
        static void expectWhollyOnTheScreen(WindowRect const& rect, std::string const& what)
        {
            // The reachable check alone lets a window hang over the left, right or lower edge; the
            // lines below rule that out.
            expectReachable(rect, what);
            EXPECT_GE(rect.pos.x, 0) << what;
            EXPECT_LE(rect.pos.x + rect.size.x, static_cast<float>(WindowWidth)) << what;
            EXPECT_LE(rect.pos.y + rect.size.y, static_cast<float>(WindowHeight)) << what;
        }
    };
}

TEST_F(KivoWindowTests, showsItsTitleAndContentAndReactsToClicksAndTyping)
{
    SampleWindow window("Sample window", "windows.sample");
    window.init();
    setContent([&] { window.process(); });
    runFrames(2);

    EXPECT_TRUE(drawnText().contains("Sample window"));
    clickText("Press me");
    EXPECT_EQ(1, window.numButtonClicks);

    auto field = findTextCenter("Press me");
    ASSERT_TRUE(field);
    // The field draws no text to search for while it is empty, so it is reached from the button:
    // one row down and a little to the right.
    clickAt(ImVec2{field->x + 60, field->y + ImGui::GetFrameHeightWithSpacing()});
    typeCharacters("abc");
    runFrame();
    EXPECT_EQ("abc", window.typedText);
    EXPECT_TRUE(drawnText().contains("abc"));
}

TEST_F(KivoWindowTests, closeButtonSwitchesTheWindowOffWithoutActivationAndBackgroundWorkGoesOn)
{
    SampleWindow window("Closable window", "windows.closable");
    window.init();
    setContent([&] { window.process(); });
    runFrames(2);
    ASSERT_TRUE(window.isOn());

    auto title = drawnText().find("Closable window");
    ASSERT_TRUE(title);
    auto rect = findWindow("Closable window");
    ASSERT_TRUE(rect);
    auto spacing = GuiStyleService::get().scale(24);
    // The close button is not looked up by text. Its place is worked out from the window's right
    // edge, with half a font size added to hit its middle, at the height of the caption.
    clickAt(ImVec2{rect->pos.x + rect->size.x - spacing + ImGui::GetFontSize() / 2, (title->first.y + title->second.y) / 2});
    EXPECT_FALSE(window.isOn());
    EXPECT_EQ(0, window.numActivations);

    // Counted after the click, so that just the three frames below make the difference: no content
    // call and exactly one background call each.
    auto contentCalls = window.numContentCalls;
    auto backgroundCalls = window.numBackgroundCalls;
    runFrames(3);
    EXPECT_EQ(contentCalls, window.numContentCalls);
    EXPECT_EQ(backgroundCalls + 3, window.numBackgroundCalls);
    EXPECT_FALSE(drawnText().contains("Closable window"));

    // Activation happens inside setOn, without waiting for a frame.
    window.setOn(true);
    EXPECT_EQ(1, window.numActivations);
}

TEST_F(KivoWindowTests, defaultPositionIsMovedIntoTheViewAndBelowTheMenuBar)
{
    SampleWindow farRight("Far right window", "windows.far right", {5000, 50});
    SampleWindow tooLarge("Wide window", "windows.wide", {-50, -50});
    farRight.init();
    tooLarge.init();
    setContent([&] {
        farRight.process();
        tooLarge.process();
    });
    runFrames(2);
    auto position = findWindow("Far right window")->pos;
    // The default x of 5000 is pulled back until the right edge of the 300 wide window meets the
    // screen's; y = 50 was fine and stays.
    EXPECT_FLOAT_EQ(static_cast<float>(WindowWidth) - GuiStyleService::get().scale(300), position.x);
    EXPECT_FLOAT_EQ(GuiStyleService::get().scale(50), position.y);
    auto widePosition = findWindow("Wide window")->pos;
    // A start at (-50, -50) is moved to the left edge and to 30 scaled units from the top, below
    // the menu bar.
    EXPECT_FLOAT_EQ(0, widePosition.x);
    EXPECT_FLOAT_EQ(GuiStyleService::get().scale(30), widePosition.y);
}

TEST_F(KivoWindowTests, styleMinimumWindowSizeIsRestoredAfterDrawing)
{
    SampleWindow window("Min size window", "windows.min size");
    window.init();
    // The window sets its own minimum while it draws. If that stayed in the style, it would apply
    // to windows drawn later as well.
    auto before = ImGui::GetStyle().WindowMinSize;
    setContent([&] { window.process(); });
    runFrames(2);
    EXPECT_EQ(before.x, ImGui::GetStyle().WindowMinSize.x);
    EXPECT_EQ(before.y, ImGui::GetStyle().WindowMinSize.y);
}

TEST_F(KivoWindowTests, presentedFrameShowsTheWindowBackgroundOverTheClearedScreen)
{
    SampleWindow window("Painted window", "windows.painted");
    window.init();
    setContent([&] { window.process(); });
    // The default position plus 150 each way, a point within the window's 300 x 200.
    auto inside = ImVec2{GuiStyleService::get().scale(100) + 150, GuiStyleService::get().scale(100) + 150};
    // Repeats frames until the presented picture differs between a point in the window and the
    // lower right corner, which the window does not reach.
    auto picture = runFramesUntilWindowShows([&](PictureData const& shown) {
        auto pixel = pixelAt(shown, static_cast<int>(inside.x), static_cast<int>(inside.y));
        auto background = pixelAt(shown, WindowWidth - 5, WindowHeight - 5);
        return pixel != background;
    });
    auto background = pixelAt(picture, WindowWidth - 5, WindowHeight - 5);
    // The screen is cleared to dark blue (0, 0, 0.1): no red, no green, a little blue.
    EXPECT_EQ(0, background[0]);
    EXPECT_EQ(0, background[1]);
    // 0.1 of 255 is 25.5; the tolerance allows for rounding on the way to the screen.
    EXPECT_NEAR(26, background[2], 2);
    EXPECT_NE(background, pixelAt(picture, static_cast<int>(inside.x), static_cast<int>(inside.y)));
}

TEST_F(KivoWindowTests, stateAndGeometrySurviveARestartThroughTheSettingsFile)
{
    {
        SampleWindow window("Restarted window", "windows.restarted", {120, 80});
        window.init();
        setContent([&] { window.process(); });
        runFrames(2);
        auto title = drawnText().find("Restarted window");
        ASSERT_TRUE(title);
        auto rect = findWindow("Restarted window");
        // The collapse button sits left of the caption.
        clickAt(ImVec2{rect->pos.x + 4 + ImGui::GetFontSize() / 2, (title->first.y + title->second.y) / 2});
        ASSERT_EQ(KivoWindow::State::Collapsed, window.getState());
        runFrame();
        window.shutdown();
        // Drops the content, which refers to a window that ends with this scope.
        setContent({});
    }
    // Reads the file itself rather than GlobalSettings, whose values in memory would be there even
    // if nothing had been written.
    auto settingsText = [] {
        std::ifstream file(settingsFolder() / "settings.json");
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }();
    // These names are what a later start looks up; a renamed key would lose the state people have
    // stored.
    for (auto const& key : {".active", ".state", ".is focused", ".saved pos.x", ".saved pos.y", ".saved size.x", ".saved size.y", ".stacking index"}) {
        EXPECT_NE(std::string::npos, settingsText.find(std::string("\"windows.restarted") + key + "\"")) << key;
    }

    // Given another default position on purpose: the 120 expected below can then only come from
    // the first window.
    SampleWindow restarted("Restarted window", "windows.restarted", {500, 400});
    restarted.init();
    EXPECT_EQ(KivoWindow::State::Collapsed, restarted.getState());
    EXPECT_TRUE(restarted.isOn());
    EXPECT_FLOAT_EQ(GuiStyleService::get().scale(120), GlobalSettings::get().getFloat("windows.restarted.saved pos.x", 0));
    EXPECT_FLOAT_EQ(GuiStyleService::get().scale(300), GlobalSettings::get().getFloat("windows.restarted.saved size.x", 0));
}

TEST_F(KivoWindowTests, aStoredStateOutsideTheKnownStatesIsMovedToTheNearestOne)
{
    struct Case
    {
        int stored;
        KivoWindow::State state;
    };
    // The value 1 is a known state and is kept. A value below the range goes to the first state
    // and any above it to the last, however far away it is.
    for (auto const& [stored, state] : std::vector<Case>{
             {-1, KivoWindow::State::Normal},
             {1, KivoWindow::State::Maximized},
             {3, KivoWindow::State::Collapsed},
             {1000000, KivoWindow::State::Collapsed},
         }) {
        GlobalSettings::get().setInt("windows.damaged.state", stored);
        SampleWindow window("Damaged window", "windows.damaged");
        window.init();
        EXPECT_EQ(state, window.getState()) << stored;
        setContent([&] { window.process(); });
        // The corrected state must also be good enough to draw with, not just to be reported.
        runFrame();
        EXPECT_TRUE(findWindow("Damaged window")) << stored;
        setContent({});
    }
}

TEST_F(KivoWindowTests, aWindowShownInTheFrameInWhichAModalDialogOpensAppearsBehindTheDialog)
{
    struct Case
    {
        std::string title;
        bool shownBefore;
    };
    for (auto const& [title, shownBefore] : std::vector<Case>{
             {"Window shown for the first time", false},
             {"Window shown again", true},
         }) {
        SampleWindow window(title, "windows.behind modal");
        window.init();
        // In the first case the window stays off here and has not been drawn before the dialog
        // opens; in the second it was shown, then hidden.
        window.setOn(shownBefore);
        auto modalWanted = false;
        // The dialog is begun before the window in the same frame. A window that appears later
        // would normally take the front, which is the situation under test.
        setContent([&] {
            if (modalWanted && !ImGui::IsPopupOpen("Opening dialog")) {
                ImGui::OpenPopup("Opening dialog");
            }
            if (ImGui::BeginPopupModal("Opening dialog")) {
                ImGui::TextUnformatted("Dialog content");
                ImGui::EndPopup();
            }
            window.process();
        });
        runFrames(2);
        window.setOn(false);
        runFrames(2);

        // Both switches are set between two frames, so the dialog and the window appear in the
        // same one.
        modalWanted = true;
        window.setOn(true);
        runFrames(3);
        EXPECT_TRUE(drawnText().contains("Dialog content")) << title;
        EXPECT_TRUE(drawnText().contains(title)) << title;
        auto windows = ImGui::GetCurrentContext()->Windows;
        // Dear ImGui keeps its windows ordered from back to front, so the last one is on top.
        EXPECT_EQ(std::string("Opening dialog"), windows.back()->Name) << title;

        // Cleared first, or the content would open the dialog again. The popup is then closed by
        // hand, because it would otherwise still be open in the next case.
        modalWanted = false;
        ImGui::ClosePopupToLevel(0, true);
        setContent({});
        runFrame();
    }
}

namespace
{
    // Searches the whole log, whatever wrote the message and when, so the text should name a
    // window title that no other case uses.
    bool logSays(std::string const& text)
    {
        return LoggingService::get()->getMessagesAsText().find(text) != std::string::npos;
    }

}

TEST_F(KivoWindowTests, aStoredPlaceOffTheScreenIsMovedOntoItWithALogLineAndOnePartlyOffStays)
{
    struct Case
    {
        std::string title;
        ImVec2 pos;
        ImVec2 size;
        bool moved;
        bool resized;
    };
    // The sliver shows 10 x 10 of its 300 x 200, too little to grab, and is moved. The last window
    // shows 150 of its 300 and stays. A negative height changes the size alone, while a window
    // larger than the screen is both resized and moved.
    for (auto const& [title, pos, size, moved, resized] : std::vector<Case>{
             {"Far away window", {5000, 3000}, {300, 200}, true, false},
             {"Sliver over the menu", {-290, -190}, {300, 200}, true, false},
             {"Negative height window", {200, 200}, {300, -5}, false, true},
             {"Larger monitor window", {100, 100}, {2560, 1440}, true, true},
             {"Partly off window", {-150, 300}, {300, 200}, false, false},
         }) {
        // All cases share one settings node, and each overwrites the place of the one before.
        storeWindowPlacement("windows.stored place", pos, size);
        SampleWindow window(title, "windows.stored place");
        window.init();
        setContent([&] { window.process(); });
        runFrames(2);
        auto rect = findWindow(title);
        ASSERT_TRUE(rect) << title;
        expectReachable(*rect, title);
        if (moved) {
            expectWhollyOnTheScreen(*rect, title);
        } else {
            EXPECT_EQ(pos.x, rect->pos.x) << title;
            EXPECT_EQ(pos.y, rect->pos.y) << title;
        }
        if (!resized) {
            EXPECT_EQ(size.x, rect->size.x) << title;
            EXPECT_EQ(size.y, rect->size.y) << title;
        }
        // Compared for equality, so a log line without a move fails just as a move without a log
        // line does.
        EXPECT_EQ(moved, logSays("Moved window '" + title + "'")) << title;
        EXPECT_EQ(resized, logSays("Resized window '" + title + "'")) << title;
        setContent({});
        runFrame();
    }
}

TEST_F(KivoWindowTests, aWindowStaysWhereAPersonDragsItAndComesBackIntoTheScreenWhenOpenedAgain)
{
    storeWindowPlacement("windows.dragged", {300, 200}, {300, 200});
    SampleWindow window("Dragged window", "windows.dragged");
    window.init();
    setContent([&] { window.process(); });
    runFrames(2);

    // The caption is no item: a press there grabs the window.
    auto caption = findTextCenter("Dragged window");
    ASSERT_TRUE(caption);
    moveMouse(*caption);
    runFrame();
    setMouseButton(0, true);
    runFrame();
    // The pointer moves over several frames, as a hand would: 5 steps of 90 make 450 to the left.
    for (int step = 1; step <= 5; ++step) {
        moveMouse({caption->x - 90.0f * static_cast<float>(step), caption->y});
        runFrame();
    }
    setMouseButton(0, false);
    runFrames(3);
    auto dragged = findWindow("Dragged window")->pos;
    // The window now lies at -150 and still shows 150 of its width. That is why closing and
    // opening it must not move it.
    EXPECT_FLOAT_EQ(300 - 450, dragged.x) << "partly off the screen, where the person put it";

    window.setOn(false);
    runFrames(2);
    window.setOn(true);
    runFrames(2);
    EXPECT_FLOAT_EQ(dragged.x, findWindow("Dragged window")->pos.x) << "its title bar can still be grabbed";
    EXPECT_FALSE(logSays("Moved window 'Dragged window'"));

    // As after the screen got smaller while the window was shown: that place is Dear ImGui's, not the person's.
    ImGui::SetWindowPos("Dragged window", {3000, 2000});
    runFrames(2);
    window.setOn(false);
    runFrames(2);
    window.setOn(true);
    runFrames(2);
    // It returns to where it was dragged, not to (3000, 2000) and not to some corrected place.
    // Going back to the person's own place is no correction, so nothing is logged.
    EXPECT_FLOAT_EQ(dragged.x, findWindow("Dragged window")->pos.x) << "opened again";
    EXPECT_FALSE(logSays("Moved window 'Dragged window'"));
}

// Also a collapsed one, and the place kept for the next start is the person's, not the one on the small screen.
TEST_F(KivoWindowTests, windowsComeBackToWherePeopleLeftThemWhenAShrunkScreenGrowsAgain)
{
    // What a person left behind: the expected place, size and state after each change of the
    // screen, and in the settings at the end.
    struct Placed
    {
        std::string title;
        std::string settingsNode;
        ImVec2 pos;
        ImVec2 size;
        KivoWindow::State state;
    };
    std::vector<Placed> const placed = {
        {"Right edge window", "windows.right edge", {700, 30}, {300, 200}, KivoWindow::State::Normal},
        {"Lower right window", "windows.lower right", {700, 400}, {300, 220}, KivoWindow::State::Normal},
        {"Collapsed window", "windows.collapsed", {8, 30}, {420, 300}, KivoWindow::State::Collapsed},
    };
    // Held by pointer, so each window keeps its address while the list grows. The order is that of
    // the placed list, which the last loop relies on.
    std::vector<std::unique_ptr<SampleWindow>> windows;
    for (auto const& [title, settingsNode, pos, size, state] : placed) {
        storeWindowPlacement(settingsNode, pos, size);
        // Stored before init, which reads the state together with the place.
        GlobalSettings::get().setInt(settingsNode + ".state", static_cast<int>(state));
        windows.emplace_back(std::make_unique<SampleWindow>(title, settingsNode));
        windows.back()->init();
    }
    setContent([&] {
        for (auto const& window : windows) {
            window->process();
        }
    });
    runFrames(2);

    // Shrinks repeatedly, so that a place spoiled by one round would show in the next; 1 x 1 comes
    // twice for that reason.
    for (auto const& shrunk : std::vector<ImVec2>{{1, 1}, {500, 300}, {1, 1}, {200, 100}}) {
        auto const what = std::to_string(static_cast<int>(shrunk.x)) + " x " + std::to_string(static_cast<int>(shrunk.y));
        overrideDisplaySize(shrunk);
        runFrames(3);
        // On the narrower screens a window 300 wide cannot meet the reachable check. The collapsed
        // window is left out because the check expects a full height.
        if (shrunk.x > 300) {
            for (auto const& window : placed) {
                if (window.state == KivoWindow::State::Normal) {
                    expectReachable(*findWindow(window.title), window.title + " on " + what, shrunk);
                }
            }
        }
        // Ends the override, so the windows have their old room again and must be back at the
        // exact stored values.
        overrideDisplaySize(std::nullopt);
        runFrames(2);
        for (auto const& [title, settingsNode, pos, size, state] : placed) {
            auto rect = findWindow(title);
            EXPECT_EQ(pos.x, rect->pos.x) << title << " after " << what;
            EXPECT_EQ(pos.y, rect->pos.y) << title << " after " << what;
            EXPECT_EQ(size.x, rect->size.x) << title << " after " << what;
            // A collapsed window is drawn as high as its title bar, so its height says nothing
            // about the stored one.
            if (state == KivoWindow::State::Normal) {
                EXPECT_EQ(size.y, rect->size.y) << title << " after " << what;
            }
        }
    }
    // Making way for a small screen is temporary and must not be reported as a move.
    EXPECT_FALSE(logSays("Moved window 'Right edge window'"));

    // Opened on a screen of a few pixels, a window is placed once the screen has room for it.
    overrideDisplaySize(ImVec2{1, 1});
    runFrames(3);
    // Closing and opening makes the window look for its place again, this time while there is no
    // room for any.
    windows.front()->setOn(false);
    runFrames(2);
    windows.front()->setOn(true);
    runFrames(3);
    overrideDisplaySize(std::nullopt);
    runFrames(3);
    auto reopened = findWindow(placed.front().title);
    EXPECT_EQ(placed.front().pos.x, reopened->pos.x) << "opened on the small screen";
    EXPECT_EQ(placed.front().pos.y, reopened->pos.y) << "opened on the small screen";

    // Shut down while the screen is still tiny: what gets stored must be the places people chose,
    // not the ones the windows are squeezed into.
    overrideDisplaySize(ImVec2{1, 1});
    runFrames(3);
    for (size_t index = 0; index < placed.size(); ++index) {
        windows[index]->shutdown();
        auto const& [title, settingsNode, pos, size, state] = placed[index];
        auto& settings = GlobalSettings::get();
        EXPECT_EQ(pos.x, settings.getFloat(settingsNode + ".saved pos.x", 0)) << title << " kept for the next start";
        EXPECT_EQ(pos.y, settings.getFloat(settingsNode + ".saved pos.y", 0)) << title << " kept for the next start";
        EXPECT_EQ(size.x, settings.getFloat(settingsNode + ".saved size.x", 0)) << title << " kept for the next start";
        // The fallback of -1 is none of the states used here, so a missing key fails.
        EXPECT_EQ(static_cast<int>(state), settings.getInt(settingsNode + ".state", -1)) << title;
    }
}

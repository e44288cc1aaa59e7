/*
 * Draws the overlay in test frames and checks the opacities it reports and the text it draws. Time
 * comes from nowNs and moves only through advanceMs(), so frames in between take no time and the
 * fades can be checked at exact moments.
 */
#include <cstdint>

#include <gtest/gtest.h>
#include <imgui.h>

#include "Gui/Core/NotificationOverlay.h"
#include "Gui/Core/UiController.h"
#include "GuiTestHarness.h"

namespace
{
    class NotificationOverlayTests : public GuiTest
    {
    protected:
        void SetUp() override
        {
            GuiTest::SetUp();
            setContent([this] { overlay.process(); });
        }

        void advanceMs(int64_t milliseconds) { nowNs += milliseconds * 1000000; }
        NotificationOverlay::DrawnState const& frame()
        {
            runFrame();
            return overlay.getLastDrawnState();
        }

        // Declared before the overlay, so the clock already has its value while the overlay is
        // constructed.
        int64_t nowNs = 5000000000;
        NotificationOverlay overlay{[this] { return nowNs; }};
    };
}

TEST_F(NotificationOverlayTests, messageIsFullyVisibleForPointEightSecondsAndFadesOutUntilOnePointSix)
{
    overlay.showMessage("Selection copied");
    EXPECT_FLOAT_EQ(1.0f, *frame().messageOpacity);
    EXPECT_TRUE(drawnText().contains("Selection copied"));
    advanceMs(800);
    EXPECT_FLOAT_EQ(1.0f, *frame().messageOpacity);
    // At 1200 ms, 400 of the 800 ms of fading are over, which leaves half the opacity.
    advanceMs(400);
    EXPECT_NEAR(0.5f, *frame().messageOpacity, 1e-3f);
    advanceMs(401);
    EXPECT_FLOAT_EQ(0.0f, *frame().messageOpacity) << "the frame that ends the message still draws it";
    advanceMs(16);
    EXPECT_FALSE(frame().messageOpacity);
}

TEST_F(NotificationOverlayTests, newMessageRestartsTheTiming)
{
    overlay.showMessage("first");
    advanceMs(1200);
    frame();
    overlay.showMessage("second");
    // 1900 ms after the first message, which would be gone by now if the second had not restarted
    // the time.
    advanceMs(700);
    EXPECT_FLOAT_EQ(1.0f, *frame().messageOpacity);
    EXPECT_TRUE(drawnText().contains("second"));
    EXPECT_FALSE(drawnText().contains("first"));
}

TEST_F(NotificationOverlayTests, flashCoversTheViewFromTheThirdFrameOn)
{
    overlay.showMessage("Creating flashback ...", true);
    // The clock stands still over these three frames, so the delay counts frames and not time.
    EXPECT_FALSE(frame().flashOpacity);
    EXPECT_FALSE(frame().flashOpacity);
    EXPECT_FLOAT_EQ(0.7f, *frame().flashOpacity);
    advanceMs(600);
    EXPECT_FLOAT_EQ(0.2f, *frame().flashOpacity);
    // The first 600 ms took 0.5 off. At that pace 0.7 is used up after 840 ms, so at 900 ms the
    // value must stop at zero.
    advanceMs(300);
    EXPECT_FLOAT_EQ(0.0f, *frame().flashOpacity);
}

TEST_F(NotificationOverlayTests, switchedOffItDrawsNothingAndAMessageIsNotShownLate)
{
    overlay.setOn(false);
    overlay.showMessage("hidden");
    EXPECT_FALSE(frame().messageOpacity);
    advanceMs(1700);
    frame();
    overlay.setOn(true);
    EXPECT_FLOAT_EQ(0.0f, frame().messageOpacity.value_or(0.0f)) << "its time ran out while the overlay was off";
    EXPECT_FALSE(frame().messageOpacity);
}

TEST_F(NotificationOverlayTests, statusTextShowsWhenNoMessageIsActiveAndGoesAtOnce)
{
    overlay.showMessage("message");
    overlay.setStatusText("Playing...");
    EXPECT_FALSE(frame().statusTextDrawn);
    advanceMs(1700);
    // This frame still belongs to the ending message; the status text follows in the next.
    frame();
    EXPECT_TRUE(frame().statusTextDrawn);
    EXPECT_TRUE(drawnText().contains("Playing..."));
    overlay.setStatusText(std::nullopt);
    EXPECT_FALSE(frame().statusTextDrawn);
}

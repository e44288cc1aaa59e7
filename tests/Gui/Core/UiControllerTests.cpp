/*
 * Checks how the controller fades ImGui's global alpha when the interface is switched on or off.
 * setOn() starts a fade, and process() works out the alpha from the test's clock and writes it
 * into the style. The full range takes one second.
 */
#include <cstdint>

#include <gtest/gtest.h>
#include <imgui.h>

#include "Gui/Core/UiController.h"

namespace
{
    class UiControllerTests : public testing::Test
    {
    protected:
        void SetUp() override { ImGui::CreateContext(); }
        void TearDown() override { ImGui::DestroyContext(); }

        void advanceMs(int64_t milliseconds) { nowNs += milliseconds * 1000000; }
        float alphaAfterProcess()
        {
            controller.process();
            return ImGui::GetStyle().Alpha;
        }

        int64_t nowNs = 1000000000;
        // Constructed before SetUp() creates the ImGui context, so its constructor must do without
        // one.
        UiController controller{[this] { return nowNs; }};
    };
}

TEST_F(UiControllerTests, switchingOffFadesTheAlphaToZeroInOneSecondAndEndsTheFade)
{
    controller.setOn(false);
    EXPECT_FLOAT_EQ(1.0f, alphaAfterProcess());
    advanceMs(250);
    EXPECT_FLOAT_EQ(0.75f, alphaAfterProcess());
    advanceMs(750);
    EXPECT_FLOAT_EQ(0.0f, alphaAfterProcess());
    // A foreign value that process() would overwrite if the fade were still running.
    ImGui::GetStyle().Alpha = 0.4f;
    advanceMs(500);
    EXPECT_FLOAT_EQ(0.4f, alphaAfterProcess()) << "at rest the alpha is left alone";
}

TEST_F(UiControllerTests, reversingDuringAFadeContinuesFromTheReachedAlpha)
{
    controller.setOn(false);
    advanceMs(300);
    EXPECT_FLOAT_EQ(0.7f, alphaAfterProcess());
    controller.setOn(true);
    EXPECT_FLOAT_EQ(0.7f, alphaAfterProcess());
    // The way back from 0.7 takes 300 ms, so half of it adds 0.15.
    advanceMs(150);
    EXPECT_FLOAT_EQ(0.85f, alphaAfterProcess());
    advanceMs(150);
    EXPECT_FLOAT_EQ(1.0f, alphaAfterProcess()) << "the remaining 300 ms of the fade-in";
    EXPECT_TRUE(controller.isOn());
}

TEST_F(UiControllerTests, switchingBackAfterAFadeThatNoFrameFinishedStartsFromTheFarEndAndKeepsTheAlphaInRange)
{
    controller.setOn(false);
    // No process() ran during the fade. The reached alpha must come from the clock, held at 0
    // instead of 1 - 1.5 = -0.5.
    advanceMs(1500);
    controller.setOn(true);
    EXPECT_FLOAT_EQ(0.0f, alphaAfterProcess());
    advanceMs(400);
    EXPECT_FLOAT_EQ(0.4f, alphaAfterProcess());
    advanceMs(600);
    EXPECT_FLOAT_EQ(1.0f, alphaAfterProcess());
}

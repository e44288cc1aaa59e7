/*
 * Adds key events to the shared KeyEventQueue and checks how they are spread over frames. A
 * frame's batch ends before the first event whose key has already changed in it, and the events
 * behind that one wait too, so the order is kept. The first tests look at the batches themselves,
 * the last one at the ImGui input state they lead to.
 */
#include <string>
#include <vector>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include "Gui/Core/KeyEventQueue.h"

namespace
{
    using Event = KeyEventQueue::KeyEvent;

    Event down(int key)
    {
        return {.key = key, .down = true};
    }

    Event up(int key)
    {
        return {.key = key, .down = false};
    }

    struct FramesCase
    {
        // Also becomes the name of the test, so it must be unique and may hold only letters,
        // digits and underscores.
        std::string name;
        std::vector<Event> betweenTwoFrames;
        std::vector<std::vector<Event>> frames;
    };

    class KeyEventQueueTests : public testing::TestWithParam<FramesCase>
    {
    protected:
        // The queue is shared by all tests, so events left by a failed one would turn up in the
        // next.
        void TearDown() override
        {
            while (!queue().takeFrameEvents().empty()) {
            }
        }
        static KeyEventQueue& queue() { return KeyEventQueue::get(); }
    };
}

TEST_P(KeyEventQueueTests, eachKeyChangesAtMostOnceAFrameAndNothingIsLost)
{
    auto const& testCase = GetParam();
    for (auto const& event : testCase.betweenTwoFrames) {
        queue().add(event);
    }
    for (auto const& frame : testCase.frames) {
        EXPECT_EQ(frame, queue().takeFrameEvents()) << testCase.name;
    }
    EXPECT_TRUE(queue().takeFrameEvents().empty()) << testCase.name;
}

// In the shortcut case F has gone down in the first frame, so its release opens the second. Alt
// could still be released in the first frame by its own count, but its event lies behind that of
// F.
INSTANTIATE_TEST_SUITE_P(
    Sequences,
    KeyEventQueueTests,
    testing::Values(
        FramesCase{"aShortPress", {down(GLFW_KEY_F), up(GLFW_KEY_F)}, {{down(GLFW_KEY_F)}, {up(GLFW_KEY_F)}}},
        FramesCase{
            "aShortShortcutKeepsItsModifierDownWithItsKey",
            {down(GLFW_KEY_LEFT_ALT), down(GLFW_KEY_F), up(GLFW_KEY_F), up(GLFW_KEY_LEFT_ALT)},
            {{down(GLFW_KEY_LEFT_ALT), down(GLFW_KEY_F)}, {up(GLFW_KEY_F), up(GLFW_KEY_LEFT_ALT)}}},
        FramesCase{
            "twoPressesOfOneKeyAreTwoPresses",
            {down(GLFW_KEY_F), up(GLFW_KEY_F), down(GLFW_KEY_F), up(GLFW_KEY_F)},
            {{down(GLFW_KEY_F)}, {up(GLFW_KEY_F)}, {down(GLFW_KEY_F)}, {up(GLFW_KEY_F)}}},
        FramesCase{"keysThatOnlyGoDownArriveTogether", {down(GLFW_KEY_A), down(GLFW_KEY_B)}, {{down(GLFW_KEY_A), down(GLFW_KEY_B)}}},
        FramesCase{"aReleaseAndANewPressOfAHeldKey", {up(GLFW_KEY_A), down(GLFW_KEY_A)}, {{up(GLFW_KEY_A)}, {down(GLFW_KEY_A)}}}),
    [](testing::TestParamInfo<FramesCase> const& info) { return info.param.name; });

TEST(KeyEventQueueImGuiTests, theNextFrameSeesTheKeysAndModifiersOfItsEvents)
{
    auto context = ImGui::CreateContext();
    auto& io = ImGui::GetIO();
    auto& queue = KeyEventQueue::get();
    for (auto const& event : {down(GLFW_KEY_LEFT_ALT), down(GLFW_KEY_F), up(GLFW_KEY_F), up(GLFW_KEY_LEFT_ALT)}) {
        queue.add(event);
    }
    // Takes the first batch, with Alt and F down; both releases wait for the next call.
    queue.applyToNextFrame();
    EXPECT_TRUE(io.KeysDown[GLFW_KEY_F]);
    EXPECT_TRUE(io.KeyAlt);
    EXPECT_FALSE(io.KeyCtrl);
    queue.applyToNextFrame();
    EXPECT_FALSE(io.KeysDown[GLFW_KEY_F]);
    EXPECT_FALSE(io.KeyAlt);

    // Set past the queue, which is empty by now, to show that an empty batch does not reset the
    // modifiers.
    io.KeysDown[GLFW_KEY_LEFT_CONTROL] = true;
    io.KeyCtrl = true;
    queue.applyToNextFrame();
    EXPECT_TRUE(io.KeyCtrl) << "a frame without key events leaves the state as it is";
    ImGui::DestroyContext(context);
}

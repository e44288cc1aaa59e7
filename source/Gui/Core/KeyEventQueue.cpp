/*
 * Key events travel from GLFW's callback into one queue and from there, a frame's share at a time,
 * into Dear ImGui's key array. The callback only appends; applyToNextFrame takes events from the
 * front, and those it leaves wait for a later frame.
 */
#include "KeyEventQueue.h"

#include <set>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <imgui.h>

namespace
{
    void onKey(GLFWwindow*, int key, int, int action, int)
    {
        // Repeats are left to Dear ImGui, which repeats held keys itself.
        if (action == GLFW_PRESS || action == GLFW_RELEASE) {
            KeyEventQueue::get().add({.key = key, .down = action == GLFW_PRESS});
        }
    }

    bool isDown(ImGuiIO const& io, int first, int second)
    {
        return io.KeysDown[first] || io.KeysDown[second];
    }
}

KeyEventQueue& KeyEventQueue::get()
{
    static KeyEventQueue instance;
    return instance;
}

void KeyEventQueue::install(GLFWwindow* window)
{
    glfwSetKeyCallback(window, onKey);
}

void KeyEventQueue::add(KeyEvent const& event)
{
    _events.push_back(event);
}

std::vector<KeyEventQueue::KeyEvent> KeyEventQueue::takeFrameEvents()
{
    std::vector<KeyEvent> result;
    std::set<int> changedInFrame;
    // Press A, release A, press B: the first frame gets only the press of A, the second the
    // release of A and the press of B.
    while (!_events.empty() && !changedInFrame.contains(_events.front().key)) {
        changedInFrame.insert(_events.front().key);
        result.push_back(_events.front());
        _events.pop_front();
    }
    return result;
}

void KeyEventQueue::applyToNextFrame()
{
    auto events = takeFrameEvents();
    if (events.empty()) {
        return;
    }
    auto& io = ImGui::GetIO();
    for (auto const& event : events) {
        // GLFW reports a key it does not know as -1, which must not index the array.
        if (event.key >= 0 && event.key < IM_ARRAYSIZE(io.KeysDown)) {
            io.KeysDown[event.key] = event.down;
        }
    }
    // Derived from the updated array, so Ctrl stays down while either Ctrl key is held.
    io.KeyCtrl = isDown(io, GLFW_KEY_LEFT_CONTROL, GLFW_KEY_RIGHT_CONTROL);
    io.KeyShift = isDown(io, GLFW_KEY_LEFT_SHIFT, GLFW_KEY_RIGHT_SHIFT);
    io.KeyAlt = isDown(io, GLFW_KEY_LEFT_ALT, GLFW_KEY_RIGHT_ALT);
    io.KeySuper = isDown(io, GLFW_KEY_LEFT_SUPER, GLFW_KEY_RIGHT_SUPER);
}

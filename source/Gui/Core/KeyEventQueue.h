#pragma once

#include <deque>
#include <vector>

struct GLFWwindow;

// The key presses and releases that GLFW reports between two frames, handed to Dear ImGui frame by frame.
// Dear ImGui 1.86 only sees which keys are down when a frame begins, so a key pressed and released between two
// frames (a short press at a low frame rate) would be lost: here every press is down in at least one frame.
// Main thread.
class KeyEventQueue
{
public:
    static KeyEventQueue& get();

    // Takes the window's key events over from the platform backend; call after the backend's init.
    void install(GLFWwindow* window);

    struct KeyEvent
    {
        int key = 0;
        bool down = false;

        bool operator==(KeyEvent const&) const = default;
    };
    void add(KeyEvent const& event);

    // The events of the next frame in the order they came: each key changes at most once in a frame. The first
    // event of a key that has changed in this frame waits with all events after it, so that the modifiers of a
    // shortcut stay down as long as its key.
    std::vector<KeyEvent> takeFrameEvents();
    // Applies the events of the next frame to Dear ImGui's key states; call before ImGui::NewFrame.
    void applyToNextFrame();

private:
    KeyEventQueue() = default;

    std::deque<KeyEvent> _events;
};

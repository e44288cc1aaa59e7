#pragma once

struct ImGuiWindow;

// Dear ImGui keeps an open popup in front while nothing else reorders the windows; a window laid over a modal popup
// hides it while the popup goes on taking every click and key, so that the program looks alive and takes nothing.
// These keep Dear ImGui's open popups drawn over every window they block. Main thread, inside a frame.
namespace PopupStacking
{
    // Lays the open popups over all other windows, in the order they were opened, and gives the keyboard to the
    // top-most modal one when a window beneath it had it.
    void bringOpenPopupsToFront();

    // Whether a window that the modal popup blocks (one neither opened above it nor a tooltip) is drawn over it or
    // has the keyboard.
    bool isOvertakenByBlockedWindow(ImGuiWindow const* popupWindow);
}

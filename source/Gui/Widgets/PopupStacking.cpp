/*
 * Works on Dear ImGui's internal popup stack and window list: one function restores the order and
 * focus of open popups, the other detects that a blocked window got in front. Both treat a window
 * as part of a popup when its root window stands at the popup's stack position or above.
 */
#include "PopupStacking.h"

#include <imgui.h>
#include <imgui_internal.h>

namespace
{
    // The position of the popup window in Dear ImGui's popup stack, if it is there.
    int findInPopupStack(ImGuiWindow const* window)
    {
        auto const& stack = ImGui::GetCurrentContext()->OpenPopupStack;
        for (int index = 0; index < stack.Size; ++index) {
            if (stack[index].Window == window) {
                return index;
            }
        }
        return -1;
    }

    bool isWithinPopupFrom(ImGuiWindow const* window, int stackIndex)
    {
        // Child windows are not in the stack themselves, so their root window is looked up.
        return window && stackIndex >= 0 && findInPopupStack(window->RootWindow) >= stackIndex;
    }
}

void PopupStacking::bringOpenPopupsToFront()
{
    auto& context = *ImGui::GetCurrentContext();
    if (auto modal = ImGui::GetTopMostPopupModal()) {
        // Focus already in the modal or in a popup opened above it stays put, so that an open
        // combo box, for instance, keeps the keyboard.
        if (!isWithinPopupFrom(context.NavWindow, findInPopupStack(modal))) {
            ImGui::FocusWindow(modal);
        }
    }
    // From the oldest to the newest, since each call puts its window in front of the previous
    // ones. An entry has no window until its popup is first drawn.
    for (auto const& popup : context.OpenPopupStack) {
        if (popup.Window) {
            ImGui::BringWindowToFocusFront(popup.Window);
            ImGui::BringWindowToDisplayFront(popup.Window);
        }
    }
}

bool PopupStacking::isOvertakenByBlockedWindow(ImGuiWindow const* popupWindow)
{
    auto const& context = *ImGui::GetCurrentContext();
    auto stackIndex = findInPopupStack(popupWindow);
    if (stackIndex < 0) {
        return false;
    }
    if (!isWithinPopupFrom(context.NavWindow, stackIndex)) {
        return true;
    }
    bool above = false;
    // Windows are listed from back to front, so only those after the popup can cover it.
    for (auto window : context.Windows) {
        if (window == popupWindow) {
            above = true;
            continue;
        }
        auto drawn = window->Active || window->WasActive;
        if (above && drawn && !window->IsFallbackWindow && (window->Flags & ImGuiWindowFlags_Tooltip) == 0 && !isWithinPopupFrom(window, stackIndex)) {
            return true;
        }
    }
    return false;
}

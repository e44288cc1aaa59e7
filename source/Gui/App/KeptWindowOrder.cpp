#include "KeptWindowOrder.h"

#include <algorithm>

#include <imgui_internal.h>

#include "Gui/Widgets/PopupStacking.h"

namespace
{
    bool isRootWindow(ImGuiWindow const* window)
    {
        return (window->Flags & ImGuiWindowFlags_ChildWindow) == 0;
    }

    std::vector<ImGuiID> getIds(ImVector<ImGuiWindow*> const& windows)
    {
        std::vector<ImGuiID> result;
        for (auto window : windows) {
            if (isRootWindow(window)) {
                result.emplace_back(window->ID);
            }
        }
        return result;
    }

    // Back to front: the kept windows in their kept order, then those that came since in their order of now.
    std::vector<ImGuiWindow*> getRestoredOrder(std::vector<ImGuiID> const& keptOrder, ImVector<ImGuiWindow*> const& windowsNow)
    {
        std::vector<ImGuiWindow*> result;
        for (auto id : keptOrder) {
            if (auto window = ImGui::FindWindowByID(id)) {
                result.emplace_back(window);
            }
        }
        for (auto window : windowsNow) {
            if (isRootWindow(window) && std::find(keptOrder.begin(), keptOrder.end(), window->ID) == keptOrder.end()) {
                result.emplace_back(window);
            }
        }
        return result;
    }
}

void KeptWindowOrder::keep()
{
    auto const& context = *ImGui::GetCurrentContext();
    _displayOrder = getIds(context.Windows);
    _focusOrder = getIds(context.WindowsFocusOrder);
    _focusedId = context.NavWindow ? context.NavWindow->RootWindow->ID : 0;
}

void KeptWindowOrder::restore()
{
    if (_displayOrder.empty()) {
        return;
    }
    auto& context = *ImGui::GetCurrentContext();
    // Child windows first: the end of the frame sorts each one behind its parent.
    ImVector<ImGuiWindow*> windows;
    for (auto window : context.Windows) {
        if (!isRootWindow(window)) {
            windows.push_back(window);
        }
    }
    for (auto window : getRestoredOrder(_displayOrder, context.Windows)) {
        windows.push_back(window);
    }
    context.Windows.swap(windows);
    for (auto window : getRestoredOrder(_focusOrder, context.WindowsFocusOrder)) {
        ImGui::BringWindowToFocusFront(window);
    }
    // The keyboard goes back to the window that had it, unless one that came meanwhile took it.
    auto isKept = [this](ImGuiWindow const* window) { return std::find(_focusOrder.begin(), _focusOrder.end(), window->RootWindow->ID) != _focusOrder.end(); };
    if (!context.NavWindow || isKept(context.NavWindow)) {
        auto focused = ImGui::FindWindowByID(_focusedId);
        if (focused && focused->Active && context.NavWindow != focused) {
            ImGui::FocusWindow(focused);
        }
    }
    // A dialog that came with the end of the work would lie beneath the windows kept above its window of before.
    PopupStacking::bringOpenPopupsToFront();
    _displayOrder.clear();
    _focusOrder.clear();
}

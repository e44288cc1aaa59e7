#include "DownloadPanel.h"

#include <imgui.h>
#include <imgui_internal.h>

#include "Gui/Controllers/NetworkTransferController.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Widgets/KivoGui.h"

namespace
{
    // Clear of the processing indicator, which is drawn around 66 points above the lower edge.
    float constexpr DistanceFromLowerEdge = 190;
}

DownloadPanel& DownloadPanel::get()
{
    static DownloadPanel instance;
    return instance;
}

void DownloadPanel::process()
{
    auto& controller = NetworkTransferController::get();
    if (!controller.isDownloading()) {
        return;
    }
    auto viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(
        {viewport->Pos.x + viewport->Size.x / 2, viewport->Pos.y + viewport->Size.y - GuiStyleService::get().scale(DistanceFromLowerEdge)},
        ImGuiCond_Always,
        {0.5f, 1.0f});
    auto flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_AlwaysAutoResize
        | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoCollapse;
    if (ImGui::Begin("##download", nullptr, flags)) {
        // A click into the browser would otherwise put the browser over the panel; a modal dialog stays over both.
        if (!ImGui::GetTopMostPopupModal()) {
            ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
        }
        KivoGui::Text("Downloading \"" + controller.getDownloadingName() + "\"");
        ImGui::SameLine();
        if (KivoGui::Button("Cancel")) {
            controller.cancelDownload();
        }
    }
    ImGui::End();
}

#include "ResizeWorldDialog.h"

#include <exception>

#include <imgui.h>

#include "Data/DescriptionServices/DescEditService.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Engine/Interface/SimulationFlashbackService.h"
#include "Engine/Interface/SimulationSessionService.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "Gui/Dialogs/WorldSizeInput.h"
#include "Gui/Widgets/KivoGui.h"

ResizeWorldDialog& ResizeWorldDialog::get()
{
    static ResizeWorldDialog instance;
    return instance;
}

ResizeWorldDialog::ResizeWorldDialog()
    : KivoDialog("Resize world", {450, 180}, false, "")
{}

void ResizeWorldDialog::open()
{
    KivoDialog::open();
    auto worldSize = SimulationFacade::get()->getWorldSize();
    _width = worldSize.x;
    _height = worldSize.y;
}

void ResizeWorldDialog::processIntern()
{
    if (ImGui::BeginTable("##", 2, ImGuiTableFlags_SizingStretchProp)) {
        auto row = [](char const* id, char const* label, int& value) {
            ImGui::TableNextRow();
            ImGui::TableSetColumnIndex(0);
            ImGui::PushItemWidth(ImGui::GetContentRegionAvail().x);
            ImGui::InputInt(id, &value, 1, 100);
            ImGui::PopItemWidth();
            ImGui::TableSetColumnIndex(1);
            ImGui::TextUnformatted(label);
        };
        row("##width", "Width", _width);
        row("##height", "Height", _height);
        ImGui::EndTable();
    }
    KivoGui::ToggleButton(KivoGui::ToggleButtonParameters{.name = "Scale content"}, _scaleContent);
    auto valid = WorldSizeInput::processCheck(getNewSize());
    KivoGui::Separator();
    ImGui::BeginDisabled(!valid);
    if (KivoGui::Button("OK")) {
        onResizing();
        close();
    }
    ImGui::EndDisabled();
    ImGui::SetItemDefaultFocus();
    ImGui::SameLine();
    if (KivoGui::Button("Cancel")) {
        close();
    }
}

// A size outside the engine's range would squeeze the world and overwrite the flashback with it.
void ResizeWorldDialog::onResizing()
{
    if (WorldSizeInput::getRefusal(getNewSize())) {
        return;
    }
    // Everything is read before the running simulation is closed.
    auto simulation = SimulationFacade::get();
    auto timestep = simulation->getCurrentTimestep();
    auto oldSize = simulation->getWorldSize();
    auto parameters = simulation->getSimulationParameters();
    auto content = simulation->getSimulationData();
    auto realTime = simulation->getRealTime();
    auto statistics = simulation->getStatisticsHistory().getCopy();
    IntVector2D newSize{_width, _height};

    // A size that does not fit the memory is refused; the world runs on in its old size.
    try {
        SimulationSessionService::get().replaceSimulation([&] {
            simulation->newSimulation(timestep, newSize, parameters);
            if (_scaleContent) {
                DescEditService::get().resizeWorld(content, oldSize, newSize);
            }
            simulation->setSimulationData(content);
            simulation->setStatisticsHistory(statistics);
            simulation->setRealTime(realTime);
        });
    } catch (std::exception const& exception) {
        GenericMessageDialog::get().information("Resize world", exception.what());
        return;
    }
    SimulationFlashbackService::get().createFlashback();
}

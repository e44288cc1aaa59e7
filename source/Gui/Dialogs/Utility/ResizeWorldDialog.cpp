#include "ResizeWorldDialog.h"

#include <exception>
#include <optional>
#include <string>
#include <utility>

#include <imgui.h>

#include "Data/DescriptionServices/DescEditService.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Engine/Interface/SimulationSessionService.h"
#include "Gui/Core/LongWorkController.h"
#include "Gui/Core/Viewport.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "Gui/Dialogs/WorldSizeInput.h"
#include "Gui/Widgets/KivoGui.h"

namespace
{
    constexpr float TextWidth = 80;
}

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
    WorldSizeInput::processExtent("Width", TextWidth, _width);
    WorldSizeInput::processExtent("Height", TextWidth, _height);
    KivoGui::ToggleButton(KivoGui::ToggleButtonParameters{.name = "Scale content"}, _scaleContent);
    KivoGui::Separator();
    if (KivoGui::Button("OK")) {
        onResizing();
        close();
    }
    ImGui::SetItemDefaultFocus();
    ImGui::SameLine();
    if (KivoGui::Button("Cancel")) {
        close();
    }
}

// A size outside the engine's range would squeeze the world and overwrite the flashback with it. A large world's
// rebuild takes seconds, so it runs as long work.
void ResizeWorldDialog::onResizing()
{
    if (WorldSizeInput::getRefusal(getNewSize())) {
        return;
    }
    IntVector2D newSize{_width, _height};
    auto scaleContent = _scaleContent;
    LongWorkController::get().start(
        "Resizing the world to " + std::to_string(newSize.x) + " x " + std::to_string(newSize.y) + " ...",
        [newSize, scaleContent](LongWorkProgress& progress) {
            // Everything is read before the running simulation is closed.
            progress.setStep("reading the world");
            auto simulation = SimulationFacade::get();
            auto timestep = simulation->getCurrentTimestep();
            auto oldSize = simulation->getWorldSize();
            auto parameters = simulation->getSimulationParameters();
            auto content = simulation->getSimulationData();
            auto realTime = simulation->getRealTime();
            auto statistics = simulation->getStatisticsHistory().getCopy();
            progress.setStep("building it in its new size");
            // A size that does not fit the memory is refused; the world runs on in its old size.
            // The content moves into the creation, which a refusal gives back before the world comes back.
            SimulationSessionService::get().carryOnSimulation([&, content = std::move(content)]() mutable {
                simulation->newSimulation(timestep, newSize, parameters);
                if (scaleContent) {
                    DescEditService::get().resizeWorld(content, oldSize, newSize);
                }
                simulation->setSimulationData(content);
                simulation->setStatisticsHistory(statistics);
                simulation->setRealTime(realTime);
            });
        },
        [newSize](std::optional<std::string> const& error) {
            if (error) {
                GenericMessageDialog::get().information("Resize world", *error);
                return;
            }
            keepViewInside(newSize);
        });
}

// A shrunk world could leave the view centred on nothing.
void ResizeWorldDialog::keepViewInside(IntVector2D const& worldSize)
{
    auto& viewport = Viewport::get();
    auto center = viewport.getCenterInWorldPos();
    RealVector2D size{static_cast<float>(worldSize.x), static_cast<float>(worldSize.y)};
    if (center.x < 0 || center.y < 0 || center.x > size.x || center.y > size.y) {
        viewport.setCenterInWorldPos({size.x / 2, size.y / 2});
    }
}

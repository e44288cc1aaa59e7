/*
 * Keeps an editor window bound to one parameter location even when its order number changes. On
 * creation the location's ID and type are stored; in each frame process looks up the current order
 * number by that ID and passes it to the widget before asking it for title or content.
 */
#include "LocationWindow.h"

#include "Data/Parameters/LocationHelper.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Core/GuiStyleService.h"
#include "KivoGui.h"

namespace
{
    // Main thread only; numbers are never reused during a run.
    int windowCounter = 0;
}

LocationWindow LocationWindow::create(std::shared_ptr<_LocationWidget> const& widget, ImVec2 const& initialPosition)
{
    auto parameters = SimulationFacade::get()->getSimulationParameters();
    auto const& locationHelper = LocationHelper::get();
    LocationWindow result;
    result._widget = widget;
    result._locationId = locationHelper.getLocationId(parameters, widget->getLocationIndex());
    result._locationType = locationHelper.getLocationType(widget->getLocationIndex(), parameters);
    result._windowNumber = ++windowCounter;
    result._initialPosition = initialPosition;
    return result;
}

void LocationWindow::process()
{
    auto parameters = SimulationFacade::get()->getSimulationParameters();
    auto const& locationHelper = LocationHelper::get();
    auto orderNumber = locationHelper.findOrderNumber(parameters, _locationId);
    // The window closes itself when its location no longer exists or the ID now belongs to another
    // type.
    if (!orderNumber || locationHelper.getLocationType(*orderNumber, parameters) != _locationType) {
        _open = false;
        return;
    }
    _widget->setLocationIndex(*orderNumber);

    // The part after "###" keeps the window's identity when its title changes.
    auto title = _widget->getTitle() + "###" + std::to_string(_windowNumber);
    if (KivoGui::MustWaitForOpeningModal(title)) {
        return;
    }
    auto const& styleService = GuiStyleService::get();
    ImGui::PushID(_windowNumber);
    ImGui::SetNextWindowBgAlpha(KivoGui::WindowBackgroundAlpha * ImGui::GetStyle().Alpha);
    ImGui::SetNextWindowSize({styleService.scale(650.0f), styleService.scale(350.0f)}, ImGuiCond_Once);
    // Applies once per window, so the user can move it afterwards.
    ImGui::SetNextWindowPos(_initialPosition, ImGuiCond_Once, {0, 0});
    // The close button clears _open through this pointer.
    if (ImGui::Begin(title.c_str(), &_open)) {
        _widget->process(ParametersFilter());
    }
    // Required even if Begin returns false for a collapsed window.
    ImGui::End();
    ImGui::PopID();
}

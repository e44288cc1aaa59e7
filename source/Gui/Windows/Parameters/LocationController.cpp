/*
 * Turns an order number into a window with the matching editor widget and runs all windows once
 * per frame. Adding a window just appends it to the list. Drawing, the session check and the
 * removal of closed windows happen in process.
 */
#include "LocationController.h"

#include <memory>

#include "Data/Parameters/LocationHelper.h"
#include "Engine/Interface/SimulationFacade.h"

#include "SimulationParameterLayerWidget.h"
#include "SimulationParametersBaseWidget.h"
#include "SimulationParametersSourceWidgets.h"

LocationController& LocationController::get()
{
    static LocationController instance;
    return instance;
}

void LocationController::addLocationWidget(int orderNumber, ImVec2 const& initialPosition)
{
    std::shared_ptr<_LocationWidget> widget;
    // Order number 0 is the base, whose widget needs no index; the others are told apart by asking
    // for the location type in the current parameters.
    if (orderNumber == 0) {
        widget = std::make_shared<_SimulationParametersBaseWidget>();
    } else {
        auto parameters = SimulationFacade::get()->getSimulationParameters();
        if (LocationHelper::get().getLocationType(orderNumber, parameters) == LocationType::Layer) {
            widget = std::make_shared<_SimulationParameterLayerWidget>();
        } else {
            widget = std::make_shared<_SimulationParametersSourceWidgets>();
        }
        widget->setLocationIndex(orderNumber);
    }
    _locationWindows.emplace_back(LocationWindow::create(widget, initialPosition));
}

void LocationController::process()
{
    auto simulationFacade = SimulationFacade::get();
    if (_lastSessionId != simulationFacade->getSessionId()) {
        _locationWindows.clear();
    }

    // The windows still open are collected in a second list, because erasing from the list inside
    // the loop would invalidate its iterators.
    std::vector<LocationWindow> openWindows;
    for (auto& window : _locationWindows) {
        window.process();
        if (window.isOpen()) {
            openWindows.emplace_back(window);
        }
    }
    _locationWindows = std::move(openWindows);
    _lastSessionId = simulationFacade->getSessionId();
}

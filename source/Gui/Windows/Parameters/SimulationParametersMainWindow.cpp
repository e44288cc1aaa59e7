/*
 * Runs one frame of the parameters window: it finds the selection again by its location id, draws
 * the toolbar, rebuilds the rows, draws the three panes and notes the id of what is selected at
 * the end. This order matters, since the panes use the selected order number as an index into the
 * rows. Open flags and pane heights come from the global settings on init and go back under the
 * same keys on shutdown.
 */
#include "SimulationParametersMainWindow.h"

#include <algorithm>

#include <imgui.h>

#include "Base/GlobalSettings.h"
#include "Data/Parameters/LocationHelper.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Core/WindowController.h"
#include "Gui/Widgets/KivoGui.h"

namespace
{
    auto constexpr MasterOpenKey = "windows.simulation parameters.master widget.open";
    auto constexpr DetailOpenKey = "windows.simulation parameters.detail widget.open";
    auto constexpr ExpertOpenKey = "windows.simulation parameters.expert widget.open";
    auto constexpr MasterHeightKey = "windows.simulation parameters.master widget.height";
    // Written with a blank before "height" since the first release; kept so that stored heights stay valid.
    auto constexpr ExpertHeightKey = "windows.simulation parameters.expert widget height";
    auto constexpr DefaultPaneHeight = 130.0f;
    auto constexpr StatusBarRoom = 50.0f;
}

SimulationParametersMainWindow& SimulationParametersMainWindow::get()
{
    static SimulationParametersMainWindow instance;
    return instance;
}

SimulationParametersMainWindow::SimulationParametersMainWindow()
    : KivoWindow("Simulation parameters", "windows.simulation parameters", false, true, {386, 68}, {680, 780}, {300, 100})
{}

void SimulationParametersMainWindow::initIntern()
{
    auto& settings = GlobalSettings::get();
    auto const& styleService = GuiStyleService::get();
    auto scaleChange = WindowController::get().getContentScaleChange();
    _masterOpen = settings.getBool(MasterOpenKey, _masterOpen);
    _detailOpen = settings.getBool(DetailOpenKey, _detailOpen);
    _expertOpen = settings.getBool(ExpertOpenKey, _expertOpen);
    // Heights are stored in scaled pixels, so they are adapted to a changed content scale: a
    // stored 130 becomes 195 at a change of 1.5.
    _masterHeight = settings.getFloat(MasterHeightKey, styleService.scale(DefaultPaneHeight)) * scaleChange;
    _expertHeight = settings.getFloat(ExpertHeightKey, styleService.scale(DefaultPaneHeight)) * scaleChange;

    _baseWidget = std::make_shared<_SimulationParametersBaseWidget>();
    _layerWidget = std::make_shared<_SimulationParameterLayerWidget>();
    // A start value only; the detail pane sets the selected order number before each draw.
    _layerWidget->setLocationIndex(0);
    _sourceWidget = std::make_shared<_SimulationParametersSourceWidgets>();
    _sourceWidget->setLocationIndex(0);
}

void SimulationParametersMainWindow::shutdownIntern()
{
    auto& settings = GlobalSettings::get();
    settings.setBool(MasterOpenKey, _masterOpen);
    settings.setBool(DetailOpenKey, _detailOpen);
    settings.setBool(ExpertOpenKey, _expertOpen);
    settings.setFloat(MasterHeightKey, _masterHeight);
    settings.setFloat(ExpertHeightKey, _expertHeight);
}

void SimulationParametersMainWindow::processIntern()
{
    auto simulationFacade = SimulationFacade::get();
    auto const& locationHelper = LocationHelper::get();

    // A new simulation starts with the base selected.
    if (_lastSessionId != simulationFacade->getSessionId()) {
        _selectedLocationId = 0;
    }
    auto parameters = simulationFacade->getSimulationParameters();
    if (auto orderNumber = locationHelper.findOrderNumber(parameters, _selectedLocationId)) {
        _selectedOrderNumber = *orderNumber;
    } else {
        // The remembered location no longer exists, so the selection keeps its place in the order,
        // limited to the last one. With two layers and one source the order numbers run from 0 to
        // 3, and a selection of 4 becomes 3.
        _selectedOrderNumber = std::min(_selectedOrderNumber, parameters.numLayers + parameters.numSources);
    }

    processToolbar();

    // The negative height leaves that much room below the child for the status bar.
    if (ImGui::BeginChild("##content", {0, -GuiStyleService::get().scale(StatusBarRoom)})) {
        updateLocationRows();
        // A paste or an opened file may have left fewer locations than the toolbar saw; the next frame selects by id again.
        _selectedOrderNumber = std::min(_selectedOrderNumber, static_cast<int>(_locationRows.size()) - 1);
        // Kept from before the separators can change them, so that checkPaneHeights can undo a
        // drag.
        auto masterHeightBefore = _masterHeight;
        auto expertHeightBefore = _expertHeight;
        processMasterPane();
        processDetailPane();
        processExpertPane();
        checkPaneHeights(masterHeightBefore, expertHeightBefore);
    }
    ImGui::EndChild();

    KivoGui::StatusBar({.texts = {"CTRL + click on a slider to type in a precise value"}});

    _lastSessionId = simulationFacade->getSessionId();
    // Reads the parameters again, because the toolbar or an editor may have changed them since the
    // start of the frame, and the id must belong to the present order.
    _selectedLocationId = locationHelper.getLocationId(simulationFacade->getSimulationParameters(), _selectedOrderNumber);
}

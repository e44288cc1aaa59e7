#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Data/Parameters/LocationType.h"
#include "Data/Parameters/SimulationParameters.h"
#include "Gui/Windows/KivoWindow.h"

#include "SimulationParameterLayerWidget.h"
#include "SimulationParametersBaseWidget.h"
#include "SimulationParametersSourceWidgets.h"

// All simulation parameters in one window: the toolbar (files, clipboard, location edits), the table of all
// locations, the selected location's generated editor with a filter, and the expert toggles. The selection is
// carried from frame to frame by the stable location id, so it follows its location when locations are
// inserted, deleted or reordered. Main thread only.
class SimulationParametersMainWindow : public KivoWindow
{
public:
    static SimulationParametersMainWindow& get();

    // What the file dialogs' callbacks do with the chosen path.
    void openParametersFile(std::string const& path);
    void saveParametersFile(std::string const& path);

    int getSelectedOrderNumber() const { return _selectedOrderNumber; }

private:
    struct LocationRow
    {
        std::string name;
        LocationType type = LocationType::Layer;
        std::string position;
        std::string strengthOrOpacity;
    };

    SimulationParametersMainWindow();

    void initIntern() override;
    void shutdownIntern() override;
    void processIntern() override;

    void processToolbar();
    void onOpenParameters();
    void onSaveParameters();
    void onInsertDefaultLayer();
    void onInsertDefaultSource();
    void onCloneLocation();
    void onDeleteLocation();
    void onDecreaseOrderNumber();
    void onIncreaseOrderNumber();
    void onCopyParameters();
    void onPasteParameters();
    void onPasteReferenceParameters();
    void onOpenInNewWindow();
    void rememberStartingPath(std::string const& path);

    void updateLocationRows();
    void processMasterPane();
    void processLocationsTable();
    void processDetailPane();
    void processFilterTyping();
    void processExpertPane();
    void processExpertToggles();
    void checkPaneHeights(float masterHeightBefore, float expertHeightBefore);

    std::shared_ptr<_SimulationParametersBaseWidget> _baseWidget;
    std::shared_ptr<_SimulationParameterLayerWidget> _layerWidget;
    std::shared_ptr<_SimulationParametersSourceWidgets> _sourceWidget;

    bool _masterOpen = true;
    bool _detailOpen = true;
    bool _expertOpen = false;
    float _masterHeight = 0;  // scaled pixels
    float _expertHeight = 0;  // scaled pixels

    std::optional<SimulationParameters> _copiedParameters;  // the window's own clipboard, never stored
    std::optional<uint32_t> _lastSessionId;
    std::vector<LocationRow> _locationRows;  // index = order number
    int _selectedOrderNumber = 0;
    int _selectedLocationId = 0;
    int _locationWindowCounter = 0;  // 0 to 7: offset of the next location window
    std::string _startingPath;
    std::string _filter;
    std::vector<uint32_t> _pendingFilterInput;  // typed while no widget had the keyboard, replayed into the filter
};

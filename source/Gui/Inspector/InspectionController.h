#pragma once

#include <vector>

#include "Data/DescriptionServices/EntityDesc.h"
#include "Gui/Areas/InspectorArea.h"
#include "Gui/Core/MainLoopEntity.h"
#include "InspectionWindow.h"

// Turns the selection into inspection windows and keeps them alive: at most 20 inspected entities, new windows
// placed near their entities, drawn while edit mode is on, closed ones dropped, and every 10th frame the
// inspected descriptions replaced from the running simulation (a window whose entity is gone closes).
// Genomes open in the genome editor instead. Main thread only.
class InspectionController
    : public MainLoopEntity
    , public _InspectorArea
{
public:
    static constexpr int MaxInspectedEntities = 20;
    static constexpr int RefreshPeriod = 10;

    static InspectionController& get();

    void process() override;
    void shutdown() override {}
    void init() override {}

    bool canInspectObjects() const override;
    bool canInspectCreatures() const override;
    bool canInspectSpawningPoints() const override;
    bool hasInspectionWindows() const { return !_inspectionWindows.empty(); }
    void closeInspectionWindows() { _inspectionWindows.clear(); }

    void inspectSelectedObjects() override;
    void inspectSelectedCreatures() override;
    void inspectSelectedSpawningPoints() override;
    void inspectSelectedGenomes() override;

    // Opens windows for the entities not yet inspected; false, and nothing opened, when the limit would be
    // exceeded.
    bool openInspectionWindows(std::vector<EntityDesc> entities, bool creatureWindows);

    std::vector<InspectionWindow> const& getInspectionWindows() const { return _inspectionWindows; }

private:
    InspectionController() = default;

    void refreshInspectedEntities(std::vector<EntityDesc> const& entities);

    std::vector<InspectionWindow> _inspectionWindows;
    int _refreshCounter = 0;
};

#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Data/DescriptionServices/EntityDesc.h"
#include "Gui/Areas/InspectorArea.h"
#include "Gui/Core/MainLoopEntity.h"
#include "InspectionWindow.h"

// Turns the selection into inspection windows and keeps them alive: at most 20 inspected entities, new windows
// placed near their entities, drawn while edit mode is on, closed ones dropped, and every 10th frame the
// inspected descriptions replaced from the running simulation (a window whose entity is gone closes). The windows
// belong to their simulation: another one may hold other entities under the same ids, so they close when it is
// replaced, while a flashback or a step back keeps them on the same entities. Genomes open in the genome editor
// instead. Main thread only.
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
    void closeWindowsOfAnotherSimulation();

    std::vector<InspectionWindow> _inspectionWindows;
    std::optional<uint32_t> _sessionId;
    int _refreshCounter = 0;
};

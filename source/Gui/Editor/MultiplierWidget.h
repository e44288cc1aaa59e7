#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "Data/Description/ContentDesc.h"
#include "Data/DescriptionServices/DescMultiplierService.h"
#include "Engine/Interface/MultiplicationUndo.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Core/MainLoopEntity.h"

// Replaces the selection (with its entire networks) by many copies of it, on a grid whose columns and rows
// may add rotation and velocity, or at random places; the result becomes the selection. The last build can be
// undone in its world while the selection keeps the counts it had right after the build. Its panel is drawn inside the
// selection widget's popup. Main thread only.
class MultiplierWidget : public MainLoopEntity
{
public:
    static MultiplierWidget& get();

    void process() override {}
    void shutdown() override;
    void init() override;

    // Draws the panel into the current window; Build and Undo are appended to the actions, which run after the
    // window has ended.
    void processContent(std::vector<std::function<void()>>& actions);

    int getMode() const { return _mode; }
    void setMode(int value) { _mode = value; }
    DescMultiplierService::GridMultiplyParameters& getGridParameters() { return _gridParameters; }
    DescMultiplierService::RandomMultiplyParameters& getRandomParameters() { return _randomParameters; }
    bool isUndoAvailable() const { return !getUndoRefusal(); }
    // Why Undo is not offered now; a replaced world or a changed selection is told on the disabled button.
    std::optional<std::string> getUndoRefusal() const;
    void onBuild();
    void onUndo();

private:
    MultiplierWidget();

    void processModeToolbar();
    void processGridPanel();
    void processGridPreview() const;
    void processRandomPanel();
    void clampParameters();

    int _mode = 0;
    DescMultiplierService::GridMultiplyParameters _gridParameters;
    DescMultiplierService::RandomMultiplyParameters _randomParameters;
    MultiplicationUndo _undo;
};

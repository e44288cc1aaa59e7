#pragma once

#include <functional>
#include <optional>
#include <string>

#include "Persister/Interface/DownloadCache.h"

// What the GUI core (main menu bar, main loop, console mode) does with the windows, dialogs and controllers
// of the other GUI areas. An empty function means that area is not part of the program yet: its menu items
// are drawn disabled, their shortcuts do nothing, and the core goes on without it. GuiAreaBindings.cpp is
// the one place that fills them, one line per item.
struct GuiAreaBindings
{
    // A window switched on and off by a menu item, with its on flag as the check mark.
    struct WindowToggle
    {
        std::function<bool()> isOn;
        std::function<void(bool)> setOn;

        bool isBound() const { return isOn && setOn; }
    };

    using Action = std::function<void()>;
    using Condition = std::function<bool()>;

    // Simulation
    Action openNewSimulationDialog;
    Action openSimulation;
    Action saveSimulation;
    Action openSavePictureDialog;

    // Network
    WindowToggle browser;
    Action openLoginDialog;
    Action refreshBrowser;
    Action uploadSimulation;
    Action uploadGenome;
    Action openDeleteUserDialog;

    // Windows
    WindowToggle temporalControl;
    WindowToggle spatialControl;
    WindowToggle statistics;
    WindowToggle simulationParameters;
    WindowToggle mcpServer;
    WindowToggle log;

    // Editor
    WindowToggle genomeEditor;
    Condition isEditMode;
    std::function<void(bool)> setEditMode;
    Condition canInspectObjects;
    Condition canInspectCreatures;
    Condition canInspectSpawningPoints;
    Condition hasOpenInspections;
    Action inspectSelectedObjects;
    Action inspectSelectedGenomes;
    Action inspectSelectedCreatures;
    Action inspectSelectedSpawningPoints;
    Action closeInspections;
    Condition canDeselect;
    Condition hasSelection;
    Condition isCopyAvailable;
    Action deselect;
    Action copy;
    Action paste;
    Action deleteSelection;

    // View and tools
    Condition isRecordingVideo;
    Action openMassEditDialog;
    Action showImageConverter;
    WindowToggle recorder;

    // Settings and help
    Action openDisplaySettingsDialog;
    Action openNetworkSettingsDialog;
    Action openAboutDialog;
    WindowToggle documentation;

    // Main loop and console mode
    Condition hasPendingLibrarySaves;
    std::function<DownloadCachePtr()> getSimulationCache;
    Action processLocalLibraryController;
    Action processBrowserController;
    Action processMcpController;
    // Runs at the start of each operating frame, before the simulation view is drawn: places the camera.
    Action processRecorderFrame;
    Condition isMcpServerRunning;
    std::function<std::string()> getMcpUrl;

    static GuiAreaBindings const& get();

private:
    static GuiAreaBindings create();
};

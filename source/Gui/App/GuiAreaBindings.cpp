/*
 * Builds one table of callbacks that links menu items and recurring process steps to the windows,
 * dialogs and controllers behind them. create fills it once, at the first get, and all callers
 * share the constant result. The lambdas capture nothing and fetch their singleton only when
 * called, so building the table does not construct those objects, and the order of the entries
 * does not matter.
 */
#include "GuiAreaBindings.h"

#include "Gui/Browser/BrowserController.h"
#include "Gui/Browser/BrowserWindow.h"
#include "Gui/Controllers/FileTransferController.h"
#include "Gui/Controllers/LocalLibraryController.h"
#include "Gui/Controllers/McpController.h"
#include "Gui/Controllers/RecorderController.h"
#include "Gui/Dialogs/Account/LoginDialog.h"
#include "Gui/Dialogs/Control/MassEditDialog.h"
#include "Gui/Dialogs/Control/NewSimulationDialog.h"
#include "Gui/Dialogs/DeleteUserDialog.h"
#include "Gui/Dialogs/Library/SaveSimulationDialog.h"
#include "Gui/Dialogs/Settings/DisplaySettingsDialog.h"
#include "Gui/Dialogs/Settings/NetworkSettingsDialog.h"
#include "Gui/Dialogs/Utility/AboutDialog.h"
#include "Gui/Dialogs/Utility/ImageToPatternDialog.h"
#include "Gui/Dialogs/Utility/SavePictureDialog.h"
#include "Gui/Editor/EditorController.h"
#include "Gui/Editor/SimulationInteractionController.h"
#include "Gui/GenomeEditor/GenomeEditorWindow.h"
#include "Gui/Inspector/InspectionController.h"
#include "Gui/Windows/Control/SpatialControlWindow.h"
#include "Gui/Windows/Control/TemporalControlWindow.h"
#include "Gui/Windows/Documentation/DocumentationWindow.h"
#include "Gui/Windows/Log/LogWindow.h"
#include "Gui/Windows/Mcp/McpWindow.h"
#include "Gui/Windows/Parameters/SimulationParametersMainWindow.h"
#include "Gui/Windows/Recorder/RecorderWindow.h"
#include "Gui/Windows/Statistics/StatisticsWindow.h"

namespace
{
    // Fits a type with a static get and the members isOn and setOn. The reader comes first and the
    // writer second, in the order WindowToggle takes them. The window type is fixed at compile
    // time, so neither lambda needs a capture.
    template <typename Window>
    GuiAreaBindings::WindowToggle toggleOf()
    {
        return {[] { return Window::get().isOn(); }, [](bool value) { Window::get().setOn(value); }};
    }
}

GuiAreaBindings const& GuiAreaBindings::get()
{
    static GuiAreaBindings const instance = create();
    return instance;
}

// Each window, dialog or controller that is added to the program binds its menu items here.
GuiAreaBindings GuiAreaBindings::create()
{
    // An entry left out below keeps its default, and it cannot be filled in later, because get
    // hands out a constant reference.
    GuiAreaBindings result;
    result.openNewSimulationDialog = [] { NewSimulationDialog::get().open(); };
    result.temporalControl = toggleOf<TemporalControlWindow>();
    result.spatialControl = toggleOf<SpatialControlWindow>();
    result.statistics = toggleOf<StatisticsWindow>();
    result.log = toggleOf<LogWindow>();
    result.documentation = toggleOf<DocumentationWindow>();
    result.openMassEditDialog = [] { MassEditDialog::get().open(); };
    result.openSimulation = [] { FileTransferController::get().onOpenSimulationDialog(); };
    // Saving goes through the browser window, unlike the two uploads below, which open
    // SaveSimulationDialog directly.
    result.saveSimulation = [] { BrowserWindow::get().saveSimulation(); };
    result.openLoginDialog = [] { LoginDialog::get().open(); };
    // Both uploads share one dialog with the community preset as target. The first argument tells
    // them apart: 0 for a simulation, 1 for a genome.
    result.uploadSimulation = [] { SaveSimulationDialog::get().open(0, SaveSimulationDialog::SaveTarget_Community, "", std::nullopt); };
    result.uploadGenome = [] { SaveSimulationDialog::get().open(1, SaveSimulationDialog::SaveTarget_Community, "", std::nullopt); };
    result.openDeleteUserDialog = [] { DeleteUserDialog::get().open(); };
    result.mcpServer = toggleOf<McpWindow>();
    result.openDisplaySettingsDialog = [] { DisplaySettingsDialog::get().open(); };
    result.openNetworkSettingsDialog = [] { NetworkSettingsDialog::get().open(); };
    result.hasPendingLibrarySaves = [] { return LocalLibraryController::get().isSaving(); };
    // ConsoleModeController::process calls this controller, the MCP controller and the browser
    // controller directly, not through this table. A controller that has to keep working in both
    // modes therefore needs an entry here and a call there.
    result.processLocalLibraryController = [] { LocalLibraryController::get().process(); };
    result.processMcpController = [] { McpController::get().process(); };
    result.isMcpServerRunning = [] { return McpController::get().isServerRunning(); };
    result.getMcpUrl = [] { return McpController::get().getUrl(); };
    result.browser = toggleOf<BrowserWindow>();
    result.refreshBrowser = [] { BrowserWindow::get().requestBrowserRefresh(); };
    result.processBrowserController = [] { BrowserController::get().process(); };
    // Before there is browser data, the caller gets a new, empty cache instead of a null pointer.
    // That cache is stored nowhere: each such call makes another one, and what is put into it is
    // gone once the caller lets go of it.
    result.getSimulationCache = [] {
        auto const& browserData = BrowserController::get().getBrowserData();
        return browserData ? browserData->getSimulationCache() : std::make_shared<DownloadCache>();
    };
    result.simulationParameters = toggleOf<SimulationParametersMainWindow>();
    result.openSavePictureDialog = [] { SavePictureDialog::get().open(); };
    result.showImageConverter = [] { ImageToPatternDialog::get().show(); };
    result.recorder = toggleOf<RecorderWindow>();
    // The recording state and the frame step come from RecorderController, not from the window
    // bound above, so neither lambda asks whether that window is open.
    result.isRecordingVideo = [] { return RecorderController::get().isRecordingVideo(); };
    result.processRecorderFrame = [] { RecorderController::get().processFrame(); };
    result.openAboutDialog = [] { AboutDialog::get().open(); };
    result.genomeEditor = toggleOf<GenomeEditorWindow>();
    // Edit mode is bound as two separate entries, because its controller offers isEditMode and
    // setEditMode instead of the isOn and setOn that toggleOf calls.
    result.isEditMode = [] { return SimulationInteractionController::get().isEditMode(); };
    result.setEditMode = [](bool on) { SimulationInteractionController::get().setEditMode(on); };
    // Queries come first, then the actions. The actions forward without asking the matching query,
    // so a menu item has to use the query itself to decide whether it is enabled. paste has no
    // query of its own in this table.
    result.hasSelection = [] { return EditorController::get().hasSelection(); };
    result.canDeselect = [] { return EditorController::get().isDeselectAvailable(); };
    result.isCopyAvailable = [] { return EditorController::get().isCopyAvailable(); };
    result.deselect = [] { EditorController::get().onDeselect(); };
    result.copy = [] { EditorController::get().onCopy(); };
    result.paste = [] { EditorController::get().onPaste(); };
    result.deleteSelection = [] { EditorController::get().onDelete(); };
    // The same split for inspections, with three queries for four kinds of inspection:
    // inspectSelectedGenomes has none that carries its name. hasOpenInspections belongs to
    // closeInspections.
    result.canInspectObjects = [] { return InspectionController::get().canInspectObjects(); };
    result.canInspectCreatures = [] { return InspectionController::get().canInspectCreatures(); };
    result.canInspectSpawningPoints = [] { return InspectionController::get().canInspectSpawningPoints(); };
    result.hasOpenInspections = [] { return InspectionController::get().hasInspectionWindows(); };
    result.inspectSelectedObjects = [] { InspectionController::get().inspectSelectedObjects(); };
    result.inspectSelectedGenomes = [] { InspectionController::get().inspectSelectedGenomes(); };
    result.inspectSelectedCreatures = [] { InspectionController::get().inspectSelectedCreatures(); };
    result.inspectSelectedSpawningPoints = [] { InspectionController::get().inspectSelectedSpawningPoints(); };
    result.closeInspections = [] { InspectionController::get().closeInspectionWindows(); };
    return result;
}

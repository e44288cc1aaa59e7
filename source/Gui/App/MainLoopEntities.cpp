/*
 * Wires the interface areas together, initialises three objects directly and hands the rest to the
 * registry one at a time. The order of the add calls is the contract of this code: with A, B and C
 * added in that order, they start as A, B, C, while each frame and the shutdown run C, B, A. An
 * entry can therefore rely at start-up on those above it, and in a frame it sees what those below
 * it have just done. Moving a line changes all three orders at once, so check both neighbours'
 * needs before reordering.
 */
#include "MainLoopEntities.h"

#include "ConsoleModeController.h"
#include "Gui/Areas/GuiAreas.h"
#include "Gui/Browser/BrowserController.h"
#include "Gui/Browser/BrowserHandlersImpl.h"
#include "Gui/Browser/BrowserWindow.h"
#include "Gui/Browser/DownloadPanel.h"
#include "Gui/Browser/EditSimulationDialog.h"
#include "Gui/Controllers/FileTransferController.h"
#include "Gui/Controllers/LocalLibraryController.h"
#include "Gui/Controllers/LoginController.h"
#include "Gui/Controllers/McpController.h"
#include "Gui/Controllers/NetworkTransferController.h"
#include "Gui/Controllers/PictureJobController.h"
#include "Gui/Controllers/RecorderController.h"
#include "Gui/Core/DelayedExecutionController.h"
#include "Gui/Core/MainLoopEntityRegistry.h"
#include "Gui/Core/NotificationOverlay.h"
#include "Gui/Core/UiController.h"
#include "Gui/Core/Viewport.h"
#include "Gui/Dialogs/Account/LoginDialog.h"
#include "Gui/Dialogs/ActivateUserDialog.h"
#include "Gui/Dialogs/Control/MassEditDialog.h"
#include "Gui/Dialogs/Control/NewSimulationDialog.h"
#include "Gui/Dialogs/CreateUserDialog.h"
#include "Gui/Dialogs/DeleteUserDialog.h"
#include "Gui/Dialogs/ExitDialog.h"
#include "Gui/Dialogs/GenericFileDialog.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "Gui/Dialogs/Library/AutosaveDialog.h"
#include "Gui/Dialogs/Library/SaveSimulationDialog.h"
#include "Gui/Dialogs/NewPasswordDialog.h"
#include "Gui/Dialogs/ResetPasswordDialog.h"
#include "Gui/Dialogs/Settings/DisplaySettingsDialog.h"
#include "Gui/Dialogs/Settings/NetworkSettingsDialog.h"
#include "Gui/Dialogs/Utility/AboutDialog.h"
#include "Gui/Dialogs/Utility/ImageToPatternDialog.h"
#include "Gui/Dialogs/Utility/PictureProgressDialog.h"
#include "Gui/Dialogs/Utility/ResizeWorldDialog.h"
#include "Gui/Dialogs/Utility/SavePictureDialog.h"
#include "Gui/Dialogs/Utility/SignalsBufferDialog.h"
#include "Gui/Editor/EditorAreaImpl.h"
#include "Gui/Editor/EditorController.h"
#include "Gui/Editor/SimulationInteractionController.h"
#include "Gui/GenomeEditor/ChangeColorDialog.h"
#include "Gui/GenomeEditor/CreateSpawningPointDialog.h"
#include "Gui/GenomeEditor/GenomeEditorServicesImpl.h"
#include "Gui/GenomeEditor/GenomeEditorWindow.h"
#include "Gui/GenomeEditor/PreviewSettingsDialog.h"
#include "Gui/Inspector/InspectionController.h"
#include "Gui/Windows/Control/SpatialControlWindow.h"
#include "Gui/Windows/Control/TemporalControlWindow.h"
#include "Gui/Windows/Documentation/DocumentationWindow.h"
#include "Gui/Windows/Log/LogWindow.h"
#include "Gui/Windows/Mcp/McpSettingsDialog.h"
#include "Gui/Windows/Mcp/McpWindow.h"
#include "Gui/Windows/Parameters/LocationController.h"
#include "Gui/Windows/Parameters/SimulationParametersMainWindow.h"
#include "Gui/Windows/Recorder/RecorderWindow.h"
#include "Gui/Windows/SimulationView.h"
#include "Gui/Windows/Statistics/StatisticsWindow.h"
#include "MainLoopController.h"

// The one place where windows, dialogs and controllers join the program (each new one is added at its place
// in the start-up order) and where each area's interface gets its implementation.
void registerMainLoopEntities()
{
    // First, so that an init that reaches another area finds it.
    registerGuiAreas({
        .browser = BrowserWindow::get(),
        .browserHandlers = BrowserHandlersImpl::get(),
        .consoleMode = ConsoleModeController::get(),
        .editor = EditorAreaImpl::get(),
        .fileDialog = GenericFileDialog::get(),
        .genomeEditor = GenomeEditorWindow::get(),
        .genomeEditorServices = GenomeEditorServicesImpl::get(),
        .inspector = InspectionController::get(),
        .mainLoop = MainLoopController::get(),
    });
    // The registry already holds the window controller, which _MainWindow adds while it sets up
    // GLFW. The entries below thus start with a window in place and are shut down before it.
    auto& registry = MainLoopEntityRegistry::get();
    // These three are initialised by hand and not passed to add, so shutdownAll does not reach
    // them through this function. _MainWindow::shutdown calls the shutdown of the loop controller
    // and of the view itself.
    Viewport::get().init();
    SimulationView::get().init();
    MainLoopController::get().init();
    // Processed last of all: an agent's call that starts long work comes after what the user started in the same
    // frame and waits for it.
    registry.add(&McpController::get());
    // Of the windows and dialogs added here it is the first to start and the last to shut down.
    registry.add(&LogWindow::get());
    // Processed from the last to the first: the interaction controller routes the mouse after the editing
    // tools and widgets have drawn.
    registry.add(&SimulationInteractionController::get());
    // Processed directly before the interaction controller and after all entries further down.
    registry.add(&EditorController::get());
    // Processed before the editor controller, which refreshes the selection after the windows wrote to it.
    registry.add(&InspectionController::get());
    // Dialogs added this early are processed after the windows below them in a frame and are shut
    // down after them.
    registry.add(&ExitDialog::get());
    // Only fetched: unlike its neighbours the overlay is not passed to add.
    NotificationOverlay::get();
    registry.add(&GenericMessageDialog::get());
    registry.add(&BrowserController::get());
    registry.add(&NewSimulationDialog::get());
    registry.add(&MassEditDialog::get());
    registry.add(&TemporalControlWindow::get());
    registry.add(&SpatialControlWindow::get());
    registry.add(&StatisticsWindow::get());
    registry.add(&DocumentationWindow::get());
    registry.add(&SimulationParametersMainWindow::get());
    registry.add(&LocationController::get());
    registry.add(&DelayedExecutionController::get());
    registry.add(&UiController::get());
    registry.add(&GenericFileDialog::get());
    registry.add(&LocalLibraryController::get());
    // After BrowserController and LocalLibraryController, whose state the window reads from its first frame.
    registry.add(&BrowserWindow::get());
    registry.add(&FileTransferController::get());
    registry.add(&NetworkTransferController::get());
    registry.add(&DownloadPanel::get());
    // Ahead of the account dialogs, so that it is initialised before them and shut down after
    // them.
    registry.add(&LoginController::get());
    registry.add(&LoginDialog::get());
    registry.add(&CreateUserDialog::get());
    registry.add(&ActivateUserDialog::get());
    registry.add(&ResetPasswordDialog::get());
    registry.add(&NewPasswordDialog::get());
    registry.add(&DeleteUserDialog::get());
    registry.add(&AutosaveDialog::get());
    registry.add(&SaveSimulationDialog::get());
    registry.add(&EditSimulationDialog::get());
    registry.add(&DisplaySettingsDialog::get());
    registry.add(&NetworkSettingsDialog::get());
    // Ahead of the two picture dialogs further down, which start after it and are gone before it
    // shuts down.
    registry.add(&PictureJobController::get());
    registry.add(&McpSettingsDialog::get());
    registry.add(&McpWindow::get());
    // Same pattern as above: the controller starts before its window and outlasts it.
    registry.add(&RecorderController::get());
    registry.add(&RecorderWindow::get());
    registry.add(&SavePictureDialog::get());
    registry.add(&PictureProgressDialog::get());
    registry.add(&ImageToPatternDialog::get());
    registry.add(&ResizeWorldDialog::get());
    registry.add(&AboutDialog::get());
    registry.add(&SignalsBufferDialog::get());
    // The three dialogs after it are processed before this window in a frame and shut down before
    // it.
    registry.add(&GenomeEditorWindow::get());
    registry.add(&ChangeColorDialog::get());
    registry.add(&CreateSpawningPointDialog::get());
    // As the last entry it is the first to be processed in a frame and the first to shut down. An
    // entry appended after it takes over that place.
    registry.add(&PreviewSettingsDialog::get());
}

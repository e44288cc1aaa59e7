/*
 * Rebuilds the menu bar on each call of processMenubar, which opens a menu, runs its draw function
 * and closes it again, one menu after the other. The draw functions also run for closed menus,
 * because passing an item to KivoGui::MenuItem is what keeps its shortcut alive. Each one reads
 * the current state from the singletons, turns it into check marks and disabled flags, and
 * supplies callbacks that change that state. Where two items share a key, their disabled flags
 * exclude each other, and this holds only because the state is read once, before the first of the
 * two is drawn.
 */
#include <string>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <imgui.h>

#include "Base/GlobalSettings.h"
#include "Base/Resources.h"
#include "ConsoleModeController.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Browser/BrowserWindow.h"
#include "Gui/Controllers/FileTransferController.h"
#include "Gui/Controllers/LoginController.h"
#include "Gui/Controllers/RecorderController.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Core/NotificationOverlay.h"
#include "Gui/Core/UiController.h"
#include "Gui/Core/WindowController.h"
#include "Gui/Dialogs/Account/LoginDialog.h"
#include "Gui/Dialogs/Control/MassEditDialog.h"
#include "Gui/Dialogs/Control/NewSimulationDialog.h"
#include "Gui/Dialogs/DeleteUserDialog.h"
#include "Gui/Dialogs/ExitDialog.h"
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
#include "Gui/Widgets/KivoGui.h"
#include "Gui/Windows/Control/SpatialControlWindow.h"
#include "Gui/Windows/Control/TemporalControlWindow.h"
#include "Gui/Windows/Documentation/DocumentationWindow.h"
#include "Gui/Windows/Log/LogWindow.h"
#include "Gui/Windows/Mcp/McpWindow.h"
#include "Gui/Windows/Parameters/SimulationParametersMainWindow.h"
#include "Gui/Windows/Recorder/RecorderWindow.h"
#include "Gui/Windows/SimulationView.h"
#include "Gui/Windows/Statistics/StatisticsWindow.h"
#include "MainLoopController.h"
#include "Network/NetworkService.h"

// The main menu bar: a shutdown button, eight menus and the info widget. Items run their action on a click
// and on their shortcut, whether the menu is open or not.

namespace
{
    using Item = KivoGui::MenuItemParameters;

    // The values index both MenuTitles and _menuOpen, so they must keep the order of the titles:
    // HelpMenu is 7 and picks the eighth row. A further menu needs a value, a title at the same
    // position and one more open flag.
    enum Menu
    {
        SimulationMenu,
        NetworkMenu,
        WindowsMenu,
        EditorMenu,
        ViewMenu,
        ToolsMenu,
        SettingsMenu,
        HelpMenu,
    };

    // The fixed part of a menu's heading; beginMenu joins icon and name into the label.
    struct MenuTitle
    {
        char const* icon;
        char const* name;
        // Handed to KivoGui::BeginMenu unchanged; Settings is the one menu that passes 0.
        float focus;
    };
    MenuTitle const MenuTitles[] = {
        {"\xef\x84\x9b", "Simulation", 1},  // U+F11B
        {"\xef\x82\xac", "Network", 1},     // U+F0AC
        {"\xef\x8b\x92", "Windows", 1},     // U+F2D2
        {"\xef\x8c\x85", "Editor", 1},      // U+F305
        {"\xef\x81\xae", "View", 1},        // U+F06E
        {"\xef\x9f\x99", "Tools", 1},       // U+F7D9
        {"\xef\x80\x93", "Settings", 0},    // U+F013
        {"\xef\x87\x8d", "Help", 1},        // U+F1CD
    };

    // Collects the settings of an item so that the menus read as tables. The two flags after the
    // key are positional: a key followed by true is Ctrl plus the key, as in Ctrl+N for "New", and
    // false, true is Alt plus the key, as in Alt+B for "Browser". Keys are GLFW key codes; without
    // one the item reacts to clicks alone. The closes flag is false for the switches, so that
    // several can be flipped while the menu stays open.
    Item item(std::string const& name, bool closes, std::optional<ImGuiKey> key = std::nullopt, bool ctrl = false, bool alt = false)
    {
        Item result;
        result.name = name;
        result.closeMenuWhenItemClicked = closes;
        result.key = key;
        result.keyCtrl = ctrl;
        result.keyAlt = alt;
        return result;
    }

    // Overwrites the disabled flag of its own copy with the argument, so a value set on the item
    // beforehand is lost. Callers that set the flag on the item, such as Run, Pause and Logout,
    // therefore go to KivoGui::MenuItem directly.
    void actionItem(Item parameters, std::function<void()> const& action, bool disabled = false)
    {
        parameters.disabled = disabled;
        KivoGui::MenuItem(parameters, action);
    }

    // A window switched on and off, with its on flag as the check mark.
    void toggleItem(Item parameters, KivoWindow& window)
    {
        parameters.selected = window.isOn();
        KivoGui::MenuItem(parameters, [&] { window.setOn(!window.isOn()); });
    }

    void drawSimulationMenu()
    {
        actionItem(item("New", true, GLFW_KEY_N, true), [] { NewSimulationDialog::get().open(); });
        actionItem(item("Open", true, GLFW_KEY_O, true), [] { FileTransferController::get().onOpenSimulationDialog(); });
        actionItem(item("Save", true, GLFW_KEY_S, true), [] { BrowserWindow::get().saveSimulation(); });
        actionItem(item("Save picture", true), [] { SavePictureDialog::get().open(); });
        KivoGui::MenuSeparator();
        auto simulation = SimulationFacade::get();
        // Read once for both items, which share the space key. If Pause asked again after Run had
        // started the simulation, it could be enabled in the same pass and the same key press
        // would pause it at once.
        auto running = simulation->isSimulationRunning();
        auto run = item("Run", false, GLFW_KEY_SPACE);
        run.disabled = running;
        // The callback captures locals by reference, here and in the other menus, so it may only
        // run during the MenuItem call and must not be stored.
        KivoGui::MenuItem(run, [&] {
            simulation->runSimulation();
            NotificationOverlay::get().showMessage("Run", false);
        });
        auto pause = item("Pause", false, GLFW_KEY_SPACE);
        pause.disabled = !running;
        KivoGui::MenuItem(pause, [&] {
            simulation->pauseSimulation();
            NotificationOverlay::get().showMessage("Pause", false);
        });
    }

    void drawNetworkMenu()
    {
        toggleItem(item("Browser", false, GLFW_KEY_B, false, true), BrowserWindow::get());
        KivoGui::MenuSeparator();
        // One reading serves the whole menu: Login is enabled without a user, while Logout, both
        // uploads and "Delete user" need one.
        auto loggedIn = NetworkService::get().isLoggedIn();
        actionItem(
            item("Login", true, GLFW_KEY_L, false, true), [] { LoginDialog::get().open(); }, loggedIn);
        auto logout = item("Logout", false);
        logout.disabled = !loggedIn;
        KivoGui::MenuItem(logout, [&] {
            LoginController::get().onLogout();
            // Requested after the logout, since a refresh started before it could still be made
            // for the user who is leaving.
            BrowserWindow::get().requestRefresh();
        });
        auto uploadSimulation = item("Upload simulation", true, GLFW_KEY_D, false, true);
        // Hidden, yet still passed on with its key and login condition; removing the call would
        // remove Alt+D along with it.
        uploadSimulation.hidden = true;
        actionItem(
            uploadSimulation, [] { SaveSimulationDialog::get().open(0, SaveSimulationDialog::SaveTarget_Community, "", std::nullopt); }, !loggedIn);
        auto uploadGenome = item("Upload genome", true, GLFW_KEY_Q, false, true);
        uploadGenome.hidden = true;
        actionItem(
            uploadGenome, [] { SaveSimulationDialog::get().open(1, SaveSimulationDialog::SaveTarget_Community, "", std::nullopt); }, !loggedIn);
        KivoGui::MenuSeparator();
        actionItem(
            item("Delete user", true), [] { DeleteUserDialog::get().open(); }, !loggedIn);
    }

    // The shortcuts Alt+1 to Alt+6 follow the order of the rows, so a window inserted in between
    // breaks the numbering.
    void drawWindowsMenu()
    {
        toggleItem(item("Temporal control", false, GLFW_KEY_1, false, true), TemporalControlWindow::get());
        toggleItem(item("Spatial control", false, GLFW_KEY_2, false, true), SpatialControlWindow::get());
        toggleItem(item("Statistics", false, GLFW_KEY_3, false, true), StatisticsWindow::get());
        toggleItem(item("Simulation parameters", false, GLFW_KEY_4, false, true), SimulationParametersMainWindow::get());
        toggleItem(item("MCP server", false, GLFW_KEY_5, false, true), McpWindow::get());
        toggleItem(item("Log", false, GLFW_KEY_6, false, true), LogWindow::get());
    }

    // Apart from the genome editor and the edit mode switch, the items are disabled outside edit
    // mode, whatever is selected.
    void drawEditorMenu()
    {
        toggleItem(item("Genome editor", false, GLFW_KEY_W, false, true), GenomeEditorWindow::get());
        KivoGui::MenuSeparator();
        auto& interaction = SimulationInteractionController::get();
        auto& inspection = InspectionController::get();
        auto& editor = EditorController::get();
        // The items further down use this value too, so a switch made by the callback affects them
        // from the next pass on.
        auto editMode = interaction.isEditMode();
        auto allowEditing = item("Allow object editing", false, GLFW_KEY_E, false, true);
        allowEditing.selected = editMode;
        KivoGui::MenuItem(allowEditing, [&] { interaction.setEditMode(!editMode); });
        KivoGui::MenuSeparator();
        actionItem(
            item("Inspect objects", true, GLFW_KEY_N, false, true), [&] { inspection.inspectSelectedObjects(); }, !editMode || !inspection.canInspectObjects());
        // Genomes are reached through creatures, so this item and the creature item below share
        // one condition.
        actionItem(
            item("Inspect genomes", true, GLFW_KEY_F, false, true),
            [&] { inspection.inspectSelectedGenomes(); },
            !editMode || !inspection.canInspectCreatures());
        actionItem(
            item("Inspect creatures", true, GLFW_KEY_P, false, true),
            [&] { inspection.inspectSelectedCreatures(); },
            !editMode || !inspection.canInspectCreatures());
        actionItem(
            item("Inspect spawning points", true, GLFW_KEY_S, false, true),
            [&] { inspection.inspectSelectedSpawningPoints(); },
            !editMode || !inspection.canInspectSpawningPoints());
        // Decides which of two items owns the escape key. With inspection windows and a selection
        // present, the first press closes the windows and the second one deselects. The value is
        // taken before either item is drawn; asking again after the close could let one press do
        // both.
        auto inspectionsOpen = inspection.hasInspectionWindows();
        actionItem(
            item("Close inspections", true, GLFW_KEY_ESCAPE), [&] { inspection.closeInspectionWindows(); }, !editMode || !inspectionsOpen);
        KivoGui::MenuSeparator();
        actionItem(
            item("Deselect", true, GLFW_KEY_ESCAPE), [&] { editor.onDeselect(); }, !editMode || inspectionsOpen || !editor.isDeselectAvailable());
        actionItem(
            item("Copy", true, GLFW_KEY_C, true), [&] { editor.onCopy(); }, !editMode || !editor.hasSelection());
        // Needs something copied but no selection, the reverse of Copy and Delete around it.
        actionItem(
            item("Paste", true, GLFW_KEY_V, true), [&] { editor.onPaste(); }, !editMode || !editor.isCopyAvailable());
        actionItem(
            item("Delete", true, GLFW_KEY_DELETE), [&] { editor.onDelete(); }, !editMode || !editor.hasSelection());
    }

    void drawViewMenu(bool operating)
    {
        auto& view = SimulationView::get();
        auto overlay = item("Cell info overlay", false, GLFW_KEY_O, false, true);
        overlay.selected = view.isOverlayActive();
        KivoGui::MenuItem(overlay, [&] { view.setOverlayActive(!view.isOverlayActive()); });
        auto& notifications = NotificationOverlay::get();
        auto messages = item("Message overlay", false, GLFW_KEY_X, false, true);
        messages.selected = notifications.isOn();
        KivoGui::MenuItem(messages, [&] { notifications.setOn(!notifications.isOn()); });
        auto& ui = UiController::get();
        auto renderUi = item("Render UI", false, GLFW_KEY_U, false, true);
        renderUi.selected = ui.isOn();
        KivoGui::MenuItem(renderUi, [&] { ui.setOn(!ui.isOn()); });
        auto renderSimulation = item("Render simulation", false, GLFW_KEY_I, false, true);
        renderSimulation.selected = view.isRenderSimulation();
        KivoGui::MenuItem(renderSimulation, [&] { view.setRenderSimulation(!view.isRenderSimulation()); });
        KivoGui::MenuSeparator();
        auto consoleMode = item("Console mode", true, GLFW_KEY_C, false, true);
        // Unavailable while the program is not operating and also during a video recording.
        consoleMode.disabled = !operating || RecorderController::get().isRecordingVideo();
        KivoGui::MenuItem(consoleMode, [] { ConsoleModeController::get().activate(); });
    }

    void drawToolsMenu()
    {
        actionItem(item("Mass operations", true, GLFW_KEY_H, false, true), [] { MassEditDialog::get().open(); });
        actionItem(item("Image converter", true, GLFW_KEY_Y, false, true), [] { ImageToPatternDialog::get().show(); });
        toggleItem(item("Recorder", false, GLFW_KEY_V, false, true), RecorderWindow::get());
    }

    void drawSettingsMenu(MainLoopController& controller)
    {
        // The switch belongs to the loop controller, which is why this menu receives it as an
        // argument.
        auto saveOnExit = item("Save on exit", false);
        saveOnExit.selected = controller.isSaveOnExit();
        KivoGui::MenuItem(saveOnExit, [&] { controller.setSaveOnExit(!controller.isSaveOnExit()); });
        auto& style = GuiStyleService::get();
        auto darkMode = item("Dark mode", false);
        darkMode.selected = style.isDarkMode();
        KivoGui::MenuItem(darkMode, [&] { style.setDarkMode(!style.isDarkMode()); });
        actionItem(item("Display settings", true), [] { DisplaySettingsDialog::get().open(); });
        actionItem(item("Network settings", true), [] { NetworkSettingsDialog::get().open(); });
        KivoGui::MenuSeparator();
        auto debugMode = item("Debug mode", false);
        debugMode.selected = GlobalSettings::get().isDebugMode();
        // The mark is read from the global settings, but the change goes through the simulation
        // facade; writing the setting directly would leave the facade out.
        KivoGui::MenuItem(debugMode, [] { SimulationFacade::get()->setDebugMode(!GlobalSettings::get().isDebugMode()); });
    }

    void drawHelpMenu()
    {
        actionItem(item("About", true), [] { AboutDialog::get().open(); });
        toggleItem(item("Documentation", false, GLFW_KEY_F1), DocumentationWindow::get());
        KivoGui::MenuSeparator();
        KivoGui::MenuItem(item("Privacy policy", true), [] { openExternalLink(Resources::PrivacyPolicyUrl); });
    }
}

// The order of the blocks is the order of the menus from left to right. BeginMenuBar and
// EndMenuBar enclose everything that takes up space in the bar.
void MainLoopController::processMenubar()
{
    KivoGui::BeginMenuBar();
    KivoGui::MenuShutdownButton([] { ExitDialog::get().open(); });
    ImGui::Dummy({GuiStyleService::get().scale(10), 0});

    // The open flag of a menu lives in the controller and survives between frames. The blanks
    // around icon and name are part of the label and widen the heading.
    auto beginMenu = [&](Menu menu) {
        auto const& title = MenuTitles[menu];
        KivoGui::BeginMenu(std::string(" ") + title.icon + "  " + title.name + " ", _menuOpen[menu], title.focus);
    };
    // The result of BeginMenu is not looked at, and EndMenu follows in any case. This differs from
    // plain Dear ImGui, where EndMenu belongs only to a menu that is open, and it is what lets the
    // items of closed menus be visited.
    beginMenu(SimulationMenu);
    drawSimulationMenu();
    KivoGui::EndMenu();
    beginMenu(NetworkMenu);
    drawNetworkMenu();
    KivoGui::EndMenu();
    beginMenu(WindowsMenu);
    drawWindowsMenu();
    KivoGui::EndMenu();
    beginMenu(EditorMenu);
    drawEditorMenu();
    KivoGui::EndMenu();
    beginMenu(ViewMenu);
    drawViewMenu(isOperating());
    KivoGui::EndMenu();
    beginMenu(ToolsMenu);
    drawToolsMenu();
    KivoGui::EndMenu();
    beginMenu(SettingsMenu);
    drawSettingsMenu(*this);
    KivoGui::EndMenu();
    beginMenu(HelpMenu);
    drawHelpMenu();
    KivoGui::EndMenu();

    // Comes after the last menu because the widget aligns itself to the right within the width the
    // menus have left over.
    _menuBarInfoWidget->process();
    KivoGui::EndMenuBar();

    // F7 has no menu item, so it does its own checks: it is ignored while Dear ImGui wants the
    // keyboard, for instance for a text field, and the false argument suppresses key repeat, so
    // holding the key switches the mode only once.
    if (!ImGui::GetIO().WantCaptureKeyboard && ImGui::IsKeyPressed(GLFW_KEY_F7, false)) {
        auto& windowController = WindowController::get();
        if (windowController.isDesktopMode()) {
            windowController.setWindowedMode();
        } else {
            windowController.setDesktopMode();
        }
    }
}

#include <string>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <imgui.h>

#include "Base/GlobalSettings.h"
#include "Base/Resources.h"
#include "ConsoleModeController.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Core/NotificationOverlay.h"
#include "Gui/Core/UiController.h"
#include "Gui/Core/WindowController.h"
#include "Gui/Dialogs/ExitDialog.h"
#include "Gui/Widgets/KivoGui.h"
#include "Gui/Windows/SimulationView.h"
#include "GuiAreaBindings.h"
#include "MainLoopController.h"
#include "Network/NetworkService.h"

// The main menu bar: a shutdown button, eight menus and the info widget. Items run their action on a click
// and on their shortcut, whether the menu is open or not.

namespace
{
    using Item = KivoGui::MenuItemParameters;
    using Bindings = GuiAreaBindings;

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

    struct MenuTitle
    {
        char const* icon;
        char const* name;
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

    bool isTrue(Bindings::Condition const& condition)
    {
        return condition && condition();
    }

    // An action of an area that is not part of the program yet leaves its item disabled.
    void actionItem(Item parameters, Bindings::Action const& action, bool disabled = false)
    {
        parameters.disabled = disabled || !action;
        KivoGui::MenuItem(parameters, [&] { action(); });
    }

    void toggleItem(Item parameters, Bindings::WindowToggle const& toggle)
    {
        parameters.disabled = !toggle.isBound();
        parameters.selected = toggle.isBound() && toggle.isOn();
        KivoGui::MenuItem(parameters, [&] { toggle.setOn(!toggle.isOn()); });
    }

    void drawSimulationMenu(Bindings const& bindings)
    {
        actionItem(item("New", true, GLFW_KEY_N, true), bindings.openNewSimulationDialog);
        actionItem(item("Open", true, GLFW_KEY_O, true), bindings.openSimulation);
        actionItem(item("Save", true, GLFW_KEY_S, true), bindings.saveSimulation);
        actionItem(item("Save picture", true), bindings.openSavePictureDialog);
        KivoGui::MenuSeparator();
        auto simulation = SimulationFacade::get();
        auto running = simulation->isSimulationRunning();
        auto run = item("Run", false, GLFW_KEY_SPACE);
        run.disabled = running;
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

    void drawNetworkMenu(Bindings const& bindings)
    {
        toggleItem(item("Browser", false, GLFW_KEY_B, false, true), bindings.browser);
        KivoGui::MenuSeparator();
        auto loggedIn = NetworkService::get().isLoggedIn();
        actionItem(item("Login", true, GLFW_KEY_L, false, true), bindings.openLoginDialog, loggedIn);
        auto logout = item("Logout", false);
        logout.disabled = !loggedIn;
        KivoGui::MenuItem(logout, [&] {
            NetworkService::get().logout();
            if (bindings.refreshBrowser) {
                bindings.refreshBrowser();
            }
        });
        auto uploadSimulation = item("Upload simulation", true, GLFW_KEY_D, false, true);
        uploadSimulation.hidden = true;
        actionItem(uploadSimulation, bindings.uploadSimulation, !loggedIn);
        auto uploadGenome = item("Upload genome", true, GLFW_KEY_Q, false, true);
        uploadGenome.hidden = true;
        actionItem(uploadGenome, bindings.uploadGenome, !loggedIn);
        KivoGui::MenuSeparator();
        actionItem(item("Delete user", true), bindings.openDeleteUserDialog, !loggedIn);
    }

    void drawWindowsMenu(Bindings const& bindings)
    {
        toggleItem(item("Temporal control", false, GLFW_KEY_1, false, true), bindings.temporalControl);
        toggleItem(item("Spatial control", false, GLFW_KEY_2, false, true), bindings.spatialControl);
        toggleItem(item("Statistics", false, GLFW_KEY_3, false, true), bindings.statistics);
        toggleItem(item("Simulation parameters", false, GLFW_KEY_4, false, true), bindings.simulationParameters);
        toggleItem(item("MCP server", false, GLFW_KEY_5, false, true), bindings.mcpServer);
        toggleItem(item("Log", false, GLFW_KEY_6, false, true), bindings.log);
    }

    void drawEditorMenu(Bindings const& bindings)
    {
        toggleItem(item("Genome editor", false, GLFW_KEY_W, false, true), bindings.genomeEditor);
        KivoGui::MenuSeparator();
        auto editMode = isTrue(bindings.isEditMode);
        auto allowEditing = item("Allow object editing", false, GLFW_KEY_E, false, true);
        allowEditing.selected = editMode;
        allowEditing.disabled = !bindings.setEditMode;
        KivoGui::MenuItem(allowEditing, [&] { bindings.setEditMode(!editMode); });
        KivoGui::MenuSeparator();
        actionItem(item("Inspect objects", true, GLFW_KEY_N, false, true), bindings.inspectSelectedObjects, !editMode || !isTrue(bindings.canInspectObjects));
        actionItem(item("Inspect genomes", true, GLFW_KEY_F, false, true), bindings.inspectSelectedGenomes, !editMode || !isTrue(bindings.canInspectCreatures));
        actionItem(
            item("Inspect creatures", true, GLFW_KEY_P, false, true), bindings.inspectSelectedCreatures, !editMode || !isTrue(bindings.canInspectCreatures));
        actionItem(
            item("Inspect spawning points", true, GLFW_KEY_S, false, true),
            bindings.inspectSelectedSpawningPoints,
            !editMode || !isTrue(bindings.canInspectSpawningPoints));
        auto inspectionsOpen = isTrue(bindings.hasOpenInspections);
        actionItem(item("Close inspections", true, GLFW_KEY_ESCAPE), bindings.closeInspections, !editMode || !inspectionsOpen);
        KivoGui::MenuSeparator();
        actionItem(item("Deselect", true, GLFW_KEY_ESCAPE), bindings.deselect, !editMode || inspectionsOpen || !isTrue(bindings.canDeselect));
        actionItem(item("Copy", true, GLFW_KEY_C, true), bindings.copy, !editMode || !isTrue(bindings.hasSelection));
        actionItem(item("Paste", true, GLFW_KEY_V, true), bindings.paste, !editMode || !isTrue(bindings.isCopyAvailable));
        actionItem(item("Delete", true, GLFW_KEY_DELETE), bindings.deleteSelection, !editMode || !isTrue(bindings.hasSelection));
    }

    void drawViewMenu(Bindings const& bindings, bool operating)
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
        consoleMode.disabled = !operating || isTrue(bindings.isRecordingVideo);
        KivoGui::MenuItem(consoleMode, [] { ConsoleModeController::get().activate(); });
    }

    void drawToolsMenu(Bindings const& bindings)
    {
        actionItem(item("Mass operations", true, GLFW_KEY_H, false, true), bindings.openMassEditDialog);
        actionItem(item("Image converter", true, GLFW_KEY_Y, false, true), bindings.showImageConverter);
        toggleItem(item("Recorder", false, GLFW_KEY_V, false, true), bindings.recorder);
    }

    void drawSettingsMenu(Bindings const& bindings, MainLoopController& controller)
    {
        auto saveOnExit = item("Save on exit", false);
        saveOnExit.selected = controller.isSaveOnExit();
        KivoGui::MenuItem(saveOnExit, [&] { controller.setSaveOnExit(!controller.isSaveOnExit()); });
        auto& style = GuiStyleService::get();
        auto darkMode = item("Dark mode", false);
        darkMode.selected = style.isDarkMode();
        KivoGui::MenuItem(darkMode, [&] { style.setDarkMode(!style.isDarkMode()); });
        actionItem(item("Display settings", true), bindings.openDisplaySettingsDialog);
        actionItem(item("Network settings", true), bindings.openNetworkSettingsDialog);
        KivoGui::MenuSeparator();
        auto debugMode = item("Debug mode", false);
        debugMode.selected = GlobalSettings::get().isDebugMode();
        KivoGui::MenuItem(debugMode, [] { SimulationFacade::get()->setDebugMode(!GlobalSettings::get().isDebugMode()); });
    }

    void drawHelpMenu(Bindings const& bindings)
    {
        actionItem(item("About", true), bindings.openAboutDialog);
        toggleItem(item("Documentation", false, GLFW_KEY_F1), bindings.documentation);
        KivoGui::MenuSeparator();
        KivoGui::MenuItem(item("Privacy policy", true), [] { openExternalLink(Resources::PrivacyPolicyUrl); });
    }
}

void MainLoopController::processMenubar()
{
    auto const& bindings = GuiAreaBindings::get();
    KivoGui::BeginMenuBar();
    KivoGui::MenuShutdownButton([] { ExitDialog::get().open(); });
    ImGui::Dummy({GuiStyleService::get().scale(10), 0});

    auto beginMenu = [&](Menu menu) {
        auto const& title = MenuTitles[menu];
        KivoGui::BeginMenu(std::string(" ") + title.icon + "  " + title.name + " ", _menuOpen[menu], title.focus);
    };
    beginMenu(SimulationMenu);
    drawSimulationMenu(bindings);
    KivoGui::EndMenu();
    beginMenu(NetworkMenu);
    drawNetworkMenu(bindings);
    KivoGui::EndMenu();
    beginMenu(WindowsMenu);
    drawWindowsMenu(bindings);
    KivoGui::EndMenu();
    beginMenu(EditorMenu);
    drawEditorMenu(bindings);
    KivoGui::EndMenu();
    beginMenu(ViewMenu);
    drawViewMenu(bindings, isOperating());
    KivoGui::EndMenu();
    beginMenu(ToolsMenu);
    drawToolsMenu(bindings);
    KivoGui::EndMenu();
    beginMenu(SettingsMenu);
    drawSettingsMenu(bindings, *this);
    KivoGui::EndMenu();
    beginMenu(HelpMenu);
    drawHelpMenu(bindings);
    KivoGui::EndMenu();

    _menuBarInfoWidget->process();
    KivoGui::EndMenuBar();

    if (!ImGui::GetIO().WantCaptureKeyboard && ImGui::IsKeyPressed(GLFW_KEY_F7, false)) {
        auto& windowController = WindowController::get();
        if (windowController.isDesktopMode()) {
            windowController.setWindowedMode();
        } else {
            windowController.setDesktopMode();
        }
    }
}

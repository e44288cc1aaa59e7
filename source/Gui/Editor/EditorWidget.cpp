/*
 * Draws the edit dock and the option panel of the current tool in each pass while edit mode is on
 * and the simulation is rendered. Dock clicks only queue closures in _pendingActions; the queue is
 * drained once both windows are closed and before the keys are read. The dock pass has to come
 * first: it replaces a force tool that can't be used and stores _dockTop, and the option panel
 * reads both the tool and that position.
 */
#include "EditorWidget.h"

#include <cfloat>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "CreatorController.h"
#include "CreatorToolOptions.h"
#include "EditToolTable.h"
#include "EditorController.h"
#include "EditorIcons.h"
#include "EditorState.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Dialogs/Utility/ImageToPatternDialog.h"
#include "Gui/Widgets/KivoGui.h"
#include "Gui/Windows/Mcp/McpWindow.h"
#include "Gui/Windows/SimulationView.h"
#include "ScissorsController.h"
#include "SimulationInteractionController.h"

namespace
{
    // Positions and sizes are set anew in each pass, so the user can't move or resize these panels
    // and nothing is kept in ImGui's settings. NoFocusOnAppearing keeps the option panel from
    // taking the focus when a tool change brings it up.
    auto constexpr PanelFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollbar
        | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing;

    auto constexpr ApplyToSelectedObjectsText =
        "Apply to selected objects\n\nEdits only affect the selected objects. When they are moved, their connections to unselected objects may "
        "tear.\nHold SHIFT to switch to entire networks temporarily.";
    auto constexpr ApplyToNetworksText =
        "Apply to entire networks\n\nEdits affect the whole object networks of the selected objects.\nHold SHIFT to switch to selected objects "
        "temporarily.";
    auto constexpr GlueOnContactText = "Glue on contact\n\nIf enabled, moved or rotated objects connect to the objects they touch.";

    float scale(float value)
    {
        return GuiStyleService::get().scale(value);
    }

    using ToolbarButton = KivoGuiToolbar::ToolbarButtonParameters;
}

EditorWidget& EditorWidget::get()
{
    static EditorWidget instance;
    return instance;
}

void EditorWidget::process()
{
    // Outside edit mode, or with rendering off, the shortcuts are skipped along with the panels,
    // so ENTER and ESC don't reach the creator from here.
    if (!SimulationInteractionController::get().isEditMode() || !SimulationView::get().isRenderSimulation()) {
        return;
    }
    processDock();
    processToolOptions();
    // Runs before the shortcuts, so a tool clicked in this pass is already set when ENTER or ESC
    // is looked at.
    runPendingActions();
    processShortcuts();
}

void EditorWidget::processDock()
{
    auto running = SimulationFacade::get()->isSimulationRunning();
    auto& state = EditorState::get();
    // The force tool works only while the simulation runs. If the simulation stops with the tool
    // chosen, the choice falls back to Select here, before the buttons are built and before the
    // option panel reads the tool, so both agree in the same pass.
    if (state.getTool() == EditTool_Force && !running) {
        state.setTool(EditTool_Select);
    }
    auto elements = createDockElements(running);

    auto padding = scale(6);
    auto width = KivoGui::CalcToolbarWidth(elements);
    auto height = KivoGui::ToolbarButtonWidth() + 2 * padding;
    auto anchor = SimulationInteractionController::get().getEditToggleAnchor();
    // Centres the dock vertically on the toggle's anchor. With a button width of 40, a padding of
    // 6 and an anchor at y = 400, the height is 52 and the top lies at 374.
    _dockTop = anchor.y - height / 2;
    ImGui::SetNextWindowPos({anchor.x + scale(14), _dockTop});
    ImGui::SetNextWindowSize({width + 2 * padding + 1, height});
    KivoGui::PushFloatingPanelStyle(6);
    // The dock lies behind every other window: the selection's action bar and its popups may come down over it.
    auto visible = ImGui::Begin("##editDock", nullptr, PanelFlags | ImGuiWindowFlags_NoBringToFrontOnFocus);
    // Must stand between Begin and End, where the dock is ImGui's current window.
    ImGui::BringWindowToDisplayBack(ImGui::GetCurrentWindow());
    if (visible) {
        KivoGui::Toolbar({.name = "EditDock"}, elements);
    }
    // ImGui wants End for each Begin, even when Begin returned false, so only the toolbar depends
    // on visible.
    ImGui::End();
    KivoGui::PopFloatingPanelStyle();
}

// Builds the buttons from the present state in each pass, so highlights and disabled states need
// no updating elsewhere. The tool groups come first, each closed by a separator, then the windows
// and paste, then the editing options.
std::vector<KivoGuiToolbar::ToolbarElement> EditorWidget::createDockElements(bool running)
{
    auto& state = EditorState::get();
    // Wraps an action in a closure that merely appends it to the queue. A click on a tool thus
    // stores the setTool call, and runPendingActions carries it out later in process.
    auto defer = [this](std::function<void()> action) { return [this, action] { _pendingActions.emplace_back(action); }; };

    std::vector<KivoGuiToolbar::ToolbarElement> result;
    for (auto const& group : getEditToolTable()) {
        for (auto const& entry : group) {
            ToolbarButton button{
                .text = entry.iconGlyph, .description = entry.label, .selected = state.getTool() == entry.toolId, .onClick = defer([toolId = entry.toolId] {
                                                                                                                      EditorState::get().setTool(toolId);
                                                                                                                  })};
            if (entry.toolId == EditTool_Force) {
                button.disabled = !running;
                button.tooltip = "Apply forces (available while the simulation is running)";
            }
            result.emplace_back(button);
        }
        result.emplace_back(KivoGuiToolbar::ToolbarElement::makeSeparator());
    }

    // Captured by value, so a click sets the opposite of the state the button showed, whatever
    // happens before the action runs.
    auto mcpWindowOn = McpWindow::get().isOn();
    result.emplace_back(ToolbarButton{
        .text = EditorIcons::Robot,
        .description = "MCP server",
        .tooltip = std::string("Connect your AI agent to KIVO"),
        .selected = mcpWindowOn,
        .onClick = defer([mcpWindowOn] { McpWindow::get().setOn(!mcpWindowOn); })});
    result.emplace_back(ToolbarButton{
        .text = EditorIcons::Picture,
        .description = "Pattern from image",
        .tooltip = std::string("Create a pattern from an image"),
        .onClick = defer([] { ImageToPatternDialog::get().show(); })});
    result.emplace_back(ToolbarButton{
        .text = EditorIcons::Paste,
        .description = "Paste",
        .tooltip = std::string("Paste the copied selection (CTRL+V)"),
        .disabled = !EditorController::get().isCopyAvailable(),
        .onClick = defer([] { EditorController::get().onPaste(); })});
    result.emplace_back(KivoGuiToolbar::ToolbarElement::makeSeparator());

    // This button and the next show the same flag with opposite sense, so exactly one is
    // highlighted. Each sets a fixed value instead of toggling, so clicking the highlighted one
    // asks for what is already set.
    result.emplace_back(ToolbarButton{
        .text = EditorIcons::Ungrouped,
        .description = "Apply to selected objects",
        .tooltip = std::string(ApplyToSelectedObjectsText),
        .selected = !state.isApplyToNetworks(),
        .onClick = defer([] { EditorState::get().setApplyToNetworksOption(false); })});
    result.emplace_back(ToolbarButton{
        .text = EditorIcons::Grouped,
        .description = "Apply to entire networks",
        .tooltip = std::string(ApplyToNetworksText),
        .selected = state.isApplyToNetworks(),
        .onClick = defer([] { EditorState::get().setApplyToNetworksOption(true); })});
    // Unlike the MCP button, this toggle reads the option only when the action runs.
    result.emplace_back(ToolbarButton{
        .text = EditorIcons::Handshake,
        .description = "Glue on contact",
        .tooltip = std::string(GlueOnContactText),
        .selected = state.isGlueOnContact(),
        .onClick = defer([] { EditorState::get().setGlueOnContact(!EditorState::get().isGlueOnContact()); })});
    return result;
}

void EditorWidget::processToolOptions()
{
    auto tool = EditorState::get().getTool();
    if (tool == EditTool_Select) {
        return;
    }
    auto anchor = SimulationInteractionController::get().getEditToggleAnchor();
    // The pivot {0, 1} places the panel's lower left corner, so it grows upwards and keeps its gap
    // to the dock. With _dockTop at 374 and a scale of 1, the lower edge is at 366, and a panel
    // 100 high starts at 266.
    ImGui::SetNextWindowPos({anchor.x + scale(14), _dockTop - scale(8)}, ImGuiCond_Always, {0, 1});
    // Equal minimum and maximum widths fix the width, while the height follows the content through
    // AlwaysAutoResize. The hint's text wrapping relies on that fixed width.
    ImGui::SetNextWindowSizeConstraints({scale(380), 0}, {scale(380), FLT_MAX});
    KivoGui::PushFloatingPanelStyle(10);
    if (ImGui::Begin("##editToolOptions", nullptr, PanelFlags | ImGuiWindowFlags_AlwaysAutoResize)) {
        KivoGui::Group({.text = getEditToolLabel(tool)});
        processToolControls(tool);
    }
    ImGui::End();
    KivoGui::PopFloatingPanelStyle();
}

void EditorWidget::processToolControls(int tool)
{
    // Stays in place for creation tools that none of the branches below names.
    char const* hint = "Left click in the simulation to place.";
    if (tool == EditTool_Force) {
        hint = "Hold the left mouse button and drag to push the objects under the cursor.";
    } else if (tool == EditTool_Scissors) {
        auto& scissors = ScissorsController::get();
        // The checkbox edits a local copy, which is handed back to the controller in each pass,
        // changed or not.
        auto onlyInSelection = scissors.isOnlyInSelection();
        KivoGui::Checkbox(
            {.name = "Only in selection", .textWidth = 140, .tooltip = std::string("If enabled, only connections between selected objects are cut.")},
            &onlyInSelection);
        scissors.setOnlyInSelection(onlyInSelection);
        hint = "Hold the left mouse button and drag across connections to cut them.";
    } else {
        // Gets the same queue as the dock buttons, so what it appends also waits until the window
        // has ended.
        CreatorToolOptions::get().process(_pendingActions);
        if (tool == EditTool_Line || tool == EditTool_Curve || tool == EditTool_Polygon) {
            hint = "Left click: add point, right click: remove last point, ENTER: finish, ESC: abort";
        } else if (tool == EditTool_Freehand) {
            hint = "Hold the left mouse button to draw.";
        }
    }
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    // A wrap position of 0 breaks the text at the right edge of the window's content.
    ImGui::PushTextWrapPos(0);
    ImGui::TextUnformatted(hint);
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
}

void EditorWidget::processShortcuts()
{
    auto const& io = ImGui::GetIO();
    // Keys that ImGui claims for a widget or a text field are left alone, as are combinations with
    // CTRL, ALT or SUPER. SHIFT isn't tested, so the shortcuts still work while it is held.
    if (io.WantCaptureKeyboard || io.WantTextInput || io.KeyCtrl || io.KeyAlt || io.KeySuper) {
        return;
    }
    // With these two flags the empty id stands for a popup of any id at any level. An open popup
    // keeps ENTER and ESC for itself.
    if (ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel)) {
        return;
    }
    auto& creator = CreatorController::get();
    // The false turns key repeat off, so holding ENTER finishes only once.
    if (ImGui::IsKeyPressed(GLFW_KEY_ENTER, false) || ImGui::IsKeyPressed(GLFW_KEY_KP_ENTER, false)) {
        creator.finishPointTool();
    }
    if (ImGui::IsKeyPressed(GLFW_KEY_ESCAPE, false) && creator.hasPoints()) {
        creator.clearPoints();
    }
}

void EditorWidget::runPendingActions()
{
    // The actions move to a local list first, so one that queues another action doesn't disturb
    // the loop; the new one waits for the next pass. The clear is needed because a moved-from
    // vector isn't guaranteed to be empty.
    auto actions = std::move(_pendingActions);
    _pendingActions.clear();
    for (auto const& action : actions) {
        action();
    }
}

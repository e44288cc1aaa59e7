/*
 * Draws the preview's toolbar as groups of buttons that wrap in a narrow view, and defers what a
 * click does to the preview. Switches and the speed slider act on the tab data while drawing; run,
 * pause, stepping and restart come back as one function that processToolbar's caller runs
 * afterwards. That function is empty when nothing was clicked, so it must be tested before the
 * call, and it captures this, so the widget must still exist when it runs.
 */
#include <algorithm>
#include <functional>

#include "Base/StringHelper.h"
#include "Gui/Widgets/KivoGui.h"
#include "Gui/Widgets/SliderField.h"

#include "GenomeViewIcons.h"
#include "Gui/Areas/GenomeEditorServices.h"
#include "PreviewWidget.h"
#include "ViewScale.h"

namespace
{
    float const SeparatorHeight = 20.0f;
    float const SpeedFieldWidth = 90.0f;

    // A disabled button still takes up its place, so the layout stays the same whichever actions
    // are available.
    bool toolbarButton(char const* icon, bool enabled, float width = 0)
    {
        ImGui::BeginDisabled(!enabled);
        auto result = KivoGui::Button(icon, width);
        ImGui::EndDisabled();
        return result;
    }

    void separator()
    {
        ImGui::SameLine();
        KivoGui::VerticalSeparator(SeparatorHeight);
        ImGui::SameLine();
    }

    // Predicts a button's width before it is drawn: the text plus the frame padding on both sides.
    // startGroup needs it to decide on a wrap in advance.
    float buttonWidth(char const* icon)
    {
        return ImGui::CalcTextSize(icon).x + ImGui::GetStyle().FramePadding.x * 2;
    }

    // In screen coordinates, like the item rectangle it is compared with. The scrollbar takes room
    // only while the content is higher than the window.
    float rightEdge()
    {
        auto const& style = ImGui::GetStyle();
        auto scrollbar = ImGui::GetScrollMaxY() > 0 ? style.ScrollbarSize : 0.0f;
        return ImGui::GetWindowPos().x + ImGui::GetWindowWidth() - style.WindowPadding.x - scrollbar;
    }

    // A group of buttons goes beside the last one when it fits, else it starts a new line, so that a narrow
    // view area wraps the toolbar instead of cutting it off.
    void startGroup(float groupWidth)
    {
        // Measures from the right end of the last item drawn, so it must be called right before
        // the first item of the group. Without the SameLine calls in separator(), Dear ImGui puts
        // the next item on a new line by itself.
        auto const& style = ImGui::GetStyle();
        auto separatorRoom = style.ItemSpacing.x * 2 + style.FramePadding.x;
        if (ImGui::GetItemRectMax().x + separatorRoom + groupWidth <= rightEdge()) {
            separator();
        }
    }

    float groupWidth(std::initializer_list<float> widths)
    {
        auto result = 0.0f;
        for (auto width : widths) {
            result += width;
        }
        // There is one gap fewer than items: widths 30 and 40 with a spacing of 8 give 78. The
        // list needs at least one entry, as the size is unsigned.
        return result + ImGui::GetStyle().ItemSpacing.x * static_cast<float>(widths.size() - 1);
    }
}

// The clicked action runs after the toolbar is drawn, so that a failing facade call leaves no item half done.
std::function<void()> _PreviewWidget::processToolbar()
{
    auto& tab = *_tabEditData;
    // Holds one action at most; a later assignment in the same frame would replace an earlier one.
    std::function<void()> action;
    auto top = ImGui::GetCursorPosY();

    KivoGui::Separator();
    if (KivoGui::SelectableButton(
            {.text = GenomeViewIcons::DetailedSimulation, .tooltip = "Activates a more detailed simulation including signals and muscles"},
            tab.detailSimulation)) {
        // The window data gets the switch too, and the simulation restarts only on a click.
        _windowEditData->detailSimulation = tab.detailSimulation;
        action = [this] { restart(); };
    }
    ImGui::SameLine();
    KivoGui::SelectableButton(
        {.text = GenomeViewIcons::SquareWave, .tooltip = "Shows the neural activity editor in the preview"}, tab.showNeuralActivityEditor);
    // Copied in each frame, clicked or not, so the window data follows the tab that is drawn.
    _windowEditData->showNeuralActivityEditor = tab.showNeuralActivityEditor;
    ImGui::SameLine();
    if (KivoGui::Button(GenomeViewIcons::Settings, 25)) {
        GenomeEditorServices::get().openPreviewSettings(_windowEditData, _tabEditData);
    }
    KivoGui::Tooltip({.text = "Preview settings"});

    startGroup(groupWidth({buttonWidth(GenomeViewIcons::Play), buttonWidth(GenomeViewIcons::Pause)}));
    if (toolbarButton(GenomeViewIcons::Play, !tab.previewRunning)) {
        action = [this] {
            // Running again drops the recorded steps, which disables stepping back until new
            // entries are recorded.
            _tabEditData->previewRunning = true;
            _history.clear();
        };
    }
    ImGui::SameLine();
    if (toolbarButton(GenomeViewIcons::Pause, tab.previewRunning)) {
        action = [this] { _tabEditData->previewRunning = false; };
    }

    startGroup(groupWidth({buttonWidth(GenomeViewIcons::StepBack), buttonWidth(GenomeViewIcons::StepForward)}));
    if (toolbarButton(GenomeViewIcons::StepBack, !tab.previewRunning && !_history.empty())) {
        action = [this] { stepBack(); };
    }
    ImGui::SameLine();
    if (toolbarButton(GenomeViewIcons::StepForward, !tab.previewRunning)) {
        action = [this] { stepForward(); };
    }

    startGroup(groupWidth({buttonWidth(GenomeViewIcons::Restart), scaled(SpeedFieldWidth)}));
    if (toolbarButton(GenomeViewIcons::Restart, true)) {
        action = [this] { restart(); };
    }
    ImGui::SameLine();
    ImGui::SetNextItemWidth(scaled(SpeedFieldWidth));
    SliderField::editInteger("##TPSRestriction", tab.previewSpeed, 1, 100, "%d%% speed");

    // A negative measurement is raised to 0 before the cast, which would otherwise turn it into a
    // huge unsigned number.
    auto tpsText = "TPS: " + StringHelper::formatInteger(static_cast<uint64_t>(std::max(measureTps(), 0)), ',');
    startGroup(ImGui::CalcTextSize(tpsText.c_str()).x);
    KivoGui::Text(tpsText);
    // Covers the separator line and each wrapped row, as the cursor has moved below the last item
    // by now.
    _toolbarHeight = ImGui::GetCursorPosY() - top;
    return action;
}

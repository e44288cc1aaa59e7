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
}

// The clicked actions run after the toolbar is drawn, so that a failing facade call leaves no item half done.
void _PreviewWidget::processToolbar()
{
    auto& tab = *_tabEditData;
    std::function<void()> action;

    KivoGui::Separator();
    if (KivoGui::SelectableButton(
            {.text = GenomeViewIcons::DetailedSimulation, .tooltip = "Activates a more detailed simulation including signals and muscles"},
            tab.detailSimulation)) {
        _windowEditData->detailSimulation = tab.detailSimulation;
        action = [this] { restart(); };
    }
    ImGui::SameLine();
    KivoGui::SelectableButton(
        {.text = GenomeViewIcons::SquareWave, .tooltip = "Shows the neural activity editor in the preview"}, tab.showNeuralActivityEditor);
    _windowEditData->showNeuralActivityEditor = tab.showNeuralActivityEditor;
    ImGui::SameLine();
    if (KivoGui::Button(GenomeViewIcons::Settings, 25)) {
        GenomeEditorServices::get().openPreviewSettings(_windowEditData, _tabEditData);
    }
    KivoGui::Tooltip({.text = "Preview settings"});

    separator();
    if (toolbarButton(GenomeViewIcons::Play, !tab.previewRunning)) {
        action = [this] {
            _tabEditData->previewRunning = true;
            _history.clear();
        };
    }
    ImGui::SameLine();
    if (toolbarButton(GenomeViewIcons::Pause, tab.previewRunning)) {
        action = [this] { _tabEditData->previewRunning = false; };
    }

    separator();
    if (toolbarButton(GenomeViewIcons::StepBack, !tab.previewRunning && !_history.empty())) {
        action = [this] { stepBack(); };
    }
    ImGui::SameLine();
    if (toolbarButton(GenomeViewIcons::StepForward, !tab.previewRunning)) {
        action = [this] { stepForward(); };
    }

    separator();
    if (toolbarButton(GenomeViewIcons::Restart, true)) {
        action = [this] { restart(); };
    }
    ImGui::SameLine();
    ImGui::SetNextItemWidth(scaled(90.0f));
    SliderField::editInteger("##TPSRestriction", tab.previewSpeed, 1, 100, "%d%% speed");

    separator();
    KivoGui::Text("TPS: " + StringHelper::formatInteger(static_cast<uint64_t>(std::max(measureTps(), 0)), ','));

    if (action) {
        action();
    }
}

/*
 * Shows and changes the view through the shared Viewport, reading it and the simulation facade
 * anew in each frame, so the figures follow changes made elsewhere. The toolbar and the
 * sensitivity slider write straight to the Viewport; the window itself keeps just the autotracking
 * switch. The zoom sensitivity is taken from the global settings at initialisation and written
 * back at shutdown. Following the selection belongs to the background step and not to the drawing
 * code.
 */
#include "SpatialControlWindow.h"

#include <imgui.h>

#include "Base/GlobalSettings.h"
#include "Base/StringHelper.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Core/Viewport.h"
#include "Gui/Dialogs/Utility/ResizeWorldDialog.h"
#include "Gui/Widgets/KivoGui.h"

namespace
{
    auto const IconZoomIn = "\uf00e";
    auto const IconZoomOut = "\uf010";
    auto const IconCenter = "\uf05b";
    auto const IconResize = "\uf565";

    auto const ZoomSensitivityKey = "windows.spatial control.zoom sensitivity";
    // The settings read and the slider share these two bounds, so a change here reaches both.
    constexpr float MinZoomSensitivity = 1.0f;
    constexpr float MaxZoomSensitivity = 1.1f;

    void mutedText(char const* text)
    {
        ImGui::PushStyleColor(ImGuiCol_Text, GuiStyleService::get().colors().mutedTextColor.Value);
        ImGui::TextUnformatted(text);
        ImGui::PopStyleColor();
    }

    // Two figures in the huge font, joined by a muted " | ".
    void figurePair(char const* caption, std::string const& first, std::string const& second)
    {
        // The caption is drawn before the huge font is pushed and keeps the surrounding font; the
        // " | " is drawn inside the push and is therefore huge and muted at once.
        mutedText(caption);
        ImGui::PushFont(GuiStyleService::get().getHugeFont());
        ImGui::TextUnformatted(first.c_str());
        // A spacing of 0 leaves the gap between the figures to the blanks in " | ".
        ImGui::SameLine(0, 0);
        mutedText(" | ");
        ImGui::SameLine(0, 0);
        ImGui::TextUnformatted(second.c_str());
        ImGui::PopFont();
    }
}

SpatialControlWindow& SpatialControlWindow::get()
{
    static SpatialControlWindow instance;
    return instance;
}

SpatialControlWindow::SpatialControlWindow()
    : KivoWindow("Spatial control", "windows.spatial control", true, false, {1517, 162}, {341, 397}, {300, 100})
{
    _stackingPriority = 1;
}

std::optional<WindowPlacement> SpatialControlWindow::getFirstStartPlacement(RealVector2D const& viewSize) const
{
    return calcFirstStartLayout(viewSize, GuiStyleService::get().scale(1.0f)).spatialControl;
}

void SpatialControlWindow::initIntern()
{
    auto& viewport = Viewport::get();
    // The viewport's present sensitivity is handed over as the default for the settings lookup.
    viewport.setZoomSensitivity(
        GlobalSettings::get().getFloatInRange(ZoomSensitivityKey, viewport.getZoomSensitivity(), MinZoomSensitivity, MaxZoomSensitivity));
}

void SpatialControlWindow::shutdownIntern()
{
    GlobalSettings::get().setFloat(ZoomSensitivityKey, Viewport::get().getZoomSensitivity());
}

void SpatialControlWindow::processIntern()
{
    processToolbar();
    ImGui::Spacing();
    ImGui::Spacing();
    ImGui::Separator();
    ImGui::Spacing();
    ImGui::Spacing();

    // The toolbar stays outside this child, so it remains in place while the figures scroll.
    if (ImGui::BeginChild("##", ImVec2(0, 0), false, ImGuiWindowFlags_HorizontalScrollbar)) {
        auto& viewport = Viewport::get();
        auto worldSize = SimulationFacade::get()->getWorldSize();
        figurePair(
            "World size",
            StringHelper::formatInteger(static_cast<uint64_t>(worldSize.x), ','),
            StringHelper::formatInteger(static_cast<uint64_t>(worldSize.y), ','));

        mutedText("Zoom factor");
        ImGui::PushFont(GuiStyleService::get().getHugeFont());
        ImGui::TextUnformatted(StringHelper::formatFloat(viewport.getZoomFactor(), 2).c_str());
        ImGui::PopFont();

        auto center = viewport.getCenterInWorldPos();
        figurePair("Center position", StringHelper::formatFloat(center.x, 1), StringHelper::formatFloat(center.y, 1));

        KivoGui::Separator();
        KivoGui::ToggleButton({.name = "Autotracking on selection"}, _autotracking);

        ImGui::Spacing();
        ImGui::Spacing();
        // The slider works on a copy, and the viewport is set just when the slider reports a
        // change.
        auto sensitivity = viewport.getZoomSensitivity();
        KivoGui::SliderFloatParameters parameters;
        parameters.name = "Zoom sensitivity";
        parameters.min = MinZoomSensitivity;
        parameters.max = MaxZoomSensitivity;
        parameters.format = "";
        parameters.textWidth = 130;
        if (KivoGui::SliderFloat(parameters, &sensitivity)) {
            viewport.setZoomSensitivity(sensitivity);
        }
    }
    // Dear ImGui wants EndChild even when BeginChild returned false, so it stands outside the
    // condition.
    ImGui::EndChild();
}

void SpatialControlWindow::processBackground()
{
    followSelection();
}

void SpatialControlWindow::processToolbar()
{
    // A button without an action is shown disabled: !onClick is true for an empty std::function.
    auto button = [](char const* icon, char const* description, std::function<void()> const& onClick) {
        KivoGui::ToolbarButtonParameters parameters;
        parameters.text = icon;
        parameters.description = description;
        parameters.onClick = onClick;
        parameters.disabled = !onClick;
        return KivoGui::ToolbarElement(parameters);
    };
    auto& viewport = Viewport::get();
    // Zooming in asks for twice the present factor and zooming out for half of it, so the two undo
    // each other: from 4 to 8 and back to 4.
    std::vector<KivoGui::ToolbarElement> elements = {
        button(IconZoomIn, "Zoom in", [&viewport] { viewport.setZoomFactor(viewport.getZoomFactor() * 2); }),
        button(IconZoomOut, "Zoom out", [&viewport] { viewport.setZoomFactor(viewport.getZoomFactor() * 0.5f); }),
        button(
            IconCenter,
            "Center",
            [&viewport] {
                viewport.setZoomFactor(1);
                auto worldSize = SimulationFacade::get()->getWorldSize();
                // The size becomes a float before it is halved, so an odd world keeps its exact
                // middle: a width of 1001 gives 500.5, not 500.
                viewport.setCenterInWorldPos({static_cast<float>(worldSize.x) / 2, static_cast<float>(worldSize.y) / 2});
            }),
        KivoGui::ToolbarElement::makeSeparator(),
        button(IconResize, "Resize", [] { ResizeWorldDialog::get().open(); }),
    };
    KivoGui::ToolbarParameters parameters;
    parameters.name = "SpatialControl";
    KivoGui::Toolbar(parameters, elements);
}

void SpatialControlWindow::followSelection()
{
    auto facade = SimulationFacade::get();
    // Returning here leaves the view free to be moved while the simulation is paused, and saves
    // the selection query when tracking is off.
    if (!_autotracking || !facade->isSimulationRunning()) {
        return;
    }
    auto selection = facade->getSelectionShallowData();
    // With nothing selected the view stays where it is, instead of jumping to the position in an
    // empty selection's data.
    if (selection.numObjects > 0 || selection.numParticles > 0 || selection.numSpawningPoints > 0) {
        Viewport::get().setCenterInWorldPos({selection.pos.x, selection.pos.y});
    }
}

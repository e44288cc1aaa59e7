/*
 * Draws the option fields of the active creation tool and writes the edited values back to the
 * creator. One copy of the settings runs by reference through the section methods, which pick
 * their fields by tool and material, and is stored once after the last field. The colour takes a
 * separate path, because it lives in the editor state. Clicks on the point tools' buttons are not
 * carried out here but appended to the caller's list.
 */
#include "CreatorToolOptions.h"

#include <imgui.h>

#include "CreatorController.h"
#include "Data/Description/ValueBounds.h"
#include "EditorState.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Widgets/HelpTextTable.h"
#include "Gui/Widgets/KivoGui.h"

namespace
{
    float constexpr TextWidth = 140.0f;
    float constexpr ButtonWidth = 70.0f;

    // The texts follow the order of the switcher's values, whose index is the material number from
    // 0 to 3.
    auto const MaterialTooltip = std::string("Material of the objects to be created.\n")
        + "\xef\x81\x94 Solid: inorganic rigid particles that are connected to form a solid body.\n"
        + "\xef\x81\x94 Fluid: inorganic freely flowing particles without connections.\n"
        + "\xef\x81\x94 Free cells: organic substance without a genome. It can serve as food.\n"
        + "\xef\x81\x94 Energy particles: energy that can be absorbed by cells.";
}

CreatorToolOptions& CreatorToolOptions::get()
{
    static CreatorToolOptions instance;
    return instance;
}

void CreatorToolOptions::process(std::vector<std::function<void()>>& actions)
{
    auto& creator = CreatorController::get();
    // This is a copy, so edits reach the creator only through setParameters below. A field that is
    // hidden for the current tool or material leaves its value in the copy untouched.
    auto parameters = creator.getParameters();
    auto tool = EditorState::get().getTool();

    processColorRow();
    // Freehand has a pencil radius but no object distance, which it does not use.
    if (tool == EditTool_Freehand) {
        KivoGui::SliderFloat(
            {.name = "Pencil radius",
             .min = 1.0f,
             .max = 8.0f,
             .format = "%.1f",
             .textWidth = TextWidth,
             .tooltip = std::string("The radius of the pencil in number of objects.")},
            &parameters.pencilRadius);
        processMaterialSection(parameters);
        processShapeSection(parameters, tool);
        KivoGui::Checkbox({.name = "Sticky", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::ObjectSticky)}, &parameters.sticky);
    } else {
        processMaterialSection(parameters);
        processShapeSection(parameters, tool);
        // A single object has no neighbours, so the distance and the stickiness are not offered
        // for it.
        if (tool != EditTool_SingleObject) {
            KivoGui::InputFloat(
                {.name = "Object distance",
                 .step = 0.1f,
                 .format = "%.2f",
                 .textWidth = TextWidth,
                 .tooltip = std::string("The distance between two neighboring objects."),
                 .range = ValueRange{CreatorParameters::MinObjectDistance, CreatorParameters::MaxObjectDistance}},
                parameters.objectDistance);
            KivoGui::Checkbox({.name = "Sticky", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::ObjectSticky)}, &parameters.sticky);
        }
    }
    KivoGui::Checkbox({.name = "Static", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::ObjectStatic)}, &parameters.isStatic);
    // The copy goes back before the buttons are drawn, so a finish action that runs later finds
    // this frame's settings in the creator.
    creator.setParameters(parameters);

    // These are the tools whose shape is built from collected points and therefore needs an
    // explicit end.
    if (tool == EditTool_Line || tool == EditTool_Curve || tool == EditTool_Polygon) {
        processPointToolButtons(actions);
    }
}

void CreatorToolOptions::processColorRow()
{
    auto& state = EditorState::get();
    // The combo box edits this local value by reference. It is written back in every frame,
    // changed or not.
    auto color = state.getColor();
    auto colors = SimulationFacade::get()->getSimulationParameters().customizationColors.baseValue;
    KivoGui::ComboColor({.name = "Color", .textWidth = TextWidth, .colors = colors, .tooltip = getTooltipText(HelpTextId::ObjectCustomizationColor)}, color);
    state.setColor(color);
}

void CreatorToolOptions::processMaterialSection(CreatorParameters& parameters)
{
    KivoGui::Switcher(
        {.name = "Material", .textWidth = TextWidth, .values = {"Solid", "Fluid", "Free cells", "Energy particles"}, .tooltip = MaterialTooltip},
        &parameters.material);
    KivoGui::InputFloat(
        {.name = "Energy",
         .step = 1.0f,
         .format = "%.2f",
         .textWidth = TextWidth,
         .tooltip = std::string("Energy of each created object or energy particle."),
         .range = ValueBounds::Energy},
        parameters.energy);
    // Only fluid has a glow. Solid and free cells get a stiffness instead, and energy particles
    // (3) show neither field.
    if (parameters.material == 1) {
        KivoGui::SliderFloat(
            {.name = "Glow", .min = 0, .max = 1.0f, .format = "%.2f", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::FluidGlow)},
            &parameters.glow);
    }
    if (parameters.material == 0 || parameters.material == 2) {
        KivoGui::SliderFloat(
            {.name = "Stiffness", .min = 0, .max = 1.0f, .format = "%.3f", .textWidth = TextWidth, .tooltip = getTooltipText(HelpTextId::ObjectStiffness)},
            &parameters.stiffness);
    }
}

void CreatorToolOptions::processShapeSection(CreatorParameters& parameters, int tool)
{
    if (tool == EditTool_Rectangle) {
        // The upper bound depends on the other count: with 10 vertical objects, at most 100000 /
        // 10 = 10000 horizontal ones stay within the object limit.
        KivoGui::InputInt(
            {.name = "Horizontal objects",
             .textWidth = TextWidth,
             .tooltip = std::string("The number of objects in the horizontal direction."),
             .range = std::pair{1, parameters.maxHorizontalObjects()}},
            parameters.horizontalObjects);
        // This bound is computed after the field above has written its value, so it follows a
        // change of the horizontal count within the same frame.
        KivoGui::InputInt(
            {.name = "Vertical objects",
             .textWidth = TextWidth,
             .tooltip = std::string("The number of objects in the vertical direction."),
             .range = std::pair{1, parameters.maxVerticalObjects()}},
            parameters.verticalObjects);
    }
    if (tool == EditTool_Hexagon) {
        // The constant is the largest count within the object limit: 183 layers hold 3 * 183 * 182
        // + 1 = 99919 objects, 184 would hold 101017.
        KivoGui::InputInt(
            {.name = "Layers",
             .textWidth = TextWidth,
             .tooltip = std::string("The number of object layers, counted from the center."),
             .range = std::pair{1, CreatorParameters::MaxHexagonLayers}},
            parameters.layers);
    }
    if (tool == EditTool_Disc) {
        // The current inner radius is the lower bound, so the field does not accept an outer
        // radius below it. The upper bound of both radii depends on the object distance. That
        // field is drawn after this section, so a new distance moves the bounds in the next frame.
        KivoGui::InputFloat(
            {.name = "Outer radius",
             .step = 1.0f,
             .format = "%.0f",
             .textWidth = TextWidth,
             .tooltip = std::string("The outer radius of the disc."),
             .range = ValueRange{parameters.innerRadius, parameters.maxRadius()}},
            parameters.outerRadius);
        KivoGui::InputFloat(
            {.name = "Inner radius",
             .step = 1.0f,
             .format = "%.0f",
             .textWidth = TextWidth,
             .tooltip = std::string("The inner radius of the disc. Objects are only created between the inner and the outer radius."),
             .range = ValueRange{0, parameters.maxRadius()}},
            parameters.innerRadius);
    }
}

void CreatorToolOptions::processPointToolButtons(std::vector<std::function<void()>>& actions)
{
    auto& creator = CreatorController::get();
    KivoGui::Separator();
    // Each BeginDisabled needs its EndDisabled whatever the condition was, so the pair stands
    // outside the if. A disabled button never reports a click.
    ImGui::BeginDisabled(!creator.canFinishPointTool());
    if (KivoGui::Button("Finish", ButtonWidth)) {
        // The lambda captures nothing and fetches the controller when it runs, so it does not
        // depend on anything local to this call.
        actions.emplace_back([] { CreatorController::get().finishPointTool(); });
    }
    ImGui::EndDisabled();
    ImGui::SameLine();
    // Aborting needs only a pending point, while finishing has its own, separate condition.
    ImGui::BeginDisabled(!creator.hasPoints());
    if (KivoGui::Button("Abort", ButtonWidth)) {
        actions.emplace_back([] { CreatorController::get().clearPoints(); });
    }
    ImGui::EndDisabled();
}

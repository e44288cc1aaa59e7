/*
 * Draws the controls around the current selection in each frame and collects the edits triggered
 * on them. process() computes the selection's bounds in view pixels once, and the frame, handle,
 * label and action bar are all placed relative to them. Edits are not carried out where they are
 * triggered: they are appended as functions to _pendingActions, which runPendingActions() works
 * off as the last step of the frame. The popups opened from the action bar fill the same list.
 */
#include "SelectionWidget.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "Base/Math.h"
#include "Base/StringHelper.h"
#include "EditorController.h"
#include "EditorIcons.h"
#include "EditorState.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Core/Viewport.h"
#include "Gui/Widgets/KivoGui.h"
#include "Gui/Windows/SimulationView.h"
#include "SimulationInteractionController.h"

namespace
{
    float constexpr FrameMargin = 10.0f;
    float constexpr HandleDistance = 30.0f;
    float constexpr HandleRadius = 7.0f;
    // Larger than HandleRadius, so the handle can also be grabbed slightly outside its visible
    // circle.
    float constexpr HandleWindowHalfSize = 11.0f;
    float constexpr DegreesPerRadian = 57.295776f;
    // In degrees; smaller changes of the handle's angle queue no rotation.
    float constexpr MinRotation = 0.0001f;
    auto constexpr SummarySeparator = "  \xc2\xb7  ";  // middle dot

    float scale(float value)
    {
        return GuiStyleService::get().scale(value);
    }

    ImVec2 toImVec(RealVector2D const& value)
    {
        return {value.x, value.y};
    }

    std::string countText(uint32_t count, char const* singular, char const* plural)
    {
        return StringHelper::formatInteger(count, ',') + (count == 1 ? singular : plural);
    }

    using ToolbarButton = KivoGuiToolbar::ToolbarButtonParameters;
}

SelectionWidget& SelectionWidget::get()
{
    static SelectionWidget instance;
    return instance;
}

void SelectionWidget::process()
{
    auto const& state = EditorState::get();
    auto shown = SimulationInteractionController::get().isEditMode() && SimulationView::get().isRenderSimulation() && state.getTool() == EditTool_Select
        && !state.isSelectionEmpty();
    if (!shown) {
        // Ends a handle drag when the widget disappears. Otherwise the next grab would be compared
        // with an outdated angle and turn the selection by a jump.
        _handleDragging = false;
        return;
    }
    auto bounds = calcViewBounds();
    processSelectionFrame(bounds);
    processRotationHandle(bounds);
    processSelectionInfo(bounds);
    processActionBar(bounds);
    runPendingActions();
}

// Kinds with a count of zero are left out, so the result can be empty. With networks set, the
// object count is taken from the whole clusters; the other counts are the same in both cases.
std::string SelectionWidget::createSummaryText(SelectionShallowData const& summary, bool networks)
{
    std::vector<std::string> parts;
    auto numObjects = networks ? summary.numClusterObjects : summary.numObjects;
    if (numObjects > 0) {
        parts.emplace_back(countText(numObjects, " object", " objects"));
    }
    if (summary.numCreatures > 0) {
        parts.emplace_back(countText(summary.numCreatures, " creature", " creatures"));
    }
    if (summary.numParticles > 0) {
        parts.emplace_back(countText(summary.numParticles, " energy particle", " energy particles"));
    }
    if (summary.numSpawningPoints > 0) {
        parts.emplace_back(countText(summary.numSpawningPoints, " spawning point", " spawning points"));
    }
    std::string result;
    for (auto const& part : parts) {
        if (!result.empty()) {
            result += SummarySeparator;
        }
        result += part;
    }
    return result;
}

// Maps only the centre through the viewport and places the corners by their zoomed distance from
// it, so the frame keeps its size even if a borderless view shows the centre in another copy of
// the world. With the centre at view x 400, minX 10 units to its left, zoom 4 and a style scale of
// 1, the left edge is 400 - 40 - 10 = 350.
SelectionWidget::ViewBounds SelectionWidget::calcViewBounds() const
{
    auto const& state = EditorState::get();
    auto geometry = state.getSelectionGeometry(state.isApplyToNetworks());
    auto const& viewport = Viewport::get();
    auto zoom = viewport.getZoomFactor();
    auto borderless = SimulationFacade::get()->getSimulationParameters().borderlessRendering.baseValue;
    auto center = viewport.mapWorldToViewPosition(geometry.centerPosition, borderless);
    RealVector2D margin{scale(FrameMargin), scale(FrameMargin)};
    return {
        center,
        center + (RealVector2D{geometry.minX, geometry.minY} - geometry.centerPosition) * zoom - margin,
        center + (RealVector2D{geometry.maxX, geometry.maxY} - geometry.centerPosition) * zoom + margin};
}

void SelectionWidget::processSelectionFrame(ViewBounds const& bounds) const
{
    auto const& colors = GuiStyleService::get().colors();
    auto* drawList = ImGui::GetBackgroundDrawList();
    drawList->AddRect(toImVec(bounds.topLeft), toImVec(bounds.bottomRight), colors.selectionFrameColor, 0, 0, scale(1));
    auto half = scale(7) / 2;
    for (auto corner :
         {bounds.topLeft, RealVector2D{bounds.bottomRight.x, bounds.topLeft.y}, RealVector2D{bounds.topLeft.x, bounds.bottomRight.y}, bounds.bottomRight}) {
        ImVec2 min{corner.x - half, corner.y - half};
        ImVec2 max{corner.x + half, corner.y + half};
        drawList->AddRectFilled(min, max, colors.selectionHandleFillColor);
        drawList->AddRect(min, max, colors.selectionHandleBorderColor, 0, 0, scale(1.5f));
    }
}

// The handle is painted on the background draw list, while a transparent window of its own above
// it receives the mouse. ImGui then reports the mouse as captured, which processActionBar() relies
// on to keep the bar visible during a rotation. As long as the handle is held, the change of the
// angle between mouse and selection centre since the previous frame is queued as a rotation.
void SelectionWidget::processRotationHandle(ViewBounds const& bounds)
{
    auto const& colors = GuiStyleService::get().colors();
    auto x = (bounds.topLeft.x + bounds.bottomRight.x) / 2;
    ImVec2 handleCenter{x, bounds.topLeft.y - scale(HandleDistance)};
    auto* drawList = ImGui::GetBackgroundDrawList();
    // The line stops at the lower edge of the circle: at scale 1 it is 30 - 7 = 23 pixels long.
    drawList->AddLine({x, bounds.topLeft.y}, {x, bounds.topLeft.y - scale(HandleDistance) + scale(HandleRadius)}, colors.selectionFrameColor, scale(1));

    auto halfSize = scale(HandleWindowHalfSize);
    ImGui::SetNextWindowPos({handleCenter.x - halfSize, handleCenter.y - halfSize});
    ImGui::SetNextWindowSize({2 * halfSize, 2 * halfSize});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    // ImGui's default minimum window size of 32 by 32 would enlarge this window, which measures 22
    // by 22 at scale 1.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, {1, 1});
    auto flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse
        | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
    auto hovered = false;
    auto active = false;
    if (ImGui::Begin("##selectionRotationHandle", nullptr, flags)) {
        ImGui::InvisibleButton("##handle", ImGui::GetWindowSize());
        hovered = ImGui::IsItemHovered();
        active = ImGui::IsItemActive();
        if (!active) {
            KivoGui::Tooltip({.text = "Drag to rotate the selection", .delayed = false});
        }
    }
    // End() is required even if Begin() returned false, and the count of 3 has to match the pushes
    // above.
    ImGui::End();
    ImGui::PopStyleVar(3);

    // Drawn after the window, because the border colour depends on the hovered and active state
    // determined there.
    drawList->AddCircleFilled(handleCenter, scale(HandleRadius), colors.selectionHandleFillColor);
    drawList->AddCircle(
        handleCenter, scale(HandleRadius), hovered || active ? colors.selectionHandleActiveBorderColor : colors.selectionHandleBorderColor, 0, scale(1.5f));

    if (!active) {
        _handleDragging = false;
        return;
    }
    auto mouse = ImGui::GetIO().MousePos;
    // View y grows downwards, so the angle increases clockwise on the screen: 0 to the right of
    // the centre, 90 below it.
    auto angle = std::atan2(mouse.y - bounds.center.y, mouse.x - bounds.center.x) * DegreesPerRadian;
    // The first frame of a drag only stores the angle, so merely grabbing the handle does not
    // rotate anything.
    if (_handleDragging && _handleAngle) {
        // Brings the difference into the range of one turn starting at -180. Crossing the jump of
        // atan2 from 179 to -179 yields -358, which becomes a step of 2 instead of almost a full
        // turn backwards.
        auto delta = Math::normalizedAngle(angle - *_handleAngle, -180.0f);
        if (std::abs(delta) > MinRotation) {
            _pendingActions.emplace_back([delta] { EditorController::get().rotateSelection(delta); });
        }
    }
    _handleAngle = angle;
    _handleDragging = true;
}

void SelectionWidget::processSelectionInfo(ViewBounds const& bounds) const
{
    auto const& state = EditorState::get();
    auto text = createSummaryText(state.getSelectionShallowData(), state.isApplyToNetworks());
    auto textSize = ImGui::CalcTextSize(text.c_str());
    ImVec2 min{bounds.topLeft.x, bounds.bottomRight.y + scale(8)};
    // The background follows the text: at scale 1, a text 100 pixels wide gives a label of 100 + 2
    // * 8 = 116.
    ImVec2 max{min.x + textSize.x + 2 * scale(8), min.y + textSize.y + 2 * scale(3)};
    auto const& colors = GuiStyleService::get().colors();
    auto* drawList = ImGui::GetBackgroundDrawList();
    drawList->AddRectFilled(min, max, colors.selectionInfoBackgroundColor, scale(10));
    drawList->AddRect(min, max, colors.selectionInfoBorderColor, scale(10), 0, 1.0f);
    drawList->AddText({min.x + scale(8), min.y + scale(3)}, colors.selectionInfoTextColor, text.c_str());
}

void SelectionWidget::processActionBar(ViewBounds const& bounds)
{
    // Hides the bar while the left button is held on the view, as when the selection is being
    // dragged. A press on an ImGui window must not hide it: ImGui buttons react on release, so the
    // pressed button would be gone before its click counts.
    if (ImGui::IsMouseDown(ImGuiMouseButton_Left) && !ImGui::GetIO().WantCaptureMouse) {
        return;
    }
    // Popups are opened directly and not through the queue. ImGui derives a popup's id from the
    // current window, so OpenPopup() has to be called inside the action bar's window, where the
    // popup methods below call BeginPopup().
    auto openPopup = [](char const* id) { return [id] { ImGui::OpenPopup(id); }; };
    // The returned function queues a copy of the action instead of running it, so the selection
    // does not change while the bar is still being built from it.
    auto defer = [this](std::function<void()> action) { return [this, action] { _pendingActions.emplace_back(action); }; };
    auto const& state = EditorState::get();
    auto& controller = EditorController::get();
    std::vector<KivoGuiToolbar::ToolbarElement> elements = {
        ToolbarButton{.text = EditorIcons::Palette, .description = "Color", .onClick = openPopup("##hudColor")},
        ToolbarButton{.text = EditorIcons::Magnet, .description = "Stickiness", .onClick = openPopup("##hudSticky")},
        ToolbarButton{.text = EditorIcons::Anchor, .description = "Static", .onClick = openPopup("##hudStatic")},
        KivoGuiToolbar::ToolbarElement::makeSeparator(),
        ToolbarButton{.text = EditorIcons::DoubleArrowRight, .description = "Make uniform velocities", .onClick = defer([] {
                                                                                                           EditorController::get().onUniformVelocities();
                                                                                                       })},
        ToolbarButton{
            .text = EditorIcons::Wave,
            .description = "Release stresses",
            .disabled = state.isObjectSelectionEmpty(),
            .onClick = defer([] { EditorController::get().onReleaseStresses(); })},
        ToolbarButton{
            .text = EditorIcons::Link,
            .description = "Glue selection: connects neighboring objects within the selection",
            .disabled = state.isObjectSelectionEmpty(),
            .onClick = defer([] { EditorController::get().onGlue(); })},
        KivoGuiToolbar::ToolbarElement::makeSeparator(),
        ToolbarButton{.text = EditorIcons::Clone, .description = "Multiply", .onClick = openPopup("##hudMultiply")},
        KivoGuiToolbar::ToolbarElement::makeSeparator(),
        ToolbarButton{.text = EditorIcons::Copy, .description = "Copy (CTRL+C)", .onClick = defer([] { EditorController::get().onCopy(); })},
        ToolbarButton{
            .text = EditorIcons::Trash, .description = "Delete (DEL)", .disabled = !controller.isDeleteAvailable(), .onClick = defer([] {
                                                                                                                        EditorController::get().onDelete();
                                                                                                                    })},
        KivoGuiToolbar::ToolbarElement::makeSeparator(),
        ToolbarButton{.text = EditorIcons::Magnifier, .description = "Inspect", .onClick = openPopup("##hudInspect")},
        ToolbarButton{.text = EditorIcons::Sliders, .description = "Transform: position, velocity and rotation", .onClick = openPopup("##hudMore")},
    };

    auto padding = scale(5);
    auto width = KivoGui::CalcToolbarWidth(elements) + 2 * padding + 1;
    auto height = KivoGui::ToolbarButtonWidth() + 2 * padding;
    auto const* viewport = ImGui::GetMainViewport();
    auto workPos = viewport->WorkPos;
    auto workSize = viewport->WorkSize;
    auto x = (bounds.topLeft.x + bounds.bottomRight.x) / 2 - width / 2;
    auto xLow = workPos.x + scale(10);
    // If the bar is wider than the work area, the upper limit would fall below the lower one;
    // std::max then pins the bar to the left margin.
    auto xHigh = std::max(xLow, workPos.x + workSize.x - width - scale(10));
    x = std::min(std::max(x, xLow), xHigh);
    // Leaves room for the rotation handle. At scale 1 its circle ends 30 + 7 = 37 pixels above the
    // frame, so 10 pixels remain up to the bar.
    auto y = bounds.topLeft.y - scale(47) - height;
    if (y < workPos.y + scale(10)) {
        // Without room above, the bar goes below the summary label. At scale 1 the label ends 8 +
        // text height + 6 pixels under the frame and the bar starts 20 pixels further down.
        y = bounds.bottomRight.y + scale(8) + ImGui::GetFontSize() + 2 * scale(13);
    }
    auto yLow = workPos.y + scale(10);
    auto yHigh = std::max(yLow, workPos.y + workSize.y - height - scale(10));
    // A selection that fills the screen leaves no room on either side; the bar is then kept inside
    // the work area and overlaps the frame.
    y = std::min(std::max(y, yLow), yHigh);

    ImGui::SetNextWindowPos({x, y});
    ImGui::SetNextWindowSize({width, height});
    KivoGui::PushFloatingPanelStyle(5);
    auto flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse
        | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing;
    auto visible = ImGui::Begin("##selectionActionBar", nullptr, flags);
    // Popped right after Begin(), whatever it returned, so that the panel style does not carry
    // over to the toolbar's contents and the popups.
    KivoGui::PopFloatingPanelStyle();
    if (visible) {
        KivoGui::Toolbar({.name = "SelectionActions"}, elements);
        // The popup methods are called in each frame the bar is visible and return early while
        // their popup is closed. They have to stay between Begin() and End() so that their ids
        // match those used by OpenPopup().
        processColorPopup();
        processStickyPopup();
        processStaticPopup();
        processMultiplyPopup();
        processInspectPopup();
        processTransformPopup();
    }
    ImGui::End();
}

void SelectionWidget::runPendingActions()
{
    // The list is taken over before the loop, so an action that queues a further one does not
    // change the vector being iterated; the new action runs in the next frame. clear() is needed
    // because a moved-from vector has no guaranteed content.
    auto actions = std::move(_pendingActions);
    _pendingActions.clear();
    for (auto const& action : actions) {
        action();
    }
}

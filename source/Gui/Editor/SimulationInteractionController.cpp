/*
 * Turns the mouse state of each frame into tool calls, zooming or panning, after drawing the edit
 * toggle and reading the selected tool. A press stores a copy of the current mode, and the
 * dragging and release that follow go by this copy, so changing the tool or mode in mid-gesture
 * does not redirect the gesture. Presses, holds and new wheel events count only while the
 * interface does not claim the mouse; releases and a running wheel zoom are handled in any frame
 * that has a position. The previous mouse position and the zoom times are carried from one frame
 * to the next.
 */
#include "SimulationInteractionController.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "Base/GlobalSettings.h"
#include "CreatorController.h"
#include "EditorController.h"
#include "EditorState.h"
#include "ForceController.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Core/Viewport.h"
#include "Gui/Widgets/KivoGui.h"
#include "Gui/Windows/SimulationView.h"
#include "ScissorsController.h"
#include "SelectionController.h"

namespace
{
    auto constexpr EditModeKey = "controllers.simulation interaction.edit mode";
    // A wheel event zooms on over the following frames, each by its share of the elapsed time; time beyond the
    // duration counts for nothing, so that a notch zooms by the same factor at any frame rate.
    int64_t constexpr WheelZoomDurationNs = 101'000'000;
    // Zoom steps are scaled to the elapsed time so that the zoom speed does not depend on the frame rate.
    float constexpr ZoomIntervalMs = 15.0f;
    // Multiplies the time-based exponent of a wheel zoom. For a wheel amount of 1, a step of 30 ms
    // gives 30 / 15 * 2.2 = 4.4 as the power of the zoom sensitivity.
    float constexpr WheelZoomExponent = 2.2f;
    auto constexpr EditIcon = "\xef\x81\x84";  // U+F044

    float scale(float value)
    {
        return GuiStyleService::get().scale(value);
    }

    RealVector2D toReal(IntVector2D const& value)
    {
        return {static_cast<float>(value.x), static_cast<float>(value.y)};
    }

    // Measures elapsed time in units of ZoomIntervalMs: 30 ms give 2, so the sensitivity is
    // applied twice. Equal times give 0, and a power of 0 leaves the zoom unchanged.
    float zoomExponent(int64_t fromNs, int64_t toNs)
    {
        return static_cast<float>((toNs - fromNs) / 1'000'000) / ZoomIntervalMs;
    }

    // Draws four bars around a free centre. Before scaling each reaches from 6.5 to 13 away from
    // the mouse. The wider black pass must come first: the narrower white pass then leaves a dark
    // rim along the bars, which keeps them visible on bright and dark content.
    void drawCrosshair(ImDrawList* drawList, ImVec2 const& mouse)
    {
        auto size = scale(13);
        auto half = size / 2;
        for (auto [width, color] : {std::pair{scale(2), IM_COL32(0, 0, 0, 255)}, std::pair{scale(1), IM_COL32(255, 255, 255, 255)}}) {
            drawList->AddRectFilled({mouse.x - width, mouse.y - size}, {mouse.x + width, mouse.y - half}, color);
            drawList->AddRectFilled({mouse.x - width, mouse.y + half}, {mouse.x + width, mouse.y + size}, color);
            drawList->AddRectFilled({mouse.x - size, mouse.y - width}, {mouse.x - half, mouse.y + width}, color);
            drawList->AddRectFilled({mouse.x + half, mouse.y - width}, {mouse.x + size, mouse.y + width}, color);
        }
    }

    // Black first, thinner white on top, as for the crosshair. The factor is the cosine of 45
    // degrees, so the handle starts exactly on the circle: with radius 6.5 at an offset of about
    // 4.6 in x and y, running on to 13.
    void drawMagnifier(ImDrawList* drawList, ImVec2 const& mouse)
    {
        auto size = scale(13);
        auto diagonal = size / 2 * 0.70710677f;
        for (auto [thickness, color] : {std::pair{scale(4), IM_COL32(0, 0, 0, 255)}, std::pair{scale(2), IM_COL32(255, 255, 255, 255)}}) {
            drawList->AddCircle(mouse, size / 2, color, 0, thickness);
            drawList->AddLine({mouse.x + diagonal, mouse.y + diagonal}, {mouse.x + size, mouse.y + size}, color, thickness);
        }
    }
}

SimulationInteractionController& SimulationInteractionController::get()
{
    static SimulationInteractionController instance;
    return instance;
}

// Goes through setEditMode instead of writing the field, so that EditorController receives the
// stored mode as well.
void SimulationInteractionController::init()
{
    setEditMode(GlobalSettings::get().getBool(EditModeKey, _mode.editMode));
}

void SimulationInteractionController::shutdown()
{
    GlobalSettings::get().setBool(EditModeKey, _mode.editMode);
}

// The mode is held here and in EditorController, so every change must pass through this method to
// keep both equal. Presses already stored keep the mode they began with.
void SimulationInteractionController::setEditMode(bool value)
{
    _mode.editMode = value;
    EditorController::get().setEditMode(value);
}

std::optional<RealVector2D> SimulationInteractionController::getWorldPositionUnderMouse() const
{
    auto const& io = ImGui::GetIO();
    // ImGui reports a far-off placeholder position when it has no mouse, which must not be mapped
    // into the world.
    if (io.WantCaptureMouse || !ImGui::IsMousePosValid()) {
        return std::nullopt;
    }
    return Viewport::get().mapViewToWorldPosition({io.MousePos.x, io.MousePos.y});
}

// The order matters: a mode switched by the toggle already holds for the mouse input of the same
// frame, and the tool is copied into the mode before a press stores that mode.
void SimulationInteractionController::process()
{
    processEditToggle();
    _mode.tool = EditorState::get().getTool();
    processMouseInput();
}

void SimulationInteractionController::processEditToggle()
{
    if (!SimulationView::get().isRenderSimulation()) {
        return;
    }
    auto const* viewport = ImGui::GetMainViewport();
    // The pivot {0, 1} makes the window's lower left corner the placed point, 20 scaled units from
    // the left and 30 above the bottom. Setting it in every frame keeps it there when the main
    // window is resized.
    ImGui::SetNextWindowPos({viewport->Pos.x + scale(20), viewport->Pos.y + viewport->Size.y - scale(30)}, ImGuiCond_Always, {0, 1});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
    // Not focused when it first appears: a start-up message may hold the modal focus at that moment.
    auto flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollbar
        | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing;
    auto visible = ImGui::Begin("edit toggle", nullptr, flags);
    // The padding is read by Begin, so it can be restored at once. End below runs even when Begin
    // returns false, as ImGui demands.
    ImGui::PopStyleVar();
    if (visible) {
        auto size = scale(44);
        auto topLeft = ImGui::GetCursorScreenPos();
        if (ImGui::InvisibleButton("editToggle", {size, size})) {
            setEditMode(!_mode.editMode);
        }
        auto hovered = ImGui::IsItemHovered();

        auto const& colors = GuiStyleService::get().colors();
        auto* drawList = ImGui::GetWindowDrawList();
        // The window is only as large as the button, so without the wider clip rectangle the rings
        // and the hint beside it would be cut off.
        drawList->PushClipRectFullScreen();
        ImVec2 center{topLeft.x + size / 2, topLeft.y + size / 2};
        auto radius = size / 2;
        _editToggleAnchor = {topLeft.x + size, center.y};
        if (_mode.editMode) {
            // The glow fades outwards: the first ring lies scale(2) beyond the button's radius
            // with full alpha, the fourth 4 * scale(2) beyond it with a quarter.
            auto alphaFactors = {1.0f, 0.75f, 0.5f, 0.25f};
            int ring = 1;
            for (auto alphaFactor : alphaFactors) {
                ImColor color = colors.editToggleRingColor;
                color.Value.w *= alphaFactor;
                drawList->AddCircle(center, radius + static_cast<float>(ring) * scale(2), color, 0, scale(2));
                ++ring;
            }
        }
        drawList->AddCircleFilled(center, radius, _mode.editMode ? colors.editToggleBackgroundOnColor : colors.editToggleBackgroundOffColor);
        drawList->AddCircle(center, radius, _mode.editMode ? colors.editToggleOutlineOnColor : colors.editToggleOutlineOffColor, 0, scale(1.5f));

        auto* font = GuiStyleService::get().getIconMergedFont();
        auto fontSize = scale(18);
        auto iconSize = font->CalcTextSizeA(fontSize, FLT_MAX, 0, EditIcon);
        auto iconColor = _mode.editMode ? colors.editToggleIconOnColor : (hovered ? colors.editToggleIconHoveredColor : colors.editToggleIconOffColor);
        drawList->AddText(font, fontSize, {std::round(center.x - iconSize.x / 2 + scale(2)), std::round(center.y - iconSize.y / 2)}, iconColor, EditIcon);

        if (hovered && _mode.editMode) {
            KivoGui::Tooltip({.text = "Leave edit mode (ALT+E)"});
        }
        if (hovered && !_mode.editMode) {
            drawEditToggleHint({topLeft.x, topLeft.y}, size);
        }
        drawList->PopClipRect();
    }
    ImGui::End();
}

// Draws into the current window's list, so it must be called between Begin and End of the toggle
// window and while the full-screen clip rectangle is pushed. The box is as wide as both texts plus
// three gaps of scale(10): left, between and right.
void SimulationInteractionController::drawEditToggleHint(RealVector2D const& buttonPos, float buttonSize) const
{
    auto const& colors = GuiStyleService::get().colors();
    auto* drawList = ImGui::GetWindowDrawList();
    auto titleSize = ImGui::CalcTextSize("Edit mode");
    auto shortcutSize = ImGui::CalcTextSize("ALT+E");
    ImVec2 boxSize{titleSize.x + shortcutSize.x + 3 * scale(10), titleSize.y + 2 * scale(5)};
    auto centerY = buttonPos.y + buttonSize / 2;
    ImVec2 boxMin{buttonPos.x + buttonSize + scale(10), centerY - boxSize.y / 2};
    ImVec2 boxMax{boxMin.x + boxSize.x, boxMin.y + boxSize.y};
    drawList->AddRectFilled(boxMin, boxMax, colors.hintBackgroundColor, scale(5));
    drawList->AddRect(boxMin, boxMax, colors.hintBorderColor, scale(5), 0, 1.0f);
    ImVec2 titlePos{boxMin.x + scale(10), boxMin.y + scale(5)};
    drawList->AddText(titlePos, colors.hintTextColor, "Edit mode");
    drawList->AddText({titlePos.x + titleSize.x + scale(10), titlePos.y}, colors.hintShortcutTextColor, "ALT+E");
}

void SimulationInteractionController::processMouseInput()
{
    auto const& io = ImGui::GetIO();
    auto mouseKnown = ImGui::IsMousePosValid();
    if (!mouseKnown) {
        // Without a position a zoom has no fixed point; gestures end at the last known position.
        _wheelZoom.reset();
    }
    std::optional<IntVector2D> current = mouseKnown ? std::optional<IntVector2D>(IntVector2D{static_cast<int>(io.MousePos.x), static_cast<int>(io.MousePos.y)})
                                                    : _prevMousePos;
    // Reached only until the first valid position has been seen, because _prevMousePos is never
    // cleared afterwards. The gestures are dropped without a call to a tool.
    if (!current) {
        _leftPress.reset();
        _rightPress.reset();
        _panAnchor.reset();
        return;
    }
    auto mousePos = *current;
    // In the first frame with a position both positions are equal, so tools see no movement.
    auto prevMousePos = _prevMousePos.value_or(mousePos);

    // Moving onto an interface window only suspends a gesture. Its stored press survives, and the
    // release is handled below, outside this block.
    if (mouseKnown && !io.WantCaptureMouse && !SimulationView::get().isScrollbarInUse()) {
        if (ImGui::IsMouseClicked(ImGuiMouseButton_Left, false)) {
            processPress(_leftPress, mousePos, true);
        }
        // The button also counts as down in the frame of the click, so a press is followed by a
        // first hold step in the same frame.
        if (ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
            processHold(_leftPress, mousePos, prevMousePos, true);
        }
        if (io.MouseWheel > 0) {
            startWheelZoom(io.MouseWheel);
        }
        if (ImGui::IsMouseClicked(ImGuiMouseButton_Right, false)) {
            processPress(_rightPress, mousePos, false);
        }
        if (ImGui::IsMouseDown(ImGuiMouseButton_Right)) {
            processHold(_rightPress, mousePos, prevMousePos, false);
        }
        if (io.MouseWheel < 0) {
            startWheelZoom(io.MouseWheel);
        }
        if (ImGui::IsMouseClicked(ImGuiMouseButton_Middle, false)) {
            // The anchor is a world position taken once at the press. Each later step is computed
            // from it and the current mouse position, so errors of single mouse steps do not add
            // up.
            _panAnchor = Viewport::get().mapViewToWorldPosition(toReal(mousePos));
        }
        // Without an anchor the middle button went down outside the view, and dragging it into the
        // view does not pan.
        if (ImGui::IsMouseDown(ImGuiMouseButton_Middle) && _panAnchor) {
            Viewport::get().centerTo(*_panAnchor, mousePos);
        }
        drawCursor();
    }

    // The press is forgotten before the tool runs, so a failing tool cannot leave a gesture open.
    if (ImGui::IsMouseReleased(ImGuiMouseButton_Left)) {
        auto press = _leftPress;
        _leftPress.reset();
        // The tool stored at the press gets the release, even if another one is selected by now. A
        // press that ended position picking was never stored and is skipped here.
        if (press && press->editMode) {
            getTool(press->tool).onLeftMouseButtonReleased(toReal(mousePos), toReal(prevMousePos));
        }
    }
    if (ImGui::IsMouseReleased(ImGuiMouseButton_Right)) {
        auto press = _rightPress;
        _rightPress.reset();
        if (press && press->editMode) {
            getTool(press->tool).onRightMouseButtonReleased();
        }
    }
    if (ImGui::IsMouseReleased(ImGuiMouseButton_Middle)) {
        _panAnchor.reset();
    }
    processMouseWheel(mousePos);
    _prevMousePos = mousePos;
}

// While a position is being picked the click is used up: with the press cleared, the hold and
// release that follow do nothing. Otherwise the whole mode is copied as the basis of the gesture.
void SimulationInteractionController::processPress(std::optional<InteractionMode>& press, IntVector2D const& mousePos, bool left)
{
    if (_mode.positionPickMode) {
        _mode.positionPickMode = false;
        press.reset();
        return;
    }
    press = _mode;
    if (!_mode.editMode) {
        // Makes the first hold step measure no elapsed time. Otherwise the pause since the last
        // zoom would count and the view would jump.
        _lastZoomTime.reset();
        return;
    }
    auto& tool = getTool(_mode.tool);
    if (left) {
        tool.onLeftMouseButtonPressed(toReal(mousePos));
    } else {
        tool.onRightMouseButtonPressed(toReal(mousePos));
    }
}

void SimulationInteractionController::processHold(
    std::optional<InteractionMode> const& press,
    IntVector2D const& mousePos,
    IntVector2D const& prevMousePos,
    bool left)
{
    // No press is stored when the button went down over an interface window or ended position
    // picking.
    if (!press) {
        return;
    }
    if (press->editMode) {
        auto& tool = getTool(press->tool);
        if (left) {
            tool.onLeftMouseDragging(toReal(mousePos), toReal(prevMousePos));
        } else {
            tool.onRightMouseDragging(toReal(mousePos), toReal(prevMousePos));
        }
        return;
    }
    auto now = _clock();
    // After 30 ms the exponent is 2 and the factor is the squared sensitivity. The right button
    // uses the reciprocal, so holding it equally long undoes the zoom of the left one.
    auto exponent = zoomExponent(_lastZoomTime.value_or(now), now);
    _lastZoomTime = now;
    auto& viewport = Viewport::get();
    auto factor = std::pow(viewport.getZoomSensitivity(), exponent);
    viewport.zoomInsideWorld(mousePos, left ? factor : 1.0f / factor);
}

// Replaces a zoom that is still running, whose remaining share is dropped. The direction is kept
// apart from the amount, which is therefore never negative.
void SimulationInteractionController::startWheelZoom(float wheel)
{
    auto now = _clock();
    _wheelZoom = WheelZoom{.zoomIn = wheel > 0, .amount = std::abs(wheel), .startTime = now, .lastTime = now};
}

void SimulationInteractionController::processMouseWheel(IntVector2D const& mousePos)
{
    if (!_wheelZoom) {
        return;
    }
    auto now = _clock();
    _lastZoomTime = now;
    auto& viewport = Viewport::get();
    auto end = _wheelZoom->startTime + WheelZoomDurationNs;
    // Both times are capped at the end of the zoom. If the last step was 90 ms after the start and
    // this one is at 120 ms, only the 11 ms up to 101 count.
    auto exponent = zoomExponent(std::min(_wheelZoom->lastTime, end), std::min(now, end));
    auto factor = std::pow(std::pow(viewport.getZoomSensitivity(), exponent), WheelZoomExponent * _wheelZoom->amount);
    _wheelZoom->lastTime = now;
    if (!_wheelZoom->zoomIn) {
        factor = 1.0f / factor;
    }
    viewport.zoomInsideWorld(mousePos, factor);
    // Checked after zooming, so that the step which passes the end still applies the remaining
    // share.
    if (now >= end) {
        _wheelZoom.reset();
    }
}

// ImGui sets its cursor back in each new frame, so the hiding has to be repeated. Since this runs
// only while the view has the mouse, the normal cursor returns over interface windows. Position
// picking takes precedence over both modes.
void SimulationInteractionController::drawCursor() const
{
    ImGui::SetMouseCursor(ImGuiMouseCursor_None);
    auto* drawList = ImGui::GetBackgroundDrawList();
    auto mouse = ImGui::GetIO().MousePos;
    if (_mode.positionPickMode) {
        drawCrosshair(drawList, mouse);
        return;
    }
    if (!_mode.editMode) {
        drawMagnifier(drawList, mouse);
        return;
    }
    auto& tool = getTool(_mode.tool);
    if (tool.isCrosshairCursorShown()) {
        drawCrosshair(drawList, mouse);
    }
    tool.drawCursor(drawList, {mouse.x, mouse.y});
}

// The range test relies on the creation tools having consecutive numbers: a tool numbered between
// the two bounds goes to CreatorController. Any number not matched here ends at
// SelectionController, so there is always a tool to return.
EditInteractionController& SimulationInteractionController::getTool(int tool)
{
    if (tool >= EditTool_SingleObject && tool <= EditTool_Freehand) {
        return CreatorController::get();
    }
    if (tool == EditTool_Force) {
        return ForceController::get();
    }
    if (tool == EditTool_Scissors) {
        return ScissorsController::get();
    }
    return SelectionController::get();
}

/*
 * Fills the six popups that belong to the buttons of the selection's action bar. Each method runs
 * in every frame the bar is visible and builds its contents only while ImGui reports the popup as
 * open. Edits are appended to _pendingActions and carried out after the bar's window has ended.
 * Most popups offer plain choices, whereas the transform popup detects an edit by comparing each
 * field with the value it held before the input.
 */
#include <algorithm>

#include <imgui.h>

#include "Base/Math.h"
#include "Data/Description/ValueBounds.h"
#include "EditorController.h"
#include "EditorState.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Areas/InspectorArea.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Widgets/KivoGui.h"
#include "MultiplierWidget.h"
#include "SelectionWidget.h"

namespace
{
    float constexpr TransformTextWidth = 130.0f;

    float scale(float value)
    {
        return GuiStyleService::get().scale(value);
    }

    // A popup is placed where it fits when it opens; content that grows afterwards (the multiplier's other mode) would
    // reach past the screen, so the popup moves back inside as soon as it has its new size.
    void keepCurrentWindowInWorkArea()
    {
        auto const* viewport = ImGui::GetMainViewport();
        auto const pos = ImGui::GetWindowPos();
        auto const size = ImGui::GetWindowSize();
        auto const& min = viewport->WorkPos;
        ImVec2 const max{min.x + viewport->WorkSize.x, min.y + viewport->WorkSize.y};
        // The outer std::max wins, so a window larger than the work area is aligned at its top
        // left corner. In a work area from 0 to 1000, a window 470 wide at x 700 moves to 530.
        ImVec2 const inside{std::max(min.x, std::min(pos.x, max.x - size.x)), std::max(min.y, std::min(pos.y, max.y - size.y))};
        if (inside.x != pos.x || inside.y != pos.y) {
            ImGui::SetWindowPos(inside);
        }
    }

    // Positions and velocities are not compared: they change with each edit and would reset the
    // rotation fields while the user is working with them.
    bool sameComparedCounts(SelectionShallowData const& a, SelectionShallowData const& b)
    {
        return a.numObjects == b.numObjects && a.numParticles == b.numParticles && a.numSpawningPoints == b.numSpawningPoints;
    }
}

void SelectionWidget::processColorPopup()
{
    if (!ImGui::BeginPopup("##hudColor")) {
        return;
    }
    auto colors = SimulationFacade::get()->getSimulationParameters().customizationColors.baseValue;
    for (int color = 0; color < 10; ++color) {
        // The fields differ only in their colour, so the index gives each of them its own ImGui
        // id.
        ImGui::PushID(color);
        if (KivoGui::ColorField(Math::toIntColor(colors.values[color]), 24, 24)) {
            // The index is captured by value, because the action runs after this loop has ended.
            _pendingActions.emplace_back([color] {
                EditorState::get().setColor(color);
                EditorController::get().onColor(color);
            });
            // Needed here because, unlike the selectable entries of the other popups, a colour
            // field does not close the popup by itself.
            ImGui::CloseCurrentPopup();
        }
        ImGui::PopID();
        if (color < 9) {
            ImGui::SameLine();
        }
    }
    ImGui::EndPopup();
}

void SelectionWidget::processStickyPopup()
{
    if (!ImGui::BeginPopup("##hudSticky")) {
        return;
    }
    if (ImGui::Selectable("Make sticky")) {
        _pendingActions.emplace_back([] { EditorController::get().onSetSticky(true); });
    }
    if (ImGui::Selectable("Make unsticky")) {
        _pendingActions.emplace_back([] { EditorController::get().onSetSticky(false); });
    }
    ImGui::EndPopup();
}

void SelectionWidget::processStaticPopup()
{
    if (!ImGui::BeginPopup("##hudStatic")) {
        return;
    }
    if (ImGui::Selectable("Make static")) {
        _pendingActions.emplace_back([] { EditorController::get().onSetStatic(true); });
    }
    if (ImGui::Selectable("Make non-static")) {
        _pendingActions.emplace_back([] { EditorController::get().onSetStatic(false); });
    }
    ImGui::EndPopup();
}

void SelectionWidget::processMultiplyPopup()
{
    // Has to precede BeginPopup(). The height of 0 lets ImGui fit the window to its content; if
    // the popup is closed, ImGui drops the setting, so it does not affect the next window.
    ImGui::SetNextWindowSize({scale(470), 0});
    if (!ImGui::BeginPopup("##hudMultiply")) {
        return;
    }
    MultiplierWidget::get().processContent(_pendingActions);
    keepCurrentWindowInWorkArea();
    ImGui::EndPopup();
}

void SelectionWidget::processInspectPopup()
{
    if (!ImGui::BeginPopup("##hudInspect")) {
        return;
    }
    auto& inspector = InspectorArea::get();
    struct Entry
    {
        char const* label;
        bool enabled;
        std::function<void()> inspect;
    };
    for (auto const& entry : {
             Entry{"Objects (ALT+N)", inspector.canInspectObjects(), [] { InspectorArea::get().inspectSelectedObjects(); }},
             Entry{"Genomes (ALT+F)", inspector.canInspectCreatures(), [] { InspectorArea::get().inspectSelectedGenomes(); }},
             Entry{"Creatures (ALT+P)", inspector.canInspectCreatures(), [] { InspectorArea::get().inspectSelectedCreatures(); }},
             Entry{"Spawning points (ALT+S)", inspector.canInspectSpawningPoints(), [] { InspectorArea::get().inspectSelectedSpawningPoints(); }},
         }) {
        if (ImGui::Selectable(entry.label, false, entry.enabled ? 0 : ImGuiSelectableFlags_Disabled)) {
            // Queues a copy of the function, since the entries exist only for the duration of the
            // loop.
            _pendingActions.emplace_back(entry.inspect);
        }
    }
    ImGui::EndPopup();
}

void SelectionWidget::processTransformPopup()
{
    auto const& state = EditorState::get();
    auto const& current = state.getSelectionShallowData();
    // Stands before the check for the open popup, so a selection that changes while the popup is
    // closed resets the fields too. The two rotation values are inputs relative to the current
    // selection and mean nothing for another one.
    if (_lastSelection && !sameComparedCounts(*_lastSelection, current)) {
        _transformAngle = 0;
        _transformAngularVelocity = 0;
    }
    _lastSelection = current;

    ImGui::SetNextWindowSize({scale(360), 0});
    if (!ImGui::BeginPopup("##hudMore")) {
        return;
    }
    auto geometry = state.getSelectionGeometry(state.isApplyToNetworks());
    KivoGui::Group({.text = "Center position and velocity"});
    auto position = geometry.centerPosition;
    KivoGui::InputFloat({.name = "Position X", .step = 1.0f, .format = "%.3f", .textWidth = TransformTextWidth}, position.x);
    KivoGui::InputFloat({.name = "Position Y", .step = 1.0f, .format = "%.3f", .textWidth = TransformTextWidth}, position.y);
    // The fields write into a local copy, so a difference can only come from input. It is passed
    // on as a displacement: changing X from 100 to 103 moves the selection by (3, 0).
    if (position != geometry.centerPosition) {
        _pendingActions.emplace_back([delta = position - geometry.centerPosition] { EditorController::get().moveSelection(delta); });
    }
    auto velocity = geometry.centerVelocity;
    auto const& velocityRange = ValueBounds::VelocityComponent;
    KivoGui::InputFloat({.name = "Velocity X", .step = 0.1f, .format = "%.3f", .textWidth = TransformTextWidth, .range = velocityRange}, velocity.x);
    KivoGui::InputFloat({.name = "Velocity Y", .step = 0.1f, .format = "%.3f", .textWidth = TransformTextWidth, .range = velocityRange}, velocity.y);
    // In contrast to the position, the velocity is passed as an absolute value with both
    // components, even if only one was edited.
    if (velocity != geometry.centerVelocity) {
        _pendingActions.emplace_back([velocity] { EditorController::get().setSelectionVelocity(velocity); });
    }

    KivoGui::Group({.text = "Center rotation"});
    // The slider shows the total angle set since the last reset, while rotateSelection() receives
    // only the change: going from 30 to 45 rotates by 15. Passing the total would apply the
    // earlier 30 degrees again.
    auto oldAngle = _transformAngle;
    KivoGui::SliderInputFloat(
        {.name = "Angle", .min = -180.0f, .max = 180.0f, .textWidth = TransformTextWidth, .inputWidth = 50, .format = "%.1f"}, _transformAngle);
    if (_transformAngle != oldAngle) {
        _pendingActions.emplace_back([delta = _transformAngle - oldAngle] { EditorController::get().rotateSelection(delta); });
    }
    auto oldAngularVelocity = _transformAngularVelocity;
    KivoGui::InputFloat({.name = "Angular velocity", .step = 0.01f, .format = "%.2f", .textWidth = TransformTextWidth}, _transformAngularVelocity);
    if (_transformAngularVelocity != oldAngularVelocity) {
        // The value itself is passed here, not the difference, and it is captured by value so that
        // a later reset of the member cannot alter the queued action.
        _pendingActions.emplace_back([value = _transformAngularVelocity] { EditorController::get().setSelectionAngularVelocity(value); });
    }
    ImGui::EndPopup();
}

/*
 * Turns left-button drags in the editor into cuts through the simulated world and draws the fading
 * trail behind them. A press records the first trail point; each drag step cuts along the movement
 * and appends another point; process() drops expired points and draws the rest once per frame.
 * Positions arrive in view pixels but are stored in world coordinates, so the trail stays in place
 * on the world when the view pans or zooms. The selection-only option is read from the global
 * settings in init() and written back in shutdown().
 */
#include "ScissorsController.h"

#include <algorithm>

#include <imgui.h>

#include "Base/GlobalSettings.h"
#include "Base/Math.h"
#include "EditorIcons.h"
#include "EditorState.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Core/Viewport.h"

namespace
{
    auto constexpr OnlyInSelectionKey = "editors.scissors.only in selection";
    float constexpr TrailDurationSeconds = 0.4f;
    // In world units. Shorter movements are not sent to the engine, though they still extend the
    // trail.
    float constexpr MinCutLength = 0.0001f;

    float scale(float value)
    {
        return GuiStyleService::get().scale(value);
    }

    RealVector2D toWorld(RealVector2D const& viewPos)
    {
        return Viewport::get().mapViewToWorldPosition(viewPos);
    }

    ImVec2 toView(RealVector2D const& worldPos)
    {
        auto viewPos = Viewport::get().mapWorldToViewPosition(worldPos, false);
        return {viewPos.x, viewPos.y};
    }

    float ageSeconds(int64_t now, int64_t time)
    {
        // The difference is taken in 64-bit integers before converting, so large clock readings
        // cost no precision: 400,000,000 ns give 0.4.
        return static_cast<float>(static_cast<double>(now - time) / 1e9);
    }
}

ScissorsController& ScissorsController::get()
{
    static ScissorsController instance;
    return instance;
}

void ScissorsController::init()
{
    _onlyInSelection = GlobalSettings::get().getBool(OnlyInSelectionKey, _onlyInSelection);
}

void ScissorsController::shutdown()
{
    GlobalSettings::get().setBool(OnlyInSelectionKey, _onlyInSelection);
}

void ScissorsController::process()
{
    auto now = _clock();
    // Points are appended in time order, so expired ones sit at the front and the loop can stop at
    // the first young one.
    while (!_trail.empty()) {
        if (ageSeconds(now, _trail.front().time) > TrailDurationSeconds) {
            _trail.pop_front();
        } else {
            // No line is drawn towards a removed point.
            _trail.front().segmentStart = true;
            break;
        }
    }

    auto* drawList = ImGui::GetBackgroundDrawList();
    auto color = GuiStyleService::get().colors().scissorsColor;
    // Written as i + 1 < size() because size() - 1 would wrap around for an empty trail.
    for (size_t i = 0; i + 1 < _trail.size(); ++i) {
        auto const& next = _trail[i + 1];
        if (next.segmentStart) {
            continue;
        }
        ImColor segmentColor = color;
        // The alpha follows the age of the segment's newer end: at 0.1 s it is 1 - 0.1 / 0.4 =
        // 0.75 of the full value.
        segmentColor.Value.w *= 1.0f - std::min(ageSeconds(now, next.time) / TrailDurationSeconds, 1.0f);
        drawList->AddLine(toView(_trail[i].pos), toView(next.pos), segmentColor, scale(3));
    }
}

void ScissorsController::onLeftMouseButtonPressed(RealVector2D const& viewPos)
{
    _trail.push_back({toWorld(viewPos), _clock(), true});
}

void ScissorsController::onLeftMouseDragging(RealVector2D const& viewPos, RealVector2D const& prevViewPos)
{
    if (viewPos == prevViewPos) {
        return;
    }
    cut(toWorld(prevViewPos), toWorld(viewPos));
    _trail.push_back({toWorld(viewPos), _clock(), false});
}

void ScissorsController::drawCursor(ImDrawList* drawList, RealVector2D const& mousePos)
{
    auto* font = GuiStyleService::get().getIconMergedFont();
    auto fontSize = scale(16);
    // A black copy, one unit further right and down, is drawn first and serves as the icon's
    // shadow.
    drawList->AddText(font, fontSize, {mousePos.x + scale(9), mousePos.y + scale(9)}, IM_COL32(0, 0, 0, 255), EditorIcons::Scissors);
    drawList->AddText(font, fontSize, {mousePos.x + scale(8), mousePos.y + scale(8)}, GuiStyleService::get().colors().scissorsColor, EditorIcons::Scissors);
}

void ScissorsController::cut(RealVector2D const& from, RealVector2D const& to)
{
    if (Math::length(to - from) < MinCutLength) {
        return;
    }
    SimulationFacade::get()->cutConnections(from, to, _onlyInSelection, EditorState::get().isApplyToNetworks());
    EditorState::get().updateSelection();
}

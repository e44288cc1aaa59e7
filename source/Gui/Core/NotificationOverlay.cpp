/*
 * Each frame draws the busy indicator and, independently of it, either the timed message or the
 * status text. Timing rests on start times in nanoseconds from the injected clock: an empty start
 * time means that the message or indicator is off, and the frame that finds its time run out
 * clears it. The indicator is a double helix computed in three dimensions, projected to the screen
 * and painted from back to front over a soft glow, with a speed that drifts at random. Each call
 * to process empties the drawn state and then notes what it draws.
 */
#include "NotificationOverlay.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <imgui.h>

#include "Base/NumberGenerator.h"
#include "GuiStyleService.h"
#include "Persister/Interface/PersisterFacade.h"
#include "UiController.h"
#include "Viewport.h"

namespace
{
    constexpr int64_t NsPerMs = 1000000;
    constexpr int64_t IndicatorFadeNs = 1000 * NsPerMs;
    // The fade counts whole milliseconds from 800, so the first faded value comes at 801 ms (1 -
    // 1/800). It reaches 0 at 1600 ms, one millisecond before the end.
    constexpr int64_t MessageVisibleNs = 801 * NsPerMs;
    constexpr int64_t MessageEndNs = 1601 * NsPerMs;
    constexpr int FlashStartFrame = 2;

    constexpr int SegmentsPerStrand = 159;
    constexpr int DotsPerStrand = 30;
    constexpr int Rungs = 30;
    // 2 * (159 + 30) + 30 = 408 entries, which drawHelix reserves up front.
    constexpr int NumPrimitives = 2 * (SegmentsPerStrand + DotsPerStrand) + Rungs;
    constexpr float TwoPi = 2 * std::numbers::pi_v<float>;
    // Cosine and sine of the same angle, about 0.32 rad. Change them together, so that their
    // squares still add up to 1.
    constexpr float CosTilt = 0.94923544f;
    constexpr float SinTilt = 0.31456655f;

    constexpr int GlowSegments = 64;
    constexpr float GlowRingRadii[] = {0.45f, 0.75f, 1.0f};
    // The centre and three rings of 64 make 193 vertices. The inner fan takes 192 indices and the
    // two bands around it 768, together 960. Both counts must match what drawGlow writes.
    constexpr int GlowVertices = 1 + 3 * GlowSegments;
    constexpr int GlowIndices = GlowSegments * 3 + 2 * GlowSegments * 6;

    float scaled(float value)
    {
        return GuiStyleService::get().scale(value);
    }

    ImU32 hsv(float h, float s, float v, float alpha)
    {
        return ImColor::HSV(h, s, v, alpha);
    }

    // Maps a point of the helix to the screen. The point is given by its place along the axis, u
    // from 0 to 1, and its angle around the axis; the axis is tilted in depth and seen in
    // perspective.
    struct HelixProjection
    {
        float length;
        float radius;
        float cameraDistance;
        float centerX;
        float baseY;
        // Not used by projectedAxisX, as drawHelix computes the shift from that method's results.
        float xShift = 0;

        ImVec2 project(float u, float angle) const
        {
            auto a = (u - 0.5f) * length;
            auto c = std::cos(angle) * radius;
            auto s = std::sin(angle) * radius;
            auto z = c * CosTilt - a * SinTilt;
            // A larger z is nearer and drawn larger. The camera distance is 3.5 times the farthest
            // a point can be from the middle, so the divisor stays positive and the factor lies
            // between about 0.78 and 1.4.
            auto p = cameraDistance / (cameraDistance - z);
            return {(a * CosTilt + c * SinTilt) * p + centerX - xShift, s * p + baseY};
        }

        float projectedAxisX(float a) const
        {
            auto z = -a * SinTilt;
            return a * CosTilt * cameraDistance / (cameraDistance - z) + centerX;
        }
    };
}

NotificationOverlay& NotificationOverlay::get()
{
    static NotificationOverlay instance;
    return instance;
}

NotificationOverlay::NotificationOverlay(SteadyClockFunction clock)
    : _clock(std::move(clock))
{}

void NotificationOverlay::process()
{
    _lastDrawnState = {};
    if (!UiController::get().isOn() || !_on) {
        return;
    }
    auto now = _clock();
    auto drawList = ImGui::GetForegroundDrawList();
    processIndicator(drawList, now);
    if (_messageStart) {
        processMessage(drawList, now);
    } else if (_statusText) {
        drawText(drawList, *_statusText, 1.0f);
        _lastDrawnState.statusTextDrawn = true;
    }
}

void NotificationOverlay::showMessage(std::string const& text, bool flash)
{
    _message = text;
    _messageStart = _clock();
    _showFlash = flash;
    // Restarts the count of drawn frames that delays the flash.
    _frameCounter = 0;
}

void NotificationOverlay::processIndicator(ImDrawList* drawList, int64_t now)
{
    auto persister = getPersisterFacade();
    if (persister && persister->isBusy()) {
        // Moved along in every busy frame, so the opacity stays 1 until the persister is done. The
        // fade then runs from the last busy frame: 250 ms later the opacity is 0.75.
        _processingStart = now;
    } else if (!_processingStart) {
        return;
    }
    auto elapsed = now - *_processingStart;
    if (elapsed >= IndicatorFadeNs) {
        _processingStart.reset();
        return;
    }
    auto opacity = 1.0f - static_cast<float>(elapsed / NsPerMs) / 1000.0f;
    _lastDrawnState.indicatorOpacity = opacity;
    advanceRotation(ImGui::GetIO().DeltaTime);

    auto viewSize = Viewport::get().getViewSize();
    auto centerX = static_cast<float>(viewSize.x) * 0.5f;
    auto baseY = static_cast<float>(viewSize.y) - scaled(66);
    drawGlow(drawList, centerX, baseY + scaled(8), opacity);
    drawHelix(drawList, centerX, baseY, opacity);

    auto font = GuiStyleService::get().getCaptionFont();
    auto fontSize = scaled(16);
    auto textWidth = font->CalcTextSizeA(fontSize, FLT_MAX, 0, "Processing").x;
    drawList->AddText(font, fontSize, {centerX - textWidth / 2, baseY + scaled(32)}, ImColor(1.0f, 1.0f, 1.0f, 0.82f * opacity), "Processing");
}

// Moves the exponent of the speed from one random target to the next. The angle is kept below a
// full turn, so that it does not grow until small steps are lost in float precision.
void NotificationOverlay::advanceRotation(float deltaSeconds)
{
    _speedElapsed += deltaSeconds;
    // The duration starts at 0, so the first call already picks a target and the division below
    // gets at least 1.5. Larger changes take longer: from 0 to 2 it is 2 * 2.5 + 1.5 = 6.5 s.
    if (_speedElapsed >= _speedDuration) {
        _speedFrom = _speedTo;
        _speedTo = NumberGenerator::get().getRandomFloat(-1.0f, 2.0f);
        _speedDuration = std::abs(_speedTo - _speedFrom) * 2.5f + 1.5f;
        _speedElapsed = 0;
    }
    auto t = _speedElapsed / _speedDuration;
    // Smoothstep: its slope is 0 at both ends, so the speed does not change abruptly when a new
    // target is picked.
    auto s = t * t * (3 - 2 * t);
    auto exponent = _speedFrom + (_speedTo - _speedFrom) * s;
    // 2^exponent in [0.5, 4] gives 0.8 to 6.4 rad/s.
    _rotation = std::fmod(_rotation + std::pow(2.0f, exponent) * 1.6f * deltaSeconds, TwoPi);
}

void NotificationOverlay::drawGlow(ImDrawList* drawList, float centerX, float centerY, float opacity)
{
    auto radiusX = scaled(290);
    auto radiusY = scaled(99);
    // The alpha falls to 0 at the outermost ring. Colours are interpolated between vertices, which
    // gives the soft edge.
    float const ringAlphas[] = {0.8f * opacity, 0.38f * opacity, 0.0f};
    // Every vertex needs a texture coordinate; the white pixel leaves its colour unchanged.
    auto uv = ImGui::GetFontTexUvWhitePixel();

    drawList->PrimReserve(GlowIndices, GlowVertices);
    // Read after PrimReserve, which may restart the vertex numbering when 16-bit indices run out,
    // and before the first vertex is written, which advances it.
    auto firstIndex = static_cast<ImDrawIdx>(drawList->_VtxCurrentIdx);
    drawList->PrimWriteVtx({centerX, centerY}, uv, hsv(0.66f, 1.0f, 0.1f, 0.92f * opacity));
    for (int ring = 0; ring < 3; ++ring) {
        for (int k = 0; k < GlowSegments; ++k) {
            auto angle = static_cast<float>(k) / GlowSegments * TwoPi;
            auto factor = GlowRingRadii[ring];
            drawList->PrimWriteVtx(
                {centerX + std::cos(angle) * radiusX * factor, centerY + std::sin(angle) * radiusY * factor}, uv, hsv(0.66f, 1.0f, 0.1f, ringAlphas[ring]));
        }
    }
    // Skips the centre vertex. The modulo closes the ring: k + 1 = 64 leads back to its first
    // vertex.
    auto ringVertex = [&](int ring, int k) { return static_cast<ImDrawIdx>(firstIndex + 1 + ring * GlowSegments + (k % GlowSegments)); };
    for (int k = 0; k < GlowSegments; ++k) {
        drawList->PrimWriteIdx(firstIndex);
        drawList->PrimWriteIdx(ringVertex(0, k));
        drawList->PrimWriteIdx(ringVertex(0, k + 1));
    }
    // Fills the bands between neighbouring rings with quads of two triangles each.
    for (int ring = 0; ring < 2; ++ring) {
        for (int k = 0; k < GlowSegments; ++k) {
            drawList->PrimWriteIdx(ringVertex(ring, k));
            drawList->PrimWriteIdx(ringVertex(ring + 1, k));
            drawList->PrimWriteIdx(ringVertex(ring + 1, k + 1));
            drawList->PrimWriteIdx(ringVertex(ring, k));
            drawList->PrimWriteIdx(ringVertex(ring + 1, k + 1));
            drawList->PrimWriteIdx(ringVertex(ring, k + 1));
        }
    }
}

void NotificationOverlay::drawHelix(ImDrawList* drawList, float centerX, float baseY, float opacity)
{
    HelixProjection projection;
    projection.length = scaled(345);
    projection.radius = scaled(21);
    projection.cameraDistance = 3.5f * std::sqrt(projection.radius * projection.radius + projection.length * projection.length / 4);
    projection.centerX = centerX;
    projection.baseY = baseY;
    // Perspective stretches the near half of the axis more than the far one. The shift puts the
    // midpoint between the two projected ends back on centerX.
    projection.xShift = (projection.projectedAxisX(-projection.length / 2) + projection.projectedAxisX(projection.length / 2)) / 2 - centerX;

    _primitives.clear();
    _primitives.reserve(NumPrimitives);
    // Three full turns over the length; the rotation added to the angle makes the helix spin.
    auto strandAngle = [&](float u, float phase) { return u * 3 * TwoPi + _rotation + phase; };
    // 1 at the front (angle 0), 0 at the back (half a turn on). It sets width and colour and also
    // serves as depth for sorting.
    auto brightness = [](float angle) { return (std::cos(angle) + 1) / 2; };

    struct Strand
    {
        float phase;
        float hue;
    };
    // The strands lie half a turn apart.
    for (auto const& strand : {Strand{0, 0.61f}, Strand{std::numbers::pi_v<float>, 0.79f}}) {
        for (int j = 1; j <= SegmentsPerStrand; ++j) {
            auto u0 = static_cast<float>(j - 1) / SegmentsPerStrand;
            auto u1 = static_cast<float>(j) / SegmentsPerStrand;
            auto angle0 = strandAngle(u0, strand.phase);
            auto angle1 = strandAngle(u1, strand.phase);
            auto g = (brightness(angle0) + brightness(angle1)) / 2;
            auto from = projection.project(u0, angle0);
            auto to = projection.project(u1, angle1);
            _primitives.emplace_back(IndicatorPrimitive{
                {from.x, from.y}, {to.x, to.y}, scaled(1.5f + 1.2f * g), 0, g, hsv(strand.hue, 0.72f - 0.2f * g, 0.34f + 0.66f * g, opacity)});
        }
        for (int e = 0; e < DotsPerStrand; ++e) {
            // Divided by one less than the count, so that the first and last dot sit exactly on
            // the ends.
            auto u = static_cast<float>(e) / (DotsPerStrand - 1);
            auto angle = strandAngle(u, strand.phase);
            auto g = brightness(angle);
            auto center = projection.project(u, angle);
            // For a dot, from is the centre and to[0] the radius. The added 0.01 lifts it above a
            // line of equal brightness.
            _primitives.emplace_back(
                IndicatorPrimitive{{center.x, center.y}, {scaled(1.4f + 1.5f * g), 0}, 0, 1, g + 0.01f, hsv(strand.hue, 0.4f, 0.4f + 0.6f * g, opacity)});
        }
    }
    for (int i = 0; i < Rungs; ++i) {
        auto u = static_cast<float>(i) / (Rungs - 1);
        // The first strand's angle at u; the other end, half a turn on, lies on the second strand.
        // The fixed depth of 0.5 sorts rungs between the front and back halves.
        auto angle = u * 6 * std::numbers::pi_v<float> + _rotation;
        auto from = projection.project(u, angle);
        auto to = projection.project(u, angle + std::numbers::pi_v<float>);
        _primitives.emplace_back(IndicatorPrimitive{{from.x, from.y}, {to.x, to.y}, scaled(1), 0, 0.5f, hsv(0.71f, 0.5f, 0.62f, 0.5f * opacity)});
    }

    // The draw list has no depth test: what is added later covers what came before.
    std::sort(_primitives.begin(), _primitives.end(), [](auto const& left, auto const& right) { return left.depth < right.depth; });
    for (auto const& primitive : _primitives) {
        if (primitive.kind == 0) {
            drawList->AddLine({primitive.from[0], primitive.from[1]}, {primitive.to[0], primitive.to[1]}, primitive.colour, primitive.thickness);
        } else {
            drawList->AddCircleFilled({primitive.from[0], primitive.from[1]}, primitive.to[0], primitive.colour);
        }
    }
}

void NotificationOverlay::processMessage(ImDrawList* drawList, int64_t now)
{
    auto elapsed = now - *_messageStart;
    if (elapsed >= MessageEndNs) {
        // The message is still drawn below, with opacity 0, so the status text returns one frame
        // later.
        _messageStart.reset();
    }
    // The counter advances only for a message with flash and passes this value once, so the flash
    // start is set once, before its first use.
    if (_frameCounter == FlashStartFrame) {
        _flashStart = now;
    }
    auto opacity = elapsed < MessageVisibleNs ? 1.0f : std::max(0.0f, 1.0f - static_cast<float>(elapsed / NsPerMs - 800) / 800.0f);
    if (_showFlash) {
        if (_frameCounter++ >= FlashStartFrame) {
            auto flashMs = static_cast<float>((now - *_flashStart) / NsPerMs);
            // Starts at 0.7 and is gone after 0.7 * 1200 = 840 ms.
            auto flashOpacity = std::max(0.0f, 0.7f - flashMs / 1200.0f);
            auto viewSize = Viewport::get().getViewSize();
            drawList->AddRectFilled({0, 0}, {static_cast<float>(viewSize.x), static_cast<float>(viewSize.y)}, ImColor(1.0f, 1.0f, 1.0f, flashOpacity));
            _lastDrawnState.flashOpacity = flashOpacity;
        }
    }
    drawText(drawList, _message, opacity);
    _lastDrawnState.messageOpacity = opacity;
}

void NotificationOverlay::drawText(ImDrawList* drawList, std::string const& text, float opacity)
{
    auto font = GuiStyleService::get().getLogoFont();
    auto fontSize = scaled(48);
    auto textSize = font->CalcTextSizeA(fontSize, FLT_MAX, 0, text.c_str());
    auto viewport = ImGui::GetMainViewport();
    ImVec2 position = {viewport->Size.x / 2 - textSize.x / 2, viewport->Size.y - scaled(100) - textSize.y};
    // A black copy, two unscaled pixels up and to the left, sets the white text off from a bright
    // background.
    drawList->AddText(font, fontSize, {position.x - 2, position.y - 2}, hsv(0.5f, 0, 0, opacity), text.c_str());
    drawList->AddText(font, fontSize, position, hsv(0.5f, 0, 1, opacity), text.c_str());
}

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "SteadyClock.h"

struct ImDrawList;

// Draws over everything else, into Dear ImGui's foreground draw list: a processing indicator while the
// persister is busy, a timed message (0.8 s visible, faded out over the next 0.8 s, optionally with a white
// flash) and otherwise a permanent status text. The main loop calls process once per frame.
class NotificationOverlay
{
public:
    static NotificationOverlay& get();

    explicit NotificationOverlay(SteadyClockFunction clock = readSteadyClockNs);

    void process();

    // Replaces any message still showing and restarts the timing. The flash begins in the third drawn frame,
    // so that the message is on the screen before a blocking job queued two frames later runs.
    void showMessage(std::string const& text, bool flash = false);
    void setStatusText(std::optional<std::string> const& text) { _statusText = text; }

    bool isOn() const { return _on; }
    void setOn(bool value) { _on = value; }

    // What the last process call drew; for tests and the helix speed check.
    struct DrawnState
    {
        std::optional<float> messageOpacity;
        std::optional<float> flashOpacity;
        bool statusTextDrawn = false;
        std::optional<float> indicatorOpacity;
    };
    DrawnState const& getLastDrawnState() const { return _lastDrawnState; }

private:
    struct IndicatorPrimitive
    {
        float from[2];
        float to[2];
        float thickness;
        uint8_t kind;
        float depth;
        uint32_t colour;
    };

    void processIndicator(ImDrawList* drawList, int64_t now);
    void advanceRotation(float deltaSeconds);
    void drawGlow(ImDrawList* drawList, float centerX, float centerY, float opacity);
    void drawHelix(ImDrawList* drawList, float centerX, float baseY, float opacity);
    void processMessage(ImDrawList* drawList, int64_t now);
    void drawText(ImDrawList* drawList, std::string const& text, float opacity);

    SteadyClockFunction _clock;
    bool _showFlash = false;
    bool _on = true;
    std::string _message;
    std::optional<std::string> _statusText;
    int32_t _frameCounter = 0;
    float _rotation = 0;
    float _speedFrom = 0;
    float _speedTo = 0;
    float _speedElapsed = 0;
    float _speedDuration = 0;
    std::optional<int64_t> _messageStart;
    std::optional<int64_t> _flashStart;
    std::optional<int64_t> _processingStart;

    std::vector<IndicatorPrimitive> _primitives;
    DrawnState _lastDrawnState;
};

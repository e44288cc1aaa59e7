#include "UiController.h"

#include <algorithm>

#include <imgui.h>

namespace
{
    constexpr int64_t FadeDurationMs = 1000;
    constexpr int64_t NsPerMs = 1000000;
}

UiController& UiController::get()
{
    static UiController instance;
    return instance;
}

UiController::UiController(SteadyClockFunction clock)
    : _clock(std::move(clock))
{}

void UiController::setOn(bool value)
{
    auto now = _clock();
    if (_fadeStartNs) {
        // A fade can outlast its second when no frame came between its start and this switch (one slow frame
        // of the software renderer is enough): it counts as finished, so the new fade starts at the far end.
        auto elapsedMs = std::clamp((now - *_fadeStartNs) / NsPerMs, int64_t(0), FadeDurationMs);
        _fadeStartNs = now - (FadeDurationMs - elapsedMs) * NsPerMs;
    } else {
        _fadeStartNs = now;
    }
    _on = value;
}

void UiController::process()
{
    if (!_fadeStartNs) {
        return;
    }
    auto elapsedMs = std::clamp((_clock() - *_fadeStartNs) / NsPerMs, int64_t(0), FadeDurationMs);
    auto alpha = _on ? static_cast<float>(elapsedMs) / 1000.0f : static_cast<float>(FadeDurationMs - elapsedMs) / 1000.0f;
    ImGui::GetStyle().Alpha = alpha;
    if ((_on && alpha == 1.0f) || (!_on && alpha == 0.0f)) {
        _fadeStartNs.reset();
    }
}

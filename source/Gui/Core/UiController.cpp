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
        auto elapsedMs = (now - *_fadeStartNs) / NsPerMs;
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
    auto elapsedMs = (_clock() - *_fadeStartNs) / NsPerMs;
    auto alpha = _on ? static_cast<float>(std::min(elapsedMs, FadeDurationMs)) / 1000.0f
                     : static_cast<float>(std::max(FadeDurationMs - elapsedMs, int64_t(0))) / 1000.0f;
    ImGui::GetStyle().Alpha = alpha;
    if ((_on && alpha == 1.0f) || (!_on && alpha == 0.0f)) {
        _fadeStartNs.reset();
    }
}

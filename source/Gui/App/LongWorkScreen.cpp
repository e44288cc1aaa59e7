/*
 * Draws the main loop's frames while long work runs: the last whole frame as a dimmed backdrop and
 * a box with the description, step and time of the work. requestBackdrop copies the windows and
 * asks for a capture at the end of one frame, and takeBackdrop fetches the pixels at the start of
 * the next. draw then turns them into a texture, composeFrame lays the kept windows over it, and
 * dropBackdrop releases everything but the window order, which is restored separately.
 */
#include "LongWorkScreen.h"

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include <imgui.h>

#include "Base/LoggingService.h"
#include "Gui/Controllers/RecorderController.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Core/LongWorkController.h"
#include "Rendering/Interface/RenderingFacade.h"

namespace
{
    // Opacity of the black layer: 0.4 leaves the backdrop at 60 % of its brightness.
    constexpr float Dimming = 0.4f;
    constexpr float BoxWidth = 460;
    constexpr float SweepSeconds = 1.5f;
    constexpr float SweepShare = 0.25f;

    float scaled(float value)
    {
        return GuiStyleService::get().scale(value);
    }

    // Expands three bytes per pixel to four with full opacity: pixel 2 is read from bytes 6 to 8
    // and written to bytes 8 to 11, the last being 255. The sizes are widened before they are
    // multiplied, so that a large picture does not overflow an int.
    std::vector<uint8_t> toRgba(PictureData const& picture)
    {
        auto count = static_cast<size_t>(picture.size.x) * static_cast<size_t>(picture.size.y);
        std::vector<uint8_t> rgba(count * 4);
        for (size_t i = 0; i < count; ++i) {
            rgba[i * 4] = picture.pixels[i * 3];
            rgba[i * 4 + 1] = picture.pixels[i * 3 + 1];
            rgba[i * 4 + 2] = picture.pixels[i * 3 + 2];
            rgba[i * 4 + 3] = 255;
        }
        return rgba;
    }

    // The engine's work cannot tell its share: a block sweeps along the bar, so that a still bar means a still window.
    void drawSweepingBar()
    {
        auto width = ImGui::GetContentRegionAvail().x;
        auto height = ImGui::GetFrameHeight();
        auto topLeft = ImGui::GetCursorScreenPos();
        auto drawList = ImGui::GetWindowDrawList();
        auto const& style = ImGui::GetStyle();
        drawList->AddRectFilled(topLeft, {topLeft.x + width, topLeft.y + height}, ImGui::GetColorU32(ImGuiCol_FrameBg), style.FrameRounding);
        auto phase = std::fmod(static_cast<float>(ImGui::GetTime()) / SweepSeconds, 1.0f);
        auto blockWidth = width * SweepShare;
        // The block enters from beyond the left edge and leaves beyond the right one, and the
        // drawing clips it to the bar. With a width of 400 the block is 100 wide: at phase 0.1 it
        // spans -50 to 50 and shows 0 to 50, at phase 0.5 it shows 150 to 250.
        auto left = topLeft.x + (width + blockWidth) * phase - blockWidth;
        auto right = left + blockWidth;
        drawList->AddRectFilled(
            {std::max(left, topLeft.x), topLeft.y},
            {std::min(right, topLeft.x + width), topLeft.y + height},
            ImGui::GetColorU32(ImGuiCol_PlotHistogram),
            style.FrameRounding);
        // Drawing into the draw list takes up no layout space; this reserves it, so that the next
        // text lands below the bar.
        ImGui::Dummy({width, height});
    }
}

void LongWorkScreen::requestBackdrop(ImDrawData const& frame)
{
    // Work can stay queued for more than one frame; only the first request counts until
    // takeBackdrop clears the flag.
    if (_backdropRequested) {
        return;
    }
    _backdropRequested = true;
    _windows.keep(frame);
    _windowOrder.keep();
    // A video being recorded fetches the frames itself; the backdrop then stays plain.
    if (!RecorderController::get().isRecordingVideo()) {
        RenderingFacade::get()->requestFrameCapture(0);
        _captureRequested = true;
    }
}

void LongWorkScreen::takeBackdrop()
{
    _backdropRequested = false;
    // Without a capture of its own nothing is fetched, as the frame may belong to the video
    // recorder.
    if (!std::exchange(_captureRequested, false)) {
        return;
    }
    _picture = RenderingFacade::get()->fetchCapturedFrame();
}

// Made only when the work outlasts the frame's wait.
void LongWorkScreen::makeBackdropTexture()
{
    // Moves the picture out, so that later frames do not convert it again, whether or not the
    // texture could be made.
    auto picture = std::exchange(_picture, std::nullopt);
    if (!picture || picture->size.x <= 0 || picture->size.y <= 0) {
        return;
    }
    try {
        auto rgba = toRgba(*picture);
        _backdrop = RenderingFacade::get()->createTexture(rgba.data(), picture->size.x, picture->size.y, TextureFormat::RGBA, TextureFilter::Nearest);
    } catch (std::exception const& exception) {
        // The backdrop is only decoration: the work and its box go on over a black background.
        LoggingService::get()->log(LogPriority::Important, std::string("the world's picture for the time of long work is not shown: ") + exception.what());
    }
}

void LongWorkScreen::draw()
{
    auto rendering = RenderingFacade::get();
    rendering->clearSimulationDrawing({0, 0, 0});
    makeBackdropTexture();
    auto viewport = ImGui::GetMainViewport();
    if (_backdrop) {
        // Goes into the background list, which composeUnder leaves beneath the kept windows and
        // the dimming layer.
        ImGui::GetBackgroundDrawList()->AddImage(
            reinterpret_cast<ImTextureID>(_backdrop->id), viewport->Pos, {viewport->Pos.x + viewport->Size.x, viewport->Pos.y + viewport->Size.y});
    }

    auto& work = LongWorkController::get();
    ImGui::SetNextWindowPos({viewport->Pos.x + viewport->Size.x * 0.5f, viewport->Pos.y + viewport->Size.y * 0.5f}, ImGuiCond_Always, {0.5f, 0.5f});
    // A height of 0 lets the box fit its content, which grows when the description wraps.
    ImGui::SetNextWindowSize({scaled(BoxWidth), 0}, ImGuiCond_Always);
    auto flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing
        | ImGuiWindowFlags_NoNav;
    if (ImGui::Begin("##long work", nullptr, flags)) {
        ImGui::TextWrapped("%s", work.getDescription().c_str());
        ImGui::Spacing();
        drawSweepingBar();
        auto step = work.getProgress().getStep();
        char seconds[32];
        std::snprintf(seconds, sizeof(seconds), "%.1f s", work.getSecondsRunning());
        ImGui::TextDisabled("%s%s%s", step.c_str(), step.empty() ? "" : " · ", seconds);
    }
    ImGui::End();
}

ImDrawData* LongWorkScreen::composeFrame(ImDrawData& frame)
{
    return _windows.composeUnder(frame, Dimming);
}

void LongWorkScreen::dropBackdrop()
{
    // Runs in each ordinary frame, so it must do nothing when nothing is held. Work that ended
    // before a frame of its own was drawn leaves its picture here without a texture ever being
    // made.
    _picture.reset();
    _windows.drop();
    if (_backdrop) {
        RenderingFacade::get()->deleteTextureData(*_backdrop);
        _backdrop.reset();
    }
}

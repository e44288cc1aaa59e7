/*
 * Makes encoded preview pictures, from the simulation view or from creature descriptions, and puts
 * text onto finished pictures. Text is rendered once over black and once over white, and
 * blendOverlay recovers its transparency from the difference. Failures while making a preview are
 * logged and give no picture, so callers must expect an empty result. The drawing uses ImGui's
 * shared data and font texture and therefore needs a live ImGui context.
 */
#include "PreviewPictureService.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>
#include <imgui_internal.h>

#include <GLFW/glfw3.h>

#include "Base/KivoException.h"
#include "Base/LoggingService.h"
#include "Base/PictureService.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Core/WindowController.h"
#include "Gui/Preview/PreviewDescView.h"
#include "Gui/Windows/SimulationView.h"
#include "Rendering/Interface/RenderingFacade.h"

namespace
{
    constexpr int Padding = 4;
    constexpr int CornerInset = 2;
    IntVector2D const PreviewSize = {600, 400};
    // The creatures are drawn at twice the picture's resolution and reduced afterwards.
    constexpr int DescsRenderScale = 2;

    void logFailure(std::string const& message)
    {
        LoggingService::get()->log(LogPriority::Important, "preview picture could not be created: " + message);
    }

    // Measuring and drawing must use the same font, or the text would not fit the size computed
    // for it.
    ImFont* overlayFont()
    {
        return GuiStyleService::get().getMediumFont();
    }

    // Grows with the font: 1 pixel at size 24, 2 pixels at size 48.
    float shadowOffset(float fontSize)
    {
        return fontSize / 24;
    }
}

PreviewPictureService& PreviewPictureService::get()
{
    static PreviewPictureService instance;
    return instance;
}

std::optional<std::string> PreviewPictureService::createFromCurrentView() const
{
    try {
        auto videoMode = WindowController::get().getWindow().videoMode;
        if (!videoMode) {
            // Thrown only to reach the handler below, so that a missing display mode is logged
            // like other failures.
            throw KivoException("The display mode is not known yet.");
        }
        auto picture = SimulationView::get().savePicture(PictureService::get().calcPreviewSize(videoMode->width));
        return PictureService::get().createUploadPreview(picture);
    } catch (KivoException const& exception) {
        logFailure(exception.what());
        return std::nullopt;
    }
}

std::optional<std::string> PreviewPictureService::createFromDescs(std::vector<PreviewDesc> const& descs) const
{
    // Nothing to draw is not a failure, so nothing is logged.
    if (descs.empty()) {
        return std::nullopt;
    }
    try {
        ImVec2 size{static_cast<float>(PreviewSize.x), static_cast<float>(PreviewSize.y)};
        ImDrawList drawList(ImGui::GetDrawListSharedData());
        // A draw list made outside ImGui's windows has no draw command until this call. The
        // texture and clip rectangle pushed next apply to that command.
        drawList._ResetForNewFrame();
        drawList.PushTextureID(ImGui::GetIO().Fonts->TexID);
        drawList.PushClipRect({0, 0}, size);
        _PreviewDescView::create()->drawList(&drawList, descs, {0, 0}, size);
        drawList.PopClipRect();
        drawList.PopTextureID();
        // The background is a very dark blue, about (0, 0, 27) in RGB.
        auto picture = RenderingFacade::get()->renderDrawList(&drawList, PreviewSize, ImColor::HSV(0.667f, 1.0f, 0.106f, 1.0f), DescsRenderScale);
        return PictureService::get().createUploadPreview(picture);
    } catch (std::exception const& exception) {
        logFailure(exception.what());
        return std::nullopt;
    }
}

// The position is the lower right corner of the text, which grows to the left and upwards from it.
// The black copy is drawn first, shifted up and left, so that the white text covers it.
void PreviewPictureService::drawOverlayText(ImDrawList* drawList, std::string const& text, float fontSize, RealVector2D const& position) const
{
    auto font = overlayFont();
    auto textSize = font->CalcTextSizeA(fontSize, FLT_MAX, 0, text.c_str());
    ImVec2 topLeft{position.x - textSize.x, position.y - textSize.y};
    auto offset = shadowOffset(fontSize);
    drawList->AddText(font, fontSize, {topLeft.x - offset, topLeft.y - offset}, IM_COL32(0, 0, 0, 255), text.c_str());
    drawList->AddText(font, fontSize, topLeft, IM_COL32(255, 255, 255, 255), text.c_str());
}

OverlayPicture PreviewPictureService::createOverlayText(std::string const& text, float fontSize) const
{
    auto textSize = overlayFont()->CalcTextSizeA(fontSize, FLT_MAX, 0, text.c_str());
    auto offset = shadowOffset(fontSize);
    // The shadow widens the text by its offset. A text 100 wide at size 24 gives 101 + 4 = 105
    // pixels: it ends at 103, begins at 3, and its shadow begins at 2, so nothing is cut off.
    IntVector2D size{static_cast<int>(std::ceil(textSize.x + offset)) + Padding, static_cast<int>(std::ceil(textSize.y + offset)) + Padding};
    auto render = [&](ImColor const& background) {
        ImDrawList drawList(ImGui::GetDrawListSharedData());
        drawList._ResetForNewFrame();
        drawList.PushClipRect({0, 0}, {static_cast<float>(size.x), static_cast<float>(size.y)});
        drawList.PushTextureID(ImGui::GetIO().Fonts->TexID);
        drawOverlayText(&drawList, text, fontSize, {static_cast<float>(size.x - CornerInset), static_cast<float>(size.y - CornerInset)});
        return RenderingFacade::get()->renderDrawList(&drawList, size, background, 1);
    };
    return {render(ImColor(0, 0, 0, 255)), render(ImColor(255, 255, 255, 255))};
}

// Places the text as drawOverlayText does, with its lower right corner at the position. For an
// overlay 105 wide and position 500, the origin is 397 and the text ends at 397 + 103 = 500. Both
// overlay pictures must have the same size, since one index reads both.
void PreviewPictureService::blendOverlay(PictureData& picture, OverlayPicture const& overlay, IntVector2D const& position) const
{
    auto const& size = overlay.overBlack.size;
    IntVector2D origin{position.x - size.x + CornerInset, position.y - size.y + CornerInset};
    for (int y = 0; y < size.y; ++y) {
        auto targetY = origin.y + y;
        // Parts of the overlay beyond the picture's edge are left out, so a position near the edge
        // is allowed.
        if (targetY < 0 || targetY >= picture.size.y) {
            continue;
        }
        for (int x = 0; x < size.x; ++x) {
            auto targetX = origin.x + x;
            if (targetX < 0 || targetX >= picture.size.x) {
                continue;
            }
            for (int channel = 0; channel < 3; ++channel) {
                auto overlayIndex = (y * size.x + x) * 3 + channel;
                int overBlack = overlay.overBlack.pixels[overlayIndex];
                int overWhite = overlay.overWhite.pixels[overlayIndex];
                // With 128 over black, 255 over white and a target of 100, the result is 128 + 127
                // * 100 / 255 = 177. Where the overlay is empty (0 and 255) the target keeps its
                // value. The limits keep rounding differences between the two renderings from
                // wrapping the byte.
                auto& target = picture.pixels[(targetY * picture.size.x + targetX) * 3 + channel];
                // overWhite - overBlack is the transparency of the overlay at this pixel.
                target = static_cast<uint8_t>(std::min(255, overBlack + std::max(0, overWhite - overBlack) * target / 255));
            }
        }
    }
}

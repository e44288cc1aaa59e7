#include "PreviewPictureData.h"

#include <algorithm>
#include <exception>

#include "Base/LoggingService.h"
#include "Gui/Controllers/PreviewPictureService.h"
#include "Gui/Core/GuiStyleService.h"
#include "Rendering/Interface/RenderingFacade.h"

void PreviewPictureData::clear()
{
    if (_isTextureValid) {
        RenderingFacade::get()->deleteTextureData(_texture);
        _isTextureValid = false;
    }
    _encoded.clear();
}

void PreviewPictureData::decode(std::string const& encoded)
{
    clear();
    _encoded = encoded;
    if (_encoded.empty()) {
        return;
    }
    try {
        _texture = RenderingFacade::get()->loadTextureFromMemory(_encoded);
        _isTextureValid = true;
    } catch (std::exception const&) {
        LoggingService::get()->log(LogPriority::Important, "preview picture could not be decoded");
    }
}

void PreviewPictureData::createFromCurrentView()
{
    decode(PreviewPictureService::get().createFromCurrentView().value_or(""));
}

void PreviewPictureData::process(float width, std::optional<std::string> const& caption)
{
    if (!_isTextureValid || _texture.width <= 0) {
        return;
    }
    auto shownWidth = std::min(GuiStyleService::get().scale(static_cast<float>(_texture.width)), width);
    auto shownHeight = static_cast<float>(_texture.height) * shownWidth / static_cast<float>(_texture.width);
    ImGui::Image(reinterpret_cast<ImTextureID>(_texture.id), {shownWidth, shownHeight}, {0, 0}, {1, 1});
    drawCaption(ImGui::GetWindowDrawList(), ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), caption);
}

void PreviewPictureData::drawCaption(ImDrawList* drawList, ImVec2 const& topLeft, ImVec2 const& bottomRight, std::optional<std::string> const& caption)
{
    if (!caption) {
        return;
    }
    auto const& style = GuiStyleService::get();
    auto padding = style.scale(10);
    auto boxHeight = style.scale(24);
    auto textWidth = ImGui::CalcTextSize(caption->c_str()).x;
    ImVec2 boxMin{topLeft.x + padding, bottomRight.y - padding - boxHeight};
    ImVec2 boxMax{boxMin.x + textWidth + 2 * padding, boxMin.y + boxHeight};
    drawList->AddRectFilled(boxMin, boxMax, static_cast<ImU32>(ImColor::HSV(0.62f, 0.6f, 0.05f, 0.62f)), boxHeight / 2);
    drawList->AddText({boxMin.x + padding, boxMin.y + (boxHeight - ImGui::GetFontSize()) / 2}, ImGui::GetColorU32(ImGuiCol_Text), caption->c_str());
}

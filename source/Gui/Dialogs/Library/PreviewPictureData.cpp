/*
 * Keeps a preview picture in one of two forms: an encoded picture decoded into a texture, or a
 * list of previews that is drawn anew in each frame. Both ways of filling it begin with clear, so
 * process finds at most one form to draw. The encoded bytes are kept in either case. The object
 * owns its texture, and _isTextureValid tells whether there is one to delete or draw.
 */
#include "PreviewPictureData.h"

#include <algorithm>
#include <exception>
#include <iterator>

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
    _previewDescs.clear();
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
        // The encoded bytes stay stored although they could not be decoded; without a valid
        // texture process draws nothing for them.
        LoggingService::get()->log(LogPriority::Important, "preview picture could not be decoded");
    }
}

void PreviewPictureData::createFromCurrentView()
{
    // If no picture could be made, the empty string makes decode clear the old one and stop.
    decode(PreviewPictureService::get().createFromCurrentView().value_or(""));
}

void PreviewPictureData::createFromDescs(std::vector<PreviewDesc> const& descs)
{
    clear();
    // Previews without cells are left out of both the encoded picture and the drawing. If none
    // remains, process draws nothing.
    std::copy_if(descs.begin(), descs.end(), std::back_inserter(_previewDescs), [](PreviewDesc const& desc) { return !desc.cells.empty(); });
    // Encoded but not loaded as a texture, since process draws the previews themselves.
    _encoded = PreviewPictureService::get().createFromDescs(_previewDescs).value_or("");
}

void PreviewPictureData::process(float width, std::optional<std::string> const& caption)
{
    if (_isTextureValid && _texture.width > 0) {
        // The picture shrinks to the given width but is not enlarged beyond its scaled size. At
        // scale 1 a texture of 600 x 400 in a width of 300 is shown as 300 x 200, in a width of
        // 900 as 600 x 400. The check for a positive width above also protects the division.
        auto shownWidth = std::min(GuiStyleService::get().scale(static_cast<float>(_texture.width)), width);
        auto shownHeight = static_cast<float>(_texture.height) * shownWidth / static_cast<float>(_texture.width);
        ImGui::Image(reinterpret_cast<ImTextureID>(_texture.id), {shownWidth, shownHeight}, {0, 0}, {1, 1});
        // The item rectangle is that of the image just submitted, so no other item may come
        // between.
        drawCaption(ImGui::GetWindowDrawList(), ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), caption);
    }
    if (!_previewDescs.empty()) {
        processGenomePreview(width, caption);
    }
}

// The picture's aspect of 600 x 400 on the dark blue of the encoded picture.
void PreviewPictureData::processGenomePreview(float width, std::optional<std::string> const& caption)
{
    ImGui::PushStyleColor(ImGuiCol_ChildBg, static_cast<ImVec4>(ImColor::HSV(0.667f, 1.0f, 0.106f, 1.0f)));
    if (ImGui::BeginChild("##genomePreview", {width, 400.0f * width / 600.0f}, false, ImGuiWindowFlags_NoScrollbar)) {
        auto position = ImGui::GetWindowPos();
        auto size = ImGui::GetWindowSize();
        auto drawList = ImGui::GetWindowDrawList();
        _previewDescView->drawList(drawList, _previewDescs, position, size);
        drawCaption(drawList, position, {position.x + size.x, position.y + size.y}, caption);
    }
    ImGui::EndChild();
    ImGui::PopStyleColor();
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
    // Places the box at the bottom left. At scale 1, with a bottom edge at 200 and a text 80 wide,
    // it spans 166 to 190 vertically and is 100 wide; the radius of half its height gives round
    // ends.
    ImVec2 boxMin{topLeft.x + padding, bottomRight.y - padding - boxHeight};
    ImVec2 boxMax{boxMin.x + textWidth + 2 * padding, boxMin.y + boxHeight};
    drawList->AddRectFilled(boxMin, boxMax, static_cast<ImU32>(ImColor::HSV(0.62f, 0.6f, 0.05f, 0.62f)), boxHeight / 2);
    drawList->AddText({boxMin.x + padding, boxMin.y + (boxHeight - ImGui::GetFontSize()) / 2}, ImGui::GetColorU32(ImGuiCol_Text), caption->c_str());
}

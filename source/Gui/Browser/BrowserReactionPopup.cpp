/*
 * Shows the reaction popup and passes the chosen emoji on to the browser data. A request flag
 * there opens the popup, and the resource in question is read from there for each button. One of
 * two views is drawn per frame: the first emojis with a "More" button, or all rows. Both use the
 * same button method, which toggles the reaction, closes the popup and outlines reactions the user
 * has already given.
 */
#include "BrowserReactionPopup.h"

#include <algorithm>
#include <string>

#include <imgui.h>

#include "Gui/Core/GuiStyleService.h"
#include "Gui/Widgets/KivoGui.h"

#include "BrowserColors.h"
#include "BrowserHelpTexts.h"

namespace
{
    auto constexpr PopupId = "emoji";
    constexpr size_t EmojisPerLine = 5;

    float scaled(float value)
    {
        return GuiStyleService::get().scale(value);
    }
}

BrowserReactionPopup _BrowserReactionPopup::create(BrowserData const& browserData)
{
    return BrowserReactionPopup(new _BrowserReactionPopup(browserData));
}

_BrowserReactionPopup::_BrowserReactionPopup(BrowserData const& browserData)
    : _browserData(browserData)
{}

void _BrowserReactionPopup::process()
{
    // The flag is cleared at once, so that one request opens the popup once and it can be closed
    // again.
    if (_browserData->isReactionPopupRequested()) {
        ImGui::OpenPopup(PopupId);
        _browserData->setReactionPopupRequested(false);
    }
    // EndPopup may only follow a BeginPopup that returned true, hence the early return.
    if (!ImGui::BeginPopup(PopupId)) {
        _expanded = false;
        return;
    }
    ImGui::TextUnformatted("Choose a reaction");
    ImGui::Spacing();
    ImGui::Spacing();
    if (_expanded) {
        processExpanded();
    } else {
        processShort();
    }
    ImGui::EndPopup();
}

void _BrowserReactionPopup::processExpanded()
{
    if (ImGui::BeginChild("##reactionchild", {scaled(255), scaled(300)})) {
        for (auto const& row : BrowserHelpTexts::ReactionEmojiRows) {
            for (size_t index = 0; index < row.size(); ++index) {
                // The index starts again in each row, so every row begins on a new line: 10 emojis
                // fill two lines of 5, and 17 give 5, 5, 5 and 2.
                if (index % EmojisPerLine != 0) {
                    ImGui::SameLine();
                }
                processEmojiButton(row[index]);
            }
            KivoGui::Separator();
        }
    }
    ImGui::EndChild();
}

void _BrowserReactionPopup::processShort()
{
    if (ImGui::BeginChild("##reactionchild", {scaled(255), scaled(75)})) {
        auto const& firstRow = BrowserHelpTexts::ReactionEmojiRows.front();
        // The minimum keeps the index in range should the first row ever hold fewer than five.
        for (size_t index = 0; index < std::min(EmojisPerLine, firstRow.size()); ++index) {
            if (index > 0) {
                ImGui::SameLine();
            }
            processEmojiButton(firstRow[index]);
        }
        ImGui::SetCursorPosY(ImGui::GetCursorPosY() + scaled(8));
        // The available width is already in pixels, so it is converted back to unscaled units
        // before it is handed over.
        if (KivoGui::Button("More", GuiStyleService::get().scaleInverse(ImGui::GetContentRegionAvail().x))) {
            // Takes effect in the next frame, as the view for this one is already chosen.
            _expanded = true;
        }
    }
    ImGui::EndChild();
}

// Without the emoji atlas (a damaged installation) the emojis are offered by their numbers.
void _BrowserReactionPopup::processEmojiButton(int emojiType)
{
    auto const& treeTO = _browserData->getReactionPopupTreeTO();
    if (!treeTO) {
        return;
    }
    auto const& style = ImGui::GetStyle();
    ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, static_cast<ImVec4>(BrowserColors::ActionButtonBackground.get()));
    // Remembered before the button moves the cursor; the outline below starts here.
    auto pos = ImGui::GetCursorScreenPos();
    auto size = scaled(31.68f);
    // Emojis can share one texture, and this form of ImageButton derives its ID from the texture,
    // so the emoji type has to tell the buttons apart.
    ImGui::PushID(emojiType);
    bool clicked = false;
    if (_browserData->hasEmoji(emojiType)) {
        auto emoji = _browserData->getEmojiTexture(emojiType);
        clicked = ImGui::ImageButton(
            reinterpret_cast<ImTextureID>(emoji.textureId),
            {size, size},
            {emoji.uv0[0], emoji.uv0[1]},
            {emoji.uv1[0], emoji.uv1[1]},
            -1,
            {0, 0, 0, 0},
            {1, 1, 1, 1});
    } else {
        // Button takes its outer size while ImageButton adds the padding around the image, so it
        // is added here to get equal sizes: 32 with a padding of 4 gives 40.
        clicked = ImGui::Button(std::to_string(emojiType).c_str(), {size + 2 * style.FramePadding.x, size + 2 * style.FramePadding.y});
    }
    ImGui::PopID();
    ImGui::PopStyleColor(2);
    if (clicked) {
        _browserData->onToggleLike(treeTO, emojiType);
        ImGui::CloseCurrentPopup();
    }
    // Drawn after the button, so that the outline lies on top of it.
    if (_browserData->hasOwnReaction(treeTO->getLeaf().rawTO->id, emojiType)) {
        ImGui::GetWindowDrawList()->AddRect(
            pos, {pos.x + size + 2 * style.FramePadding.x, pos.y + size + 2 * style.FramePadding.y}, BrowserColors::OwnReactionOutline.getU32(), 1.0f, 0, 1.0f);
    }
}

/*
 * Draws the reactions of a resource as a wrapping row of chips, one for each emoji type with its
 * count, followed by a plus chip. ChipRow decides where each chip starts, an invisible button
 * takes the input, and the window's draw list paints the chip over it. Clicks are only noted while
 * drawing and handled at the end: a chip toggles its reaction, the plus chip requests the popup
 * through the browser data.
 */
#include <optional>

#include <imgui.h>

#include "Gui/Core/GuiStyleService.h"
#include "Gui/Widgets/KivoGui.h"

#include "BrowserColors.h"
#include "BrowserDetailsWidget.h"

namespace
{
    auto constexpr PlusIcon = "\xef\x81\xa7";

    float scaled(float value)
    {
        return GuiStyleService::get().scale(value);
    }

    // Chips flow from left to right and wrap before one would pass the right edge.
    class ChipRow
    {
    public:
        explicit ChipRow(float rightEdge)
            : _rightEdge(rightEdge)
        {}

        // Must be called right before each chip's item. SameLine moves the cursor to where the
        // chip would start, and NewLine gives that up if it does not fit: with the edge at 300 and
        // the cursor at 250, a width of 50 stays and 60 wraps. The first chip never wraps, even
        // when too wide.
        void place(float chipWidth)
        {
            if (!_first) {
                ImGui::SameLine(0, scaled(6));
                if (ImGui::GetCursorScreenPos().x + chipWidth > _rightEdge) {
                    ImGui::NewLine();
                }
            }
            _first = false;
        }

    private:
        float _rightEdge;
        bool _first = true;
    };
}

void _BrowserDetailsWidget::processReactions(NetworkResourceTreeTO const& treeTO)
{
    auto const& rawTO = treeTO->getLeaf().rawTO;
    ImGui::PushStyleColor(ImGuiCol_Text, static_cast<ImVec4>(BrowserColors::LabelText.get()));
    ImGui::TextUnformatted("Reactions");
    ImGui::PopStyleColor();

    auto chipHeight = scaled(24);
    auto margin = scaled(7);
    auto emojiSize = scaled(18);
    auto rounding = chipHeight / 2;
    ChipRow row(ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x);
    auto drawList = ImGui::GetWindowDrawList();

    // Toggling can erase or insert entries in numLikesByEmojiType, which would disturb the loop
    // over that same map, so the click waits until the loop is done.
    std::optional<int> clickedEmojiType;
    for (auto const& [emojiType, count] : rawTO->numLikesByEmojiType) {
        auto text = std::to_string(count);
        auto textSize = ImGui::CalcTextSize(text.c_str());
        auto withEmoji = _browserData->hasEmoji(emojiType);
        // Before scaling, a text 10 wide gives 10 + 14 + 3.5 + 18 = 45.5 with an emoji and 24
        // without. A type missing from the atlas shows its count alone.
        auto chipWidth = textSize.x + 2 * margin + (withEmoji ? margin / 2 + emojiSize : 0);
        row.place(chipWidth);
        auto pos = ImGui::GetCursorScreenPos();
        // The chips share one button label, so the emoji type has to make their ImGui ids
        // distinct.
        ImGui::PushID(emojiType);
        if (ImGui::InvisibleButton("##reaction", {chipWidth, chipHeight})) {
            clickedEmojiType = emojiType;
        }
        auto hovered = ImGui::IsItemHovered();
        KivoGui::TooltipParameters tooltip;
        // A getter, since looking up the names can start a request and its text changes once they
        // arrive. It captures by value and so does not depend on the loop's variables.
        tooltip.textGetter = [browserData = _browserData, rawTO, emojiType] { return browserData->getUserNamesToEmojiType(rawTO, emojiType); };
        KivoGui::Tooltip(tooltip);
        ImGui::PopID();

        ImVec2 end{pos.x + chipWidth, pos.y + chipHeight};
        auto own = _browserData->hasOwnReaction(rawTO->id, emojiType);
        auto fill = own ? BrowserColors::SelectionFill : (hovered ? BrowserColors::Hover : BrowserColors::ActionButtonBackground);
        // Drawn after the button because the fill depends on its hover state; pos was taken before
        // the button moved the cursor.
        drawList->AddRectFilled(pos, end, fill.getU32(), rounding);
        if (own) {
            drawList->AddRect(pos, end, BrowserColors::SelectionOutline.getU32(), rounding, 0, 1.0f);
        }
        auto textX = pos.x + margin;
        if (withEmoji) {
            auto emoji = _browserData->getEmojiTexture(emojiType);
            ImVec2 emojiPos{pos.x + margin, pos.y + (chipHeight - emojiSize) / 2};
            drawList->AddImage(
                reinterpret_cast<ImTextureID>(emoji.textureId),
                emojiPos,
                {emojiPos.x + emojiSize, emojiPos.y + emojiSize},
                {emoji.uv0[0], emoji.uv0[1]},
                {emoji.uv1[0], emoji.uv1[1]});
            textX += emojiSize + margin / 2;
        }
        auto textColor = own ? BrowserColors::PrimaryText : BrowserColors::SecondaryText;
        drawList->AddText({textX, pos.y + (chipHeight - textSize.y) / 2}, textColor.getU32(), text.c_str());
    }

    auto plusSize = ImGui::CalcTextSize(PlusIcon);
    auto addWidth = plusSize.x + 2 * margin;
    row.place(addWidth);
    auto pos = ImGui::GetCursorScreenPos();
    auto addClicked = ImGui::InvisibleButton("##addReaction", {addWidth, chipHeight});
    auto hovered = ImGui::IsItemHovered();
    KivoGui::TooltipParameters tooltip;
    tooltip.text = "Choose a reaction";
    KivoGui::Tooltip(tooltip);
    drawList->AddRectFilled(
        pos, {pos.x + addWidth, pos.y + chipHeight}, (hovered ? BrowserColors::Hover : BrowserColors::ActionButtonBackground).getU32(), rounding);
    drawList->AddText({pos.x + margin, pos.y + (chipHeight - plusSize.y) / 2}, BrowserColors::LabelText.getU32(), PlusIcon);

    if (clickedEmojiType) {
        _browserData->onToggleLike(treeTO, *clickedEmojiType);
    }
    // Nothing opens here: the flag and the resource the choice is for are just stored in the
    // browser data.
    if (addClicked) {
        _browserData->setReactionPopupRequested(true);
        _browserData->setReactionPopupTreeTO(treeTO);
    }
}

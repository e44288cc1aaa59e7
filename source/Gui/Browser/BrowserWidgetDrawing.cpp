/*
 * Draws the small parts that the browser's views share: buttons, hearts, the reactions tooltip,
 * preview boxes, selection frames and badges. Nothing is kept between calls; what a click means is
 * passed on to the browser data. The heart button and the heart on a picture look different but
 * gather their input in the same struct and leave the reaction to one common handler. Style
 * colours and clip rectangles pushed here are popped before the method returns, so the caller's
 * drawing is not affected.
 */
#include "BrowserWidgetHelper.h"

#include "Gui/Core/GuiStyleService.h"
#include "Gui/Widgets/KivoGui.h"
#include "Network/NetworkService.h"

#include "BrowserColors.h"
#include "BrowserWorkspace.h"

namespace
{
    auto constexpr FolderOpenIcon = "\xef\x81\xbc";
    auto constexpr DownloadIcon = "\xef\x80\x99";
    auto constexpr HeartIcon = "\xef\x80\x84";

    float scaled(float value)
    {
        return GuiStyleService::get().scale(value);
    }

    // For colours given directly in the code instead of in BrowserColors. An alpha of 0 makes a
    // button background invisible.
    ImU32 fixedColor(float hue, float saturation, float value, float alpha = 1)
    {
        return static_cast<ImU32>(ImColor::HSV(hue, saturation, value, alpha));
    }

    // ImGui answers questions about an item only until the next one is submitted, so the state is
    // collected right after the button and acted on later.
    struct HeartInput
    {
        bool hovered = false;
        bool clicked = false;
        bool rightClicked = false;
    };

    // Both hearts act alike: hover shows the reactions, a click toggles the own one, a right click asks
    // for the reaction popup.
    void handleHeartInput(BrowserData const& browserData, NetworkResourceRawTO const& rawTO, HeartInput const& input, bool showReactionList)
    {
        if (input.hovered) {
            BrowserWidgetHelper::processReactionsTooltip(browserData, rawTO, showReactionList);
        }
        if (input.clicked) {
            browserData->onToggleHeart(rawTO);
        }
        // The flag and the resource it refers to are set together. The popup takes a tree entry,
        // so one is made from the raw resource.
        if (input.rightClicked) {
            browserData->setReactionPopupRequested(true);
            browserData->setReactionPopupTreeTO(BrowserWidgetHelper::createLeafTreeTO(rawTO));
        }
    }
}

float BrowserWidgetHelper::getBottomRowHeight()
{
    return ImGui::GetFrameHeightWithSpacing();
}

// The entry must stand for a resource and not for a folder, as the data of its leaf decides
// between opening and downloading.
void BrowserWidgetHelper::processOpenOrDownloadButton(BrowserData const& browserData, NetworkResourceTreeTO const& treeTO)
{
    auto local = isLocalWorkspaceType(treeTO->getLeaf().rawTO->workspaceType);
    KivoGui::ActionButtonParameters parameters;
    parameters.text = local ? FolderOpenIcon : DownloadIcon;
    parameters.transparent = true;
    auto clicked = KivoGui::ActionButton(parameters);
    KivoGui::TooltipParameters tooltip;
    tooltip.text = local ? "Open" : "Download";
    tooltip.delayed = false;
    KivoGui::Tooltip(tooltip);
    // Handled after the tooltip, which has to follow the button directly to refer to it.
    if (clicked) {
        browserData->onOpenResource(treeTO);
    }
}

void BrowserWidgetHelper::processHeartButton(BrowserData const& browserData, NetworkResourceRawTO const& rawTO, bool showCount)
{
    auto ownReaction = browserData->getOwnEmojiType(rawTO->id).has_value();
    // Three colours are pushed before the button: this one for text and two for the background.
    // The single pop after the button must match that number.
    ImGui::PushStyleColor(ImGuiCol_Text, (ownReaction ? BrowserColors::OwnReactionText : BrowserColors::LabelText).getU32());
    // The id stays "###heart" while the count changes, so that hover and press survive a new count.
    std::string label = HeartIcon;
    if (showCount) {
        label.append(" ").append(std::to_string(rawTO->getTotalReactions()));
    }
    label.append("###heart");
    ImGui::PushStyleColor(ImGuiCol_Button, fixedColor(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, BrowserColors::ActionButtonBackground.getU32());
    HeartInput input;
    input.clicked = ImGui::Button(label.c_str());
    // Popped before the input is handled, so that the tooltip does not inherit the colours of the
    // button.
    ImGui::PopStyleColor(3);
    input.hovered = ImGui::IsItemHovered();
    // True as soon as the right mouse button is pressed, whereas the left click above counts on
    // release.
    input.rightClicked = ImGui::IsItemClicked(ImGuiMouseButton_Right);
    // A button without count also leaves the list of reactions out of its tooltip.
    handleHeartInput(browserData, rawTO, input, showCount);
}

void BrowserWidgetHelper::processReactionsTooltip(BrowserData const& browserData, NetworkResourceRawTO const& rawTO, bool showReactionList)
{
    // EndTooltip() may follow only if the tooltip was really begun.
    if (!KivoGui::BeginTooltip()) {
        return;
    }
    ImGui::PushStyleColor(ImGuiCol_Text, BrowserColors::TooltipText.getU32());
    if (showReactionList && !rawTO->numLikesByEmojiType.empty()) {
        for (auto const& [emojiType, count] : rawTO->numLikesByEmojiType) {
            // An emoji without a texture still gets its line with count and names, only without
            // the picture.
            if (browserData->hasEmoji(emojiType)) {
                auto emoji = browserData->getEmojiTexture(emojiType);
                ImGui::Image(
                    reinterpret_cast<ImTextureID>(emoji.textureId),
                    ImVec2(scaled(19.2f), scaled(19.2f)),
                    ImVec2(emoji.uv0[0], emoji.uv0[1]),
                    ImVec2(emoji.uv1[0], emoji.uv1[1]));
                ImGui::SameLine();
            }
            KivoGui::Text(std::to_string(count) + "   " + browserData->getUserNamesToEmojiType(rawTO, emojiType));
        }
        KivoGui::Separator();
    }
    // Asked before the login state, so a reaction given without an account can be taken back as
    // well.
    if (browserData->getOwnEmojiType(rawTO->id)) {
        KivoGui::Text("Click: take back your reaction");
    } else if (NetworkService::get().isLoggedIn()) {
        KivoGui::Text("Click: give a heart");
    } else {
        KivoGui::Text("Click: give a heart, no account needed");
    }
    KivoGui::Text("Right click: choose another reaction");
    ImGui::PopStyleColor();
    ImGui::EndTooltip();
}

bool BrowserWidgetHelper::processPictureHeart(BrowserData const& browserData, NetworkResourceRawTO const& rawTO, ImVec2 const& pictureLowerRight)
{
    std::string countText(" ");
    countText.append(std::to_string(rawTO->getTotalReactions()));
    auto iconSize = ImGui::CalcTextSize(HeartIcon);
    auto countSize = ImGui::CalcTextSize(countText.c_str());
    ImVec2 padding(scaled(7), scaled(2));
    // Icon and count stand side by side, so the widths add up while the icon alone sets the
    // height. Unscaled, an icon of 14 by 18 and a count 16 wide give a box of 44 by 22; for a
    // picture ending at (300, 200) it starts at (250, 172).
    ImVec2 boxSize(iconSize.x + countSize.x + 2 * padding.x, iconSize.y + 2 * padding.y);
    ImVec2 boxPos(pictureLowerRight.x - scaled(6) - boxSize.x, pictureLowerRight.y - scaled(6) - boxSize.y);

    // The heart lies on a picture that is already laid out. The cursor is put back afterwards, so
    // the widgets that follow keep their place.
    auto cursor = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos(boxPos);
    HeartInput input;
    input.clicked = ImGui::InvisibleButton("##pictureHeart", boxSize);
    input.hovered = ImGui::IsItemHovered();
    input.rightClicked = ImGui::IsItemClicked(ImGuiMouseButton_Right);
    ImGui::SetCursorScreenPos(cursor);

    auto drawList = ImGui::GetWindowDrawList();
    auto boxColor = input.hovered ? fixedColor(0.583f, 0.4f, 0.22f, 0.9f) : fixedColor(0.625f, 0.67f, 0.05f, 0.66f);
    // Rounding by half the height turns the ends into semicircles.
    drawList->AddRectFilled(boxPos, ImVec2(boxPos.x + boxSize.x, boxPos.y + boxSize.y), boxColor, boxSize.y / 2);
    auto iconColor = browserData->getOwnEmojiType(rawTO->id) ? fixedColor(0.375f, 0.55f, 0.92f) : fixedColor(0.57f, 0.1f, 0.62f);
    ImVec2 iconPos(boxPos.x + padding.x, boxPos.y + padding.y);
    drawList->AddText(iconPos, iconColor, HeartIcon);
    drawList->AddText(ImVec2(iconPos.x + iconSize.x, iconPos.y), fixedColor(0.564f, 0.055f, 0.925f), countText.c_str());

    handleHeartInput(browserData, rawTO, input, true);
    // Tells the caller whether the mouse is on the heart rather than on the rest of the picture.
    return input.hovered;
}

void BrowserWidgetHelper::processPreviewPicture(BrowserPicture const* picture, float width)
{
    auto boxPos = ImGui::GetCursorScreenPos();
    ImVec2 boxSize(width, getPictureHeight(width));
    ImVec2 boxEnd(boxPos.x + boxSize.x, boxPos.y + boxSize.y);
    auto drawList = ImGui::GetWindowDrawList();
    drawList->AddRectFilled(boxPos, boxEnd, BrowserColors::PictureBackground.getU32());

    // A null pointer means that the picture has not arrived yet, an empty value that there is
    // none.
    if (!picture || !*picture) {
        auto text = picture ? "no preview" : "loading...";
        auto textSize = ImGui::CalcTextSize(text);
        drawList->AddText(ImVec2(boxPos.x + (boxSize.x - textSize.x) / 2, boxPos.y + (boxSize.y - textSize.y) / 2), BrowserColors::MutedText.getU32(), text);
    } else {
        auto const& texture = **picture;
        auto pictureWidth = boxSize.x;
        auto pictureHeight = width * static_cast<float>(texture.height) / static_cast<float>(texture.width);
        // The picture first takes the full width and is shrunk only if that makes it too high. In
        // a box of 300 by 200, a square texture would be 300 high, so it becomes 200 by 200 and is
        // centred with 50 pixels free on both sides.
        if (pictureHeight > boxSize.y) {
            pictureHeight = boxSize.y;
            pictureWidth = static_cast<float>(texture.width) * boxSize.y / static_cast<float>(texture.height);
        }
        ImVec2 picturePos(boxPos.x + (boxSize.x - pictureWidth) / 2, boxPos.y + (boxSize.y - pictureHeight) / 2);
        drawList->AddImage(reinterpret_cast<ImTextureID>(texture.id), picturePos, ImVec2(picturePos.x + pictureWidth, picturePos.y + pictureHeight));
    }
    // Draw list calls do not move the cursor; this reserves the box in the layout and makes it the
    // last item.
    ImGui::Dummy(boxSize);
}

void BrowserWidgetHelper::processSelectionFrame(ImVec2 const& size)
{
    auto windowPos = ImGui::GetWindowPos();
    ImVec2 windowEnd(windowPos.x + size.x, windowPos.y + size.y);
    auto thickness = scaled(2);
    auto drawList = ImGui::GetWindowDrawList();
    // The last argument replaces the current clip rectangle instead of cutting it further, since
    // the window's own one could trim the frame at its edges.
    drawList->PushClipRect(windowPos, windowEnd, false);
    drawList->AddRect(
        ImVec2(windowPos.x + thickness / 2, windowPos.y + thickness / 2),
        ImVec2(windowEnd.x - thickness / 2, windowEnd.y - thickness / 2),
        BrowserColors::Accent.getU32(),
        ImGui::GetStyle().ChildRounding,
        0,
        thickness);
    drawList->PopClipRect();
}

// Draws at a given position without reserving space in the layout. The height is fixed and the
// width follows the text: unscaled, a text 30 wide gives a badge of 40 by 15.
void BrowserWidgetHelper::processBadge(ImVec2 const& pos, std::string const& text, ImU32 textColor, ImU32 borderColor)
{
    auto font = GuiStyleService::get().getMediumFont();
    auto fontSize = font->FontSize * 0.72f;
    auto textSize = font->CalcTextSizeA(fontSize, FLT_MAX, 0, text.c_str());
    ImVec2 boxEnd(pos.x + textSize.x + 2 * scaled(5), pos.y + scaled(15));
    auto drawList = ImGui::GetWindowDrawList();
    drawList->AddRectFilled(pos, boxEnd, BrowserColors::BadgeBackground.getU32(), scaled(4));
    drawList->AddRect(pos, boxEnd, borderColor, scaled(4), 0, 1);
    drawList->AddText(font, fontSize, ImVec2(pos.x + scaled(5), pos.y + (scaled(15) - textSize.y) / 2), textColor, text.c_str());
}

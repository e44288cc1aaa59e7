/*
 * Lays out a toolbar in each frame: it measures how many elements fit, draws these as groups of
 * buttons, then places the right content and, if something is left over, an overflow button with a
 * popup menu. Measuring and drawing share groupWidth and the same treatment of separators, so both
 * have to change together. A click in the bar or in the menu only stores its action in one pending
 * function, which Toolbar calls at the very end. Sizes are written unscaled and go through scale.
 */
#include "KivoGuiToolbar.h"

#include <algorithm>

#include "Gui/Core/GuiStyleService.h"

#include "KivoGui.h"
#include "WidgetColors.h"

namespace
{
    auto constexpr OverflowIcon = "\uF141";  // ellipsis
    // Opening, querying and beginning the popup must happen at the same level of the ID stack,
    // which is the toolbar's name here.
    auto constexpr MenuId = "##toolbarMenu";

    float scale(float value)
    {
        return GuiStyleService::get().scale(value);
    }

    // Buttons are 40 wide with gaps of 2 and a padding of 3 at both ends: three buttons need 120 +
    // 4 + 6 = 130 before scaling. Expects at least one button.
    float groupWidth(int numButtons)
    {
        return numButtons * scale(40.0f) + (numButtons - 1) * scale(2.0f) + 2 * scale(3.0f);
    }

    // Runs of buttons between separators; separators next to each other or at the start make no group.
    float widthOfFirstElements(std::vector<KivoGuiToolbar::ToolbarElement> const& elements, size_t count)
    {
        float result = 0;
        auto numButtons = 0;
        auto hasClosedGroup = false;
        auto closeGroup = [&] {
            // An empty run adds neither width nor gap, and the gap of 10 goes in front of each
            // group except the first. Two buttons, a separator and one button give 88 + 10 + 46 =
            // 144 at scale 1.
            if (numButtons > 0) {
                result += (hasClosedGroup ? scale(10.0f) : 0.0f) + groupWidth(numButtons);
                hasClosedGroup = true;
            }
            numButtons = 0;
        };
        for (size_t index = 0; index < count; ++index) {
            if (elements[index].separator) {
                closeGroup();
            } else {
                ++numButtons;
            }
        }
        // The last run may have no separator behind it, so it is closed here.
        closeGroup();
        return result;
    }

    // Splits the first count elements into the groups that widthOfFirstElements measures, as
    // indices into elements. Button, separator, separator, button gives {0} and {3}.
    std::vector<std::vector<size_t>> groupElements(std::vector<KivoGuiToolbar::ToolbarElement> const& elements, size_t count)
    {
        std::vector<std::vector<size_t>> result;
        for (size_t index = 0; index < count; ++index) {
            if (elements[index].separator) {
                if (!result.empty() && !result.back().empty()) {
                    result.emplace_back();
                }
            } else {
                if (result.empty()) {
                    result.emplace_back();
                }
                result.back().push_back(index);
            }
        }
        // A trailing separator has opened a group that received no button; it would be drawn as an
        // empty background.
        if (!result.empty() && result.back().empty()) {
            result.pop_back();
        }
        return result;
    }

    void drawCenteredText(ImDrawList* drawList, ImFont* font, float size, ImVec2 const& boxMin, ImVec2 const& boxSize, ImU32 color, char const* text)
    {
        auto textSize = font->CalcTextSizeA(size, FLT_MAX, 0, text);
        drawList->AddText(font, size, {boxMin.x + (boxSize.x - textSize.x) / 2, boxMin.y + (boxSize.y - textSize.y) / 2}, color, text);
    }

    void drawButton(KivoGuiToolbar::ToolbarButtonParameters const& button, size_t index, ImVec2 const& position, std::function<void()>& pendingAction)
    {
        auto buttonSize = scale(40.0f);
        auto drawList = ImGui::GetWindowDrawList();
        // The buttons share one label, so the element index is what makes their IDs distinct.
        ImGui::PushID(static_cast<int>(index));
        ImGui::SetCursorScreenPos(position);
        // While disabled, the item reports neither click nor hover, so a disabled button gets no
        // hover fill and triggers no action.
        ImGui::BeginDisabled(button.disabled);
        auto clicked = ImGui::InvisibleButton("##button", {buttonSize, buttonSize});
        auto hovered = ImGui::IsItemHovered();
        ImGui::EndDisabled();

        // The invisible button paints nothing; the look is drawn afterwards because the fill
        // depends on the hover state. Selection takes precedence over hover.
        ImVec2 buttonMax{position.x + buttonSize, position.y + buttonSize};
        if (button.selected) {
            drawList->AddRectFilled(position, buttonMax, WidgetColors::SelectedFill.getPacked(), scale(9.0f));
        } else if (hovered) {
            drawList->AddRectFilled(position, buttonMax, WidgetColors::HoveredFill.getPacked(), scale(9.0f));
        }
        // For the icon colour, disabled wins over selected, whereas the fill and the bar below
        // depend on selected alone.
        auto textColor = button.disabled ? WidgetColors::Muted.getPacked()
            : button.selected            ? WidgetColors::Accent.getPacked()
                                         : WidgetColors::ToolbarIcon.getPacked();

        ImGui::PushFont(GuiStyleService::get().getIconMergedFont());
        drawCenteredText(drawList, ImGui::GetFont(), ImGui::GetFontSize(), position, {buttonSize, buttonSize}, textColor, button.text.c_str());
        if (button.secondText) {
            drawList->AddText(
                ImGui::GetFont(),
                ImGui::GetFontSize() * button.secondTextScale,
                {position.x + scale(button.secondTextOffset.x), position.y + scale(button.secondTextOffset.y)},
                textColor,
                button.secondText->c_str());
        }
        ImGui::PopFont();

        if (button.selected) {
            // A bar along the lower edge, 2 high and inset by 11 on both sides, which leaves 40 -
            // 22 = 18 of width before scaling.
            drawList->AddRectFilled(
                {position.x + scale(11.0f), position.y + buttonSize - scale(7.0f)},
                {position.x + buttonSize - scale(11.0f), position.y + buttonSize - scale(5.0f)},
                WidgetColors::Accent.getPacked(),
                scale(1.0f));
        }
        // The description is used only if no tooltip is set; a tooltip set to an empty text
        // suppresses the display.
        auto tooltip = button.tooltip.value_or(button.description);
        if (!tooltip.empty()) {
            KivoGui::Tooltip({.text = tooltip, .textGetter = {}, .content = {}});
        }
        if (clicked) {
            // Copies the action without calling it, as the caller is still iterating over the
            // elements. An empty onClick leaves the pending action empty, and nothing is called
            // later.
            pendingAction = button.onClick;
        }
        ImGui::PopID();
    }

    // Lists the elements from numVisible on as rows with icon and label. Has to be called in each
    // frame in which the menu may be open, not only on the click that opens it.
    void drawOverflowMenu(
        std::vector<KivoGuiToolbar::ToolbarElement> const& elements,
        size_t numVisible,
        ImVec2 const& menuPos,
        float menuWidth,
        std::function<void()>& pendingAction)
    {
        auto rowHeight = scale(34.0f);
        // Set in each frame, so the open menu follows the toolbar when it moves. The height of 0
        // lets the popup fit its rows.
        ImGui::SetNextWindowPos(menuPos, ImGuiCond_Always);
        ImGui::SetNextWindowSize({menuWidth, 0}, ImGuiCond_Always);
        ImGui::PushStyleColor(ImGuiCol_HeaderHovered, WidgetColors::SelectedFill.get());
        ImGui::PushStyleColor(ImGuiCol_HeaderActive, WidgetColors::SelectedFill.get());
        if (ImGui::BeginPopup(MenuId)) {
            auto drawList = ImGui::GetWindowDrawList();
            for (auto index = numVisible; index < elements.size(); ++index) {
                auto const& element = elements[index];
                if (element.separator) {
                    ImGui::Separator();
                    continue;
                }
                auto const& button = element.button;
                ImGui::PushID(static_cast<int>(index));
                // Taken before the Selectable, which advances the cursor; icon and label are then
                // painted over the row from this position.
                auto rowPos = ImGui::GetCursorScreenPos();
                if (ImGui::Selectable("##row", false, button.disabled ? ImGuiSelectableFlags_Disabled : 0, {0, rowHeight})) {
                    pendingAction = button.onClick;
                    ImGui::CloseCurrentPopup();
                }
                // No fallback to the description here, because the row already shows it as its
                // label.
                if (button.tooltip) {
                    KivoGui::Tooltip({.text = *button.tooltip, .textGetter = {}, .content = {}});
                }
                auto iconFont = GuiStyleService::get().getIconMergedFont();
                auto iconSize = scale(18.0f);
                auto iconHeight = iconFont->CalcTextSizeA(iconSize, FLT_MAX, 0, button.text.c_str()).y;
                drawList->AddText(
                    iconFont,
                    iconSize,
                    {rowPos.x + scale(12.0f), rowPos.y + (rowHeight - iconHeight) / 2},
                    (button.disabled ? WidgetColors::Muted : WidgetColors::ToolbarIcon).getPacked(),
                    button.text.c_str());
                auto labelHeight = ImGui::CalcTextSize(button.description.c_str()).y;
                drawList->AddText(
                    {rowPos.x + scale(44.0f), rowPos.y + (rowHeight - labelHeight) / 2},
                    (button.disabled ? WidgetColors::Muted : WidgetColors::Primary).getPacked(),
                    button.description.c_str());
                ImGui::PopID();
            }
            ImGui::EndPopup();
        }
        // Outside the if, since the colours were pushed whether or not the popup is open.
        ImGui::PopStyleColor(2);
    }
}

// The button part is just a default one to satisfy the constructor; the loops over elements test
// the separator flag before they use it.
KivoGuiToolbar::ToolbarElement KivoGuiToolbar::ToolbarElement::makeSeparator()
{
    ToolbarElement result{ToolbarButtonParameters()};
    result.separator = true;
    return result;
}

void KivoGuiToolbar::Toolbar(ToolbarParameters const& parameters, std::vector<ToolbarElement> const& elements)
{
    ImGui::PushID(parameters.name.c_str());
    auto start = ImGui::GetCursorScreenPos();
    auto available = ImGui::GetContentRegionAvail().x;
    auto rightContentWidth = scale(parameters.rightContentWidth);
    auto rowHeight = 2 * scale(3.0f) + scale(40.0f);

    auto numVisible = elements.size();
    // First checks without the overflow button, whose space is needed only if something does not
    // fit.
    if (widthOfFirstElements(elements, elements.size()) > available - rightContentWidth) {
        // Reserves the overflow button and a gap. With 400 available, scale 1, no right content
        // and ten buttons in one group, 424 are needed and the room is 362: eight buttons take
        // 340, nine would take 382, so two go to the menu.
        auto room = available - rightContentWidth - scale(28.0f) - scale(10.0f);
        numVisible = 0;
        // A separator adds no width by itself, so one right behind the last fitting button still
        // counts as visible and does not become the first menu row.
        while (numVisible < elements.size() && widthOfFirstElements(elements, numVisible + 1) <= room) {
            ++numVisible;
        }
    }
    auto overflows = numVisible < elements.size();

    std::function<void()> pendingAction;
    auto groupPos = start;
    for (auto const& group : groupElements(elements, numVisible)) {
        auto width = groupWidth(static_cast<int>(group.size()));
        ImGui::GetWindowDrawList()->AddRectFilled(
            groupPos, {groupPos.x + width, groupPos.y + rowHeight}, WidgetColors::ToolbarGroupBackground.getPacked(), scale(12.0f));
        ImVec2 buttonPos{groupPos.x + scale(3.0f), groupPos.y + scale(3.0f)};
        for (auto index : group) {
            drawButton(elements[index].button, index, buttonPos, pendingAction);
            buttonPos.x += scale(40.0f) + scale(2.0f);
        }
        groupPos.x += width + scale(10.0f);
    }

    auto rightEnd = start.x + available;
    auto overflowX = rightEnd - scale(28.0f);
    if (parameters.rightContent) {
        auto fontSize = ImGui::GetFontSize();
        auto contentHeight = parameters.rightContentButtonStyle ? scale(40.0f) : fontSize + 2 * scale(2.0f);
        // With an overflow button at the right edge, the content moves left by the button's width
        // and a gap.
        auto contentEnd = overflows ? overflowX - scale(10.0f) : rightEnd;
        ImGui::SetCursorScreenPos({contentEnd - rightContentWidth, start.y + (rowHeight - contentHeight) / 2});
        if (parameters.rightContentButtonStyle) {
            // Chooses the padding so that a framed widget becomes as high as a toolbar button: a
            // font size of 16 gives (40 - 16) / 2 = 12, and 16 + 2 * 12 = 40.
            ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, {ImGui::GetStyle().FramePadding.x, (scale(40.0f) - fontSize) / 2});
            ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, scale(9.0f));
        }
        parameters.rightContent();
        // Must test the same condition as the push above to keep the style stack balanced.
        if (parameters.rightContentButtonStyle) {
            ImGui::PopStyleVar(2);
        }
    }

    if (overflows) {
        auto overflowSize = scale(28.0f);
        ImGui::SetCursorScreenPos({overflowX, start.y + (rowHeight - overflowSize) / 2});
        if (ImGui::InvisibleButton("##overflow", {overflowSize, overflowSize})) {
            ImGui::OpenPopup(MenuId);
        }
        // The icon stays highlighted while its menu is open, even if the pointer is elsewhere.
        auto highlighted = ImGui::IsItemHovered() || ImGui::IsPopupOpen(MenuId);
        drawCenteredText(
            ImGui::GetWindowDrawList(),
            GuiStyleService::get().getIconMergedFont(),
            scale(15.0f),
            {overflowX, start.y},
            {overflowSize, rowHeight},
            (highlighted ? WidgetColors::Accent : WidgetColors::Muted).getPacked(),
            OverflowIcon);
        KivoGui::Tooltip({.text = "Show remaining actions", .textGetter = {}, .content = {}});

        float widestDescription = 0;
        for (auto index = numVisible; index < elements.size(); ++index) {
            if (!elements[index].separator) {
                widestDescription = std::max(widestDescription, ImGui::CalcTextSize(elements[index].button.description.c_str()).x);
            }
        }
        // The label starts 44 into its row; the other 24 are left for the popup's padding and the
        // space at the right.
        auto menuWidth = widestDescription + scale(68.0f);
        // Aligns the menu's right edge with that of the toolbar and puts it 4 below the row.
        drawOverflowMenu(elements, numVisible, {rightEnd - menuWidth, start.y + rowHeight + scale(4.0f)}, menuWidth, pendingAction);
    }

    // The parts above were placed at absolute positions. Going back and submitting one item of the
    // full size makes the layout continue below the toolbar.
    ImGui::SetCursorScreenPos(start);
    ImGui::Dummy({available, rowHeight});
    if (parameters.separator) {
        KivoGui::Separator();
    }
    ImGui::PopID();

    // Runs after PopID, so the action meets the caller's ID stack.
    if (pendingAction) {
        pendingAction();
    }
}

// Toolbar uses the same measure and overflows only if it is exceeded, so a content region of
// exactly this width plus the scaled right content shows all buttons.
float KivoGuiToolbar::CalcToolbarWidth(std::vector<ToolbarElement> const& elements)
{
    return widthOfFirstElements(elements, elements.size());
}

// Equals the width of a group with one button: 40 + 2 * 3 = 46 before scaling.
float KivoGuiToolbar::ToolbarButtonWidth()
{
    return scale(40.0f) + 2 * scale(3.0f);
}

// Has to be in effect when the panel's Begin is called and needs a matching PopFloatingPanelStyle.
// The padding is passed unscaled; the border stays one pixel at any scale.
void KivoGuiToolbar::PushFloatingPanelStyle(float padding)
{
    ImGui::PushStyleColor(ImGuiCol_WindowBg, WidgetColors::FloatingPanel.get());
    ImGui::PushStyleColor(ImGuiCol_Border, WidgetColors::FloatingPanelBorder.get());
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {scale(padding), scale(padding)});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, scale(12.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 1.0f);
}

void KivoGuiToolbar::PopFloatingPanelStyle()
{
    // The counts must match the pushes in PushFloatingPanelStyle: three style variables and two
    // colours.
    ImGui::PopStyleVar(3);
    ImGui::PopStyleColor(2);
}

/*
 * Draws collapsible sections and tab bars on top of ImGui and keeps their extra state in static
 * containers. Two stacks pair the Begin and End calls: one holds the sections to close, the other
 * the style of the current tab bar, which BeginTabItem and EndTabBar look up. A section's open
 * state is filed by ImGui id and by text, so a new place can start from the last state of its
 * namesake. Tabs are measured, submitted to ImGui without a visible label and then painted by
 * hand. TabBar builds on these calls and reconciles the caller's selection with the user's.
 */
#include "KivoGuiSections.h"

#include <algorithm>
#include <cmath>

#include <imgui_internal.h>

#include "Base/KivoException.h"
#include "Gui/Core/GuiStyleService.h"

#include "ImGuiCompat.h"
#include "KivoGui.h"
#include "WidgetColors.h"

// Sections begun and not yet ended, innermost last; closed ones are on it too.
std::vector<ImGuiID> KivoGuiSections::_treeNodeIdStack;
// One entry per place where a section is shown, since the id depends on the surrounding ImGui id
// stack.
std::unordered_map<ImGuiID, KivoGuiSections::TreeNodeInfo> KivoGuiSections::_treeNodeInfos;
// The state of the section drawn last with this text; it seeds places that are seen for the first
// time.
std::unordered_map<std::string, bool> KivoGuiSections::_treeNodeOpenStateByText;
// Holds an entry only for tab bars whose BeginTabBar returned true.
std::vector<int> KivoGuiSections::_tabBarStyleStack;
// The selection as TabBar last left it; a different value on the next call means that the caller
// changed it.
std::unordered_map<ImGuiID, int> KivoGuiSections::_tabBarSelectedTabs;

namespace
{
    auto constexpr FlatTabBarStyle = 1;
    ImVec4 const Transparent{0, 0, 0, 0};

    float scale(float value)
    {
        return GuiStyleService::get().scale(value);
    }

    struct HeaderColors
    {
        ImVec4 header;
        ImVec4 hovered;
        ImVec4 active;
    };

    HeaderColors getHeaderColors(int rank)
    {
        switch (rank) {
        case 0:
            return {WidgetColors::TreeHeaderRank0.get(), WidgetColors::HoveredFill.get(), WidgetColors::SelectedFill.get()};
        case 1:
            return {WidgetColors::TreeHeaderRank1.get(), WidgetColors::HoveredFill.get(), WidgetColors::SelectedFill.get()};
        case 2:
            return {WidgetColors::TreeHeaderRank2.get(), WidgetColors::TreeHeaderHoveredRank2.get(), WidgetColors::SelectedFill.get()};
        default:
            return {Transparent, Transparent, Transparent};
        }
    }

    // Brighter and shifted in hue while attention is on; the attention fades out linearly over one second.
    ImVec4 withAttention(ImVec4 const& color, float remainingMs)
    {
        // With 600 ms left the hue moves by 0.12 and the value is multiplied by 1.6, capped at 1;
        // with 0 ms left both stay as they are.
        float hue, saturation, value;
        ImGui::ColorConvertRGBtoHSV(color.x, color.y, color.z, hue, saturation, value);
        ImVec4 result{0, 0, 0, 1.0f};
        ImGui::ColorConvertHSVtoRGB(hue + remainingMs / 5000, saturation, std::min(1.0f, value * (1 + remainingMs / 1000)), result.x, result.y, result.z);
        return result;
    }

    // Fills a tab like a group header bar, with the accent bar on the left of the selected one.
    void fillFlatTab(ImVec2 const& min, ImVec2 const& max, bool selected, bool hovered)
    {
        auto drawList = ImGui::GetWindowDrawList();
        auto rounding = ImGui::GetStyle().FrameRounding;
        // Selection wins over hovering, so the selected tab does not change under the mouse.
        auto const& color = selected ? WidgetColors::HighlightedGroup : hovered ? WidgetColors::HoveredFill : WidgetColors::Group;
        drawList->AddRectFilled(min, max, color.getPacked(), rounding);
        if (selected) {
            drawList->AddRectFilled(min, {min.x + scale(3.0f), max.y}, WidgetColors::Accent.getPacked(), rounding, ImDrawFlags_RoundCornersLeft);
        }
    }

    float annotationGap(KivoGui::TabItemParameters const& parameters)
    {
        return parameters.annotationSpacing ? scale(*parameters.annotationSpacing) : ImGui::GetStyle().ItemInnerSpacing.x;
    }

    // Width of the dot or icon before an annotation's text, including the space after it; a dot
    // wins over an icon. BeginTabItem uses it both to measure and to advance while drawing, so the
    // order of the cases and the 0.8 factor must match the drawing code there. A radius of 4 at
    // scale 1 with a spacing of 4 gives 12.
    float annotationPrefixWidth(KivoGui::TabAnnotation const& annotation)
    {
        auto innerSpacing = ImGui::GetStyle().ItemInnerSpacing.x;
        if (annotation.dotRadius) {
            return 2 * scale(*annotation.dotRadius) + innerSpacing;
        }
        if (!annotation.icon.empty()) {
            auto size = ImGui::GetFontSize() * (annotation.smallIcon ? 0.8f : 1.0f);
            return ImGui::GetFont()->CalcTextSizeA(size, FLT_MAX, 0, annotation.icon.c_str()).x + innerSpacing;
        }
        return 0;
    }
}

bool KivoGuiSections::BeginTreeNode(TreeNodeParameters const& parameters, bool* detachClicked)
{
    // This scope stays open until EndTreeNode pops it, so ids of the section's contents depend on
    // its text. The id taken inside it is the key for the section's state.
    ImGui::PushID(static_cast<int>(ImGui::GetID(parameters.text.c_str())));
    auto id = ImGui::GetID("");
    auto [infoIter, isNew] = _treeNodeInfos.try_emplace(id);
    auto& info = infoIter->second;

    auto now = std::chrono::steady_clock::now();
    if (parameters.highlighted) {
        info.highlightStart = now;
    }
    // Only the first sight of an id sets the state here; afterwards ImGui's own storage carries
    // it. A namesake drawn earlier wins over defaultOpen.
    if (isNew) {
        auto storedState = _treeNodeOpenStateByText.find(parameters.text);
        ImGui::SetNextItemOpen(storedState != _treeNodeOpenStateByText.end() ? storedState->second : parameters.defaultOpen, ImGuiCond_Always);
    }
    // Carries out the request left by a detach click: the section is open in this call whatever
    // its header did with that click. Clearing the flag lets the user fold it again later.
    if (info.openNextFrame) {
        ImGui::SetNextItemOpen(true, ImGuiCond_Always);
        info.openNextFrame = false;
    }

    float attentionMs = 0;
    if (info.highlightStart) {
        // A highlight started 400 ms ago leaves 600 ms. While the caller keeps highlighted set,
        // the start is renewed in each call and the full 1000 ms remain; once the rest is 0 or
        // less, the old start time has no effect.
        auto remainingMs = 1000 - std::chrono::duration_cast<std::chrono::milliseconds>(now - *info.highlightStart).count();
        if (remainingMs > 0) {
            ImGui::SetScrollHereY(0.5f);
            attentionMs = static_cast<float>(remainingMs);
        }
    }

    auto colors = getHeaderColors(parameters.rank);
    ImGui::PushStyleColor(ImGuiCol_Header, withAttention(colors.header, attentionMs));
    ImGui::PushStyleColor(ImGuiCol_HeaderHovered, colors.hovered);
    ImGui::PushStyleColor(ImGuiCol_HeaderActive, colors.active);
    ImGui::PushFont(GuiStyleService::get().getMediumFont());

    // Taken before TreeNodeEx moves the cursor, because the highlighted text is drawn at the
    // label's place in the header.
    auto labelPos = ImGui::GetCursorScreenPos();
    labelPos.x += scale(28.0f);
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_Framed | ImGuiTreeNodeFlags_FramePadding;
    if (parameters.defaultOpen) {
        flags |= ImGuiTreeNodeFlags_DefaultOpen;
    }
    // Without this flag the header, submitted first, would keep the mouse from the button that is
    // laid over it.
    if (detachClicked) {
        flags |= ImGuiCompat::TreeNodeAllowOverlap;
    }
    auto open = ImGui::TreeNodeEx(parameters.text.c_str(), flags);
    if (parameters.highlightText) {
        KivoGui::drawHighlightedText(parameters.text, *parameters.highlightText, labelPos);
    }
    ImGui::PopFont();
    ImGui::PopStyleColor(3);

    // The button is placed by the rectangle of the last submitted item, so an extra item added
    // between the header and this point would move it.
    if (detachClicked) {
        *detachClicked = KivoGui::OpenInSeparateWindowButton(ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), scale(7.0f));
        if (*detachClicked) {
            info.openNextFrame = true;
        }
    }
    // EndTreeNode reads this to decide whether a TreePop is due.
    info.isOpen = open;
    _treeNodeOpenStateByText[parameters.text] = open;
    _treeNodeIdStack.push_back(id);
    return open;
}

// Closes the section begun last. ImGui expects TreePop only for a node that reported open, whereas
// the id scope was pushed in either case and must be popped in either case.
void KivoGuiSections::EndTreeNode()
{
    CHECK(!_treeNodeIdStack.empty());
    auto id = _treeNodeIdStack.back();
    _treeNodeIdStack.pop_back();
    if (_treeNodeInfos.at(id).isOpen) {
        ImGui::TreePop();
    }
    ImGui::PopID();
}

// Must run outside any section, because EndTreeNode looks up its entry with at(), which throws
// when it is gone. With the entries removed, each section counts as new again, and BeginTreeNode
// then overrides the state that ImGui still stores.
void KivoGuiSections::forgetOpenStates()
{
    CHECK(_treeNodeIdStack.empty());
    _treeNodeInfos.clear();
    _treeNodeOpenStateByText.clear();
}

// Call EndTabBar only when this returns true, as with ImGui itself: the style is pushed only in
// that case. The flat style makes ImGui's own colours transparent because the fill is painted
// separately, and the colours are popped before the result is examined so that they balance either
// way.
bool KivoGuiSections::BeginTabBar(TabBarParameters const& parameters)
{
    auto flat = parameters.style == FlatTabBarStyle;
    if (flat) {
        ImGui::Spacing();
        ImGui::SetCursorPosY(ImGui::GetCursorPosY() - ImGui::GetStyle().FramePadding.y);
        ImGui::PushStyleColor(ImGuiCol_TabHovered, Transparent);
        ImGui::PushStyleColor(ImGuiCol_Tab, Transparent);
        ImGui::PushStyleColor(ImGuiCompat::ColTabSelected, Transparent);
    }
    ImGuiTabBarFlags flags = ImGuiTabBarFlags_FittingPolicyResizeDown;
    if (parameters.reorderable) {
        flags |= ImGuiTabBarFlags_Reorderable;
    }
    if (parameters.autoSelectNewTabs) {
        flags |= ImGuiTabBarFlags_AutoSelectNewTabs;
    }
    auto result = ImGui::BeginTabBar(parameters.name.c_str(), flags);
    if (flat) {
        ImGui::PopStyleColor(3);
    }
    if (result) {
        _tabBarStyleStack.push_back(parameters.style);
    }
    return result;
}

void KivoGuiSections::EndTabBar()
{
    // Fills the rest of a flat bar to the right of its tabs. With a bar from 0 to 400, tabs 250
    // wide and a spacing of 4, the fill runs from 254 to 400; tabs that reach the end leave
    // nothing to fill. This has to precede ImGui::EndTabBar, after which the bar is no longer the
    // current one.
    if (_tabBarStyleStack.back() == FlatTabBarStyle) {
        auto tabBar = ImGui::GetCurrentContext()->CurrentTabBar;
        auto const& style = ImGui::GetStyle();
        auto const& barRect = tabBar->BarRect;
        auto tabsEnd = barRect.Min.x + tabBar->WidthAllTabs + style.ItemInnerSpacing.x;
        if (barRect.Max.x > tabsEnd) {
            ImGui::GetWindowDrawList()->AddRectFilled({tabsEnd, barRect.Min.y}, barRect.Max, WidgetColors::Group.getPacked(), style.FrameRounding);
        }
    }
    _tabBarStyleStack.pop_back();
    ImGui::EndTabBar();
}

bool KivoGuiSections::BeginTabItem(TabItemParameters const& parameters)
{
    auto const& style = ImGui::GetStyle();
    auto flat = !_tabBarStyleStack.empty() && _tabBarStyleStack.back() == FlatTabBarStyle;
    auto fontSize = ImGui::GetFontSize();
    // The additional 3 units keep the label clear of the accent bar that fillFlatTab draws.
    auto leftPadding = flat ? scale(8.0f) + scale(3.0f) : style.FramePadding.x;
    auto rightPadding = flat ? scale(8.0f) : style.FramePadding.x + (parameters.open ? fontSize + style.ItemInnerSpacing.x : 1.0f);
    auto markerWidth = parameters.markerColor ? scale(11.0f) + style.ItemInnerSpacing.x : 0.0f;
    auto gap = annotationGap(parameters);
    float annotationsWidth = 0;
    for (auto const& annotation : parameters.annotations) {
        annotationsWidth += gap + annotationPrefixWidth(annotation) + ImGui::CalcTextSize(annotation.text.c_str()).x;
    }
    auto labelWidth = ImGui::CalcTextSize(parameters.text.c_str()).x;
    // The width is capped at 20 font sizes: with a font size of 16, a tab that needs 400 gets 320
    // and its label is shortened.
    auto tabWidth = std::min(20 * fontSize, annotationsWidth + markerWidth + leftPadding + labelWidth + rightPadding);

    if (flat) {
        ImGui::PushStyleColor(ImGuiCol_TabHovered, Transparent);
        ImGui::PushStyleColor(ImGuiCol_Tab, Transparent);
        ImGui::PushStyleColor(ImGuiCompat::ColTabSelected, Transparent);
    }
    // ImGui shows nothing of a label that begins with "###" and hashes the rest as the id, so the
    // text can be painted by hand below. With an explicit id the text may change without the tab
    // losing its identity; tabs with equal text in one bar need different ids.
    auto selected = ImGuiCompat::BeginTabItemOfWidth(
        "###" + (parameters.id.empty() ? parameters.text : parameters.id),
        tabWidth,
        parameters.open,
        (parameters.setSelected ? ImGuiTabItemFlags_SetSelected : ImGuiTabItemFlags_None)
            | (parameters.open && parameters.closeAsksFirst ? ImGuiTabItemFlags_UnsavedDocument : ImGuiTabItemFlags_None));
    if (flat) {
        ImGui::PopStyleColor(3);
    }

    if (ImGui::IsItemVisible()) {
        auto min = ImGui::GetItemRectMin();
        auto max = ImGui::GetItemRectMax();
        auto drawList = ImGui::GetWindowDrawList();
        if (flat) {
            fillFlatTab(min, max, selected, ImGui::IsItemHovered());
        }
        // A tab squeezed below its right padding would otherwise get a clip rectangle that ends
        // before it starts.
        auto labelEnd = std::max(max.x - rightPadding, min.x);
        drawList->PushClipRect(min, {labelEnd, max.y}, true);
        auto x = min.x + leftPadding;
        if (parameters.markerColor) {
            auto side = scale(11.0f);
            auto top = min.y + (max.y - min.y - side) / 2;
            drawList->AddRectFilled({x, top}, {x + side, top + side}, *parameters.markerColor, scale(3.0f));
            x += markerWidth;
        }
        // Reserves room for the annotations by shortening the label. If it starts at 30, the space
        // ends at 200 and annotations take 50, the label must end at 150. With clipAnnotations the
        // label keeps its space, and the clip rectangle cuts off annotations that no longer fit.
        if (!parameters.clipAnnotations) {
            labelEnd = std::max(labelEnd - annotationsWidth, x);
        }
        auto labelStart = x;
        auto textY = min.y + style.FramePadding.y;
        if (flat) {
            ImGui::PushStyleColor(ImGuiCol_Text, (selected ? WidgetColors::HighlightedGroupText : WidgetColors::GroupText).get());
        }
        ImGui::RenderTextEllipsis(drawList, {x, textY}, {labelEnd, max.y}, labelEnd, labelEnd, parameters.text.c_str(), nullptr, nullptr);
        if (flat) {
            ImGui::PopStyleColor();
        }

        // Annotations follow the label directly. In the example above, a label 80 wide puts them
        // at 110, while one 140 wide is cut and puts them at 150.
        x = std::min(labelEnd, x + labelWidth);
        for (auto const& annotation : parameters.annotations) {
            // These steps must add up to the same width that was measured into annotationsWidth
            // above, or the reserved room no longer fits.
            x += gap;
            auto iconColor = annotation.iconColor.value_or(annotation.color);
            if (annotation.dotRadius) {
                auto radius = scale(*annotation.dotRadius);
                drawList->AddCircleFilled({x + radius, textY + fontSize / 2}, radius, iconColor);
            } else if (!annotation.icon.empty()) {
                auto iconSize = fontSize * (annotation.smallIcon ? 0.8f : 1.0f);
                drawList->AddText(ImGui::GetFont(), iconSize, {x, textY + (fontSize - iconSize) / 2}, iconColor, annotation.icon.c_str());
            }
            x += annotationPrefixWidth(annotation);
            drawList->AddText({x, textY}, annotation.color, annotation.text.c_str());
            x += ImGui::CalcTextSize(annotation.text.c_str()).x;
        }
        drawList->PopClipRect();

        if (parameters.tooltip) {
            KivoGui::Tooltip({.text = *parameters.tooltip, .textGetter = {}, .content = {}});
        } else if (labelEnd < labelStart + labelWidth) {
            KivoGui::Tooltip({.text = parameters.text, .textGetter = {}, .content = {}});
        }
    }
    // Only the selected tab is followed by its contents; doing this for the other tabs too would
    // shift the cursor once per tab.
    if (flat && selected) {
        ImGui::SetCursorPosY(ImGui::GetCursorPosY() - style.FramePadding.y);
        ImGui::Spacing();
        ImGui::Spacing();
    }
    return selected;
}

void KivoGuiSections::EndTabItem()
{
    ImGui::EndTabItem();
}

bool KivoGuiSections::TabItemButton(TabItemButtonParameters const& parameters)
{
    auto result = ImGui::TabItemButton(parameters.text.c_str(), ImGuiTabItemFlags_Trailing | ImGuiTabItemFlags_NoTooltip);
    if (parameters.tooltip) {
        KivoGui::Tooltip({.text = *parameters.tooltip, .textGetter = {}, .content = {}});
    }
    return result;
}

void KivoGuiSections::TabBar(TabBarParameters const& parameters, std::vector<TabItemParameters> const& tabs, int& selected)
{
    // The id is taken before BeginTabBar, which changes the id stack.
    auto id = ImGui::GetID(parameters.name.c_str());
    if (!BeginTabBar(parameters)) {
        return;
    }
    auto [entry, isNew] = _tabBarSelectedTabs.try_emplace(id, selected);
    // Say 0 is stored and the caller passes 2: tab 2 is forced in this call and 2 is stored, so
    // the next call forces nothing and follows the user's clicks.
    auto force = isNew || selected != entry->second;
    auto result = selected;
    for (int index = 0; index < static_cast<int>(tabs.size()); ++index) {
        auto tab = tabs[index];
        // The parameters are const, so the flag is set on a copy; a setSelected given by the
        // caller is overwritten.
        tab.setSelected = index == selected && force;
        if (BeginTabItem(tab)) {
            EndTabItem();
            // ImGui may still report the previous tab as open in the call that forces another one;
            // accepting that would undo the caller's choice. If no tab reports itself, the
            // selection stays unchanged.
            if (!force) {
                result = index;
            }
        }
    }
    EndTabBar();
    selected = result;
    entry->second = result;
}

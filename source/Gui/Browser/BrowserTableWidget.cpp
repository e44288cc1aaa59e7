/*
 * Draws the resource tree of the current workspace as an ImGui table and turns clicks into calls
 * on the browser data. Each frame, process builds the column list, sets up the table, passes the
 * sort order on and then draws the rows the clipper asks for. A column carries its own draw
 * function, so processRow just walks through the list and the cell methods do the rest. Expanding
 * or collapsing a folder is first stored in _pendingCollapsedFolders and handed over once the
 * table has ended. The static text functions at the end depend on their arguments alone.
 */
#include "BrowserTableWidget.h"

#include <algorithm>

#include <imgui.h>

#include "Base/StringHelper.h"
#include "Base/VersionCheckService.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Widgets/KivoGui.h"

#include "BrowserColors.h"
#include "BrowserWidgetHelper.h"

namespace
{
    auto constexpr CollapsedIcon = "\xef\x83\xbe";  // U+F0FE
    auto constexpr ExpandedIcon = "\xef\x85\x86";   // U+F146
    auto constexpr VisibleIcon = "\xef\x87\xa0";    // U+F1E0

    // Unscaled, like the other sizes here; it has to go through scaled() before ImGui gets it.
    float constexpr RowHeight = 25;

    float scaled(float value)
    {
        return GuiStyleService::get().scale(value);
    }

    void rightAlignedText(std::string const& text)
    {
        KivoGui::BasicText({.text = text, .alignRight = true});
    }

    void coloredText(std::string const& text, BrowserColor const& color)
    {
        ImGui::PushStyleColor(ImGuiCol_Text, color.getU32());
        KivoGui::Text(text);
        ImGui::PopStyleColor();
    }

    // Takes a named string: "(" + a temporary string makes GCC 12 report a false -Wrestrict overlap.
    std::string inParentheses(std::string const& text)
    {
        return "(" + text + ")";
    }
}

BrowserTableWidget _BrowserTableWidget::create(BrowserData const& browserData)
{
    // The constructor is private, so std::make_shared could not call it; the pointer is created
    // here with new.
    return BrowserTableWidget(new _BrowserTableWidget(browserData));
}

_BrowserTableWidget::_BrowserTableWidget(BrowserData const& browserData)
    : _browserData(browserData)
{}

// Builds the list anew on each call, since the columns depend on the workspace's resource type and
// side. The name column has to stay first: processRow puts the row's selectable into the first
// cell. The ids are sort keys and not positions, so they keep their value when columns are left
// out.
std::vector<_BrowserTableWidget::Column> _BrowserTableWidget::getColumns()
{
    auto id = _browserData->getCurrentWorkspaceId();
    auto simulation = id.resourceType == NetworkResourceType_Simulation;
    auto resourceType = id.resourceType;
    auto server = !isLocalWorkspaceType(id.workspaceType);
    // Turns a function that draws a resource into one that accepts any tree item. For a folder it
    // draws nothing, so the cell stays empty.
    auto leafOnly = [](auto draw) {
        return [draw](NetworkResourceTreeTO const& treeTO) {
            if (treeTO->isLeaf()) {
                draw(treeTO->getLeaf().rawTO);
            }
        };
    };

    std::vector<Column> result;
    int fixed = ImGuiTableColumnFlags_WidthFixed;
    result.push_back({"Name", fixed, 210, 2, [this](auto const& treeTO) { processNameCell(treeTO); }});
    // Disabled instead of left out, so the column count stays the same for workspaces that share a
    // table id.
    auto descriptionFlags = fixed | (id.workspaceType == WorkspaceType_Autosave ? ImGuiTableColumnFlags_Disabled : 0);
    result.push_back({"Description", descriptionFlags, 200, 3, [this](auto const& treeTO) { processDescriptionCell(treeTO); }});
    if (server) {
        result.push_back({"Reactions", fixed, 140, 4, [this](auto const& treeTO) { processReactionList(treeTO); }});
    }
    // Without a stored or chosen order the table sorts by timestamp, and the preferred descending
    // direction puts the newest first.
    auto timestampFlags = fixed | ImGuiTableColumnFlags_DefaultSort | ImGuiTableColumnFlags_PreferSortDescending;
    result.push_back({"Timestamp", timestampFlags, 135, 0, leafOnly([](auto const& rawTO) { KivoGui::Text(rawTO->timestamp); })});
    if (server) {
        result.push_back({"User name", fixed, 120, 1, leafOnly([](auto const& rawTO) { KivoGui::BasicText({.text = rawTO->userName, .cutToWidth = true}); })});
        result.push_back({"Downloads", fixed, 0, 5, leafOnly([](auto const& rawTO) { rightAlignedText(std::to_string(rawTO->numDownloads)); })});
        if (simulation) {
            result.push_back({"Width", fixed, 0, 6, leafOnly([](auto const& rawTO) { rightAlignedText(std::to_string(rawTO->width)); })});
            result.push_back({"Height", fixed, 0, 7, leafOnly([](auto const& rawTO) { rightAlignedText(std::to_string(rawTO->height)); })});
        }
        // Simulations get a rounded count with a unit, genomes the exact number, which is aligned
        // to the right so that the digits line up.
        result.push_back({simulation ? "Objects" : "Cells", fixed, 0, 8, leafOnly([resourceType](auto const& rawTO) {
                              auto text = getObjectsText(rawTO->particles, resourceType);
                              if (resourceType == NetworkResourceType_Simulation) {
                                  KivoGui::Text(text);
                              } else {
                                  rightAlignedText(text);
                              }
                          })});
    }
    result.push_back(
        {"File size", fixed, 0, 9, leafOnly([resourceType](auto const& rawTO) { KivoGui::Text(getFileSizeText(rawTO->contentSize, resourceType)); })});
    if (server) {
        result.push_back({"Version", fixed, 0, 10, leafOnly([](auto const& rawTO) { KivoGui::Text(rawTO->version); })});
    }
    return result;
}

void _BrowserTableWidget::process()
{
    // A copy, taken before anything can be clicked, so that a folder change below goes to the
    // workspace that was drawn.
    auto id = _browserData->getCurrentWorkspaceId();
    auto const& workspace = _browserData->getCurrentWorkspace();
    auto columns = getColumns();
    auto simulation = id.resourceType == NetworkResourceType_Simulation;
    // Column widths, order and sorting are kept per table id: one state per resource type and side.
    if (isLocalWorkspaceType(id.workspaceType)) {
        ImGui::PushID(simulation ? "LocalSimulationList" : "LocalGenomeList");
    } else {
        ImGui::PushID(simulation ? "SimulationList" : "GenomeList");
    }
    auto flags = ImGuiTableFlags_Resizable | ImGuiTableFlags_Reorderable | ImGuiTableFlags_Hideable | ImGuiTableFlags_Sortable | ImGuiTableFlags_RowBg
        | ImGuiTableFlags_BordersOuterH | ImGuiTableFlags_BordersV | ImGuiTableFlags_ScrollX | ImGuiTableFlags_ScrollY | ImGuiTableFlags_SortMulti;
    if (!simulation) {
        flags |= ImGuiTableFlags_NoBordersInBody;
    }
    // EndTable may only be called when BeginTable returned true, whereas the ID pushed above is
    // popped in both cases.
    if (ImGui::BeginTable("Browser", static_cast<int>(columns.size()), flags, ImVec2(-1, 0))) {
        for (auto const& column : columns) {
            // The last argument becomes ColumnUserID, from which processSortSpecs gets the sort
            // key back. The columns have to be set up before the header row is drawn.
            ImGui::TableSetupColumn(column.name.c_str(), column.flags, scaled(column.width), column.id);
        }
        // Freezes no column but one row, so the header stays in view while the list scrolls.
        ImGui::TableSetupScrollFreeze(0, 1);
        ImGui::TableHeadersRow();
        ImGui::TableSetBgColor(ImGuiTableBgTarget_RowBg0, BrowserColors::HeaderBackground.getU32());

        // Comes after the column setup, which the sort specs need, and before the rows are
        // counted, because new criteria may change their order.
        processSortSpecs();

        ImGuiListClipper clipper;
        clipper.Begin(static_cast<int>(workspace.treeTOs.size()));
        while (clipper.Step()) {
            // The clipper fixes its range before the rows are drawn. The size is checked again for
            // each row, as a click in an earlier row may have made the list shorter.
            for (int row = clipper.DisplayStart; row < clipper.DisplayEnd && row < static_cast<int>(workspace.treeTOs.size()); ++row) {
                // Only the shown rows are copied, each before it is drawn: a click in a row may rebuild the tree, and a
                // copy of a tree of millions of rows per frame would cost the frame.
                auto treeTO = workspace.treeTOs[row];
                // The widgets in a row use the same labels in each row, such as "##row"; the row
                // number keeps their IDs apart.
                ImGui::PushID(row);
                processRow(treeTO, columns);
                ImGui::PopID();
            }
        }
        ImGui::EndTable();
    }
    // Applied here because new collapsed folders change the list of rows, which must not happen
    // while the loop above walks through it. The reset keeps the change from being applied again
    // in the next frame.
    if (_pendingCollapsedFolders) {
        _browserData->setCollapsedFolders(id, *_pendingCollapsedFolders);
        _pendingCollapsedFolders.reset();
    }
    ImGui::PopID();
}

void _BrowserTableWidget::processSortSpecs()
{
    auto sortSpecs = ImGui::TableGetSortSpecs();
    // ImGui returns null if the table is not sortable; the criteria of the workspace are then left
    // as they are.
    if (!sortSpecs) {
        return;
    }
    NetworkResourceSortCriteria criteria;
    for (int i = 0; i < sortSpecs->SpecsCount; ++i) {
        auto const& spec = sortSpecs->Specs[i];
        // The direction is coded as 1 for ascending and 2 for descending. The default order by
        // timestamp, newest first, thus becomes the pair of column id 0 and direction 2. With
        // several sort columns the order of the pairs is their priority.
        criteria.emplace_back(static_cast<NetworkResourceColumnId>(spec.ColumnUserID), spec.SortDirection == ImGuiSortDirection_Ascending ? 1 : 2);
    }
    // Also when the table's criteria are unchanged but the workspace does not have them yet (new browser data).
    if (sortSpecs->SpecsDirty || criteria != _browserData->getCurrentWorkspace().sortSpecs) {
        _browserData->setSortSpecs(_browserData->getCurrentWorkspaceId(), criteria);
    }
    // ImGui leaves it to the caller to clear this flag. If it stayed set, the criteria would be
    // handed over again in each frame.
    sortSpecs->SpecsDirty = false;
}

void _BrowserTableWidget::processRow(NetworkResourceTreeTO const& treeTO, std::vector<Column> const& columns)
{
    // Runs for rows that are being drawn, so a server resource outside the scrolled range is not
    // marked until it comes into view.
    if (treeTO->isLeaf() && !isLocalWorkspaceType(treeTO->getLeaf().rawTO->workspaceType)) {
        _browserData->markAsSeen(treeTO->getLeaf().rawTO);
    }
    ImGui::TableNextRow(ImGuiTableRowFlags_None, scaled(RowHeight));
    ImGui::TableNextColumn();

    // A local copy that the selectable changes on a click; the browser data gets the new state
    // below.
    auto selected = _browserData->isSelected(treeTO);
    auto clicked = KivoGui::SelectableRowToggle(
        "##row", &selected, ImGuiSelectableFlags_AllowDoubleClick, ImVec2(0, scaled(RowHeight) - ImGui::GetStyle().FramePadding.y));
    if (clicked) {
        // The first click of a double click may have removed the selection. The second one
        // therefore selects the resource outright, not by the toggled state, and then opens it. On
        // a folder a double click is treated as two single clicks.
        if (treeTO->isLeaf() && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) {
            _browserData->setSelectedTreeTO(treeTO);
            _browserData->onOpenResource(treeTO);
        } else {
            _browserData->setSelectedTreeTO(selected ? treeTO : nullptr);
        }
    }
    // The selection is asked for again because the click above may have changed it. The value 0.5
    // puts the row in the middle of the visible area.
    if (_browserData->isScrollToSelection() && _browserData->isSelected(treeTO)) {
        ImGui::SetScrollHereY(0.5f);
    }
    // Goes back to the selectable's line, so the content of the name cell is drawn over it.
    ImGui::SameLine();

    // Folders keep the primary colour. For resources the version decides: outdated ones are muted,
    // newer ones get a colour of their own, and the rest, with neither property, get the normal
    // resource colour.
    auto const* textColor = &BrowserColors::PrimaryText;
    if (treeTO->isLeaf()) {
        auto const& versionCheck = VersionCheckService::get();
        auto const version = versionCheck.parseVersion(treeTO->getLeaf().rawTO->version);
        if (versionCheck.isVersionOutdated(version)) {
            textColor = &BrowserColors::MutedText;
        } else if (versionCheck.isVersionNewer(version)) {
            textColor = &BrowserColors::NewerVersionText;
        } else {
            textColor = &BrowserColors::ResourceText;
        }
    }
    ImGui::PushStyleColor(ImGuiCol_Text, textColor->getU32());
    // The first cell was already entered for the selectable, so TableNextColumn is called from the
    // second column on. The text colour pushed above holds for the whole row unless a cell pushes
    // its own.
    columns.front().draw(treeTO);
    for (size_t column = 1; column < columns.size(); ++column) {
        ImGui::TableNextColumn();
        columns[column].draw(treeTO);
    }
    ImGui::PopStyleColor();
}

void _BrowserTableWidget::processNameCell(NetworkResourceTreeTO const& treeTO)
{
    // The symbols leave the cursor on the same line, so the name follows them with the indentation
    // of its level.
    processTreeSymbols(treeTO);
    if (!treeTO->isLeaf()) {
        KivoGui::BasicText({.text = std::string(treeTO->getFolder().getName()), .cutToWidth = true});
        ImGui::SameLine();
        coloredText(getFolderCountText(treeTO->getFolder().numLeafs, treeTO->resourceType), BrowserColors::MutedText);
        return;
    }
    auto const& rawTO = treeTO->getLeaf().rawTO;
    BrowserWidgetHelper::processOpenOrDownloadButton(_browserData, treeTO);
    ImGui::SameLine();
    // The private workspace can also list resources that are visible elsewhere; the icon marks
    // these. A type other than featured is shown as community.
    if (_browserData->getCurrentWorkspaceId().workspaceType == WorkspaceType_Private && rawTO->workspaceType != WorkspaceType_Private) {
        KivoGui::Text(VisibleIcon);
        KivoGui::Tooltip({.text = rawTO->workspaceType == WorkspaceType_Featured ? "Visible in Featured" : "Visible in Community"});
        ImGui::SameLine();
    }
    if (_browserData->isNew(rawTO)) {
        // The badge is drawn with a smaller font through the draw list, which does not move the
        // cursor. The Dummy of the same width then reserves the space, as the name would otherwise
        // be drawn over it. The badge is centred in the line: with a line height of 20 and a text
        // height of 13 it starts 3.5 lower.
        auto font = GuiStyleService::get().getMediumFont();
        auto fontSize = font->FontSize * 0.65f;
        auto size = font->CalcTextSizeA(fontSize, FLT_MAX, 0, "NEW");
        auto pos = ImGui::GetCursorScreenPos();
        auto y = pos.y + (ImGui::GetTextLineHeight() - size.y) / 2;
        ImGui::GetWindowDrawList()->AddText(font, fontSize, ImVec2(pos.x, y), BrowserColors::NewBadgeText.getU32(), "NEW");
        ImGui::Dummy(ImVec2(size.x, ImGui::GetTextLineHeight()));
        ImGui::SameLine();
    }
    KivoGui::BasicText({.text = treeTO->getLeaf().leafName, .style = KivoGui::TextStyle::Medium, .cutToWidth = true});
}

// Draws one symbol per level from left to right: a button for a folder that can be opened or
// closed, or pieces of the connecting lines. The lines are filled rectangles placed relative to
// the cursor, and each symbol ends with SameLine so that the next one follows to its right.
void _BrowserTableWidget::processTreeSymbols(NetworkResourceTreeTO const& treeTO)
{
    ImGui::PushStyleColor(ImGuiCol_Text, BrowserColors::PrimaryText.getU32());
    ImGui::PushStyleColor(ImGuiCol_Button, BrowserColors::Transparent.getU32());
    auto const& style = ImGui::GetStyle();
    auto drawList = ImGui::GetWindowDrawList();
    auto lineColor = BrowserColors::TreeLine.getU32();
    for (auto symbol : treeTO->getTreeSymbols()) {
        auto pos = ImGui::GetCursorScreenPos();
        auto left = pos.x + style.FramePadding.x;
        // The height at which branches leave the vertical line. At scale 1 with a vertical frame
        // padding of 3 this is 25 / 2 - 3 = 9.5 below the cursor.
        auto middle = pos.y + scaled(RowHeight) / 2 - style.FramePadding.y;
        auto drawBranch = [&] {
            // A thin horizontal line with a slightly thicker end piece; the two overlap by half a
            // unit so that no gap shows.
            drawList->AddRectFilled(ImVec2(left + scaled(7), middle), ImVec2(left + scaled(20), middle + scaled(1.5f)), lineColor);
            drawList->AddRectFilled(ImVec2(left + scaled(19.5f), middle - scaled(0.5f)), ImVec2(left + scaled(22), middle + scaled(2)), lineColor);
        };
        switch (symbol) {
        case FolderTreeSymbols_Collapsed:
        case FolderTreeSymbols_Expanded: {
            auto collapsed = symbol == FolderTreeSymbols_Collapsed;
            if (KivoGui::Button(collapsed ? CollapsedIcon : ExpandedIcon, 20)) {
                // Starts from a change already pending in this frame, if there is one, so that it
                // is not lost; otherwise from the workspace's current set. The set holds the
                // collapsed folders, so opening one removes its path and closing one adds it.
                auto folders = _pendingCollapsedFolders.value_or(_browserData->getCurrentWorkspace().collapsedFolders);
                if (collapsed) {
                    folders.erase(treeTO->getFolderNames());
                } else {
                    folders.insert(treeTO->getFolderNames());
                }
                _pendingCollapsedFolders = folders;
            }
            break;
        }
        case FolderTreeSymbols_Continue:
            // The line runs past the row height by the frame padding, so it meets the line of the
            // next row.
            drawList->AddRectFilled(ImVec2(left + scaled(6), pos.y), ImVec2(left + scaled(7), pos.y + style.FramePadding.y + scaled(RowHeight)), lineColor);
            break;
        case FolderTreeSymbols_Branch:
            drawList->AddRectFilled(ImVec2(left + scaled(6), pos.y), ImVec2(left + scaled(7), pos.y + style.FramePadding.y + scaled(RowHeight)), lineColor);
            drawBranch();
            break;
        case FolderTreeSymbols_End:
            // The last item of a folder: the vertical line stops at the branch instead of running
            // on to the next row.
            drawList->AddRectFilled(ImVec2(left + scaled(6), pos.y), ImVec2(left + scaled(7), middle + scaled(1.5f)), lineColor);
            drawBranch();
            break;
        default:
            break;
        }
        // Draw list shapes take up no space in the layout, so the Dummy moves the cursor on by one
        // level. The folder button is a real widget and does this itself.
        if (symbol != FolderTreeSymbols_Collapsed && symbol != FolderTreeSymbols_Expanded) {
            ImGui::Dummy(ImVec2(scaled(20), 0));
        }
        ImGui::SameLine();
    }
    ImGui::PopStyleColor(2);
}

void _BrowserTableWidget::processDescriptionCell(NetworkResourceTreeTO const& treeTO)
{
    if (treeTO->isLeaf()) {
        KivoGui::BasicText({.text = treeTO->getLeaf().rawTO->description, .cutToWidth = true});
    }
}

void _BrowserTableWidget::processReactionList(NetworkResourceTreeTO const& treeTO)
{
    // A folder shows the number of reactions stored in it, in parentheses and without buttons.
    if (!treeTO->isLeaf()) {
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + scaled(3));
        coloredText(inParentheses(std::to_string(treeTO->getFolder().numReactions)), BrowserColors::MutedText);
        return;
    }
    auto const& rawTO = treeTO->getLeaf().rawTO;
    BrowserWidgetHelper::processHeartButton(_browserData, rawTO, false);
    // A click is only remembered inside the loop and carried out after it. Toggling may change the
    // counts the loop still reads, and the pushed ID and colours would still be active.
    std::optional<int> clickedEmojiType;
    auto order = getReactionOrder(rawTO->numLikesByEmojiType);
    for (size_t index = 0; index < order.size(); ++index) {
        auto emojiType = order[index];
        ImGui::SameLine();
        KivoGui::Text(std::to_string(rawTO->numLikesByEmojiType.at(emojiType)));
        // Without an emoji image the count is still shown, but there is nothing to click.
        if (_browserData->hasEmoji(emojiType)) {
            ImGui::SameLine();
            ImGui::SetCursorPosX(ImGui::GetCursorPosX() - scaled(7));
            ImGui::PushStyleColor(ImGuiCol_Button, BrowserColors::Transparent.getU32());
            ImGui::PushStyleColor(ImGuiCol_ButtonHovered, BrowserColors::ActionButtonBackground.getU32());
            // Taken before the cursor is shifted left and up for the button, as the outline of an
            // own reaction is drawn from this position.
            auto pos = ImGui::GetCursorScreenPos();
            auto size = scaled(19.2f);
            // This form of ImageButton derives its ID from the texture. Emojis that share a
            // texture and differ only in their uv range would otherwise get the same ID.
            ImGui::PushID(emojiType);
            ImGui::SetCursorPos(ImVec2(ImGui::GetCursorPosX() - scaled(4), ImGui::GetCursorPosY() - scaled(3)));
            auto emoji = _browserData->getEmojiTexture(emojiType);
            if (ImGui::ImageButton(
                    reinterpret_cast<ImTextureID>(emoji.textureId),
                    ImVec2(size, size),
                    ImVec2(emoji.uv0[0], emoji.uv0[1]),
                    ImVec2(emoji.uv1[0], emoji.uv1[1]),
                    -1,
                    ImVec4(0, 0, 0, 0))) {
                clickedEmojiType = emojiType;
            }
            // Drawn after the button, so the outline lies on top of the image.
            if (_browserData->hasOwnReaction(rawTO->id, emojiType)) {
                ImGui::GetWindowDrawList()->AddRect(pos, ImVec2(pos.x + size, pos.y + size), BrowserColors::OwnReactionOutline.getU32(), 1, 0, 1);
            }
            ImGui::PopID();
            ImGui::PopStyleColor(2);
            KivoGui::Tooltip({
                .textGetter = [this, rawTO, emojiType] { return _browserData->getUserNamesToEmojiType(rawTO, emojiType); },
                .delayed = false,
            });
        }
        // Moves the next count closer to this emoji; after the last one the line is left alone.
        if (index + 1 < order.size()) {
            ImGui::SameLine();
            ImGui::SetCursorPosX(ImGui::GetCursorPosX() - scaled(4));
        }
    }
    if (clickedEmojiType) {
        _browserData->onToggleLike(treeTO, *clickedEmojiType);
    }
}

std::string _BrowserTableWidget::getFolderCountText(int numResources, NetworkResourceType resourceType)
{
    std::string unit = resourceType == NetworkResourceType_Simulation ? "sim" : "genome";
    // One resource gives "(1 sim)", three give "(3 sims)" and none gives "(0 sims)".
    return inParentheses(std::to_string(numResources) + " " + unit + (numResources == 1 ? "" : "s"));
}

std::string _BrowserTableWidget::getObjectsText(int particles, NetworkResourceType resourceType)
{
    // Negative values become 0 before the cast, which would otherwise turn them into huge unsigned
    // numbers.
    auto count = static_cast<uint64_t>(std::max(particles, 0));
    if (resourceType == NetworkResourceType_Simulation) {
        // Integer division rounds down: 12345 gives 12 K and 999 gives 0 K.
        return StringHelper::formatInteger(count / 1000) + " K";
    }
    return StringHelper::formatInteger(count);
}

std::string _BrowserTableWidget::getFileSizeText(int64_t contentSize, NetworkResourceType resourceType)
{
    // The zero is written as int64_t because std::max needs two arguments of the same type. As
    // above, negative sizes count as 0.
    auto size = static_cast<uint64_t>(std::max(contentSize, int64_t(0)));
    if (resourceType == NetworkResourceType_Simulation) {
        // Shifting by 10 bits divides by 1024 and rounds down, so 2047 bytes give 1 KB and 1023
        // bytes give 0 KB.
        return StringHelper::formatInteger(size >> 10) + " KB";
    }
    return StringHelper::formatInteger(size) + " Bytes";
}

std::vector<int> _BrowserTableWidget::getReactionOrder(std::map<int, int> const& numLikesByEmojiType)
{
    // The map yields its entries by ascending emoji type, and the stable sort keeps that order for
    // equal counts. Counts of 2, 5 and 2 for the types 1, 3 and 4 give the order 3, 1, 4. With a
    // plain std::sort, equal counts could come out in a different order.
    std::vector<std::pair<int, int>> entries(numLikesByEmojiType.begin(), numLikesByEmojiType.end());
    std::stable_sort(entries.begin(), entries.end(), [](auto const& left, auto const& right) { return left.second > right.second; });
    std::vector<int> result;
    for (auto const& [emojiType, count] : entries) {
        result.emplace_back(emojiType);
    }
    return result;
}

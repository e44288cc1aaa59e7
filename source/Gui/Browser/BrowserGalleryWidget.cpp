/*
 * Filters and sorts the resources of the current workspace, cuts out one page and draws it as a
 * grid of tiles. All of that happens anew in each process() call, which also refreshes the
 * resource count, page count and column number. The page text, the pagination buttons and the
 * arrow keys rely on these stored numbers. The selection and the request to scroll to it live in
 * the shared browser data, so a key press or a click only changes them there and the tiles react
 * while being drawn. The placeholder grid uses the same size calculations without touching any of
 * this state.
 */
#include "BrowserGalleryWidget.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "Base/GlobalSettings.h"
#include "Base/StringHelper.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Widgets/KivoGui.h"
#include "Network/NetworkResourceService.h"

#include "BrowserColors.h"
#include "BrowserWidgetHelper.h"

namespace
{
    int constexpr TilesPerPage = 100;
    // Server and local workspaces offer different lists, so each kind keeps its own stored index.
    auto constexpr SortingKey = "windows.browser.gallery sorting";
    auto constexpr LocalSortingKey = "windows.browser.gallery local sorting";

    // The switcher offers these in this order; a stored sorting is an index into them.
    std::vector<std::string> const ServerSortings = {"Most reactions", "Newest", "Most downloads"};
    // getSortedResources compares with these positions as plain numbers, for example 1 for "Name"
    // here and 2 for "Most downloads" above. Reordering a list means changing the comparisons too,
    // and it gives indices already stored another meaning.
    std::vector<std::string> const LocalSortings = {"Newest", "Name"};

    int lastIndex(std::vector<std::string> const& values)
    {
        return static_cast<int>(values.size()) - 1;
    }

    BrowserColor const TileBackground{{0.583f, 0.025f, 0.985f, 1}, {0.583f, 0.323f, 0.122f, 1}};
    BrowserColor const FolderPathText{{0.58f, 0.6f, 0.45f, 1}, {0.58f, 0.2f, 1.0f, 1}};
    BrowserColor const NameText{{0.583f, 0.3f, 0.08f, 1}, {0, 0, 1, 1}};
    BrowserColor const NewBadgeText{{0.11f, 0.9f, 0.75f, 1}, {0.15f, 0.8f, 1.0f, 1}};
    BrowserColor const NewBadgeBorder{{0.11f, 0.9f, 0.75f, 0.55f}, {0.15f, 0.8f, 1.0f, 0.55f}};
    BrowserColor const PlaceholderPicture{{0.583f, 0.06f, 0.88f, 1}, {0.583f, 0.3f, 0.09f, 1}};
    BrowserColor const PlaceholderBar{{0.578f, 0.08f, 0.84f, 1}, {0.578f, 0.326f, 0.18f, 1}};

    auto constexpr FirstPageIcon = "\xef\x84\x80";
    auto constexpr PreviousPageIcon = "\xef\x84\x84";
    auto constexpr NextPageIcon = "\xef\x84\x85";
    auto constexpr LastPageIcon = "\xef\x84\x81";

    float scaled(float value)
    {
        return GuiStyleService::get().scale(value);
    }

    // Room for the picture, three lines of text and the padding. A tile 190 wide with a padding of
    // 8 has a picture 174 wide; with font size 16 and spacing 4, the text adds 60 and the padding
    // 16 to the height of that picture. Real and placeholder tiles both use this, so a fourth line
    // must be counted here.
    float calcTileHeight(float tileWidth)
    {
        auto const& style = ImGui::GetStyle();
        auto pictureWidth = tileWidth - 2 * style.WindowPadding.x;
        return std::floor(3 * (ImGui::GetFontSize() + style.ItemSpacing.y) + BrowserWidgetHelper::getPictureHeight(pictureWidth) + 2 * style.WindowPadding.y);
    }

    void drawText(std::string const& text, BrowserColor const& color, KivoGui::TextStyle style = KivoGui::TextStyle::Plain, bool alignRight = false)
    {
        ImGui::PushStyleColor(ImGuiCol_Text, color.getU32());
        // Names can be longer than a tile is wide. They are cut rather than wrapped, since
        // calcTileHeight reserves a single line for each text.
        KivoGui::BasicText({.text = text, .highlightText = std::nullopt, .style = style, .alignRight = alignRight, .cutToWidth = true});
        ImGui::PopStyleColor();
    }
}

BrowserGalleryWidget _BrowserGalleryWidget::create(BrowserData const& browserData, BrowserPictureCache const& pictureCache)
{
    return BrowserGalleryWidget(new _BrowserGalleryWidget(browserData, pictureCache));
}

_BrowserGalleryWidget::_BrowserGalleryWidget(BrowserData const& browserData, BrowserPictureCache const& pictureCache)
    : _browserData(browserData)
    , _pictureCache(pictureCache)
{
    // The upper bound is the last valid position, because the value serves as an index into the
    // list of the switcher.
    _sorting = GlobalSettings::get().getIntInRange(SortingKey, 0, 0, lastIndex(ServerSortings));
    _localSorting = GlobalSettings::get().getIntInRange(LocalSortingKey, 0, 0, lastIndex(LocalSortings));
}

void _BrowserGalleryWidget::shutdown()
{
    // The sort orders are written only here; a change in the switcher stays in memory until then.
    GlobalSettings::get().setInt(SortingKey, _sorting);
    GlobalSettings::get().setInt(LocalSortingKey, _localSorting);
}

void _BrowserGalleryWidget::process()
{
    ImGui::PushID("Gallery");
    auto sorted = getSortedResources();
    _resourceCount = static_cast<int>(sorted.size());
    // Rounds up, so 250 resources give (250 + 99) / 100 = 3 pages. An empty list still counts as
    // one page, which keeps the upper limit of the clamp below at 0.
    _pageCount = std::max(1, (_resourceCount + TilesPerPage - 1) / TilesPerPage);
    // A selected resource may be on another page, so the page is switched before it is cut out:
    // position 137 leads to page 1, counted from 0. If the filter hides the selection, the page
    // stays.
    if (_browserData->isScrollToSelection()) {
        auto selected = std::find_if(sorted.begin(), sorted.end(), [this](auto const& rawTO) { return _browserData->isSelected(rawTO); });
        if (selected != sorted.end()) {
            _page = static_cast<int>(selected - sorted.begin()) / TilesPerPage;
        }
    }
    // The list can have become shorter since the last frame through a filter or another workspace,
    // leaving the old page behind its end.
    _page = std::clamp(_page, 0, _pageCount - 1);
    auto pageBegin = std::min(_page * TilesPerPage, _resourceCount);
    // The last page is usually shorter: page 2 of 250 resources covers positions 200 up to, but
    // not including, 250.
    auto pageEnd = std::min(pageBegin + TilesPerPage, _resourceCount);
    std::vector<NetworkResourceRawTO> pageResources(sorted.begin() + pageBegin, sorted.begin() + pageEnd);
    // Only the pictures of this page are requested, not those of the whole workspace.
    _pictureCache->requestPictures(pageResources);

    auto height = ImGui::GetContentRegionAvail().y - BrowserWidgetHelper::getBottomRowHeight();
    if (ImGui::BeginChild("##tiles", ImVec2(0, height), false, ImGuiWindowFlags_AlwaysVerticalScrollbar)) {
        // Has to run inside the child window, whose focus it checks. As it comes before the tiles,
        // a new selection is already framed and scrolled to in the same frame; the column number
        // it uses is still that of the previous one.
        processKeyboardNavigation(pageResources);
        auto layout = calcTileLayout(ImGui::GetContentRegionAvail().x);
        _columns = layout.columns;
        if (pageResources.empty()) {
            processEmptyText();
        }
        auto rowStartX = ImGui::GetCursorPosX();
        for (int i = 0; i < static_cast<int>(pageResources.size()); ++i) {
            if (i % _columns != 0) {
                // SameLine takes the position from the left edge of the window, so the start of
                // the row is added to the column offset.
                ImGui::SameLine(rowStartX + layout.columnOffsets[i % _columns]);
            }
            // The tiles all use the same child name; the index keeps their ImGui IDs apart.
            ImGui::PushID(i);
            processTile(pageResources[i], layout.tileWidth);
            ImGui::PopID();
        }
        auto mouseX = ImGui::GetIO().MousePos.x;
        // A click beside the tiles clears the selection. Without the flag for child windows,
        // IsWindowHovered is false over a tile, so clicks on tiles do not get here. The limit on
        // the right leaves out the scroll bar.
        if (ImGui::IsWindowHovered() && ImGui::IsMouseClicked(ImGuiMouseButton_Left)
            && mouseX < ImGui::GetWindowPos().x + ImGui::GetWindowWidth() - ImGui::GetStyle().ScrollbarSize) {
            _browserData->setSelectedTreeTO(nullptr);
        }
    }
    // ImGui requires EndChild even when BeginChild returned false, so it stands outside the
    // condition.
    ImGui::EndChild();
    ImGui::PopID();
}

void _BrowserGalleryWidget::processPlaceholder()
{
    ImGui::PushID("GalleryPlaceholder");
    auto height = ImGui::GetContentRegionAvail().y - BrowserWidgetHelper::getBottomRowHeight();
    if (ImGui::BeginChild("##tiles", ImVec2(0, height), false, ImGuiWindowFlags_AlwaysVerticalScrollbar)) {
        auto layout = calcTileLayout(ImGui::GetContentRegionAvail().x);
        auto tileHeight = calcTileHeight(layout.tileWidth);
        // Rounded up so that the area is filled to the bottom: a height of 700 with tiles of 200
        // and a spacing of 4 gives 3.4 and thus 4 rows, the last one partly cut off.
        auto rows = std::max(1, static_cast<int>(std::ceil(ImGui::GetContentRegionAvail().y / (tileHeight + ImGui::GetStyle().ItemSpacing.y))));
        auto rowStartX = ImGui::GetCursorPosX();
        for (int i = 0; i < rows * layout.columns; ++i) {
            if (i % layout.columns != 0) {
                ImGui::SameLine(rowStartX + layout.columnOffsets[i % layout.columns]);
            }
            ImGui::PushID(i);
            processPlaceholderTile(layout.tileWidth);
            ImGui::PopID();
        }
    }
    ImGui::EndChild();
    ImGui::PopID();
}

void _BrowserGalleryWidget::processSortingSwitcher()
{
    KivoGui::SwitcherParameters parameters;
    parameters.name = "Sort by";
    parameters.width = 230;
    parameters.textWidth = 55;
    auto local = isLocalWorkspace();
    parameters.values = local ? LocalSortings : ServerSortings;
    if (KivoGui::Switcher(parameters, local ? &_localSorting : &_sorting)) {
        // In another order the same page would show unrelated resources, so the view returns to
        // the beginning.
        _page = 0;
    }
}

void _BrowserGalleryWidget::processPagination()
{
    struct PageButton
    {
        char const* icon;
        char const* tooltip;
        bool disabled;
        int targetPage;
    };
    // Pages count from 0, so with 3 pages the last is 2. Disabling the buttons at both ends keeps
    // their targets, -1 or the page count, from being used.
    auto atFirst = _page == 0;
    auto atLast = _page >= _pageCount - 1;
    auto button = [&](PageButton const& pageButton) {
        KivoGui::ActionButtonParameters parameters;
        parameters.text = pageButton.icon;
        parameters.transparent = true;
        parameters.tooltip = pageButton.tooltip;
        ImGui::BeginDisabled(pageButton.disabled);
        if (KivoGui::ActionButton(parameters)) {
            _page = pageButton.targetPage;
        }
        ImGui::EndDisabled();
        // Leaves the line open for the next element. After the last button, the NewLine at the end
        // closes it.
        ImGui::SameLine();
    };
    button({FirstPageIcon, "First page", atFirst, 0});
    button({PreviousPageIcon, "Previous page", atFirst, _page - 1});
    KivoGui::Text(getPageText());
    ImGui::SameLine();
    button({NextPageIcon, "Next page", atLast, _page + 1});
    button({LastPageIcon, "Last page", atLast, _pageCount - 1});
    ImGui::NewLine();
}

float _BrowserGalleryWidget::getPaginationWidth() const
{
    auto const& style = ImGui::GetStyle();
    // Four spacings between five elements, the four buttons and the page text. This must match the
    // order and number of elements in processPagination.
    auto result = ImGui::CalcTextSize(getPageText().c_str()).x + 4 * style.ItemSpacing.x;
    for (auto icon : {FirstPageIcon, PreviousPageIcon, NextPageIcon, LastPageIcon}) {
        result += ImGui::CalcTextSize(icon).x + 2 * style.FramePadding.x;
    }
    return result;
}

// Compares the column number that fits at the preferred width with one column more and takes the
// one whose tiles come closer to that width. At scale 1, a width of 1000 gives 5 columns of 193
// rather than 6 of 160, while 1150 gives 6 of 185 rather than 5 of 223.
_BrowserGalleryWidget::TileLayout _BrowserGalleryWidget::calcTileLayout(float availableWidth)
{
    auto gap = scaled(8);
    auto preferredWidth = scaled(190);
    auto fitting = std::max(1, static_cast<int>((availableWidth + gap) / (gap + preferredWidth)));
    auto widthWithMore = std::floor((availableWidth - gap * static_cast<float>(fitting)) / static_cast<float>(fitting + 1));
    auto widthWithFitting = std::floor((availableWidth - gap * static_cast<float>(fitting - 1)) / static_cast<float>(fitting));

    TileLayout result;
    // In a very narrow area the widths can be zero or negative, so they count as at least 1 in the
    // comparison. On a tie the smaller number of columns wins.
    result.columns = std::abs(std::max(widthWithFitting, 1.0f) - preferredWidth) > std::abs(std::max(widthWithMore, 1.0f) - preferredWidth) ? fitting + 1
                                                                                                                                            : fitting;
    auto columns = static_cast<float>(result.columns);
    result.tileWidth = std::max(1.0f, std::floor((availableWidth - gap * (columns - 1)) / columns));
    // Spreads what rounding down the tile width left over across the gaps. For 5 tiles of 193 in
    // 1000 the step is 201.75 and the last offset 807, which ends exactly at 1000. A single column
    // has no gap, and dividing by its number of gaps would be a division by zero.
    auto step = result.columns == 1 ? 0.0f : (availableWidth - result.tileWidth) / (columns - 1);
    for (int i = 0; i < result.columns; ++i) {
        result.columnOffsets.emplace_back(std::round(static_cast<float>(i) * step));
    }
    return result;
}

std::string _BrowserGalleryWidget::getPageText() const
{
    // Counts from 1 for the reader: page 2 of 250 resources reads "201 - 250 of 250", an empty
    // list "0 - 0 of 0".
    auto first = _resourceCount <= 0 ? 0 : _page * TilesPerPage + 1;
    auto last = std::min(_page * TilesPerPage + TilesPerPage, _resourceCount);
    return std::to_string(first) + " - " + std::to_string(last) + " of " + std::to_string(_resourceCount);
}

std::vector<NetworkResourceRawTO> _BrowserGalleryWidget::getSortedResources() const
{
    std::vector<NetworkResourceRawTO> result;
    for (auto const& rawTO : _browserData->getCurrentWorkspace().rawTOs) {
        if (_browserData->matchesFilter(rawTO)) {
            result.emplace_back(rawTO);
        }
    }
    // Timestamps are compared as text, larger first. This matches the order in time only for a
    // format of fixed width that starts with the largest unit.
    auto newest = [](auto const& a, auto const& b) { return a->timestamp > b->timestamp; };
    if (isLocalWorkspace()) {
        if (_localSorting == 1) {
            // Stable, like the other sorts here, so that resources with equal keys keep their
            // workspace order and do not swap places from frame to frame.
            std::stable_sort(
                result.begin(), result.end(), [](auto const& a, auto const& b) { return StringHelper::naturalLess(a->resourceName, b->resourceName); });
        } else {
            std::stable_sort(result.begin(), result.end(), newest);
        }
    } else if (_sorting == 2) {
        std::stable_sort(result.begin(), result.end(), [](auto const& a, auto const& b) { return a->numDownloads > b->numDownloads; });
    } else if (_sorting == 1) {
        std::stable_sort(result.begin(), result.end(), newest);
    } else {
        // Also the fallback for any index not tested above.
        std::stable_sort(result.begin(), result.end(), [](auto const& a, auto const& b) { return a->getTotalReactions() > b->getTotalReactions(); });
    }
    return result;
}

void _BrowserGalleryWidget::processKeyboardNavigation(std::vector<NetworkResourceRawTO> const& pageResources)
{
    // Keys count only while the tiles have the focus, and not while a text field takes input,
    // where the arrows move the text cursor.
    if (pageResources.empty() || !ImGui::IsWindowFocused(ImGuiFocusedFlags_ChildWindows) || ImGui::GetIO().WantTextInput) {
        return;
    }
    auto move = 0;
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_LeftArrow))) {
        move = -1;
    } else if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_RightArrow))) {
        move = 1;
    } else if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_UpArrow))) {
        // One row is as many positions as there are columns: with 5 columns, up leads from
        // position 7 to 2.
        move = -_columns;
    } else if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_DownArrow))) {
        move = _columns;
    }
    auto selected = std::find_if(pageResources.begin(), pageResources.end(), [this](auto const& rawTO) { return _browserData->isSelected(rawTO); });
    if (selected == pageResources.end()) {
        // Without a selection on this page, any arrow key selects the first tile, whatever its
        // direction.
        if (move != 0) {
            selectResource(pageResources.front());
            _browserData->setScrollToSelection(true);
        }
        return;
    }
    if (move != 0) {
        auto target = static_cast<int>(selected - pageResources.begin()) + move;
        // Moves do not leave the page. From position 3 with 5 columns, up would lead to -2 and is
        // ignored, as is a step behind the last tile.
        if (target >= 0 && target < static_cast<int>(pageResources.size())) {
            selectResource(pageResources[target]);
            _browserData->setScrollToSelection(true);
        }
        return;
    }
    // The false turns off key repeat, so holding the key down opens the resource once.
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), false)) {
        _browserData->onOpenResource(BrowserWidgetHelper::createLeafTreeTO(*selected));
    }
}

void _BrowserGalleryWidget::processEmptyText() const
{
    auto id = _browserData->getCurrentWorkspaceId();
    std::string text;
    // Tested first, because a filter can empty a workspace that does have entries, and the hints
    // below would then be wrong.
    if (!_browserData->getFilter().empty()) {
        text = "Nothing matches the filter";
    } else if (id.workspaceType == WorkspaceType_Liked) {
        text = "Nothing liked yet. Click the heart of an entry to collect it here.";
    } else if (id.workspaceType == WorkspaceType_Autosave) {
        text = "No autosaves yet";
    } else if (id.workspaceType == WorkspaceType_Local && id.resourceType == NetworkResourceType_Simulation) {
        text = "No simulations in this folder yet. Save (Ctrl+S) stores the current simulation here.";
    } else if (id.workspaceType == WorkspaceType_Local) {
        text = "No genomes in this folder yet. Save genome in the tool bar stores the genome of the genome editor here.";
    } else {
        text = "Nothing here yet";
    }
    auto available = ImGui::GetContentRegionAvail();
    auto textSize = ImGui::CalcTextSize(text.c_str());
    auto cursor = ImGui::GetCursorScreenPos();
    // Centred in the remaining area. A text larger than the area starts at the cursor instead of
    // being pushed out to the left or top.
    ImVec2 pos(cursor.x + std::max((available.x - textSize.x) / 2, 0.0f), cursor.y + std::max((available.y - textSize.y) / 2, 0.0f));
    ImGui::GetWindowDrawList()->AddText(pos, BrowserColors::MutedText.getU32(), text.c_str());
}

void _BrowserGalleryWidget::processTile(NetworkResourceRawTO const& rawTO, float tileWidth)
{
    auto local = isLocalWorkspaceType(rawTO->workspaceType);
    if (!local) {
        _browserData->markAsSeen(rawTO);
    }
    auto tileHeight = calcTileHeight(tileWidth);
    auto heartHovered = false;
    ImGui::PushStyleColor(ImGuiCol_ChildBg, TileBackground.getU32());
    if (ImGui::BeginChild("##tile", ImVec2(tileWidth, tileHeight), true, ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse)) {
        auto pictureWidth = ImGui::GetContentRegionAvail().x;
        // Remembered before the picture moves the cursor, since the badge and the heart are placed
        // on top of it relative to this corner.
        auto pos = ImGui::GetCursorScreenPos();
        BrowserWidgetHelper::processPreviewPicture(_pictureCache->getPicture(rawTO), pictureWidth);
        processNewBadge(rawTO, pos);
        // A local file has no reactions of its own; it shows those of its uploaded counterpart. If
        // none is found, the heart is left out.
        auto reactionsOf = local ? _browserData->findUploadedResource(rawTO) : rawTO;
        if (reactionsOf) {
            heartHovered = BrowserWidgetHelper::processPictureHeart(
                _browserData, reactionsOf, ImVec2(pos.x + pictureWidth, pos.y + BrowserWidgetHelper::getPictureHeight(pictureWidth)));
        }

        auto& service = NetworkResourceService::get();
        drawText(service.concatenateFolderNames(service.getFolderNames(rawTO->resourceName), true), FolderPathText);
        drawText(service.removeFoldersFromName(rawTO->resourceName), NameText, KivoGui::TextStyle::Medium);
        if (rawTO->workspaceType == WorkspaceType_Autosave) {
            // In a timestamp shaped like YYYY-MM-DD hh:mm:ss, 16 characters reach to the minute,
            // and the 10 used below stop at the date. A shorter string is taken whole.
            drawText(rawTO->timestamp.substr(0, 16), BrowserColors::MutedText);
        } else {
            ImGui::PushStyleColor(ImGuiCol_Text, BrowserColors::MutedText.getU32());
            KivoGui::Text(local ? StringHelper::formatByteSize(static_cast<uint64_t>(rawTO->contentSize)) : rawTO->userName);
            ImGui::SameLine();
            KivoGui::BasicText({.text = rawTO->timestamp.substr(0, 10), .highlightText = std::nullopt, .alignRight = true});
            ImGui::PopStyleColor();
        }
        if (_browserData->isSelected(rawTO)) {
            BrowserWidgetHelper::processSelectionFrame(ImVec2(tileWidth, tileHeight));
        }
    }
    ImGui::EndChild();
    ImGui::PopStyleColor();

    // After EndChild the tile itself is the last item, so this is its rectangle on the screen, and
    // window calls refer to the scrolling area again.
    auto tileMin = ImGui::GetItemRectMin();
    auto tileMax = ImGui::GetItemRectMax();
    if (_browserData->isScrollToSelection() && _browserData->isSelected(rawTO)) {
        auto windowTop = ImGui::GetWindowPos().y;
        auto windowBottom = windowTop + ImGui::GetWindowHeight();
        // Scrolls only if the tile is at least partly outside, then centres it. Moving between
        // fully visible tiles leaves the view at rest.
        if (tileMin.y < windowTop || tileMax.y > windowBottom) {
            ImGui::SetScrollHereY(0.5f);
        }
    }
    // The mouse is over the child window of a tile, hence the flag; the rectangle then tells which
    // tile it is.
    if (ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows) && ImGui::IsMouseHoveringRect(tileMin, tileMax)) {
        if (ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
            selectResource(rawTO);
        }
        // A double click on the heart does not open the resource, while a single click there still
        // selects the tile.
        if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left) && !heartHovered) {
            _browserData->onOpenResource(BrowserWidgetHelper::createLeafTreeTO(rawTO));
        }
    }
}

void _BrowserGalleryWidget::processPlaceholderTile(float tileWidth)
{
    ImGui::PushStyleColor(ImGuiCol_ChildBg, TileBackground.getU32());
    if (ImGui::BeginChild(
            "##placeholderTile", ImVec2(tileWidth, calcTileHeight(tileWidth)), true, ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse)) {
        auto pictureWidth = ImGui::GetContentRegionAvail().x;
        auto drawList = ImGui::GetWindowDrawList();
        auto pos = ImGui::GetCursorScreenPos();
        ImVec2 pictureSize(pictureWidth, BrowserWidgetHelper::getPictureHeight(pictureWidth));
        drawList->AddRectFilled(pos, ImVec2(pos.x + pictureSize.x, pos.y + pictureSize.y), PlaceholderPicture.getU32());
        ImGui::Dummy(pictureSize);
        auto fontSize = ImGui::GetFontSize();
        // Three bars stand in for the three lines of text. Each dummy is as high as the font, so
        // with the item spacing the lines advance as calcTileHeight assumes.
        for (auto widthFraction : {0.55f, 0.8f, 0.65f}) {
            auto linePos = ImGui::GetCursorScreenPos();
            // Centres the bar in its line: with font size 16 and a bar of 5, it starts 5.5 below
            // the top.
            auto barTop = linePos.y + (fontSize - scaled(5)) / 2;
            drawList->AddRectFilled(ImVec2(linePos.x, barTop), ImVec2(linePos.x + widthFraction * pictureWidth, barTop + scaled(5)), PlaceholderBar.getU32());
            ImGui::Dummy(ImVec2(pictureWidth, fontSize));
        }
    }
    ImGui::EndChild();
    ImGui::PopStyleColor();
}

void _BrowserGalleryWidget::processNewBadge(NetworkResourceRawTO const& rawTO, ImVec2 const& picturePos) const
{
    if (_browserData->isNew(rawTO)) {
        BrowserWidgetHelper::processBadge(ImVec2(picturePos.x + scaled(6), picturePos.y + scaled(6)), "NEW", NewBadgeText.getU32(), NewBadgeBorder.getU32());
    }
}

void _BrowserGalleryWidget::selectResource(NetworkResourceRawTO const& rawTO)
{
    _browserData->setSelectedTreeTO(BrowserWidgetHelper::createLeafTreeTO(rawTO));
}

bool _BrowserGalleryWidget::isLocalWorkspace() const
{
    // Asks about the workspace being shown, which decides the sort order, whereas processTile goes
    // by the type stored in each resource.
    return isLocalWorkspaceType(_browserData->getCurrentWorkspaceId().workspaceType);
}

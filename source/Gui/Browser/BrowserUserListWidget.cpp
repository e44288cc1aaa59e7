/*
 * Draws a tab header with simulator counts and, below it, a sortable table of users. In each frame
 * process() first draws the tab and then the table, which finds out who is logged in, decides
 * whether GPU models may show, hands a changed sort order to the shared browser data and then
 * draws the rows in view. While the models are hidden, their column holds bars whose length comes
 * from the user name alone, and one hint box that can reach over several rows. The first cell
 * drawn works out the place of that box, and the later cells of the frame reuse it.
 */
#include "BrowserUserListWidget.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>
#include <imgui_internal.h>

#include "Base/StringHelper.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Controllers/LoginController.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Dialogs/Account/LoginDialog.h"
#include "Network/NetworkService.h"

#include "BrowserColors.h"
#include "BrowserHelpTexts.h"
#include "BrowserWidgetHelper.h"

namespace
{
    auto constexpr ClockIcon = "\xef\x80\x97";     // U+F017
    auto constexpr HeartIcon = "\xef\x80\x84";     // U+F004
    auto constexpr ArrowIcon = "\xef\x8c\x8b";     // U+F30B
    auto constexpr UserIcon = "\xef\x80\x87";      // U+F007
    auto constexpr EyeSlashIcon = "\xef\x81\xb0";  // U+F070
    auto constexpr LockIcon = "\xef\x80\xa3";      // U+F023
    auto constexpr GpuColumnName = "GPU model";

    // Unscaled. The table rows and the geometry of the hint box both use it, so the two must
    // change together.
    float constexpr RowHeight = 25;
    float constexpr SmallIconScale = 0.65f;

    BrowserColor const PlaceholderBar{{0.57f, 0.12f, 0.56f, 0.42f}, {0.57f, 0.222f, 0.459f, 0.42f}};
    BrowserColor const HintOutline{{0.574f, 0.12f, 0.74f, 1}, {0, 0, 0, 1}};

    float scaled(float value)
    {
        return GuiStyleService::get().scale(value);
    }

    // Measures without width limit or wrapping at the same reduced size that drawIcon() uses, so
    // that reserved space and drawn icon agree.
    float smallIconWidth(std::string const& icon)
    {
        return ImGui::GetFont()->CalcTextSizeA(ImGui::GetFontSize() * SmallIconScale, FLT_MAX, 0, icon.c_str()).x;
    }

    // The model comes from the running simulation and not from the user list, so the own row can
    // show it even if it is not shared. Without a simulation the result is empty.
    std::string getOwnGpuModel()
    {
        auto simulation = SimulationFacade::get();
        return BrowserWidgetHelper::shortenGpuModel(simulation ? simulation->getGpuName() : std::string());
    }

    // The own row is set in the medium font, whatever otherStyle says; the other style counts only
    // for the rows of other users.
    void cellText(std::string const& text, bool ownRow, KivoGui::TextStyle otherStyle = KivoGui::TextStyle::Plain)
    {
        KivoGui::BasicText({.text = text, .style = ownRow ? KivoGui::TextStyle::Medium : otherStyle, .cutToWidth = true});
    }

    // processGpuCell() measures this text to place the box and processHintBox() draws it. Both
    // must use the same text, or the box would not fit its place.
    std::string getHintText(bool loggedIn)
    {
        return std::string(LockIcon) + "  " + (loggedIn ? "Share yours to see" : "Log in to see");
    }
}

BrowserUserListWidget _BrowserUserListWidget::create(BrowserData const& browserData)
{
    // The constructor is private, which std::make_shared could not call, so the object is created
    // with new.
    return BrowserUserListWidget(new _BrowserUserListWidget(browserData));
}

_BrowserUserListWidget::_BrowserUserListWidget(BrowserData const& browserData)
    : _browserData(browserData)
{}

void _BrowserUserListWidget::process()
{
    ImGui::PushID("User list");
    processTabBar();
    processTable();
    ImGui::PopID();
}

void _BrowserUserListWidget::processTabBar()
{
    KivoGui::TabItemParameters tab{.text = "Simulators"};
    // As long as there are no counts, the tab shows its title alone, without annotations or
    // tooltip.
    if (auto const& counts = _browserData->getActiveSimulatorCounts()) {
        addTabText(tab.annotations, std::to_string(counts->activeSimulators) + " active", BrowserColors::Accent.get());
        if (counts->lastDaySimulators > 0) {
            addTabText(tab.annotations, std::to_string(counts->lastDaySimulators) + " last day", BrowserColors::LastDay.get());
        }
        tab.annotationSpacing = 16;
        tab.clipAnnotations = true;
        tab.tooltip = BrowserHelpTexts::ActiveSimulatorsHelp;
    }
    // There is just one tab, so the selection need not outlive the frame.
    int selected = 0;
    KivoGui::TabBar({.name = "##Simulators"}, {tab}, selected);
}

void _BrowserUserListWidget::addTabText(std::vector<KivoGui::TabAnnotation>& texts, std::string const& text, ImColor const& color)
{
    texts.push_back({.text = text, .color = color, .dotRadius = 4.0f});
}

void _BrowserUserListWidget::processTable()
{
    // Holds no value when nobody is logged in; the name is dereferenced below only behind the
    // loggedIn check.
    auto loggedInName = NetworkService::get().getLoggedInUserName();
    auto loggedIn = loggedInName.has_value();
    auto gpuModelsVisible = loggedIn && LoginController::get().isShareGpuInfo();

    auto flags = ImGuiTableFlags_Resizable | ImGuiTableFlags_Reorderable | ImGuiTableFlags_Hideable | ImGuiTableFlags_Sortable | ImGuiTableFlags_RowBg
        | ImGuiTableFlags_BordersOuterH | ImGuiTableFlags_BordersV | ImGuiTableFlags_ScrollX | ImGuiTableFlags_ScrollY;
    // EndTable() may be called only if BeginTable() returned true, hence the early return.
    if (!ImGui::BeginTable("SimulatorList", 6, flags, ImVec2(-1, -1))) {
        return;
    }
    auto fixed = ImGuiTableColumnFlags_WidthFixed;
    // The last argument of each column is its user id. applySortSpecs() casts it to
    // NetworkResourceColumnId, so these numbers must keep matching that enum; the column index
    // used by processHeaderRow() has the same value. This first column is the default sort and
    // cannot be sorted ascending.
    ImGui::TableSetupColumn(
        ClockIcon,
        fixed | ImGuiTableColumnFlags_NoResize | ImGuiTableColumnFlags_NoHide | ImGuiTableColumnFlags_DefaultSort | ImGuiTableColumnFlags_NoSortAscending
            | ImGuiTableColumnFlags_PreferSortDescending,
        smallIconWidth(ClockIcon),
        0);
    ImGui::TableSetupColumn("Name", fixed, scaled(90), 1);
    // While the models are hidden the column cannot be sorted, since the order of the rows would
    // tell something about them.
    ImGui::TableSetupColumn(GpuColumnName, fixed | (gpuModelsVisible ? 0 : ImGuiTableColumnFlags_NoSort), scaled(200), 2);
    ImGui::TableSetupColumn("Time spent", fixed | ImGuiTableColumnFlags_PreferSortDescending, scaled(90), 3);
    ImGui::TableSetupColumn(BrowserHelpTexts::ReactionsReceivedLabel.c_str(), fixed | ImGuiTableColumnFlags_PreferSortDescending, scaled(60), 4);
    ImGui::TableSetupColumn("Reactions given", fixed | ImGuiTableColumnFlags_PreferSortDescending, scaled(60), 5);
    // Keeps the header row in place while the users scroll.
    ImGui::TableSetupScrollFreeze(0, 1);
    processHeaderRow(gpuModelsVisible);
    // Comes after the header, so that a click on it is noticed in the same frame, and before the
    // users are fetched for drawing.
    applySortSpecs(gpuModelsVisible);

    auto const& users = _browserData->getUserTOs();
    // Both live for one frame only: the first call of processGpuCell() fills them, the later calls
    // read them. Scrolling or resizing therefore moves the hint box at once.
    std::optional<int> hintRow;
    ImVec2 hintPos;
    // Only the rows in view are submitted, so the cost of a frame does not grow with the length of
    // the user list.
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(users.size()));
    while (clipper.Step()) {
        for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
            auto const& user = users[row];
            auto ownRow = loggedIn && user.userName == *loggedInName;
            // The row number separates the ids of widgets that have the same label in each row,
            // such as the hidden GPU cell.
            ImGui::PushID(row);
            ImGui::TableNextRow(ImGuiTableRowFlags_None, scaled(RowHeight));

            ImGui::TableNextColumn();
            // A user who is online gets the accent colour even if lastDayOnline is set too; a user
            // with neither flag gets no dot.
            if (user.online || user.lastDayOnline) {
                auto pos = ImGui::GetCursorScreenPos();
                auto color = user.online ? BrowserColors::Accent.getU32() : BrowserColors::LastDay.getU32();
                // Half the width of the clock icon puts the dot below the middle of the icon in
                // the header.
                ImVec2 center(pos.x + smallIconWidth(ClockIcon) / 2, pos.y + ImGui::GetFontSize() / 2);
                ImGui::GetWindowDrawList()->AddCircleFilled(center, scaled(4), color);
            }
            ImGui::TableNextColumn();
            cellText(user.userName, ownRow);
            ImGui::TableNextColumn();
            processGpuCell(user, ownRow, gpuModelsVisible, row, hintRow, hintPos);
            ImGui::TableNextColumn();
            cellText(getTimeSpentText(user.timeSpent), ownRow);
            ImGui::TableNextColumn();
            cellText(std::to_string(user.starsReceived), ownRow);
            ImGui::TableNextColumn();
            cellText(std::to_string(user.starsGiven), ownRow);
            ImGui::PopID();
        }
    }
    ImGui::EndTable();
}

// Submits the header cells one by one instead of calling ImGui::TableHeadersRow(), because three
// columns show icons in place of a text and the GPU column may get an extra one.
void _BrowserUserListWidget::processHeaderRow(bool gpuModelsVisible)
{
    auto table = ImGui::GetCurrentTable();
    auto rowTop = ImGui::GetCursorScreenPos().y;
    auto rowHeight = ImGui::TableGetHeaderRowHeight();
    ImGui::TableNextRow(ImGuiTableRowFlags_Headers, rowHeight);
    for (int column = 0; column < 6; ++column) {
        // False for a column that is hidden or scrolled out of view; nothing needs to be drawn
        // there.
        if (!ImGui::TableSetColumnIndex(column)) {
            continue;
        }
        ImGui::PushID(column);
        if (column == 0) {
            auto pos = ImGui::GetCursorScreenPos();
            // The label has no visible part. The transparent text colour also hides the sort
            // arrow, which would otherwise cover the icon in this narrow column.
            ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0, 0, 0, 0));
            ImGui::TableHeader("##activity");
            ImGui::PopStyleColor();
            drawIcon(ClockIcon, pos);
            KivoGui::Tooltip({.text = "Last activity"});
        } else if (column == 4) {
            processIconHeader({HeartIcon, ArrowIcon, UserIcon}, "##reactionsReceived", BrowserHelpTexts::ReactionsReceivedLabel);
        } else if (column == 5) {
            processIconHeader({UserIcon, ArrowIcon, HeartIcon}, "##reactionsGiven", "Reactions given");
        } else {
            auto pos = ImGui::GetCursorScreenPos();
            ImGui::TableHeader(ImGui::TableGetColumnName(column));
            if (column == 2 && !gpuModelsVisible) {
                auto fontSize = ImGui::GetFontSize();
                auto iconSize = fontSize * 0.8f;
                // Places the crossed-out eye two spaces behind the column name and centres it on
                // the line: with a font size of 20 the icon is 16 high and starts 2 pixels lower.
                ImVec2 iconPos(pos.x + ImGui::CalcTextSize(GpuColumnName).x + ImGui::CalcTextSize("  ").x, pos.y + (fontSize - iconSize) / 2);
                ImGui::GetWindowDrawList()->AddText(ImGui::GetFont(), iconSize, iconPos, BrowserColors::LabelText.getU32(), EyeSlashIcon);
            }
        }
        ImGui::PopID();
    }
    auto mouse = ImGui::GetMousePos();
    // ImGui reports the column count as hovered column when the mouse is right of the last column.
    // The check of the height limits this to the header row, so that a right click on the empty
    // part beside the headers opens the table menu too.
    if (ImGui::IsMouseReleased(ImGuiMouseButton_Right) && ImGui::TableGetHoveredColumn() == table->ColumnsCount && mouse.y >= rowTop
        && mouse.y < rowTop + rowHeight) {
        ImGui::TableOpenContextMenu(-1);
    }
    // Acts on the current row, so it must come before the first user row is started.
    ImGui::TableSetBgColor(ImGuiTableBgTarget_RowBg0, BrowserColors::HeaderBackground.getU32());
}

void _BrowserUserListWidget::processIconHeader(std::vector<std::string> const& icons, std::string const& headerId, std::string const& tooltip)
{
    auto pos = ImGui::GetCursorScreenPos();
    auto iconsWidth = 0.0f;
    for (auto const& icon : icons) {
        iconsWidth += smallIconWidth(icon) + scaled(3);
    }
    // The header item starts its label behind the icons, which are drawn afterwards at the saved
    // position.
    ImGui::SetCursorScreenPos(ImVec2(pos.x + iconsWidth, pos.y));
    ImGui::TableHeader(headerId.c_str());
    auto x = pos.x;
    for (auto const& icon : icons) {
        // Only the drawn position is rounded to whole pixels. The sum itself stays exact, so
        // rounding errors do not add up from icon to icon.
        drawIcon(icon, ImVec2(std::round(x), pos.y));
        x += smallIconWidth(icon) + scaled(3);
    }
    // Refers to the last item, which is still the header, since drawing into the draw list adds no
    // item.
    KivoGui::Tooltip({.text = tooltip});
}

// The small icon sits on the middle of the capital letters of the text line.
void _BrowserUserListWidget::drawIcon(std::string const& icon, ImVec2 const& position)
{
    auto font = ImGui::GetFont();
    auto fontSize = ImGui::GetFontSize();
    auto glyphCenter = [font](unsigned int codepoint) {
        // Glyph coordinates are in the units of font->FontSize. If there is no glyph, half the
        // font size serves as its centre.
        auto glyph = font->FindGlyph(static_cast<ImWchar>(codepoint));
        return glyph ? (glyph->Y0 + glyph->Y1) / 2 : font->FontSize / 2;
    };
    unsigned int codepoint = 0;
    ImTextCharFromUtf8(&codepoint, icon.c_str(), nullptr);
    // The icon's centre shrinks with its scale, the letter's does not; the difference is the shift
    // downwards. With both centres at 10, a FontSize of 20 and a current size of 40, this gives 40
    // * (10 - 6.5) / 20 = 7 pixels.
    auto offset = std::round(fontSize * (glyphCenter('H') - SmallIconScale * glyphCenter(codepoint)) / font->FontSize);
    ImGui::GetWindowDrawList()->AddText(
        font, fontSize * SmallIconScale, ImVec2(position.x, position.y + offset), BrowserColors::SecondaryText.getU32(), icon.c_str());
}

void _BrowserUserListWidget::applySortSpecs(bool gpuModelsVisible)
{
    auto sortSpecs = ImGui::TableGetSortSpecs();
    if (!sortSpecs || sortSpecs->SpecsCount == 0) {
        return;
    }
    // A sort by GPU model stored while the models were visible would reveal their order.
    if (!gpuModelsVisible && sortSpecs->Specs[0].ColumnUserID == 2) {
        // Replaces the sort instead of adding to it and marks the specs as changed, so the code
        // below also sends the new order. The specs are fetched again because the change makes
        // ImGui rebuild them.
        ImGui::TableSetColumnSortDirection(0, ImGuiSortDirection_Descending, false);
        sortSpecs = ImGui::TableGetSortSpecs();
    }
    // Without a change there is nothing to send, which is the case in nearly all frames.
    if (!sortSpecs->SpecsDirty) {
        return;
    }
    NetworkResourceSortCriteria criteria;
    for (int i = 0; i < sortSpecs->SpecsCount; ++i) {
        auto const& spec = sortSpecs->Specs[i];
        // Directions are coded as 1 for ascending and 2 for descending. Sorting by "Time spent"
        // from high to low yields the single entry {3, 2}.
        criteria.emplace_back(static_cast<NetworkResourceColumnId>(spec.ColumnUserID), spec.SortDirection == ImGuiSortDirection_Ascending ? 1 : 2);
    }
    _browserData->setUserTOsSortSpecs(criteria);
    // ImGui leaves resetting the flag to the caller; otherwise the same order would be sent again
    // in each frame.
    sortSpecs->SpecsDirty = false;
}

// Draws the own model, the model of another user or a placeholder bar. While models are hidden it
// goes on to the hint box, also for the own row, because the box may belong to that row.
void _BrowserUserListWidget::processGpuCell(UserTO const& user, bool ownRow, bool gpuModelsVisible, int row, std::optional<int>& hintRow, ImVec2& hintPos)
{
    if (ownRow) {
        cellText(getOwnGpuModel(), true);
    } else if (gpuModelsVisible) {
        cellText(
            user.gpu.empty() ? std::string("not shared") : BrowserWidgetHelper::shortenGpuModel(user.gpu),
            false,
            user.gpu.empty() ? KivoGui::TextStyle::Muted : KivoGui::TextStyle::Plain);
    } else {
        auto pos = ImGui::GetCursorScreenPos();
        // InvisibleButton() does not accept a width of zero, which a very narrow column could
        // produce.
        auto cellWidth = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
        ImGui::InvisibleButton("##hiddenGpu", ImVec2(cellWidth, ImGui::GetFontSize()));
        // Lets the hint box, submitted later at the same place, take hover and clicks from this
        // cell.
        ImGui::SetItemAllowOverlap();
        auto length = std::min(scaled(getPlaceholderBarLength(user.userName)), cellWidth);
        ImGui::GetWindowDrawList()->AddRectFilled(
            ImVec2(pos.x + scaled(1), pos.y + scaled(4)), ImVec2(pos.x + length, pos.y + scaled(12)), PlaceholderBar.getU32(), scaled(4));
        auto loggedIn = NetworkService::get().isLoggedIn();
        KivoGui::Tooltip({.text = loggedIn ? BrowserHelpTexts::GpuVisibleIfSharedHelp : BrowserHelpTexts::GpuVisibleToLoggedInHelp});
    }
    if (gpuModelsVisible) {
        return;
    }
    auto loggedIn = NetworkService::get().isLoggedIn();
    if (!hintRow) {
        auto const& style = ImGui::GetStyle();
        auto rowHeight = scaled(RowHeight);
        auto userCount = static_cast<int>(_browserData->getUserTOs().size());
        auto cellPos = ImGui::GetCursorScreenPos();
        auto cellWidth = ImGui::GetContentRegionAvail().x;
        auto top = cellPos.y - style.CellPadding.y - row * rowHeight;
        auto bottom = top + userCount * rowHeight;
        auto clip = ImGui::GetWindowDrawList()->GetClipRectMin();
        auto clipMax = ImGui::GetWindowDrawList()->GetClipRectMax();
        auto text = getHintText(loggedIn);
        auto boxSize = ImVec2(ImGui::CalcTextSize(text.c_str()).x + 2 * style.FramePadding.x, ImGui::CalcTextSize(text.c_str()).y + 2 * style.FramePadding.y);
        // Centres the box on the visible part of the rows but never lets it end below the last
        // one. With rows visible from 100 to 500 and a box 30 high, the bottom is (100 + 500 + 30)
        // / 2 = 315.
        auto boxBottom = std::min(bottom, (std::max(top, clip.y) + std::min(bottom, clipMax.y) + boxSize.y) / 2);
        // The box belongs to the lowest row it touches, so that the bars of the rows above are
        // already drawn and stay beneath it. With top 100, bottom 315 and rows of 25, ceil(215 /
        // 25) = 9 gives index 8. The inner maximum keeps the upper limit of the clamp from falling
        // below the lower one.
        auto boxRow = std::clamp(static_cast<int>(std::ceil((boxBottom - top) / rowHeight)), 1, std::max(userCount, 1)) - 1;
        auto visibleLeft = std::max(cellPos.x, clip.x);
        auto visibleRight = std::min(cellPos.x + cellWidth, clipMax.x);
        hintRow = boxRow;
        // Centred in the visible part of the column. A box wider than that starts at the left
        // edge, so that the beginning of the text stays readable.
        hintPos = ImVec2(std::max(visibleLeft, (visibleLeft + visibleRight - boxSize.x) / 2), boxBottom - boxSize.y);
    }
    if (*hintRow == row) {
        processHintBox(hintPos, loggedIn);
    }
}

// A logged-in user gets a button that turns on sharing, anyone else a self-drawn box that opens
// the login dialog.
void _BrowserUserListWidget::processHintBox(ImVec2 const& pos, bool loggedIn)
{
    auto const& style = ImGui::GetStyle();
    auto text = getHintText(loggedIn);
    ImGui::SetCursorScreenPos(pos);
    if (loggedIn) {
        KivoGui::ActionButtonParameters parameters{
            .text = text,
            .accentText = true,
            .frame = true,
            .tooltip = BrowserHelpTexts::OwnGpuVisibleHelp + getOwnGpuModel(),
        };
        if (KivoGui::ActionButton(parameters)) {
            // processTable() asks for this setting anew in each frame, so the models replace the
            // bars without further action here.
            LoginController::get().setShareGpuInfo(true);
        }
        return;
    }
    // Must follow the same formula as the size in processGpuCell(), which chose the position for a
    // box of this size.
    ImVec2 boxSize(ImGui::CalcTextSize(text.c_str()).x + 2 * style.FramePadding.x, ImGui::CalcTextSize(text.c_str()).y + 2 * style.FramePadding.y);
    // The button comes before the drawing, because its hover state decides the colours.
    auto clicked = ImGui::InvisibleButton("##loginHint", boxSize);
    auto hovered = ImGui::IsItemHovered();
    auto drawList = ImGui::GetWindowDrawList();
    ImVec2 end(pos.x + boxSize.x, pos.y + boxSize.y);
    drawList->AddRectFilled(pos, end, (hovered ? BrowserColors::Hover : BrowserColors::ActionButtonBackground).getU32(), style.FrameRounding);
    drawList->AddRect(pos, end, HintOutline.getU32(), style.FrameRounding, 0, scaled(1));
    auto textColor = hovered ? BrowserColors::Accent.getU32() : BrowserColors::LabelText.getU32();
    drawList->AddText(ImVec2(pos.x + style.FramePadding.x, pos.y + style.FramePadding.y), textColor, text.c_str());
    KivoGui::Tooltip({.text = BrowserHelpTexts::GpuVisibleToLoggedInHelp});
    if (clicked) {
        LoginDialog::get().open();
    }
}

// Rounds down to whole units: 59 seconds give "0m", 3599 give "59m" and 3600 give "1h".
std::string _BrowserUserListWidget::getTimeSpentText(int seconds)
{
    if (seconds <= 0) {
        return "";
    }
    if (seconds < 3600) {
        return std::to_string(seconds / 60) + "m";
    }
    return StringHelper::formatInteger(static_cast<uint64_t>(seconds / 3600)) + "h";
}

float _BrowserUserListWidget::getPlaceholderBarLength(std::string const& userName)
{
    if (userName.empty()) {
        // The upper end of the range used below.
        return 150;
    }
    // FNV-1a hash with 64 bits; the multiplication wraps around by design. Bytes are read as
    // unsigned, so names with non-ASCII characters give the same length on each platform.
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char byte : userName) {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    // The remainder lies between 0 and 86, so lengths run from 64 to 150.
    return 64.0f + static_cast<float>(hash % 87);
}

/*
 * Shows at the right end of the menu bar which simulation is loaded, as a button that leads to the
 * browser. process picks the best source available, a server resource, then an entry of the local
 * library, then the plain project name, and passes it to the matching method. Those three work
 * alike: fit the name into the remaining width, give up if that fails, draw button and tooltip,
 * then act on the click. Between frames only _lastShownWasLocal is kept, which prevents a flicker
 * while the browser is loading. It must be called inside the menu bar and after the menus, because
 * it measures the space they leave.
 */
#include "MenuBarInfoWidget.h"

#include <algorithm>

#include <imgui.h>

#include "Base/StringHelper.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Browser/BrowserController.h"
#include "Gui/Browser/BrowserWindow.h"
#include "Gui/Controllers/LocalLibraryController.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Core/SimulationOriginService.h"
#include "Gui/Widgets/KivoGui.h"
#include "Network/NetworkResourceService.h"
#include "Network/NetworkService.h"

namespace
{
    // Shown when the project has no name, and treated as no name when a server resource is
    // displayed.
    auto const DefaultProjectName = "<unnamed simulation>";
    auto constexpr HeartIcon = "\xef\x80\x84";  // U+F004
    auto constexpr ClickToShowInBrowser = "Click to show it in the browser.";

    struct InfoColors
    {
        ImColor button;
        ImColor hovered;
        ImColor active;
        ImColor dimmedText;
        ImColor ownReactionHeart;
        ImColor secondTooltipLine;
    };

    ImColor byStyle(ImColor const& light, ImColor const& dark)
    {
        return GuiStyleService::get().isDarkMode() ? dark : light;
    }

    // The values are assigned by position, so they must follow the field order of InfoColors. They
    // are worked out on each call, so a change of the dark mode shows in the next frame.
    InfoColors infoColors()
    {
        return {
            byStyle(ImColor::HSV(0.583f, 0.1f, 0.85f), ImColor::HSV(0.583f, 0.333f, 0.212f)),
            byStyle(ImColor::HSV(0.49f, 0.22f, 0.9f), ImColor::HSV(0.49f, 0.556f, 0.247f)),
            byStyle(ImColor::HSV(0.487f, 0.45f, 0.72f), ImColor::HSV(0.487f, 0.569f, 0.427f)),
            byStyle(ImColor::HSV(0.575f, 0.2f, 0.38f), ImColor::HSV(0.57f, 0.158f, 0.647f)),
            byStyle(ImColor::HSV(0.375f, 0.8f, 0.5f), ImColor::HSV(0.375f, 0.6f, 0.7f)),
            byStyle(ImColor::HSV(0.58f, 0.6f, 0.45f), ImColor::HSV(0.58f, 0.2f, 1.0f))};
    }

    // In UTF-8 the bytes after the first one of a character have the top bits 10. For the pair c3
    // a9, c3 masked gives c0 and starts a character, while a9 masked gives 80 and continues it.
    bool isUtf8Continuation(char c)
    {
        return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
    }

    float textWidth(std::string const& text)
    {
        return ImGui::CalcTextSize(text.c_str()).x;
    }

    // Has to agree with drawNameButton, which places text and suffix side by side inside the same
    // padding.
    float buttonWidth(std::string const& text, std::string const& suffix = "")
    {
        return 2 * ImGui::GetStyle().FramePadding.x + textWidth(text) + textWidth(suffix);
    }

    // Advances the cursor so that a row of the given width ends at the right end of the menu bar.
    void alignRight(float rowWidth)
    {
        // With 300 left and a row of 200 the cursor moves by 100; a row that is too wide stays
        // where it is instead of moving left over the menus.
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, ImGui::GetContentRegionAvail().x - rowWidth));
    }

    void pushButtonStyle(InfoColors const& colors)
    {
        ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 7);
        ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 2);
        ImGui::PushStyleColor(ImGuiCol_Button, colors.button.Value);
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, colors.hovered.Value);
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, colors.active.Value);
    }

    // The counts must match the three colours and two variables of pushButtonStyle.
    void popButtonStyle()
    {
        ImGui::PopStyleColor(3);
        ImGui::PopStyleVar(2);
    }

    // The button itself carries only a hidden ID, and the text is painted over it so that the
    // suffix can have its own colour. The position is saved first because the button moves the
    // cursor. Painting adds no item, so a caller's IsItemHovered still refers to the button.
    bool drawNameButton(std::string const& text, std::string const& suffix, float width)
    {
        auto position = ImGui::GetCursorScreenPos();
        auto colors = infoColors();
        pushButtonStyle(colors);
        auto clicked = ImGui::Button("##currentSimulationName", {width, 0});
        popButtonStyle();
        auto const& padding = ImGui::GetStyle().FramePadding;
        auto drawList = ImGui::GetWindowDrawList();
        ImVec2 textPosition{position.x + padding.x, position.y + padding.y};
        drawList->AddText(textPosition, ImGui::GetColorU32(ImGuiCol_Text), text.c_str());
        if (!suffix.empty()) {
            drawList->AddText({textPosition.x + textWidth(text), textPosition.y}, colors.dimmedText, suffix.c_str());
        }
        return clicked;
    }

    // endTooltip may be called only after this returned true, as the text colour is pushed in that
    // case alone.
    bool beginTooltip()
    {
        if (!KivoGui::BeginTooltip()) {
            return false;
        }
        ImGui::PushStyleColor(ImGuiCol_Text, GuiStyleService::get().colors().tooltipTextColor.Value);
        return true;
    }

    void endTooltip()
    {
        ImGui::PopStyleColor();
        ImGui::EndTooltip();
    }

    void tooltipTitle(std::string const& text)
    {
        KivoGui::BasicText({.text = text, .highlightText = std::nullopt, .style = KivoGui::TextStyle::Medium});
    }

    void tooltipSecondLine(std::string const& text)
    {
        ImGui::PushStyleColor(ImGuiCol_Text, infoColors().secondTooltipLine.Value);
        ImGui::TextUnformatted(text.c_str());
        ImGui::PopStyleColor();
    }

    // The value stands first, at the start of the row, and the muted label follows at the offset,
    // which lines the labels up across rows.
    void tooltipRow(std::string const& label, std::string const& value, float labelOffset)
    {
        auto rowStart = ImGui::GetCursorPosX();
        ImGui::TextUnformatted(value.c_str());
        ImGui::SameLine(rowStart + GuiStyleService::get().scale(labelOffset));
        KivoGui::BasicText({.text = label, .highlightText = std::nullopt, .style = KivoGui::TextStyle::Muted});
    }

    // Paths are compared as written, so another spelling of the same file is not found. The entry
    // is returned as a copy and does not depend on the list afterwards.
    std::optional<LocalLibraryEntry> findLibraryEntry(std::filesystem::path const& localFile)
    {
        auto const& entries = LocalLibraryController::get().getLibraryEntries().simulations;
        auto found = std::find_if(entries.begin(), entries.end(), [&](LocalLibraryEntry const& entry) { return entry.path == localFile; });
        return found != entries.end() ? std::make_optional(*found) : std::nullopt;
    }

    std::string getProjectName()
    {
        return SimulationFacade::get()->getSimulationParameters().projectName.baseValue;
    }
}

std::shared_ptr<_MenuBarInfoWidget> _MenuBarInfoWidget::create()
{
    return std::make_shared<_MenuBarInfoWidget>();
}

// Returns the name padded with a blank on each side, shortened at the front if necessary so that
// the end of a folder path stays readable. With 300 available, paddings and blanks of 16, a suffix
// of 60 and 40 extra, the name may take 184. The suffix is not part of the result but is accounted
// for. Without room even for the dots and the last character the result is empty, and the caller
// draws nothing.
std::optional<std::string> _MenuBarInfoWidget::fitName(std::string const& text, std::string const& suffix, float extraWidth, float availableWidth)
{
    auto available = availableWidth - (2 * ImGui::GetStyle().FramePadding.x + textWidth("  ") + textWidth(suffix)) - extraWidth;
    if (textWidth(text) <= available) {
        return " " + text + " ";
    }
    // Starts at 1 because the full text has already failed; the first rest that fits is also the
    // longest.
    for (size_t start = 1; start < text.size(); ++start) {
        // A cut here would split a character and leave invalid UTF-8.
        if (isUtf8Continuation(text[start])) {
            continue;
        }
        auto rest = text.substr(start);
        if (textWidth("...") + textWidth(rest) <= available) {
            return " ..." + rest + " ";
        }
    }
    return std::nullopt;
}

void _MenuBarInfoWidget::process()
{
    if (!KivoGui::IsMenuBarOpen() || BrowserWindow::get().isOn()) {
        return;
    }
    auto const& origin = SimulationOriginService::get().getOrigin();
    if (origin) {
        auto const& browserData = BrowserController::get().getBrowserData();
        if (auto resource = browserData ? browserData->findRawTOById(*origin) : nullptr) {
            _lastShownWasLocal = false;
            processServerResource(resource);
            return;
        }
        // The resource may still be on its way, so nothing is drawn rather than a local name that
        // is replaced a moment later. If a local name was already on display, it stays. The flag
        // is left untouched here, so the waiting lasts as long as the browser is busy.
        if (BrowserController::get().isBusy() && !_lastShownWasLocal) {
            return;
        }
    }
    _lastShownWasLocal = true;
    if (auto const& localFile = SimulationOriginService::get().getLocalFile()) {
        if (auto entry = findLibraryEntry(*localFile)) {
            processLibraryEntry(*entry);
            return;
        }
    }
    processProjectName();
}

// Expects the browser data to be present, which process has ensured by finding the resource in it.
void _MenuBarInfoWidget::processServerResource(NetworkResourceRawTO const& resource)
{
    auto projectName = getProjectName();
    // Used in the tooltips only; the button shows the full resource name. A real project name
    // wins, otherwise the folders are cut off, so "folder/cells" becomes "cells".
    auto displayName = !projectName.empty() && projectName != DefaultProjectName ? projectName
                                                                                 : NetworkResourceService::get().removeFoldersFromName(resource->resourceName);
    auto suffix = " by " + resource->userName + " ";
    auto heartLabel = std::string(" ") + HeartIcon + " " + std::to_string(resource->getTotalReactions()) + " ";
    auto heartWidth = buttonWidth(heartLabel);
    auto const& spacing = ImGui::GetStyle().ItemSpacing.x;

    // The heart button and the gap before it are reserved up front, so the row appears complete or
    // not at all.
    auto fitted = fitName(resource->resourceName, suffix, spacing + heartWidth, ImGui::GetContentRegionAvail().x);
    if (!fitted) {
        return;
    }
    auto nameWidth = buttonWidth(*fitted, suffix);
    alignRight(nameWidth + spacing + heartWidth);
    auto nameClicked = drawNameButton(*fitted, suffix, nameWidth);
    if (ImGui::IsItemHovered() && beginTooltip()) {
        tooltipTitle(displayName);
        tooltipSecondLine(resource->resourceName);
        ImGui::Separator();
        tooltipRow("User", resource->userName, 120);
        // Ten characters hold a date written as YYYY-MM-DD; a shorter text is kept whole.
        tooltipRow("Uploaded", resource->timestamp.substr(0, 10), 120);
        tooltipRow("Reactions", std::to_string(resource->getTotalReactions()), 120);
        tooltipRow("Downloads", std::to_string(resource->numDownloads), 120);
        ImGui::Separator();
        ImGui::TextUnformatted(ClickToShowInBrowser);
        endTooltip();
    }

    auto const& browserData = BrowserController::get().getBrowserData();
    auto hasOwnReaction = browserData->getOwnEmojiType(resource->id).has_value();
    auto colors = infoColors();
    ImGui::SameLine();
    pushButtonStyle(colors);
    ImGui::PushStyleColor(ImGuiCol_Text, (hasOwnReaction ? colors.ownReactionHeart : colors.dimmedText).Value);
    // The part after ### alone forms the ID, so the button keeps its identity when the number of
    // reactions in the label changes.
    auto heartClicked = ImGui::Button((heartLabel + "###currentSimulationHeart").c_str());
    ImGui::PopStyleColor();
    popButtonStyle();
    if (ImGui::IsItemHovered() && beginTooltip()) {
        if (hasOwnReaction) {
            tooltipTitle("You reacted to " + displayName);
            ImGui::TextUnformatted("Click to take your reaction back.");
        } else {
            tooltipTitle("Give " + resource->userName + " a heart");
            if (!NetworkService::get().isLoggedIn()) {
                ImGui::TextUnformatted("No account needed.");
            }
            ImGui::TextUnformatted("It is also kept in the Liked list of the browser.");
        }
        endTooltip();
    }

    // Clicks are acted on after the whole row is drawn, so the name, the count and the heart
    // colour of a frame show the same state.
    if (nameClicked) {
        BrowserWindow::get().navigateTo(resource->resourceType, resource->workspaceType, resource->id);
    }
    if (heartClicked) {
        browserData->onToggleHeart(resource);
    }
}

void _MenuBarInfoWidget::processLibraryEntry(LocalLibraryEntry const& entry)
{
    auto fitted = fitName(entry.name, "", 0, ImGui::GetContentRegionAvail().x);
    if (!fitted) {
        return;
    }
    auto width = buttonWidth(*fitted);
    alignRight(width);
    auto clicked = drawNameButton(*fitted, "", width);
    // Any kind other than Regular counts as an autosave, which decides the label in the tooltip
    // and the workspace opened on a click.
    auto isAutosave = entry.kind != LocalLibraryEntryKind::Regular;
    if (ImGui::IsItemHovered() && beginTooltip()) {
        auto lastPart = NetworkResourceService::get().removeFoldersFromName(entry.name);
        tooltipTitle(lastPart);
        // Without folders both lines would read the same, so the second is left out.
        if (lastPart != entry.name) {
            tooltipSecondLine(entry.name);
        }
        ImGui::Separator();
        // Sixteen characters reach up to the minutes in YYYY-MM-DD hh:mm.
        tooltipRow(isAutosave ? "Autosaved" : "Saved", entry.timestamp.substr(0, 16), 150);
        tooltipRow("File size", StringHelper::formatByteSize(entry.fileSize), 150);
        ImGui::Separator();
        ImGui::TextUnformatted(ClickToShowInBrowser);
        endTooltip();
    }
    if (clicked) {
        // The browser is given the file path in UTF-8 as the identifier. In C++20 u8string yields
        // a type that does not convert to std::string, hence the copy by iterators.
        auto path = entry.path.u8string();
        BrowserWindow::get().navigateTo(
            NetworkResourceType_Simulation, isAutosave ? WorkspaceType_Autosave : WorkspaceType_Local, std::string(path.begin(), path.end()));
    }
}

// The last resort, which works without an origin or a library entry.
void _MenuBarInfoWidget::processProjectName()
{
    auto name = getProjectName();
    if (name.empty()) {
        name = DefaultProjectName;
    }
    auto fitted = fitName(name, "", 0, ImGui::GetContentRegionAvail().x);
    if (!fitted) {
        return;
    }
    auto width = buttonWidth(*fitted);
    alignRight(width);
    auto clicked = drawNameButton(*fitted, "", width);
    if (ImGui::IsItemHovered() && beginTooltip()) {
        tooltipTitle(name);
        ImGui::TextUnformatted("Click to open the browser.");
        endTooltip();
    }
    if (clicked) {
        // From the next frame on, process returns early because the browser is on, and the button
        // disappears until it is closed.
        BrowserWindow::get().setOn(true);
        BrowserWindow::get().bringToFront();
    }
}

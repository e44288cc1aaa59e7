/*
 * Draws the list of workspaces, the status bar and the overlay shown during loading. All three
 * read the state of _browserData and the controllers anew in each frame and keep nothing of their
 * own. The only change to the model comes from a click on a workspace, which passes through
 * onSelectWorkspace. Sizes are written in unscaled units and converted by scaled before they are
 * mixed with ImGui's pixel coordinates.
 */
#include <algorithm>
#include <unordered_set>

#include <imgui.h>

#include "Gui/Controllers/LocalLibraryController.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Widgets/KivoGui.h"
#include "Network/NetworkService.h"

#include "BrowserColors.h"
#include "BrowserController.h"
#include "BrowserHelpTexts.h"
#include "BrowserWindow.h"

namespace
{
    auto constexpr DesktopIcon = "\xef\x84\x88";  // U+F108
    auto constexpr HistoryIcon = "\xef\x87\x9a";  // U+F1DA
    auto constexpr StarIcon = "\xef\x80\x85";     // U+F005
    auto constexpr GlobeIcon = "\xef\x82\xac";    // U+F0AC
    auto constexpr LockIcon = "\xef\x80\xa3";     // U+F023
    auto constexpr HeartIcon = "\xef\x80\x84";    // U+F004

    // Unscaled; it has to pass through scaled before use.
    float constexpr EntryHeight = 28;

    float scaled(float value)
    {
        return GuiStyleService::get().scale(value);
    }

    // A record listed in several workspaces goes into each of their trees, so the share of records is told, not
    // their number.
    std::string describeTreeBuildProgress(BrowserController::TreeBuildProgress const& progress)
    {
        // Multiplying before dividing keeps the integer division meaningful: 150 of 400 records
        // give 15000 / 400 = 37. No records count as 0% instead of dividing by zero, and the cap
        // keeps the text from exceeding 100%.
        auto percent = progress.numRecords == 0 ? 0 : std::min<uint64_t>(100, progress.numInsertedRecords * 100 / progress.numRecords);
        return "Building the folder tree: " + std::to_string(percent) + "%";
    }

    // Distinct resources: one listed in several server workspaces counts once.
    size_t countServerResources(BrowserData const& browserData, NetworkResourceType resourceType)
    {
        // Records are told apart by address, not by id, which relies on the workspaces sharing one
        // object per resource. A record found under both Community and Featured is inserted twice
        // but counted once. The raw pointers stay valid because the lists own the records during
        // the count.
        std::unordered_set<_NetworkResourceRawTO const*> resources;
        for (auto workspaceType : {WorkspaceType_Community, WorkspaceType_Featured, WorkspaceType_Private}) {
            for (auto const& rawTO : browserData->getWorkspace({resourceType, workspaceType}).rawTOs) {
                resources.insert(rawTO.get());
            }
        }
        return resources.size();
    }
}

// Only simulations have an Autosaves entry, matching syncLocalResources, which fills that
// workspace for simulations alone. EndChild and PopStyleColor stand outside the condition: ImGui
// requires both even if BeginChild returns false.
void BrowserWindow::processWorkspaceList(float width, float height)
{
    ImGui::PushStyleColor(ImGuiCol_ChildBg, BrowserColors::WorkspaceListBackground.getU32());
    if (ImGui::BeginChild("##workspaces", ImVec2(width, height), false, ImGuiWindowFlags_AlwaysUseWindowPadding | ImGuiWindowFlags_NoScrollbar)) {
        KivoGui::Group({.text = "This computer"});
        if (_browserData->getCurrentWorkspaceId().resourceType == NetworkResourceType_Simulation) {
            processWorkspaceEntry(WorkspaceType_Local, DesktopIcon, "My simulations", BrowserHelpTexts::LocalSimulationsWorkspaceHelp);
            processWorkspaceEntry(WorkspaceType_Autosave, HistoryIcon, "Autosaves", BrowserHelpTexts::AutosaveWorkspaceHelp);
        } else {
            processWorkspaceEntry(WorkspaceType_Local, DesktopIcon, "My genomes", BrowserHelpTexts::LocalGenomesWorkspaceHelp);
        }
        ImGui::Dummy(ImVec2(0, scaled(12)));
        KivoGui::Group({.text = "Server"});
        processWorkspaceEntry(WorkspaceType_Featured, StarIcon, "Featured", BrowserHelpTexts::FeaturedWorkspaceHelp);
        processWorkspaceEntry(WorkspaceType_Community, GlobeIcon, "Community", BrowserHelpTexts::CommunityWorkspaceHelp);
        processWorkspaceEntry(WorkspaceType_Private, LockIcon, "My uploads", BrowserHelpTexts::PrivateWorkspaceHelp);
        processWorkspaceEntry(WorkspaceType_Liked, HeartIcon, "Liked", BrowserHelpTexts::LikedWorkspaceHelp);
    }
    ImGui::EndChild();
    ImGui::PopStyleColor();
}

// An invisible button takes the input, and the visible parts are painted over its area with the
// draw list. Painting this way adds no further items, so the layout sees one row of fixed height.
void BrowserWindow::processWorkspaceEntry(WorkspaceType workspaceType, std::string const& icon, std::string const& name, std::string const& helpText)
{
    auto current = _browserData->getCurrentWorkspaceId();
    // Read before the button is submitted, because the button moves the cursor to the next row.
    auto pos = ImGui::GetCursorScreenPos();
    ImVec2 size(ImGui::GetContentRegionAvail().x, scaled(EntryHeight));

    // Every entry uses the same button label, so the workspace type is what keeps their ImGui IDs
    // distinct.
    ImGui::PushID(workspaceType);
    auto clicked = ImGui::InvisibleButton("##workspace", size);
    // Refers to the item submitted last and therefore has to follow the button directly.
    auto hovered = ImGui::IsItemHovered();
    KivoGui::Tooltip({.text = helpText});
    ImGui::PopID();

    auto drawList = ImGui::GetWindowDrawList();
    auto selected = workspaceType == current.workspaceType;
    auto rounding = scaled(6);
    ImVec2 end(pos.x + size.x, pos.y + size.y);
    // The selection takes precedence: a selected entry looks the same with or without the mouse
    // over it.
    if (selected) {
        drawList->AddRectFilled(pos, end, BrowserColors::SelectionFill.getU32(), rounding);
        drawList->AddRect(pos, end, BrowserColors::SelectionOutline.getU32(), rounding);
    } else if (hovered) {
        drawList->AddRectFilled(pos, end, BrowserColors::Hover.getU32(), rounding);
    }
    auto nameColor = selected ? BrowserColors::PrimaryText.getU32() : BrowserColors::SecondaryText.getU32();
    auto iconColor = selected ? BrowserColors::SecondaryText.getU32() : BrowserColors::LabelText.getU32();
    // Centers the text vertically. At a scale of 1, a row of 28 with a font size of 16 leaves 6
    // pixels above the text.
    auto textY = pos.y + (size.y - ImGui::GetFontSize()) / 2;
    drawList->AddText(ImVec2(pos.x + scaled(10), textY), iconColor, icon.c_str());
    drawList->AddText(ImVec2(pos.x + scaled(36), textY), nameColor, name.c_str());

    // Without a login, "My uploads" shows no number at all rather than a zero.
    auto showsCount = workspaceType != WorkspaceType_Private || NetworkService::get().isLoggedIn();
    if (showsCount) {
        // The dot behind the name tells that autosaving is switched on, independent of how many
        // autosaves are listed.
        if (workspaceType == WorkspaceType_Autosave && LocalLibraryController::get().isAutosaveEnabled()) {
            auto nameEnd = pos.x + scaled(36) + ImGui::CalcTextSize(name.c_str()).x;
            drawList->AddCircleFilled(ImVec2(nameEnd + scaled(10), pos.y + size.y / 2), scaled(4), BrowserColors::Accent.getU32());
        }
        auto count = std::to_string(_browserData->getWorkspace({current.resourceType, workspaceType}).rawTOs.size());
        // Aligned to the right edge: the text's own width is subtracted, so numbers of different
        // length end at the same place.
        auto countX = end.x - scaled(10) - ImGui::CalcTextSize(count.c_str()).x;
        drawList->AddText(ImVec2(countX, textY), nameColor, count.c_str());
    }
    // Handled after painting, so this entry is still drawn with the old selection and appears
    // selected from the next frame on.
    if (clicked) {
        onSelectWorkspace(workspaceType);
    }
}

// Keeps the resource type and changes only the workspace. The selection is dropped because it was
// made in the list being left, and the gallery's page is reset because it referred to that list as
// well. A click on the current workspace has the same two effects.
void BrowserWindow::onSelectWorkspace(WorkspaceType workspaceType)
{
    _browserData->setCurrentWorkspace({_browserData->getCurrentWorkspaceId().resourceType, workspaceType});
    _browserData->setSelectedTreeTO(nullptr);
    _galleryWidget->resetPage();
}

void BrowserWindow::processStatusBar()
{
    auto const& network = NetworkService::get();
    auto userName = network.getLoggedInUserName();
    KivoGui::StatusBarParameters parameters;
    parameters.texts.emplace_back("Server: " + network.getServerAddress());
    // Both branches have to be std::string; a bare literal would be turned into one anyway, but
    // the type is spelled out here.
    parameters.texts.emplace_back(userName ? "Logged in as " + *userName : std::string("Not logged in"));
    parameters.texts.emplace_back(
        std::to_string(countServerResources(_browserData, NetworkResourceType_Simulation)) + " simulations and "
        + std::to_string(countServerResources(_browserData, NetworkResourceType_Genome)) + " genomes visible to you");
    parameters.texts.emplace_back(std::to_string(_browserData->getUserTOs().size()) + " simulators found");
    if (!userName) {
        parameters.texts.emplace_back("In order to share simulations you need to log in.");
    }

    // The status bar has a single place for a warning. A failed refresh takes it first, and the
    // file limit then moves to the ordinary texts without its tooltip; otherwise the limit is the
    // warning itself.
    auto limitReached = LocalLibraryController::get().getLibraryEntries().limitReached;
    std::string const limitText = "Not all files of this computer are shown";
    std::string const limitTooltip = "The folder contains more folders, deeper folders or more files than the browser shows.";
    // The lists keep the last answer that arrived; without the warning they would look current.
    if (auto const& refreshError = BrowserController::get().getRefreshError()) {
        parameters.warningText = "Refresh failed: " + *refreshError;
        parameters.warningTooltip = "The lists show the server's last answer. Refresh to try again.";
        if (limitReached) {
            parameters.texts.emplace_back(limitText);
        }
    } else if (limitReached) {
        parameters.warningText = limitText;
        parameters.warningTooltip = limitTooltip;
    }
    KivoGui::StatusBar(parameters);
}

// Covers the item submitted just before the call, with origin as its upper left corner on the
// screen. Any item submitted in between would give the overlay the wrong size.
void BrowserWindow::processLoadingOverlay(ImVec2 const& origin)
{
    if (!BrowserController::get().isBusy()) {
        return;
    }
    auto size = ImGui::GetItemRectSize();
    // Saved before the overlay moves the cursor and restored at the end, so that the layout
    // continues as if nothing had been drawn on top.
    auto cursor = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos(origin);
    if (ImGui::BeginChild("##overlay", size, false, ImGuiWindowFlags_NoScrollbar)) {
        KivoGui::FillWithGradient();
        KivoGui::Spinner(ImVec2(origin.x + size.x / 2, origin.y + size.y / 2));
        // Progress is optional: while the controller is busy without reporting any, the spinner
        // stands alone.
        if (auto progress = BrowserController::get().getTreeBuildProgress()) {
            auto text = describeTreeBuildProgress(*progress);
            auto textWidth = ImGui::CalcTextSize(text.c_str()).x;
            // Centered horizontally and placed below the spinner's center. With origin.x 100, a
            // width of 600 and a text of 200 pixels, the text starts at x = 300.
            ImGui::SetCursorScreenPos(ImVec2(origin.x + (size.x - textWidth) / 2, origin.y + size.y / 2 + scaled(40.0f)));
            ImGui::TextUnformatted(text.c_str());
        }
    }
    ImGui::EndChild();
    ImGui::SetCursorScreenPos(cursor);
}

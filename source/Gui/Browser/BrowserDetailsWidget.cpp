/*
 * Draws the details panel for whatever is selected in the browser data: the workspace when there
 * is no selection, otherwise a resource or a folder. The selection is looked up again on each call
 * of process, so the panel follows it without being told. Resources and folders get a content area
 * with their buttons below, and what the user triggers goes out through the actions or the browser
 * data. The only state the panel changes in itself is a cache of simulation summaries, which
 * spares reading the same files repeatedly.
 */
#include "BrowserDetailsWidget.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include <imgui.h>

#include "Base/Resources.h"
#include "Base/StringHelper.h"
#include "Gui/Controllers/LocalLibraryController.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Widgets/KivoGui.h"
#include "Network/NetworkResourceService.h"
#include "Network/NetworkService.h"
#include "Persister/Interface/SerializerService.h"
#include "Persister/Library/LocalLibraryService.h"

#include "BrowserColors.h"
#include "BrowserHelpTexts.h"
#include "BrowserResourceButtons.h"
#include "BrowserWidgetHelper.h"
#include "BrowserWorkspace.h"

namespace
{
    auto constexpr GlobeIcon = "\xef\x82\xac";
    auto constexpr StarIcon = "\xef\x80\x85";
    auto constexpr LockIcon = "\xef\x80\xa3";
    auto constexpr DesktopIcon = "\xef\x84\x88";
    auto constexpr HistoryIcon = "\xef\x87\x9a";
    auto constexpr HeartIcon = "\xef\x80\x84";
    auto constexpr FolderOpenIcon = "\xef\x81\xbc";

    // These lengths are unscaled and have to pass through scaled() before use.
    constexpr float Gap = 8;
    constexpr float PropertyValueOffset = 96;
    constexpr size_t MaxSimulationSummaries = 200;

    float scaled(float value)
    {
        return GuiStyleService::get().scale(value);
    }

    void gap()
    {
        ImGui::Dummy({0, scaled(Gap)});
    }

    void coloredText(BrowserColor const& color, std::string const& text)
    {
        ImGui::PushStyleColor(ImGuiCol_Text, static_cast<ImVec4>(color.get()));
        ImGui::TextUnformatted(text.c_str());
        ImGui::PopStyleColor();
    }

    void wrappedText(std::string const& text)
    {
        // Position 0 wraps at the right edge of the content region. TextUnformatted prints percent
        // signs in names and descriptions as they are.
        ImGui::PushTextWrapPos(0);
        ImGui::TextUnformatted(text.c_str());
        ImGui::PopTextWrapPos();
    }

    void iconLine(std::string const& icon, std::string const& text)
    {
        coloredText(BrowserColors::LabelText, icon);
        ImGui::SameLine();
        wrappedText(text);
    }

    void basicText(std::string const& text, KivoGui::TextStyle style = KivoGui::TextStyle::Plain)
    {
        KivoGui::TextParameters parameters;
        parameters.text = text;
        parameters.style = style;
        parameters.cutToWidth = true;
        KivoGui::BasicText(parameters);
    }

    void processProperty(std::string const& label, std::string const& value)
    {
        coloredText(BrowserColors::LabelText, label);
        // The offset counts from the window's left side and not from the end of the label, so the
        // values line up in a column.
        ImGui::SameLine(scaled(PropertyValueOffset));
        basicText(value);
    }

    std::string formatCount(int64_t value)
    {
        // A negative count becomes 0; cast directly, -1 would turn into 18446744073709551615.
        return StringHelper::formatInteger(static_cast<uint64_t>(std::max<int64_t>(0, value)));
    }

    bool isSavepointFile(NetworkResourceRawTO const& rawTO)
    {
        // Judged by the file name alone, without folder and extension.
        return LocalLibraryService::get().isSavepointName(std::filesystem::path(rawTO->id).stem().string());
    }

    // True only if the path leads to the very autosave file of the program; a file of the same
    // name in another folder does not count.
    bool isProgramAutosaveFile(std::filesystem::path const& path)
    {
        auto fileName = path.filename().string();
        auto expected = Resources::AutosaveFilename.string();
        // The names are compared first, ignoring case, so the file system is asked only about
        // likely matches. Names of different length are unequal. The cast matters because
        // std::tolower is undefined for negative char values.
        auto sameName = std::equal(fileName.begin(), fileName.end(), expected.begin(), expected.end(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
        std::error_code error;
        // The overload with an error code does not throw for file system errors, such as a missing
        // file; an error counts as not the same.
        auto same = sameName && std::filesystem::equivalent(Resources::getAutosaveFile(), path, error);
        return same && !error;
    }

    struct WorkspaceTitle
    {
        std::string icon;
        std::string title;
        std::string helpText;
    };

    WorkspaceTitle getWorkspaceTitle(WorkspaceId const& id)
    {
        switch (id.workspaceType) {
        case WorkspaceType_Community:
            return {GlobeIcon, "Community", BrowserHelpTexts::CommunityWorkspaceHelp};
        case WorkspaceType_Featured:
            return {StarIcon, "Featured", BrowserHelpTexts::FeaturedWorkspaceHelp};
        case WorkspaceType_Local:
            // Only the local workspace has a title and help text of its own for genomes.
            return id.resourceType == NetworkResourceType_Genome
                ? WorkspaceTitle{DesktopIcon, "My genomes", BrowserHelpTexts::LocalGenomesWorkspaceHelp}
                : WorkspaceTitle{DesktopIcon, "My simulations", BrowserHelpTexts::LocalSimulationsWorkspaceHelp};
        case WorkspaceType_Autosave:
            return {HistoryIcon, "Autosaves", BrowserHelpTexts::AutosaveWorkspaceHelp};
        case WorkspaceType_Liked:
            return {HeartIcon, "Liked", BrowserHelpTexts::LikedWorkspaceHelp};
        // Covers the private workspace along with any type not named above.
        default:
            return {LockIcon, "My uploads", BrowserHelpTexts::PrivateWorkspaceHelp};
        }
    }
}

BrowserDetailsWidget _BrowserDetailsWidget::create(BrowserData const& browserData, BrowserPictureCache const& pictureCache, Actions const& actions)
{
    // The constructor is private, so std::make_shared could not reach it.
    return BrowserDetailsWidget(new _BrowserDetailsWidget(browserData, pictureCache, actions));
}

_BrowserDetailsWidget::_BrowserDetailsWidget(BrowserData const& browserData, BrowserPictureCache const& pictureCache, Actions const& actions)
    : _browserData(browserData)
    , _pictureCache(pictureCache)
    , _actions(actions)
{}

void _BrowserDetailsWidget::process(float width, float height)
{
    ImGui::PushID("Details");
    ImGui::PushStyleColor(ImGuiCol_ChildBg, static_cast<ImVec4>(BrowserColors::WorkspaceListBackground.get()));
    // This outer child does not scroll. The children inside it do, which keeps the buttons under
    // them in place.
    if (ImGui::BeginChild(
            "##details", {width, height}, false, ImGuiWindowFlags_AlwaysUseWindowPadding | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse)) {
        auto const& treeTO = _browserData->getSelectedTreeTO();
        if (!treeTO) {
            processWorkspaceDetails();
        } else if (treeTO->isLeaf()) {
            processResourceDetails(treeTO);
        } else {
            processFolderDetails(treeTO);
        }
    }
    // ImGui needs EndChild even when BeginChild returned false, hence its place outside the
    // condition.
    ImGui::EndChild();
    ImGui::PopStyleColor();
    ImGui::PopID();
}

void _BrowserDetailsWidget::processWorkspaceDetails()
{
    if (ImGui::BeginChild("##workspace")) {
        auto id = _browserData->getCurrentWorkspaceId();
        auto title = getWorkspaceTitle(id);
        coloredText(BrowserColors::LabelText, title.icon);
        ImGui::SameLine();
        KivoGui::TextParameters titleParameters;
        titleParameters.text = title.title;
        titleParameters.style = KivoGui::TextStyle::Medium;
        KivoGui::BasicText(titleParameters);
        gap();
        wrappedText(title.helpText);
        // Without a login the private workspace shows just its title and help text, no counts.
        if (id.workspaceType != WorkspaceType_Private || NetworkService::get().isLoggedIn()) {
            gap();
            auto const& workspace = _browserData->getCurrentWorkspace();
            processProperty(id.resourceType == NetworkResourceType_Genome ? "Genomes" : "Simulations", StringHelper::formatInteger(workspace.rawTOs.size()));
            // Genomes in network workspaces get no size line; local ones do.
            if (id.resourceType == NetworkResourceType_Simulation || isLocalWorkspaceType(id.workspaceType)) {
                auto limit = NetworkService::get().getStorageLimit();
                // processStorage reads the limit without checking and divides by it, so it may be
                // called only with a limit that is set and above 0.
                if (id.workspaceType == WorkspaceType_Private && limit && *limit > 0) {
                    processStorage();
                } else {
                    processProperty("Size", StringHelper::formatByteSize(workspace.totalContentSize));
                }
            }
        }
    }
    ImGui::EndChild();
}

void _BrowserDetailsWidget::processStorage()
{
    auto limit = *NetworkService::get().getStorageLimit();
    auto used = _browserData->getOwnResourcesTotalSize();
    // Usage can exceed the limit: with a limit of 100 and 120 used, free is 0 instead of a
    // negative or wrapped number, and the bar below stops at a fraction of 1.
    auto free = used > limit ? 0 : limit - used;
    processProperty("Storage", StringHelper::formatByteSize(used) + " used, " + StringHelper::formatByteSize(free) + " free");

    auto fraction = std::min(1.0, static_cast<double>(used) / static_cast<double>(limit));
    auto start = ImGui::GetCursorScreenPos();
    ImVec2 size{ImGui::GetContentRegionAvail().x, scaled(8)};
    auto drawList = ImGui::GetWindowDrawList();
    auto rounding = scaled(4);
    drawList->AddRectFilled(start, {start.x + size.x, start.y + size.y}, BrowserColors::ActionButtonBackground.getU32(), rounding);
    // The bar changes colour from 90 percent on: 89 of 100 is still drawn in the accent colour, 90
    // is not.
    auto fill = fraction >= 0.9 ? BrowserColors::NewerVersionText.getU32() : BrowserColors::Accent.getU32();
    if (fraction > 0) {
        drawList->AddRectFilled(start, {start.x + size.x * static_cast<float>(fraction), start.y + size.y}, fill, rounding);
    }
    // Drawing through the draw list does not move the cursor, so the bar's space is reserved here.
    ImGui::Dummy(size);
}

void _BrowserDetailsWidget::processResourceDetails(NetworkResourceTreeTO const& treeTO)
{
    // The buttons are created and assigned to rows before the content is drawn, because the number
    // of rows decides how much height is left for it. The negative child height keeps that much
    // free at the bottom: two rows at 30 pixels each give -60. They are drawn after EndChild and
    // so do not scroll with the content.
    auto buttons = BrowserResourceButtons::create(treeTO, _browserData, _actions);
    auto numRows = BrowserResourceButtons::assignRows(buttons, ImGui::GetContentRegionAvail().x);
    if (ImGui::BeginChild("##content", {0, -ImGui::GetFrameHeightWithSpacing() * static_cast<float>(numRows)}, false, ImGuiWindowFlags_NoScrollbar)) {
        processResourceContent(treeTO);
    }
    ImGui::EndChild();
    BrowserResourceButtons::process(buttons);
}

void _BrowserDetailsWidget::processResourceContent(NetworkResourceTreeTO const& treeTO)
{
    auto const& rawTO = treeTO->getLeaf().rawTO;
    // Requests the picture of this one resource just before asking the cache for it, so selecting
    // a resource is enough to get it loaded.
    _pictureCache->requestPictures({rawTO});
    BrowserWidgetHelper::processPreviewPicture(_pictureCache->getPicture(rawTO), ImGui::GetContentRegionAvail().x);
    ImGui::Spacing();

    auto const& service = NetworkResourceService::get();
    auto folderNames = service.getFolderNames(rawTO->resourceName);
    if (!folderNames.empty()) {
        ImGui::PushStyleColor(ImGuiCol_Text, static_cast<ImVec4>(BrowserColors::ResourceText.get()));
        basicText(service.concatenateFolderNames(folderNames, true));
        ImGui::PopStyleColor();
    }
    ImGui::PushStyleColor(ImGuiCol_Text, static_cast<ImVec4>(BrowserColors::PrimaryText.get()));
    basicText(service.removeFoldersFromName(rawTO->resourceName), KivoGui::TextStyle::Medium);
    ImGui::PopStyleColor();

    std::string datePrefix;
    // The autosave workspace can hold savepoints as well as other files, and only the former are
    // called autosaved. Network resources name their user instead.
    if (rawTO->workspaceType == WorkspaceType_Autosave) {
        datePrefix = isSavepointFile(rawTO) ? "Autosaved " : "Saved ";
    } else if (rawTO->workspaceType == WorkspaceType_Local) {
        datePrefix = "Saved ";
    } else {
        datePrefix = "by " + rawTO->userName + ", ";
    }
    // The first 16 characters cover date, hour and minute in a form like YYYY-MM-DD hh:mm:ss. A
    // shorter or empty timestamp is taken whole.
    basicText(datePrefix + rawTO->timestamp.substr(0, 16), KivoGui::TextStyle::Muted);

    if (!rawTO->description.empty()) {
        gap();
        wrappedText(rawTO->description);
    }
    gap();
    processResourceProperties(rawTO);

    // Reactions and visibility exist only for network resources. The part below is for files on
    // this computer: the upload state for the local workspace, the autosave note for both local
    // workspaces.
    if (!isLocalWorkspaceType(rawTO->workspaceType)) {
        gap();
        processReactions(treeTO);
        processVisibility(treeTO);
        return;
    }
    if (rawTO->workspaceType == WorkspaceType_Local) {
        gap();
        processUploadState(rawTO);
    }
    processAutosaveNote(rawTO);
}

void _BrowserDetailsWidget::processUploadState(NetworkResourceRawTO const& rawTO)
{
    // An empty result means that no upload belonging to this file was found. For a match, its
    // workspace decides between private and shared.
    auto uploaded = _browserData->findUploadedResource(rawTO);
    if (!uploaded) {
        iconLine(DesktopIcon, "Only on this computer");
    } else if (uploaded->workspaceType == WorkspaceType_Private) {
        iconLine(LockIcon, "Uploaded only for you as " + uploaded->resourceName);
    } else {
        iconLine(GlobeIcon, "Shared with the community as " + uploaded->resourceName);
    }
}

void _BrowserDetailsWidget::processAutosaveNote(NetworkResourceRawTO const& rawTO)
{
    std::filesystem::path path(rawTO->id);
    auto const& controller = LocalLibraryController::get();
    std::optional<std::string> note;
    // The program's own autosave file is tested first. A savepoint gets its note only in save mode
    // 0 and directly inside an autosave folder; all other files get none. With 20 autosave files
    // set, the note reads "Deleted when 20 newer autosaves exist in its folder".
    if (isProgramAutosaveFile(path)) {
        note = "Saved again whenever KIVO is closed";
    } else if (isSavepointFile(rawTO) && controller.getSaveMode() == 0 && controller.isAutosaveFolder(path.parent_path())) {
        note = "Deleted when " + std::to_string(controller.getNumberOfAutosaveFiles()) + " newer autosaves exist in its folder";
    }
    if (!note) {
        return;
    }
    // In the local workspace the note follows directly under the upload state, which already has a
    // gap above it.
    if (rawTO->workspaceType == WorkspaceType_Autosave) {
        gap();
    }
    iconLine(HistoryIcon, *note);
}

void _BrowserDetailsWidget::processFolderDetails(NetworkResourceTreeTO const& treeTO)
{
    // Leaves exactly one row of height for the folder buttons, unlike a resource, whose buttons
    // can take several.
    if (ImGui::BeginChild("##content", {0, -ImGui::GetFrameHeightWithSpacing()}, false, ImGuiWindowFlags_NoScrollbar)) {
        coloredText(BrowserColors::LabelText, FolderOpenIcon);
        ImGui::SameLine();
        basicText(NetworkResourceService::get().concatenateFolderNames(treeTO->getFolderNames(), false), KivoGui::TextStyle::Medium);
        gap();
        auto const& folder = treeTO->getFolder();
        processProperty(treeTO->resourceType == NetworkResourceType_Genome ? "Genomes" : "Simulations", formatCount(folder.numLeafs));
        // Local files collect no reactions, so the line is left out for them.
        if (!isLocalWorkspaceType(_browserData->getCurrentWorkspaceId().workspaceType)) {
            processProperty("Reactions", formatCount(folder.numReactions));
        }
    }
    ImGui::EndChild();
    BrowserResourceButtons::processFolderButtons(treeTO, _browserData, _actions);
}

void _BrowserDetailsWidget::processResourceProperties(NetworkResourceRawTO const& rawTO)
{
    auto isGenome = rawTO->resourceType == NetworkResourceType_Genome;
    auto fileSize = StringHelper::formatByteSize(static_cast<uint64_t>(std::max<int64_t>(0, rawTO->contentSize)));
    // Time step and world size of a local simulation come from the file itself. If it cannot be
    // read, these lines are dropped and the file size still appears.
    if (isLocalWorkspaceType(rawTO->workspaceType)) {
        if (!isGenome) {
            if (auto summary = getSimulationSummary(rawTO)) {
                processProperty("Time step", StringHelper::formatInteger(summary->timestep));
                processProperty("World size", std::to_string(summary->worldSize.x) + " x " + std::to_string(summary->worldSize.y));
            }
        }
        processProperty("File size", fileSize);
        return;
    }
    processProperty("Downloads", formatCount(rawTO->numDownloads));
    if (isGenome) {
        // The particles field serves both kinds: as the number of cells for a genome and as the
        // number of objects for a simulation.
        processProperty("Cells", formatCount(rawTO->particles));
    } else {
        processProperty("World size", std::to_string(rawTO->width) + " x " + std::to_string(rawTO->height));
        // Integer division rounds down: 1999 objects show as "1 K" and 999 as "0 K".
        processProperty("Objects", formatCount(rawTO->particles / 1000) + " K");
    }
    processProperty("File size", fileSize);
    processProperty("Version", rawTO->version);
}

void _BrowserDetailsWidget::processVisibility(NetworkResourceTreeTO const& treeTO)
{
    auto const& rawTO = treeTO->getLeaf().rawTO;
    // Only the logged-in owner sees the control.
    if (!NetworkService::get().isLoggedIn() || !_browserData->isOwnResource(rawTO)) {
        return;
    }
    gap();
    coloredText(BrowserColors::LabelText, "Visibility");
    // Derived from the workspace type on each call, so the control shows the stored state and not
    // the last click. Each type other than private, featured included, counts as community.
    auto selected = rawTO->workspaceType == WorkspaceType_Private ? 1 : 0;
    if (KivoGui::SegmentedControl({.values = {"\xef\x82\xac  Community", "\xef\x80\xa3  Only me"}, .height = 26}, selected)) {
        // The action gets the resource but not the chosen value; with two segments, a change can
        // only mean the other one.
        _actions.onChangeVisibility(treeTO);
    }
}

std::optional<SimulationFileSummary> _BrowserDetailsWidget::getSimulationSummary(NetworkResourceRawTO const& rawTO)
{
    // A changed library counter voids all summaries. The stored counter starts empty, so the first
    // call always takes this branch.
    auto changeCounter = LocalLibraryController::get().getChangeCounter();
    if (_libraryChangeCounter != changeCounter) {
        _simulationSummaryCache.clear();
        _libraryChangeCounter = changeCounter;
    }
    // The timestamp is part of the key, so a file saved again under a new timestamp is read anew.
    auto key = rawTO->id + "|" + rawTO->timestamp;
    if (auto found = _simulationSummaryCache.find(key); found != _simulationSummaryCache.end()) {
        return found->second;
    }
    // Keeps the cache at 200 entries at most: when it is full, the next new file empties it
    // completely and starts over.
    if (_simulationSummaryCache.size() >= MaxSimulationSummaries) {
        _simulationSummaryCache.clear();
    }
    SimulationFileSummary summary;
    auto read = SerializerService::get().deserializeSimulationSummaryFromFile(summary, std::filesystem::path(rawTO->id));
    auto result = read ? std::optional<SimulationFileSummary>(summary) : std::nullopt;
    // Failed reads are stored too, as an empty result; otherwise an unreadable file would be
    // opened again each time the panel is drawn.
    _simulationSummaryCache.emplace(key, result);
    return result;
}

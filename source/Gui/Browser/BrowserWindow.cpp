/*
 * Puts the browser window together from widgets that share one browser data object, and loads and
 * stores its settings. Each frame first brings the state up to date and then draws the toolbar,
 * the login banner, the resources beside the user list and the status bar. The parts talk to each
 * other through the browser data, so a workspace or filter set by one of them reaches those drawn
 * later. The widgets are created on initialization, which must come before drawing and navigation.
 * Going to a resource only notes its id; a later frame selects it once the list can be expected to
 * hold it.
 */
#include "BrowserWindow.h"

#include <algorithm>
#include <stdexcept>

#include <imgui.h>
#include <imgui_internal.h>

#include "Base/GlobalSettings.h"
#include "Gui/Controllers/LocalLibraryController.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Core/WindowController.h"
#include "Gui/Dialogs/Library/SaveSimulationDialog.h"
#include "Gui/Widgets/KivoGui.h"
#include "Network/NetworkResourceService.h"
#include "Network/NetworkService.h"

#include "BrowserController.h"
#include "BrowserHelpTexts.h"
#include "BrowserResourceActions.h"
#include "BrowserWidgetHelper.h"

namespace
{
    auto constexpr GalleryViewKey = "windows.browser.gallery view";
    auto constexpr ResourceTypeKey = "windows.browser.resource type";
    // This key keeps the last server workspace and the next one the workspace that was open at the
    // end, which may be a local one.
    auto constexpr WorkspaceTypeKey = "windows.browser.workspace type";
    auto constexpr WorkspaceKey = "windows.browser.workspace";
    auto constexpr SimulatorsWidthKey = "windows.browser.simulators width";
    auto constexpr FirstStartKey = "windows.browser.first start";

    // Heights below the two panels: the status bar.
    float constexpr StatusBarHeight = 41;
    float constexpr WorkspaceListWidth = 196;
    auto constexpr WindowTitle = "Browser";
    float constexpr DetailsWidth = 320;
    float constexpr FilterWidth = 230;
    float constexpr MinSimulatorsWidth = 120;
    // Used for measuring in widenToContent() as well as for drawing the filter, so that both
    // arrive at the same width.
    std::string const FilterHint = "Filter (case insensitive)";

    float scaled(float value)
    {
        return GuiStyleService::get().scale(value);
    }

}

BrowserWindow& BrowserWindow::get()
{
    static BrowserWindow instance;
    return instance;
}

BrowserWindow::BrowserWindow()
    : KivoWindow(WindowTitle, "windows.browser", true, true, {172, 78}, {1440, 860}, {300, 100})
{
    _stackingPriority = 3;
}

std::optional<WindowPlacement> BrowserWindow::getFirstStartPlacement(RealVector2D const& viewSize) const
{
    return calcFirstStartLayout(viewSize, GuiStyleService::get().scale(1.0f)).browser;
}

void BrowserWindow::initIntern()
{
    // Must come first, since most of the widgets receive this object when they are created.
    _browserData = BrowserController::get().getBrowserData();
    _pictureCache = _BrowserPictureCache::create();
    _galleryWidget = _BrowserGalleryWidget::create(_browserData, _pictureCache);
    _tableWidget = _BrowserTableWidget::create(_browserData);
    _folderBarWidget = _BrowserFolderBarWidget::create();
    _userListWidget = _BrowserUserListWidget::create(_browserData);
    _loginHintWidget = _BrowserLoginHintWidget::create();
    _loginBannerWidget = _BrowserLoginBannerWidget::create();
    _detailsWidget = _BrowserDetailsWidget::create(_browserData, _pictureCache, BrowserResourceActions::create(_browserData));
    _reactionPopup = _BrowserReactionPopup::create(_browserData);

    // The window is a single static object, so these members would keep their old values if it
    // were initialized again.
    _lastServerWorkspaceType = WorkspaceType_Featured;
    _pendingResourceId.reset();
    _lastLocalLibraryChangeCounter.reset();
    auto& settings = GlobalSettings::get();
    _galleryView = settings.getBool(GalleryViewKey, true);

    auto id = _browserData->getCurrentWorkspaceId();
    id.resourceType = static_cast<NetworkResourceType>(settings.getInt(ResourceTypeKey, id.resourceType));
    auto serverWorkspaceType = settings.getInt(WorkspaceTypeKey, id.workspaceType);
    // Only a server workspace is accepted here. Any other stored value is replaced by the featured
    // one, which then also serves as default for the workspace read next.
    if (isServerWorkspaceType(serverWorkspaceType)) {
        _lastServerWorkspaceType = static_cast<WorkspaceType>(serverWorkspaceType);
    } else {
        serverWorkspaceType = _lastServerWorkspaceType;
    }
    id.workspaceType = static_cast<WorkspaceType>(settings.getInt(WorkspaceKey, serverWorkspaceType));
    // The lookup only tests whether the stored pair exists; it throws for an unknown one. Settings
    // that do not fit thus lead to the featured simulations instead of ending the start.
    try {
        _browserData->getWorkspace(id);
    } catch (std::out_of_range const&) {
        id = WorkspaceId{NetworkResourceType_Simulation, WorkspaceType_Featured};
    }
    _browserData->setCurrentWorkspace(id);

    // The width is stored in scaled pixels, so it is corrected when the content scale has changed:
    // 290 with a factor of 1.5 becomes 435.
    _simulatorsWidth = settings.getFloat(SimulatorsWidthKey, scaled(290)) * WindowController::get().getContentScaleChange();

    // True until a shutdown has written false for the first time.
    auto firstStart = settings.getBool(FirstStartKey, true);
    BrowserController::get().refresh(firstStart);

    auto const& resourceService = NetworkResourceService::get();
    for (auto const& [resourceType, resourceTypeName] : BrowserHelpTexts::ResourceTypeNames) {
        for (auto const& [workspaceType, workspaceTypeName] : BrowserHelpTexts::WorkspaceTypeNames) {
            WorkspaceId workspaceId{resourceType, workspaceType};
            auto defaultFolders = resourceService.calcFolderPaths(_browserData->getWorkspace(workspaceId).rawTOs, 2);
            // Without a stored list the folders computed from the present resources are collapsed.
            // The key is built from both types, so each workspace remembers its own folders.
            auto stored = settings.getStringVector(
                BrowserHelpTexts::getCollapsedFoldersSettingsKey(resourceType, workspaceType), resourceService.convertFolderPathsToStrings(defaultFolders));
            // An empty stored list reads back as one empty text.
            std::erase(stored, std::string());
            _browserData->setCollapsedFolders(workspaceId, resourceService.convertStringsToFolderPaths(stored));
        }
    }
    _browserData->loadLastSession();
}

void BrowserWindow::shutdownIntern()
{
    auto& settings = GlobalSettings::get();
    auto id = _browserData->getCurrentWorkspaceId();
    settings.setBool(GalleryViewKey, _galleryView);
    settings.setInt(ResourceTypeKey, id.resourceType);
    // Stored in addition to the open workspace, so that the last server workspace is not forgotten
    // when the program ends in a local one.
    settings.setInt(WorkspaceTypeKey, _lastServerWorkspaceType);
    settings.setInt(WorkspaceKey, id.workspaceType);
    settings.setBool(FirstStartKey, false);
    settings.setFloat(SimulatorsWidthKey, _simulatorsWidth);

    auto const& resourceService = NetworkResourceService::get();
    for (auto const& [resourceType, resourceTypeName] : BrowserHelpTexts::ResourceTypeNames) {
        for (auto const& [workspaceType, workspaceTypeName] : BrowserHelpTexts::WorkspaceTypeNames) {
            auto const& folders = _browserData->getWorkspace({resourceType, workspaceType}).collapsedFolders;
            settings.setStringVector(
                BrowserHelpTexts::getCollapsedFoldersSettingsKey(resourceType, workspaceType), resourceService.convertFolderPathsToStrings(folders));
        }
    }
    _galleryWidget->shutdown();
    _browserData->saveLastSession();
}

void BrowserWindow::processIntern()
{
    widenToContent();
    syncLocalResources();
    auto workspaceType = _browserData->getCurrentWorkspaceId().workspaceType;
    // Remembers the server workspace while it is shown, whichever part of the window has switched
    // to it.
    if (isServerWorkspaceType(workspaceType)) {
        _lastServerWorkspaceType = workspaceType;
    }
    // A local resource can be selected right away, while one from the server has to wait until no
    // request is running. The id is dropped after one attempt, whether or not the resource was
    // found.
    if (_pendingResourceId && (isLocalWorkspaceType(workspaceType) || !BrowserController::get().isBusy())) {
        selectResourceById(*_pendingResourceId);
        _pendingResourceId.reset();
    }

    processToolbar();
    _loginBannerWidget->process();
    // The top left corner below toolbar and banner, needed by the loading overlay after the cursor
    // has moved on.
    auto origin = ImGui::GetCursorScreenPos();
    processWorkspaceAndUserList();
    _reactionPopup->process();
    // Asked again instead of using the value from above, because toolbar and lists may have
    // switched the workspace in this frame.
    if (!isLocalWorkspaceType(_browserData->getCurrentWorkspaceId().workspaceType)) {
        processLoadingOverlay(origin);
    }
    // A request to scroll holds for one frame. It is cleared only here, after all the widgets have
    // had the chance to follow it.
    _browserData->setScrollToSelection(false);
}

void BrowserWindow::processBackground()
{
    // The cache exists only after initIntern(), and this may be called earlier.
    if (_pictureCache) {
        _pictureCache->process();
    }
}

void BrowserWindow::activatedIntern()
{
    onRefresh();
}

void BrowserWindow::requestRefresh()
{
    BrowserController::get().refresh(true);
}

void BrowserWindow::refreshData()
{
    BrowserController::get().refresh(false);
}

bool BrowserWindow::isBusy() const
{
    return BrowserController::get().isBusy();
}

std::vector<NetworkResourceRawTO> BrowserWindow::getOwnResources(NetworkResourceType resourceType, std::string const& name) const
{
    return BrowserController::get().getBrowserData()->getOwnResources(resourceType, name);
}

NetworkResourceRawTO BrowserWindow::findResourceById(std::string const& resourceId) const
{
    return BrowserController::get().getBrowserData()->findRawTOById(resourceId);
}

// Clears the old selection and the page first, as they belong to the workspace left behind. The
// selection itself is left to processIntern(), because the list may still be loading.
void BrowserWindow::navigateTo(NetworkResourceType resourceType, WorkspaceType workspaceType, std::string const& resourceId)
{
    _browserData->setCurrentWorkspace({resourceType, workspaceType});
    _browserData->setSelectedTreeTO(nullptr);
    _galleryWidget->resetPage();
    _pendingResourceId = resourceId;
    setOn(true);
    bringToFront();
}

DownloadCachePtr BrowserWindow::getSimulationCache() const
{
    // Asks the controller, as the window's own pointer is set only in initIntern(). Before there
    // is any data, each call returns a new, empty cache.
    auto const& browserData = BrowserController::get().getBrowserData();
    return browserData ? browserData->getSimulationCache() : std::make_shared<DownloadCache>();
}

WorkspaceType BrowserWindow::getCurrentWorkspaceType() const
{
    return _browserData->getCurrentWorkspaceId().workspaceType;
}

void BrowserWindow::removeCachedPicture(std::string const& resourceId)
{
    _pictureCache->removePicture(resourceId);
}

// If the window is open on the simulations, saving runs through the browser's own action;
// otherwise the dialog is opened directly.
void BrowserWindow::saveSimulation()
{
    if (isOn() && _browserData->getCurrentWorkspaceId().resourceType == NetworkResourceType_Simulation) {
        onSave();
    } else {
        runGuarded("Save", [] { SaveSimulationDialog::get().open(NetworkResourceType_Simulation, std::nullopt, "", std::nullopt); });
    }
}

// A first start shows the browser as a collapsed bar as wide as the documentation below it; whenever it is
// opened narrower than its columns need, it takes their width, as far as the view allows, so that no text is cut.
void BrowserWindow::widenToContent()
{
    auto frame = ImGui::GetFrameCount();
    // This runs in each frame in which the content is drawn, so a gap means that the window was
    // closed or collapsed: after frame 100, frame 101 is no opening, but frame 150 is. A width
    // chosen by hand thus stays until the window is opened again.
    auto opened = _lastContentFrame != frame - 1;
    _lastContentFrame = frame;
    auto window = ImGui::FindWindowByName(WindowTitle);
    if (!opened || !window) {
        return;
    }
    auto const& style = ImGui::GetStyle();
    auto filterWidth = KivoGui::CalcInputFilterWidth({.width = FilterWidth, .hint = FilterHint});
    auto columnsWidth = scaled(WorkspaceListWidth) + filterWidth + scaled(DetailsWidth) + scaled(MinSimulatorsWidth);
    // Spacing between the four columns and the separator, the padding of the window and of its child.
    auto neededWidth = columnsWidth + 5 * style.ItemSpacing.x + 4 * style.WindowPadding.x;
    auto viewWidth = ImGui::GetMainViewport()->Size.x;
    // Only the space right of the window's left edge counts. At position 400 in a view 1600 wide
    // the window gets at most 1200, even if 1300 were needed.
    auto width = std::min(neededWidth, viewWidth - window->Pos.x);
    // The window is only ever widened here, never narrowed.
    if (window->Size.x < width) {
        ImGui::SetWindowSize(window, {width, window->Size.y});
    }
}

void BrowserWindow::processWorkspaceAndUserList()
{
    // A negative height leaves that many pixels free at the bottom.
    if (ImGui::BeginChild("##workspaceAndUserList", ImVec2(0, -scaled(5)), false, ImGuiWindowFlags_NoScrollbar)) {
        auto available = ImGui::GetContentRegionAvail();
        // Leaves 640 unscaled pixels to the resources, unless the user list would fall below its
        // minimum. At scale 1, a width of 900 limits the list to 260, so a stored 290 is cut; a
        // width of 700 gives max(60, 120) = 120.
        auto maxWidth = std::max(available.x - scaled(640), scaled(MinSimulatorsWidth));
        _simulatorsWidth = _simulatorsWidth > maxWidth ? maxWidth : std::max(_simulatorsWidth, scaled(MinSimulatorsWidth));

        processResourceArea();
        ImGui::SameLine();
        // Dragging changes the width directly. The resources to the left are already drawn, so the
        // new value is limited and applied in the next frame.
        KivoGui::MovableVerticalSeparator({.additive = false, .bottomSpace = StatusBarHeight}, _simulatorsWidth);
        ImGui::SameLine();
        if (ImGui::BeginChild("##2", ImVec2(ImGui::GetContentRegionAvail().x, ImGui::GetContentRegionAvail().y - scaled(StatusBarHeight)), false)) {
            _userListWidget->process();
        }
        // Unlike EndTable(), EndChild() must be called even if BeginChild() returned false.
        ImGui::EndChild();
        processStatusBar();
    }
    ImGui::EndChild();
}

void BrowserWindow::processResourceArea()
{
    auto available = ImGui::GetContentRegionAvail();
    auto flags = ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse;
    if (ImGui::BeginChild("##1", ImVec2(available.x - _simulatorsWidth, available.y - scaled(StatusBarHeight)), false, flags)) {
        auto id = _browserData->getCurrentWorkspaceId();
        int resourceType = id.resourceType;
        KivoGui::TabBar({.name = "##Type"}, {{.text = "Simulations"}, {.text = "Genomes"}}, resourceType);
        // The index of the tab is used as the type, so the order of the tabs must follow the
        // values of the enum.
        id.resourceType = static_cast<NetworkResourceType>(resourceType);
        // Genomes have no autosaves.
        if (id.resourceType == NetworkResourceType_Genome && id.workspaceType == WorkspaceType_Autosave) {
            id.workspaceType = WorkspaceType_Local;
        }
        // Set before the lists are drawn, so that a click on a tab changes them in the same frame.
        _browserData->setCurrentWorkspace(id);

        auto areaSize = ImGui::GetContentRegionAvail();
        processWorkspaceList(scaled(WorkspaceListWidth), areaSize.y);
        ImGui::SameLine();
        // What the workspace list and the details leave over. At scale 1 with a spacing of 8, an
        // area of 900 gives 900 - 196 - 320 - 16 = 368; 120 is the lower limit.
        auto resourcesWidth = std::max(areaSize.x - scaled(WorkspaceListWidth) - scaled(DetailsWidth) - 2 * ImGui::GetStyle().ItemSpacing.x, scaled(120));
        if (ImGui::BeginChild("##resources", ImVec2(resourcesWidth, areaSize.y), false, flags)) {
            processResources();
        }
        ImGui::EndChild();
        ImGui::SameLine();
        _detailsWidget->process(scaled(DetailsWidth), areaSize.y);
    }
    ImGui::EndChild();
}

void BrowserWindow::processResources()
{
    processFilterRow();
    if (_browserData->getCurrentWorkspaceId().workspaceType == WorkspaceType_Autosave) {
        _folderBarWidget->processAutosave();
    }
    if (isLoginHintVisible()) {
        // Taken before gallery or table move the cursor, because the hint is drawn last and covers
        // the same area.
        auto pos = ImGui::GetCursorScreenPos();
        auto size = ImGui::GetContentRegionAvail();
        if (_galleryView) {
            // Only the gallery has a footer, and the hint must not cover it.
            size.y -= BrowserWidgetHelper::getBottomRowHeight();
            _galleryWidget->processPlaceholder();
        } else {
            _tableWidget->process();
        }
        _loginHintWidget->process(pos, size);
    } else if (_galleryView) {
        _galleryWidget->process();
    } else {
        _tableWidget->process();
    }
    processGalleryFooter();
}

void BrowserWindow::processFilterRow()
{
    auto workspaceType = _browserData->getCurrentWorkspaceId().workspaceType;
    auto local = isLocalWorkspaceType(workspaceType);
    auto availableX = ImGui::GetContentRegionAvail().x;
    auto startX = ImGui::GetCursorPosX();
    // Only local workspaces show a folder beside the filter. Its minimum width and a gap are set
    // aside before the filter gets its share.
    auto reserved = local ? scaled(20) + _folderBarWidget->getMinFolderWidth() : 0.0f;

    KivoGui::InputFilterParameters filterParameters{
        .width = std::clamp(GuiStyleService::get().scaleInverse(availableX - reserved), 100.0f, FilterWidth),
        .hint = FilterHint,
    };
    auto filterWidth = KivoGui::CalcInputFilterWidth(filterParameters);
    auto rightAlignedX = std::max(availableX - filterWidth, 0.0f) + startX;
    if (local) {
        auto usedWidth = _folderBarWidget->processFolder(availableX - filterWidth - scaled(20));
        // The filter sits at the right edge, but moves further right if the folder needs the
        // space, so that the two do not overlap.
        ImGui::SameLine(std::max(startX + usedWidth + scaled(20), rightAlignedX));
    } else {
        ImGui::SetCursorPosX(rightAlignedX);
    }
    auto filter = _browserData->getFilter();
    if (KivoGui::InputFilter(filterParameters, filter)) {
        // A new filter changes the number of pages, so the gallery starts again at the first one.
        _galleryWidget->resetPage();
        _browserData->setFilter(filter);
    }
}

// The private workspace belongs to an account, so without a login a hint takes the place of its
// content.
bool BrowserWindow::isLoginHintVisible() const
{
    return _browserData->getCurrentWorkspaceId().workspaceType == WorkspaceType_Private && !NetworkService::get().isLoggedIn();
}

void BrowserWindow::processGalleryFooter()
{
    if (!_galleryView) {
        return;
    }
    _galleryWidget->processSortingSwitcher();
    ImGui::SameLine();
    auto available = ImGui::GetContentRegionAvail().x;
    auto paginationWidth = _galleryWidget->getPaginationWidth();
    // Pushes the page controls to the right edge. If there is too little space, they simply follow
    // the sorting switcher.
    if (available > paginationWidth) {
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + available - paginationWidth);
    }
    _galleryWidget->processPagination();
}

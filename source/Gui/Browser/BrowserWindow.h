#pragma once

#include <optional>
#include <string>
#include <vector>

#include <imgui.h>

#include "Gui/Areas/BrowserArea.h"
#include "Gui/Windows/KivoWindow.h"
#include "Persister/Library/LocalLibraryEntry.h"

#include "BrowserData.h"
#include "BrowserDetailsWidget.h"
#include "BrowserFolderBarWidget.h"
#include "BrowserGalleryWidget.h"
#include "BrowserLoginBannerWidget.h"
#include "BrowserLoginHintWidget.h"
#include "BrowserPictureCache.h"
#include "BrowserReactionPopup.h"
#include "BrowserTableWidget.h"
#include "BrowserUserListWidget.h"

// The browser: the resources of the community server and of this computer's library in workspaces, shown
// as a gallery or a table, with the user list, the status bar and the commands of the toolbar. It owns the
// views and the picture cache; the model belongs to BrowserController. Main thread only.
class BrowserWindow
    : public KivoWindow
    , public _BrowserArea
{
public:
    static BrowserWindow& get();

    void requestRefresh() override;
    void refreshData() override;
    // Shows that workspace, opens the window and selects the resource once the lists have been loaded.
    void navigateTo(NetworkResourceType resourceType, WorkspaceType workspaceType, std::string const& resourceId) override;
    void removeCachedPicture(std::string const& resourceId) override;
    bool isBusy() const override;
    std::vector<NetworkResourceRawTO> getOwnResources(NetworkResourceType resourceType, std::string const& name) const override;
    NetworkResourceRawTO findResourceById(std::string const& resourceId) const override;
    // A new cache while the browser has no data yet.
    DownloadCachePtr getSimulationCache() const override;
    WorkspaceType getCurrentWorkspaceType() const;
    // The main menu's "Save": the browser's own save while it shows simulations, else the plain save dialog.
    void saveSimulation();

    bool isGalleryView() const { return _galleryView; }

private:
    std::optional<WindowPlacement> getFirstStartPlacement(RealVector2D const& viewSize) const override;
    BrowserWindow();

    void initIntern() override;
    void shutdownIntern() override;
    void processIntern() override;
    void widenToContent();
    void processBackground() override;
    void activatedIntern() override;

    void processToolbar();
    void onRefresh();
    void onSave();
    std::string getSelectedPath() const;
    void onExpandAllFolders();
    void onCollapseAllFolders();
    void processAccountButton();
    static std::string getAccountButtonText();
    static float calcAccountButtonWidth();
    // Toolbar actions run inside the window's frame: a failure is shown, never thrown out of the half-drawn
    // window.
    static void runGuarded(std::string const& title, std::function<void()> const& action);

    void syncLocalResources();
    static NetworkResourceRawTO createLocalRawTO(LocalLibraryEntry const& entry, NetworkResourceType resourceType, WorkspaceType workspaceType);
    void selectResourceById(std::string const& resourceId);

    void processWorkspaceAndUserList();
    void processResourceArea();
    void processResources();
    void processFilterRow();
    bool isLoginHintVisible() const;
    void processGalleryFooter();

    void processWorkspaceList(float width, float height);
    void processWorkspaceEntry(WorkspaceType workspaceType, std::string const& icon, std::string const& name, std::string const& helpText);
    void onSelectWorkspace(WorkspaceType workspaceType);
    void processStatusBar();
    void processLoadingOverlay(ImVec2 const& origin);

    BrowserData _browserData;
    BrowserPictureCache _pictureCache;
    BrowserGalleryWidget _galleryWidget;
    BrowserTableWidget _tableWidget;
    BrowserFolderBarWidget _folderBarWidget;
    BrowserUserListWidget _userListWidget;
    BrowserLoginHintWidget _loginHintWidget;
    BrowserLoginBannerWidget _loginBannerWidget;
    BrowserDetailsWidget _detailsWidget;
    BrowserReactionPopup _reactionPopup;

    bool _galleryView = true;
    float _simulatorsWidth = 0;  // pixels at the current content scale
    int _lastContentFrame = -1;  // the last frame in which the window's content was drawn
    std::optional<std::string> _pendingResourceId;
    WorkspaceType _lastServerWorkspaceType = WorkspaceType_Featured;
    std::optional<int32_t> _lastLocalLibraryChangeCounter;
};

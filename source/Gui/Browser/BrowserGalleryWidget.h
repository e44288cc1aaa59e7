#pragma once

#include <memory>
#include <string>
#include <vector>

#include <imgui.h>

#include "BrowserData.h"
#include "BrowserPictureCache.h"

class _BrowserGalleryWidget;
using BrowserGalleryWidget = std::shared_ptr<_BrowserGalleryWidget>;

// The tile view of the browser: the current workspace's resources in pages of 100 tiles with preview
// pictures, its own sort order, keyboard navigation and pagination. Drawn inside the browser window.
class _BrowserGalleryWidget
{
public:
    static BrowserGalleryWidget create(BrowserData const& browserData, BrowserPictureCache const& pictureCache);

    void shutdown();
    void process();
    // Empty tiles over the same area, shown behind the login hint.
    void processPlaceholder();
    void processSortingSwitcher();
    void processPagination();
    float getPaginationWidth() const;
    void resetPage() { _page = 0; }

    struct TileLayout
    {
        float tileWidth = 0;
        std::vector<float> columnOffsets;
        int columns = 1;
    };
    // Tiles close to 190 pixels wide over the available width, the last column ending at its right edge.
    static TileLayout calcTileLayout(float availableWidth);
    std::string getPageText() const;

private:
    _BrowserGalleryWidget(BrowserData const& browserData, BrowserPictureCache const& pictureCache);

    std::vector<NetworkResourceRawTO> getSortedResources() const;
    void processKeyboardNavigation(std::vector<NetworkResourceRawTO> const& pageResources);
    void processEmptyText() const;
    void processTile(NetworkResourceRawTO const& rawTO, float tileWidth);
    static void processPlaceholderTile(float tileWidth);
    void processNewBadge(NetworkResourceRawTO const& rawTO, ImVec2 const& picturePos) const;
    void selectResource(NetworkResourceRawTO const& rawTO);
    bool isLocalWorkspace() const;

    BrowserData _browserData;
    BrowserPictureCache _pictureCache;
    int _sorting = 0;       // server workspaces: 0 most reactions, 1 newest, 2 most downloads
    int _localSorting = 0;  // local workspaces: 0 newest, 1 name
    int _page = 0;
    int _resourceCount = 0;
    int _pageCount = 1;
    int _columns = 1;  // of the last frame, for the arrow keys
};

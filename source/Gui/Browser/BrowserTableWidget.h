#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "BrowserData.h"

class _BrowserTableWidget;
using BrowserTableWidget = std::shared_ptr<_BrowserTableWidget>;

// The table view of the browser: the folder tree of the current workspace, one row per folder or resource,
// sortable columns, expandable folders, selection, double click to open and clickable reactions. Keeps no
// resource data; every change goes to the browser data, folder changes only after the table is drawn.
class _BrowserTableWidget
{
public:
    static BrowserTableWidget create(BrowserData const& browserData);

    void process();

    struct Column
    {
        std::string name;
        int flags = 0;
        float width = 0;  // unscaled; 0: sized to the content
        int id = 0;       // the sort key of NetworkResourceRawTO::compare
        std::function<void(NetworkResourceTreeTO const&)> draw;
    };
    // The columns of the current workspace, in their order.
    std::vector<Column> getColumns();

    // Cell texts, shared with the tests.
    static std::string getFolderCountText(int numResources, NetworkResourceType resourceType);
    static std::string getObjectsText(int particles, NetworkResourceType resourceType);
    static std::string getFileSizeText(int64_t contentSize, NetworkResourceType resourceType);
    // Emoji types by count, highest first; equal counts by type.
    static std::vector<int> getReactionOrder(std::map<int, int> const& numLikesByEmojiType);

private:
    explicit _BrowserTableWidget(BrowserData const& browserData);

    void processSortSpecs();
    void processRow(NetworkResourceTreeTO const& treeTO, std::vector<Column> const& columns);
    void processNameCell(NetworkResourceTreeTO const& treeTO);
    void processTreeSymbols(NetworkResourceTreeTO const& treeTO);
    void processDescriptionCell(NetworkResourceTreeTO const& treeTO);
    void processReactionList(NetworkResourceTreeTO const& treeTO);

    BrowserData _browserData;
    std::optional<std::set<FolderPath>> _pendingCollapsedFolders;
};

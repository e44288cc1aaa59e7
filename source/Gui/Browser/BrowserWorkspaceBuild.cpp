/*
 * Turns a workspace's records into display rows in three steps: it sorts all of them, copies those
 * that pass the filter, and has the tree rows built from that copy. The result carries the
 * settings used, so it can be compared with the settings asked for later.
 */
#include "BrowserWorkspaceBuild.h"

#include <algorithm>
#include <iterator>

bool BrowserWorkspaceBuild::matchesFilter(NetworkResourceRawTO const& rawTO, std::string const& filter)
{
    return filter.empty() || rawTO->matchWithFilter(filter);
}

BrowserWorkspaceContent
BrowserWorkspaceBuild::build(std::vector<NetworkResourceRawTO> rawTOs, BrowserWorkspaceSettings const& settings, ResourceTreeBuildControl* control)
{
    BrowserWorkspaceContent result;
    result.settings = settings;
    result.rawTOs = std::move(rawTOs);
    for (auto const& rawTO : result.rawTOs) {
        result.totalContentSize += static_cast<uint64_t>(rawTO->contentSize);
    }
    // Without sort criteria the records keep the order they came in. Records that compare equal
    // may change places, since std::sort is not stable.
    if (result.rawTOs.size() >= 2 && !settings.sortSpecs.empty()) {
        std::sort(result.rawTOs.begin(), result.rawTOs.end(), [&](auto const& left, auto const& right) {
            return _NetworkResourceRawTO::compare(left, right, settings.sortSpecs) < 0;
        });
    }
    std::copy_if(result.rawTOs.begin(), result.rawTOs.end(), std::back_inserter(result.filteredRawTOs), [&](auto const& rawTO) {
        return matchesFilter(rawTO, settings.filter);
    });
    result.treeTOs = ResourceTreeBuilder::build(result.filteredRawTOs, settings.collapsedFolders, control);
    return result;
}

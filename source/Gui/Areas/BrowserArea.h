#pragma once

#include <string>
#include <vector>

#include "Network/NetworkResourceRawTO.h"
#include "Network/NetworkResourceType.h"
#include "Network/WorkspaceType.h"
#include "Persister/Interface/DownloadCache.h"

#include "Gui/Core/AreaInstance.h"

// What the browser offers the controllers and dialogs below it: refreshing and navigating its view and
// looking up the server data it holds.
class _BrowserArea
{
public:
    static constexpr char const* AreaName = "browser";

    virtual ~_BrowserArea() = default;

    virtual void requestRefresh() = 0;
    // Reloads the server data without the login refresh.
    virtual void refreshData() = 0;
    virtual void navigateTo(NetworkResourceType resourceType, WorkspaceType workspaceType, std::string const& resourceId) = 0;
    virtual void removeCachedPicture(std::string const& resourceId) = 0;
    virtual bool isBusy() const = 0;
    // The logged-in user's uploads of that resource type whose full name equals the name (My uploads).
    virtual std::vector<NetworkResourceRawTO> getOwnResources(NetworkResourceType resourceType, std::string const& name) const = 0;
    virtual NetworkResourceRawTO findResourceById(std::string const& resourceId) const = 0;
    virtual DownloadCachePtr getSimulationCache() const = 0;
};
using BrowserArea = AreaInstance<_BrowserArea>;

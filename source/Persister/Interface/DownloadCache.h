#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "Data/Description/SimulationDesc.h"
#include "Network/Cache.h"

// The last five simulations downloaded, uploaded or replaced, by server resource id. Shared by the browser
// and the transfer requests; up to four persister workers use one cache at once, hence the lock.
class DownloadCache
{
public:
    std::optional<SimulationDesc> find(std::string const& resourceId) const
    {
        std::lock_guard lock(_mutex);
        return _cache.find(resourceId);
    }

    void insert(std::string const& resourceId, SimulationDesc const& simulation)
    {
        std::lock_guard lock(_mutex);
        _cache.insert(resourceId, simulation);
    }

private:
    mutable std::mutex _mutex;  // guards _cache
    Cache<std::string, SimulationDesc, 5> _cache;
};
using DownloadCachePtr = std::shared_ptr<DownloadCache>;

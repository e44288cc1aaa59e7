#pragma once

#include <memory>
#include <vector>

#include "Network/NetworkResourceRawTO.h"
#include "Persister/Interface/DownloadCache.h"

#include "McpPersisterTask.h"
#include "McpTools/Interface/McpToolContext.h"
#include "Network/McpTool.h"

// The community-server tools: list, download and upload, each through a persister task of its own, where a
// call waits for the one of its tool before it. Downloads pick from the list of the last completed listing.
// Main thread only; no lock.
class McpNetworkTools
{
public:
    static McpNetworkTools& get();

    std::vector<McpTool> getTools(McpToolContext& context);

    void process();
    bool hasRunningRequests() const;
    void discardWaitingRequests();

private:
    McpNetworkTools() = default;

    void listResources(boost::json::object const& arguments, McpToolCompletion const& onDone);
    void downloadResource(boost::json::object const& arguments, McpToolCompletion const& onDone);
    void uploadSimulation(boost::json::object const& arguments, McpToolCompletion const& onDone);
    McpToolResult buildResourceList(boost::json::object const& arguments) const;
    DownloadCachePtr getSimulationCache();

    McpToolContext* _context = nullptr;
    McpPersisterTask _listTask{"list_network_resources"};
    McpPersisterTask _downloadTask{"download_network_resource"};
    McpPersisterTask _uploadTask{"upload_simulation"};
    std::vector<NetworkResourceRawTO> _resources;  // of a known kind only
    int _numLeftOut = 0;                           // entries of the last list of an unknown kind
    DownloadCachePtr _simulationCache;
};

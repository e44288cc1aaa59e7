#pragma once

#include <vector>

#include "McpPersisterTask.h"
#include "McpTools/Interface/McpToolContext.h"
#include "Network/McpTool.h"

// The "Simulations and files" tools of the simulation itself: create, resize, save and load. Saving and
// loading run on the persister's threads through one task each, where a save or a load waits for the one
// before it. Main thread only; no lock.
class McpSimulationTools
{
public:
    static McpSimulationTools& get();

    std::vector<McpTool> getTools(McpToolContext& context);

    void process();
    bool hasRunningRequests() const;
    void discardWaitingRequests();

private:
    McpSimulationTools() = default;

    void createSimulation(boost::json::object const& arguments, McpToolCompletion const& onDone);
    void resizeWorld(boost::json::object const& arguments, McpToolCompletion const& onDone);
    void saveSimulation(boost::json::object const& arguments, McpToolCompletion const& onDone);
    void loadSimulation(boost::json::object const& arguments, McpToolCompletion const& onDone);

    McpToolContext* _context = nullptr;
    McpPersisterTask _saveTask{"save_simulation"};
    McpPersisterTask _loadTask{"load_simulation"};
};

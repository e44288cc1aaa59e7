#pragma once

#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "McpToolCallEntry.h"
#include "McpToolContext.h"

// The tools of one category, as the registry lists them.
struct McpToolCategory
{
    std::string name;
    std::vector<std::string> toolNames;
};

// The one door from a host to the agent tools: the registry, the executor on the host's main loop, the MCP
// server while it runs and the history of completed calls. Every operation runs on the host's main thread.
class _McpToolsFacade
{
public:
    virtual ~_McpToolsFacade() = default;

    virtual void init(McpToolContext& context) = 0;
    virtual void shutdown() = 0;

    // Port 0 lets the system pick a free port.
    virtual bool startServer(int port) = 0;
    // After a failed start: why, in words that follow "could not be started because".
    virtual std::string getServerStartFailure() const = 0;
    virtual void stopServer() = 0;
    virtual bool isServerRunning() const = 0;

    // Once per main-loop pass: pending work of the tool groups, then the queued calls.
    virtual void process() = 0;
    virtual void waitForWork(std::chrono::milliseconds const& timeout) = 0;

    virtual std::vector<McpToolCategory> const& getToolCategories() const = 0;
    virtual std::deque<McpToolCallEntry> const& getCallHistory() const = 0;
    virtual void reset() = 0;
};
using McpToolsFacadePtr = std::shared_ptr<_McpToolsFacade>;

// A new instance of the tools' implementation, not yet initialised.
McpToolsFacadePtr createMcpToolsFacade();

// The process-wide instance, stored once by the program's start-up.
class McpToolsFacade
{
public:
    static void setInstance(McpToolsFacadePtr const& instance) { holder() = instance; }
    static McpToolsFacadePtr get() { return holder(); }

private:
    static McpToolsFacadePtr& holder()
    {
        static McpToolsFacadePtr instance;
        return instance;
    }
};

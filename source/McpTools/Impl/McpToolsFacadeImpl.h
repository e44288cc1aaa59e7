/*
 * Declares the facade object that ties the tool list, the executor, the server and the call
 * history together. init fills the tools and categories, startServer passes the tools on, and
 * process works on the calls. Whether _server is set is the only record of a running server.
 */
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "McpToolExecutor.h"
#include "McpTools/Interface/McpToolsFacade.h"

class McpServer;

class _McpToolsFacadeImpl : public _McpToolsFacade
{
public:
    static auto constexpr MaxCallHistorySize = 1000;

    _McpToolsFacadeImpl();
    ~_McpToolsFacadeImpl() override;

    void init(McpToolContext& context) override;
    void shutdown() override;

    bool startServer(int port) override;
    std::string getServerStartFailure() const override { return _serverStartFailure; }
    void stopServer() override;
    bool isServerRunning() const override;

    void process() override;
    void waitForWork(std::chrono::milliseconds const& timeout) override;

    std::vector<McpToolCategory> const& getToolCategories() const override;
    std::deque<McpToolCallEntry> const& getCallHistory() const override;
    void reset() override;

    static std::string const& getInstructions();

private:
    static std::vector<McpTool> createToolGroups(McpToolContext& context);
    static void addToolGroup(std::vector<McpTool>& tools, std::string const& category, std::vector<McpTool> const& group);
    void logToolCall(std::string const& toolName, boost::json::object const& arguments, McpToolResult const& result);

    /* Borrowed from init, so the host must keep it alive while this object uses it; null until
       then. */
    McpToolContext* _context = nullptr;
    std::vector<McpTool> _tools;
    std::vector<McpToolCategory> _categories;
    std::deque<McpToolCallEntry> _callHistory;
    /* Declared before _server and therefore destroyed after it, because the server's tools were
       made by this executor. */
    McpToolExecutor _executor;
    std::unique_ptr<McpServer> _server;
    std::string _serverStartFailure;
};

/*
 * Gathers the tools of all groups into one list, offers them through an McpServer and carries out
 * the calls from the host's own loop. The server receives tools wrapped by _executor, and
 * process() is where the executor works through the tasks. Results come back through logToolCall,
 * which feeds a bounded history and the host. init has to come before startServer, because the
 * server gets its tools from _tools when it is built. Stopping keeps a fixed order: release
 * waiting requests, destroy the server, then clear what is left.
 */
#include "McpToolsFacadeImpl.h"

#include <algorithm>

#include "Base/LoggingService.h"
#include "Base/StringHelper.h"
#include "Network/McpArguments.h"
#include "Network/McpServer.h"

#include "McpCreatorTools.h"
#include "McpDocumentationTools.h"
#include "McpEditTools.h"
#include "McpGenomeEditTools.h"
#include "McpGenomeTools.h"
#include "McpInspectionTools.h"
#include "McpMassOperationTools.h"
#include "McpMultiplierTools.h"
#include "McpNetworkTools.h"
#include "McpParameterTools.h"
#include "McpSelectionTools.h"
#include "McpSimulationTools.h"
#include "McpTemporalTools.h"
#include "McpViewTools.h"

namespace
{
    auto constexpr ServerName = "kivo";
    auto constexpr ServerVersion = "5.0.0-beta.10";
    auto constexpr MaxLoggedBytes = 1000;
    auto constexpr MaxLoggedLines = 20;
    // A persister request is being polled; its result must be fetched soon.
    auto constexpr PersisterPollTimeout = std::chrono::milliseconds(10);

    // The integer division drops what is below one tick: one second is 1,000,000,000 ns and gives
    // 10,000,000 ticks, while 199 ns give 1.
    int64_t nowInTicksOf100ns()
    {
        auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
        return std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() / 100;
    }
}

McpToolsFacadePtr createMcpToolsFacade()
{
    return std::make_shared<_McpToolsFacadeImpl>();
}

// The first callback captures this, so the executor may call it only while this object lives; as a
// member it is never kept longer than that by the facade.
_McpToolsFacadeImpl::_McpToolsFacadeImpl()
    : _executor(
        [this](std::string const& toolName, boost::json::object const& arguments, McpToolResult const& result) { logToolCall(toolName, arguments, result); },
        [] { McpTemporalTools::get().publishTimeState(); })
{}

// The stop request comes first for the same reason as in stopServer: the server's destructor would
// otherwise wait for threads that still wait for the executor. Waiting requests are not discarded
// here and nothing is logged.
_McpToolsFacadeImpl::~_McpToolsFacadeImpl()
{
    _executor.requestStop();
    _server.reset();
}

std::string const& _McpToolsFacadeImpl::getInstructions()
{
    static std::string const instructions =
        "KIVO simulates soft bodies and fluids in which creatures grow from genomes, sense their surroundings, move, feed and "
        "evolve. Before designing creatures, building worlds or tuning simulation parameters, read the relevant chapters of the "
        "documentation with read_documentation, e.g. 'how-life-works.md', 'cell-types.md', 'genomes.md', 'energy.md' and "
        "'simulation-parameters.md'.";
    return instructions;
}

// The groups are built before a member changes, so an exception from one of them leaves the
// previous context and tools in place.
void _McpToolsFacadeImpl::init(McpToolContext& context)
{
    auto tools = createToolGroups(context);
    _context = &context;
    _tools = std::move(tools);

    _categories.clear();
    for (auto const& tool : _tools) {
        // Only neighbours with the same category are merged. The two groups of "Simulations and
        // files" follow each other and give one entry; with another category between them the name
        // would appear twice.
        if (_categories.empty() || _categories.back().name != tool.category) {
            _categories.emplace_back(McpToolCategory{.name = tool.category, .toolNames = {}});
        }
        _categories.back().toolNames.emplace_back(tool.name);
    }
}

void _McpToolsFacadeImpl::shutdown()
{
    stopServer();
}

// A running server is kept and counts as success, even if it was started on another port.
bool _McpToolsFacadeImpl::startServer(int port)
{
    if (_server) {
        return true;
    }
    // process() publishes the time state only while a server exists, so it is brought up to date
    // here before the first request can arrive.
    McpTemporalTools::get().publishTimeState();
    auto server = std::make_unique<McpServer>(ServerName, ServerVersion, getInstructions(), _executor.createToolsExecutedInProcess(_tools));
    if (server->start(port)) {
        LoggingService::get()->log(LogPriority::Important, "mcp: server started at " + McpServer::getUrl(server->getPort()));
        _server = std::move(server);
        return true;
    }
    // The reason is copied out because the local server is destroyed on return. _server stays
    // null, so a later call can try again.
    _serverStartFailure = server->getStartFailure();
    LoggingService::get()->log(LogPriority::Important, "mcp: could not start server on port " + std::to_string(port) + ": " + _serverStartFailure);
    return false;
}

void _McpToolsFacadeImpl::stopServer()
{
    // Without a server nothing is stopped or discarded, which lets shutdown() follow an earlier
    // stopServer().
    if (!_server) {
        return;
    }
    // Waiting request threads must leave before the server can join them.
    _executor.requestStop();
    _server.reset();
    // By now the request threads are joined, so none of them can hand in further work while the
    // executor stops and the two tool groups drop their waiting requests.
    _executor.stop();
    McpSimulationTools::get().discardWaitingRequests();
    McpNetworkTools::get().discardWaitingRequests();
    LoggingService::get()->log(LogPriority::Important, "mcp: server stopped");
}

bool _McpToolsFacadeImpl::isServerRunning() const
{
    return _server != nullptr;
}

// The time state is published as the pass begins, for what the host changed since the last one, and as it
// ends, for the steps calculated in it. Nothing runs while the host holds the world for a picture or long work.
void _McpToolsFacadeImpl::process()
{
    // Handed to the executor as a callable rather than a value, so that it can be asked again when
    // a task has made the host hold the world. Before init there is no context and the host counts
    // as free.
    auto hostIsFree = [this] { return !_context || !_context->isHoldingTheWorld(); };
    if (!hostIsFree()) {
        return;
    }
    if (_server) {
        McpTemporalTools::get().publishTimeState();
    }
    // These three run without a server too, so that work already begun still advances.
    McpTemporalTools::get().process();
    McpSimulationTools::get().process();
    McpNetworkTools::get().process();
    _executor.processTasks(hostIsFree);
    if (_server) {
        McpTemporalTools::get().publishTimeState();
    }
}

// The wait depends on what is pending. While steps are being calculated it returns at once, so the
// next pass is not delayed. With a running persister request it is capped: a timeout of 100 ms
// becomes 10 ms, one of 5 ms stays 5 ms. Otherwise the full timeout applies.
void _McpToolsFacadeImpl::waitForWork(std::chrono::milliseconds const& timeout)
{
    if (McpTemporalTools::get().isStepping()) {
        return;
    }
    if (McpSimulationTools::get().hasRunningRequests() || McpNetworkTools::get().hasRunningRequests()) {
        _executor.waitForTasks(std::min(timeout, PersisterPollTimeout));
        return;
    }
    _executor.waitForTasks(timeout);
}

std::vector<McpToolCategory> const& _McpToolsFacadeImpl::getToolCategories() const
{
    return _categories;
}

std::deque<McpToolCallEntry> const& _McpToolsFacadeImpl::getCallHistory() const
{
    return _callHistory;
}

// Clears the call history alone; the tools, the categories and a running server stay as they are.
void _McpToolsFacadeImpl::reset()
{
    _callHistory.clear();
}

// Groups of one category must stay next to each other here, since init builds the categories from
// this order.
std::vector<McpTool> _McpToolsFacadeImpl::createToolGroups(McpToolContext& context)
{
    std::vector<McpTool> result;
    addToolGroup(result, "Temporal control", McpTemporalTools::get().getTools(context));
    addToolGroup(result, "Simulations and files", McpSimulationTools::get().getTools(context));
    addToolGroup(result, "Simulations and files", McpNetworkTools::get().getTools(context));
    addToolGroup(result, "World editing", McpCreatorTools::get().getTools(context));
    addToolGroup(result, "World editing", McpSelectionTools::get().getTools(context));
    addToolGroup(result, "World editing", McpEditTools::get().getTools(context));
    addToolGroup(result, "World editing", McpMultiplierTools::get().getTools(context));
    addToolGroup(result, "World editing", McpMassOperationTools::get().getTools(context));
    addToolGroup(result, "World editing", McpGenomeTools::get().getTools(context));
    addToolGroup(result, "World editing", McpGenomeEditTools::get().getTools(context));
    addToolGroup(result, "Inspection and view", McpViewTools::get().getTools(context));
    addToolGroup(result, "Inspection and view", McpInspectionTools::get().getTools(context));
    addToolGroup(result, "Simulation parameters", McpParameterTools::get().getTools());
    addToolGroup(result, "Documentation", McpDocumentationTools::get().getTools());
    return result;
}

void _McpToolsFacadeImpl::addToolGroup(std::vector<McpTool>& tools, std::string const& category, std::vector<McpTool> const& group)
{
    // Each tool is copied because the group is const; a category it already had is overwritten.
    for (auto tool : group) {
        tool.category = category;
        tools.emplace_back(std::move(tool));
    }
}

// A failed call is logged with its error text, a successful one with its name alone; the history
// keeps the result text of both. Each text is abbreviated first, so one huge answer cannot swell
// the log or the history.
void _McpToolsFacadeImpl::logToolCall(std::string const& toolName, boost::json::object const& arguments, McpToolResult const& result)
{
    if (result.isError) {
        LoggingService::get()->log(
            LogPriority::Important,
            "mcp: " + StringHelper::abbreviate(toolName, MaxLoggedBytes, 1)
                + " -> error: " + StringHelper::abbreviate(result.text, MaxLoggedBytes, MaxLoggedLines));
    } else {
        LoggingService::get()->log(LogPriority::Important, "mcp: " + StringHelper::abbreviate(toolName, MaxLoggedBytes, 1));
    }

    // Empty arguments are stored as an empty string, not as "{}".
    McpToolCallEntry entry{
        .time = nowInTicksOf100ns(),
        .toolName = StringHelper::abbreviate(toolName, MaxLoggedBytes, 1),
        .arguments = arguments.empty() ? std::string() : StringHelper::abbreviate(McpArguments::toCompactJson(arguments), MaxLoggedBytes, MaxLoggedLines),
        .result = StringHelper::abbreviate(result.text, MaxLoggedBytes, MaxLoggedLines),
        .isError = result.isError,
    };
    _callHistory.emplace_back(entry);
    // One entry is added per call, so removing one is enough: the 1001st call pushes out the
    // oldest.
    if (_callHistory.size() > MaxCallHistorySize) {
        _callHistory.pop_front();
    }
    // The host receives the same abbreviated entry as the history, and nothing before init.
    if (_context) {
        _context->logToolCall(entry);
    }
}

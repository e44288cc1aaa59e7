#pragma once

#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Base/LoggingService.h"
#include "Engine/Impl/SimulationFacadeImpl.h"
#include "McpTools/Impl/McpNetworkTools.h"
#include "McpTools/Impl/McpSimulationTools.h"
#include "McpTools/Impl/McpTemporalTools.h"
#include "McpTools/Impl/McpToolsFacadeImpl.h"
#include "Persister/Impl/PersisterFacadeImpl.h"

// A host without a window: remembers its messages and logged calls.
class TestToolContext : public McpToolContext
{
public:
    RealVector2D getViewCenter() const override { return {}; }
    RealVector2D getViewSize() const override { return {1920, 1080}; }
    float getZoom() const override { return 1.0f; }
    void setView(RealVector2D const&, float) override {}
    void newSimulation(std::string const& name, IntVector2D const& worldSize, std::function<void(std::exception_ptr failure)> onEnd) override;
    void loadSimulation(SimulationDesc simulation, std::function<void(std::exception_ptr failure)> onEnd) override;
    void renderPicture(IntVector2D const&, int, McpPictureCompletion const& onDone) override { onDone({}); }
    void runLongWork(std::string const&, std::function<void()> work, std::function<void(std::exception_ptr failure)> onEnd) override
    {
        runLongWorkAtOnce(work, onEnd);
    }
    bool isHoldingTheWorld() const override { return false; }
    std::optional<std::string> takeScreenshot() override { return std::nullopt; }
    void onSelectionChanged() override { ++selectionChanges; }
    void onSpeedLimitChanged() override { ++speedLimitChanges; }
    void onNetworkResourcesChanged() override {}
    void logToolCall(McpToolCallEntry const& entry) override { loggedCalls.emplace_back(entry); }
    void showMessage(std::string const& message) override { messages.emplace_back(message); }
    void onSimulationSaved(std::string const& path, std::vector<std::string> const& corrections) override { savedSimulations.push_back({path, corrections}); }

    int selectionChanges = 0;
    int speedLimitChanges = 0;
    std::vector<McpToolCallEntry> loggedCalls;
    std::vector<std::string> messages;
    std::vector<std::pair<std::string, std::vector<std::string>>> savedSimulations;  // path and corrections
};

// The real engine with a paused 100 x 80 world behind the process-wide facade, and the tools facade with its
// server on a free port; the real persister runs for the whole test program. The test thread plays the host's main loop.
class McpSessionTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Posts the body from another thread and pumps the main loop until the reply is there.
    std::string post(std::string const& body);
    // tools/call; returns the "result" object of the reply.
    boost::json::object callTool(std::string const& name, boost::json::object const& arguments = {});
    // The same with the arguments' JSON text sent as written, so that every number reaches the server digit for digit.
    boost::json::object callToolWithText(std::string const& name, std::string const& argumentsText);
    std::string callText(std::string const& name, boost::json::object const& arguments = {});
    // callText of a tool that answers with a JSON object, parsed.
    boost::json::object callJson(std::string const& name, boost::json::object const& arguments = {});
    std::string callError(std::string const& name, boost::json::object const& arguments = {});

    // Within the given session where one is given (the Mcp-Session-Id header).
    std::future<std::string> postAsync(std::string const& body, std::string const& sessionId = {});
    void pumpUntilReady(std::future<std::string> const& reply);

    std::shared_ptr<_SimulationFacadeImpl> _simulationFacade;
    TestToolContext _context;
    std::unique_ptr<_McpToolsFacadeImpl> _toolsFacade;
    int _port = 0;
};

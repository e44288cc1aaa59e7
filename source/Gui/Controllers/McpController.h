#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Gui/Core/MainLoopEntity.h"
#include "McpTools/Interface/McpToolContext.h"

// The graphical program's host of the agent tools: it hands itself to the tools facade as their context
// (view, simulation, selection, browser, overlay), keeps the user's choice whether the MCP server runs and on
// which port, and runs the queued tool calls once per frame on the main thread. The server binds 127.0.0.1
// only and keeps its Origin check. Main thread only.
class McpController
    : public MainLoopEntity
    , public McpToolContext
{
public:
    // The ports setPort takes; the settings dialog offers the same.
    static constexpr int MinPort = 1;
    static constexpr int MaxPort = 65535;

    static McpController& get();

    // Tool calls run only while the main loop is operating; tests pass a condition of their own.
    explicit McpController(std::function<bool()> isOperating = {});

    void process() override;
    void shutdown() override;
    void init() override;

    bool isServerRunning() const;
    int getPort() const { return _port; }
    std::string getUrl() const;
    void setServerEnabled(bool value);
    bool isServerEnabled() const { return _serverEnabled; }
    void tryStartServer();
    void setPort(int value);

    RealVector2D getViewCenter() const override;
    RealVector2D getViewSize() const override;
    float getZoom() const override;
    void setView(RealVector2D const& center, float zoom) override;
    void newSimulation(std::string const& name, IntVector2D const& worldSize, std::function<void(std::exception_ptr failure)> onEnd) override;
    void loadSimulation(SimulationDesc simulation, std::function<void(std::exception_ptr failure)> onEnd) override;
    // Made between frames, as a saved picture is; refused while another picture is being made.
    void renderPicture(IntVector2D const& size, int format, McpPictureCompletion const& onDone) override;
    // On a thread of its own, as the window's own long work: the window shows what the agent has the world do.
    void runLongWork(std::string const& description, std::function<void()> work, std::function<void(std::exception_ptr failure)> onEnd) override;
    bool isHoldingTheWorld() const override;
    std::optional<std::string> takeScreenshot() override;
    void onSelectionChanged() override;
    void onSpeedLimitChanged() override;
    void onNetworkResourcesChanged() override;
    void logToolCall(McpToolCallEntry const& entry) override;
    void showMessage(std::string const& message) override;
    void onSimulationSaved(std::string const& path, std::vector<std::string> const& corrections) override;

private:
    std::function<bool()> _isOperating;
    int _port = 0;
    bool _serverEnabled = false;

    struct SavedSimulation
    {
        std::string path;
        std::vector<std::string> corrections;
    };
    // A tool's save, shown below the line of its call.
    std::optional<SavedSimulation> _savedSinceLastToolCall;
};

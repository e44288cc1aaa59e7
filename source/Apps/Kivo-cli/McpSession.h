#pragma once

#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Base/PictureData.h"
#include "Base/Vector2D.h"
#include "ConsoleUi/ConsoleStatusPanel.h"
#include "McpTools/Interface/McpToolContext.h"
#include "Persister/Interface/MemoryHeldBesideTheWorld.h"

// kivo-cli's host of the agent tools: starts the MCP server, keeps the view as centre and zoom (for a picture
// width of 1920 pixels), replaces or loads simulations on request, renders pictures offscreen and prints every
// tool call above the panel. Used on the main thread only; the tools run inside the MCP wait loop. Only the offscreen
// renderer is also reached from the persister's threads: a save that finds no memory has it shut down, and the next
// picture starts it again.
class McpSession
    : public McpToolContext
    , public _MemoryHeldBesideTheWorld
{
public:
    // Registers the session as the tools' host and starts the server; a busy port becomes the start error.
    McpSession(ConsoleStatusPanel& panel, int port);
    // Stops the MCP server and shuts down the offscreen renderer: no picture follows.
    ~McpSession() override;

    McpSession(McpSession const&) = delete;
    McpSession& operator=(McpSession const&) = delete;

    std::optional<std::string> const& getStartError() const;

    RealVector2D getViewCenter() const override;
    RealVector2D getViewSize() const override;
    float getZoom() const override;
    void setView(RealVector2D const& center, float zoom) override;
    void newSimulation(std::string const& name, IntVector2D const& worldSize, std::function<void(std::exception_ptr failure)> onEnd) override;
    void loadSimulation(SimulationDesc simulation, std::function<void(std::exception_ptr failure)> onEnd) override;
    // Made at once: the command-line program draws no frames between the pieces of a picture.
    void renderPicture(IntVector2D const& size, int format, McpPictureCompletion const& onDone) override;
    // Run at once: nothing else runs meanwhile.
    void runLongWork(std::string const&, std::function<void()> work, std::function<void(std::exception_ptr failure)> onEnd) override
    {
        runLongWorkAtOnce(work, onEnd);
    }
    bool isHoldingTheWorld() const override { return false; }
    std::optional<std::string> takeScreenshot() override;
    void onSelectionChanged() override;
    void onSpeedLimitChanged() override;
    void onNetworkResourcesChanged() override;
    void logToolCall(McpToolCallEntry const& entry) override;
    void showMessage(std::string const& message) override;
    void onSimulationSaved(std::string const& path, std::vector<std::string> const& corrections) override;

    std::optional<std::string> giveBackForSave() override;

private:
    // Offscreen rendering starts on the first picture; a start that failed is tried again by the next picture,
    // as it may have found no thread or no memory for a while.
    void ensureRenderer();
    // Shows the same world area as a 1920-pixel picture of the view, whatever the picture's width.
    PictureData renderView(IntVector2D const& size);
    void shutdownRenderer();

    ConsoleStatusPanel* _panel;
    std::optional<std::string> _startError;
    RealVector2D _viewCenter{0, 0};
    float _zoom = 4.0f;
    std::mutex _rendererMutex;  // guards the renderer and _rendererReady against a save on a persister thread
    bool _rendererReady = false;
    // What a tool reported for the console, printed below the line of its call.
    std::vector<std::string> _linesAfterToolCall;
};

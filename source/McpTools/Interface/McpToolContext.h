#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Base/Vector2D.h"
#include "McpToolCallEntry.h"

struct SimulationDesc;

// A picture that the host made: the encoded bytes, or the failure that ended it.
struct McpPictureOutcome
{
    std::string encodedPicture;
    std::exception_ptr failure;
};
using McpPictureCompletion = std::function<void(McpPictureOutcome const&)>;

// The host's side of the agent tools: its view, its simulation and its notifications. Every call comes
// from the host's main thread.
class McpToolContext
{
public:
    virtual ~McpToolContext() = default;

    virtual RealVector2D getViewCenter() const = 0;
    // The visible world area in world units; a host without a window assumes 1920 x 1080 pixels.
    virtual RealVector2D getViewSize() const = 0;
    virtual float getZoom() const = 0;
    virtual void setView(RealVector2D const& center, float zoom) = 0;

    // Replaces the world by an empty one, as long work on a host that draws frames (see runLongWork); onEnd hears
    // once, on the main thread: null, or what refused the new world, after which the previous world runs on.
    virtual void newSimulation(std::string const& name, IntVector2D const& worldSize, std::function<void(std::exception_ptr failure)> onEnd) = 0;
    // Replaces the world by the given one, as long work on a host that draws frames (see runLongWork). onEnd hears
    // once, on the main thread: null, or a std::runtime_error with the host's reason when loading failed, after which
    // the previous world runs on.
    virtual void loadSimulation(SimulationDesc simulation, std::function<void(std::exception_ptr failure)> onEnd) = 0;
    // PNG for format 1, otherwise JPEG. Throws when the picture is refused before it starts; otherwise onDone hears
    // of it once, before the call returns or, from a host that makes pictures between its frames, in a later pass
    // of the main loop.
    virtual void renderPicture(IntVector2D const& size, int format, McpPictureCompletion const& onDone) = 0;
    // Engine work that takes seconds on a large world (a flashback, much content added or rebuilt). The work touches
    // only the simulation facade and engine services, nothing of the host; onEnd hears on the main thread, once, with
    // what the work threw or null. A host that draws frames runs the work beside them and onEnd in a later pass of
    // its main loop; one without frames runs both before it returns. Throws when the work is refused before it starts.
    virtual void runLongWork(std::string const& description, std::function<void()> work, std::function<void(std::exception_ptr failure)> onEnd) = 0;
    // The calls wait while the host makes a picture or runs long work, so that the world stays as the picture shows it
    // and no call touches it beside the work; they then run in the order they came.
    virtual bool isHoldingTheWorld() const = 0;
    virtual std::optional<std::string> takeScreenshot() = 0;

    virtual void onSelectionChanged() = 0;
    virtual void onSpeedLimitChanged() = 0;
    virtual void onNetworkResourcesChanged() = 0;
    virtual void logToolCall(McpToolCallEntry const& entry) = 0;
    virtual void showMessage(std::string const& message) = 0;
    // A simulation that a tool saved, with what the save wrote otherwise than the world held (one sentence each),
    // for the host's console beside the tool's reply; called before the tool call is logged.
    virtual void onSimulationSaved(std::string const& path, std::vector<std::string> const& corrections) = 0;

protected:
    // runLongWork of a host without frames.
    static void runLongWorkAtOnce(std::function<void()> const& work, std::function<void(std::exception_ptr failure)> const& onEnd)
    {
        std::exception_ptr failure;
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        onEnd(failure);
    }
};

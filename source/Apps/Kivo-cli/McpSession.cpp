/*
 * Answers the MCP tools' calls with the simulation session, a stored view and an offscreen
 * renderer. A new or loaded world replaces the view only once the session service has accepted it,
 * and both outcomes go to the caller through `onEnd`. Pictures and screenshots share `renderView`,
 * which starts the renderer when needed and holds `_rendererMutex`, the same lock under which
 * `giveBackForSave` takes the renderer down. Save corrections wait in a list until the tool call
 * that caused them is logged.
 */
#include "McpSession.h"

#include <chrono>
#include <stdexcept>
#include <string>

#include "Base/KivoException.h"
#include "Base/LoggingService.h"
#include "Base/PictureService.h"
#include "ConsoleUi/ConsoleText.h"
#include "Data/Description/SimulationDesc.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Engine/Interface/SimulationSessionService.h"
#include "McpTools/Interface/McpToolsFacade.h"
#include "Persister/Interface/SerializerService.h"
#include "Rendering/Interface/RenderingFacade.h"

namespace
{
    constexpr float ReferenceWidth = 1920.0f;
    constexpr float ReferenceHeight = 1080.0f;
    constexpr float InitialZoom = 4.0f;

    // Tool call times are 100-ns ticks since 1970-01-01 UTC.
    std::chrono::system_clock::time_point toTimePoint(int64_t ticks)
    {
        // Ticks times 100 are nanoseconds, so 10,000,000 ticks are one second. The cast is needed
        // because the system clock may count in coarser units.
        return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::nanoseconds(ticks * 100)));
    }
}

McpSession::McpSession(ConsoleStatusPanel& panel, int port)
    : _panel(&panel)
{
    auto tools = McpToolsFacade::get();
    // The tools get their host before the server starts, so that the first call already finds it.
    tools->init(*this);
    if (!tools->startServer(port)) {
        // A failed start does not throw: the session exists without a server, and the caller has
        // to look at `getStartError`.
        _startError = "The MCP server could not be started because " + tools->getServerStartFailure() + ".";
    }
    MemoryHeldBesideTheWorld::registerHolder(*this);
}

McpSession::~McpSession()
{
    // The renderer goes last, once the session is no longer registered as a holder, because
    // `shutdownRenderer` takes no lock itself.
    McpToolsFacade::get()->shutdown();
    MemoryHeldBesideTheWorld::unregisterHolder(*this);
    shutdownRenderer();
}

std::optional<std::string> const& McpSession::getStartError() const
{
    return _startError;
}

RealVector2D McpSession::getViewCenter() const
{
    return _viewCenter;
}

RealVector2D McpSession::getViewSize() const
{
    // In world units: at zoom 4 the view spans 1920 / 4 = 480 by 1080 / 4 = 270.
    return {ReferenceWidth / _zoom, ReferenceHeight / _zoom};
}

float McpSession::getZoom() const
{
    return _zoom;
}

void McpSession::setView(RealVector2D const& center, float zoom)
{
    _viewCenter = center;
    _zoom = zoom;
}

void McpSession::newSimulation(std::string const& name, IntVector2D const& worldSize, std::function<void(std::exception_ptr failure)> onEnd)
{
    SimulationSessionService::NewSimulationParameters parameters;
    parameters.projectName = name;
    parameters.worldSize = worldSize;
    // The new world takes over the external energy amount of the current parameters, so it is read
    // before the world is replaced.
    parameters.energy = SimulationFacade::get()->getSimulationParameters().externalEnergyAmount.baseValue;
    parameters.adoptSimulationParameters = true;
    try {
        SimulationSessionService::get().createSimulation(parameters);
    } catch (...) {
        onEnd(std::current_exception());
        return;
    }
    // Outside the try block, so that an exception thrown by `onEnd` is not taken for a failed
    // creation and reported to it a second time.
    setView({static_cast<float>(worldSize.x) / 2, static_cast<float>(worldSize.y) / 2}, InitialZoom);
    onEnd(nullptr);
}

void McpSession::loadSimulation(SimulationDesc simulation, std::function<void(std::exception_ptr failure)> onEnd)
{
    // Centre and zoom are read first, because the description is moved into the session service
    // below.
    auto center = simulation._center;
    auto zoom = simulation._zoom;
    // After a failed load the previous world runs on, seen as before.
    if (auto error = SimulationSessionService::get().loadSimulation(std::move(simulation))) {
        // The service reports a failure as text; it is wrapped so that `onEnd` gets an exception
        // here as it does in `newSimulation`.
        onEnd(std::make_exception_ptr(std::runtime_error(*error)));
        return;
    }
    setView(center, zoom);
    onEnd(nullptr);
}

void McpSession::renderPicture(IntVector2D const& size, int format, McpPictureCompletion const& onDone)
{
    auto picture = renderView(size);
    // Format 1 gives PNG and every other value JPEG. If `renderView` throws, the exception leaves
    // this method before `onDone` is called.
    onDone({format == 1 ? PictureService::get().encodePng(picture) : PictureService::get().encodeJpeg(picture), nullptr});
}

std::optional<std::string> McpSession::takeScreenshot()
{
    try {
        auto picture = renderView(PictureService::get().calcPreviewSize(static_cast<int>(ReferenceWidth)));
        return PictureService::get().createUploadPreview(picture);
    } catch (std::exception const& exception) {
        // A missing preview is not an error for the caller: the reason is logged and the result
        // stays empty.
        LoggingService::get()->log(LogPriority::Important, std::string("preview picture could not be created: ") + exception.what());
        return std::nullopt;
    }
}

void McpSession::onSelectionChanged()
{}

void McpSession::onSpeedLimitChanged()
{}

void McpSession::onNetworkResourcesChanged()
{}

void McpSession::logToolCall(McpToolCallEntry const& entry)
{
    // A failed call shows its error text, a successful one the arguments it was given.
    auto const& text = entry.isError ? entry.result : entry.arguments;
    _panel->printMessage(ConsoleText::formatEventLine(toTimePoint(entry.time), entry.toolName, text, entry.isError));
    for (auto const& line : _linesAfterToolCall) {
        _panel->printMessage(line);
    }
    // Emptied after printing, otherwise the next tool call would repeat these lines.
    _linesAfterToolCall.clear();
}

void McpSession::showMessage(std::string const& message)
{}

// The tool call's line shows the path; what the save corrected would otherwise be only in the reply and the log.
void McpSession::onSimulationSaved(std::string const&, std::vector<std::string> const& corrections)
{
    for (auto const& correction : corrections) {
        _linesAfterToolCall.emplace_back(std::string("  ") + SerializerService::SaveCorrectionPrefix + correction);
    }
}

// The renderer draws into buffers of its own, which the engine only writes through copies: it goes while the world stays.
std::optional<std::string> McpSession::giveBackForSave()
{
    // Waits for a picture that is being drawn, so the renderer never disappears in the middle of
    // one.
    std::lock_guard lock(_rendererMutex);
    if (!_rendererReady) {
        return std::nullopt;
    }
    shutdownRenderer();
    return "the picture renderer's memory";
}

// Does nothing when no renderer is ready, so repeated calls do no harm. While saves can still
// reach the session, the caller must hold `_rendererMutex`.
void McpSession::shutdownRenderer()
{
    if (_rendererReady) {
        RenderingFacade::get()->shutdown();
        _rendererReady = false;
    }
}

void McpSession::ensureRenderer()
{
    if (_rendererReady) {
        return;
    }
    try {
        RenderingFacade::get()->initWithoutWindow();
    } catch (std::exception const& exception) {
        // What a start that ran out of memory took is given back: it would leave no room for the world's next step or save.
        if (isMemoryShortage(std::current_exception())) {
            // Called on the facade directly, since `_rendererReady` is still false here and
            // `shutdownRenderer` would skip the work.
            RenderingFacade::get()->shutdown();
        }
        throw std::runtime_error(std::string("Pictures cannot be rendered now. ") + exception.what());
    }
    _rendererReady = true;
}

PictureData McpSession::renderView(IntVector2D const& size)
{
    // Held over both the start and the drawing, as a save could otherwise shut the renderer down
    // between them.
    std::lock_guard lock(_rendererMutex);
    ensureRenderer();
    // Scaling the zoom with the width keeps the visible world width. A picture of 960 by 540 at
    // zoom 4 has scale 0.5 and effective zoom 2, so it shows 480 by 270 world units, as
    // `getViewSize` says.
    auto scale = static_cast<float>(size.x) / ReferenceWidth;
    auto effectiveZoom = _zoom * scale;
    RealVector2D pictureSize{static_cast<float>(size.x), static_cast<float>(size.y)};
    auto upperLeft = _viewCenter - pictureSize / (2 * effectiveZoom);
    // Position of the last pixel, not the edge behind it: at 960 pixels and effective zoom 2 it
    // lies 959 / 2 = 479.5 units right of the upper left corner.
    auto lowerRight = upperLeft + RealVector2D{pictureSize.x - 1, pictureSize.y - 1} / effectiveZoom;
    RenderView view;
    view.viewSize = size;
    view.zoom = effectiveZoom;
    view.renderScale = scale;
    view.rectUpperLeft = upperLeft;
    view.rectLowerRight = lowerRight;
    return RenderingFacade::get()->renderSimulationPicture(view);
}

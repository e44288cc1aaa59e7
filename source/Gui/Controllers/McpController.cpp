#include "McpController.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <utility>

#include "Base/GlobalSettings.h"
#include "Base/KivoException.h"
#include "Base/PictureService.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Gui/Areas/BrowserArea.h"
#include "Gui/Areas/ConsoleModeArea.h"
#include "Gui/Areas/EditorArea.h"
#include "Gui/Areas/MainLoopArea.h"
#include "Gui/Core/LongWorkController.h"
#include "Gui/Core/NotificationOverlay.h"
#include "Gui/Core/SimulationOriginService.h"
#include "Gui/Core/Viewport.h"
#include "Gui/Dialogs/GenericMessageDialog.h"
#include "McpCallTime.h"
#include "McpTools/Interface/McpToolsFacade.h"
#include "Network/McpServer.h"
#include "PictureJobController.h"
#include "PreviewPictureService.h"

namespace
{
    auto const PortKey = "settings.mcp server.port";
    auto const EnabledKey = "settings.mcp server.enabled";
    constexpr int DefaultPort = 8765;
    constexpr int PngFormat = 1;

    // A world the session service refused, as the tools hear of the host's failures.
    std::exception_ptr toFailure(std::optional<std::string> const& error)
    {
        return error ? std::make_exception_ptr(std::runtime_error(*error)) : nullptr;
    }
}

McpController& McpController::get()
{
    static McpController instance;
    return instance;
}

McpController::McpController(std::function<bool()> isOperating)
    : _isOperating(isOperating ? std::move(isOperating) : [] { return MainLoopArea::get().isOperating(); })
{}

// The start-up of the program may not have created the tools facade: the host then brings its own.
void McpController::init()
{
    if (!McpToolsFacade::get()) {
        McpToolsFacade::setInstance(createMcpToolsFacade());
    }
    McpToolsFacade::get()->init(*this);
    setPort(GlobalSettings::get().getIntInRange(PortKey, DefaultPort, MinPort, MaxPort));
    _serverEnabled = GlobalSettings::get().getBool(EnabledKey, false);
    if (_serverEnabled) {
        tryStartServer();
    }
}

void McpController::process()
{
    if (_isOperating()) {
        McpToolsFacade::get()->process();
    }
}

void McpController::shutdown()
{
    GlobalSettings::get().setInt(PortKey, _port);
    GlobalSettings::get().setBool(EnabledKey, _serverEnabled);
    McpToolsFacade::get()->shutdown();
}

bool McpController::isServerRunning() const
{
    return McpToolsFacade::get()->isServerRunning();
}

std::string McpController::getUrl() const
{
    return McpServer::getUrl(_port);
}

void McpController::setServerEnabled(bool value)
{
    auto tools = McpToolsFacade::get();
    if (value) {
        tryStartServer();
        if (tools->isServerRunning()) {
            _serverEnabled = true;
            NotificationOverlay::get().showMessage("MCP server running at " + getUrl());
        }
        return;
    }
    if (tools->isServerRunning()) {
        tools->stopServer();
        _serverEnabled = false;
        NotificationOverlay::get().showMessage("MCP server stopped");
    }
}

void McpController::tryStartServer()
{
    auto tools = McpToolsFacade::get();
    if (!tools->startServer(_port)) {
        GenericMessageDialog::get().information("MCP server", "The MCP server could not be started because " + tools->getServerStartFailure() + ".");
    }
}

void McpController::setPort(int value)
{
    auto port = std::clamp(value, MinPort, MaxPort);
    if (port == _port) {
        return;
    }
    _port = port;
    auto tools = McpToolsFacade::get();
    if (tools->isServerRunning()) {
        tools->stopServer();
        setServerEnabled(true);
    }
}

RealVector2D McpController::getViewCenter() const
{
    return Viewport::get().getCenterInWorldPos();
}

RealVector2D McpController::getViewSize() const
{
    auto viewSize = Viewport::get().getViewSize();
    auto zoom = Viewport::get().getZoomFactor();
    return {static_cast<float>(viewSize.x) / zoom, static_cast<float>(viewSize.y) / zoom};
}

float McpController::getZoom() const
{
    return Viewport::get().getZoomFactor();
}

void McpController::setView(RealVector2D const& center, float zoom)
{
    Viewport::get().setCenterInWorldPos(center);
    Viewport::get().setZoomFactor(zoom);
}

// The new world keeps all current parameters, the external energy included. Closing a large world takes seconds:
// it is done as long work.
void McpController::newSimulation(std::string const& name, IntVector2D const& worldSize, std::function<void(std::exception_ptr failure)> onEnd)
{
    auto parameters = SimulationFacade::get()->getSimulationParameters();
    SimulationOriginService::get().startCreatingSimulation(
        {name, worldSize, parameters.externalEnergyAmount.baseValue, true},
        [onEnd = std::move(onEnd)](std::optional<std::string> const& error) { onEnd(toFailure(error)); });
}

// The engine builds the world as long work; the view and the origin follow it, as when a user opens a file.
void McpController::loadSimulation(SimulationDesc simulation, std::function<void(std::exception_ptr failure)> onEnd)
{
    SimulationOriginService::get().startLoadingSimulation(
        "An MCP client: opening a world ...",
        std::move(simulation),
        std::nullopt,
        std::nullopt,
        std::nullopt,
        [onEnd = std::move(onEnd)](std::optional<std::string> const& error) { onEnd(toFailure(error)); });
}

void McpController::renderPicture(IntVector2D const& size, int format, McpPictureCompletion const& onDone)
{
    auto description = "Taking a screenshot of " + std::to_string(size.x) + " x " + std::to_string(size.y) + " pixels for an MCP client ...";
    PictureJobController::get().start(PictureJob::createPicture(size), description, [format, onDone](PictureJobOutcome const& outcome) {
        switch (outcome.kind) {
        case PictureJobOutcome::Kind::Finished:
            onDone({format == PngFormat ? PictureService::get().encodePng(outcome.picture) : PictureService::get().encodeJpeg(outcome.picture), nullptr});
            break;
        case PictureJobOutcome::Kind::Cancelled:
            onDone({{}, std::make_exception_ptr(KivoException("The screenshot was cancelled in KIVO."))});
            break;
        case PictureJobOutcome::Kind::Failed:
            onDone({{}, std::make_exception_ptr(KivoException(outcome.failure))});
            break;
        }
    });
}

// The exception itself goes back, not only its text: the tools tell this program's messages from a library's by it.
// It is thrown on as well, so that the work ends as failed and the log says why, as for the window's own work.
void McpController::runLongWork(std::string const& description, std::function<void()> work, std::function<void(std::exception_ptr failure)> onEnd)
{
    auto failure = std::make_shared<std::exception_ptr>();
    LongWorkController::get().start(
        "An MCP client: " + description + " ...",
        [work = std::move(work), failure](LongWorkProgress&) {
            try {
                work();
            } catch (...) {
                *failure = std::current_exception();
                throw;
            }
        },
        [onEnd = std::move(onEnd), failure](std::optional<std::string> const&) { onEnd(*failure); });
}

// Any long work holds the calls from when it is asked for, the window's own too: a call run before it starts would change
// the world that it was asked for.
bool McpController::isHoldingTheWorld() const
{
    return PictureJobController::get().isRunning() || LongWorkController::get().isBusy();
}

std::optional<std::string> McpController::takeScreenshot()
{
    return PreviewPictureService::get().createFromCurrentView();
}

void McpController::onSelectionChanged()
{
    EditorArea::get().refreshSelection();
}

void McpController::onSpeedLimitChanged()
{
    ConsoleModeArea::get().onSpeedLimitChanged();
}

void McpController::onNetworkResourcesChanged()
{
    BrowserArea::get().requestRefresh();
}

void McpController::logToolCall(McpToolCallEntry const& entry)
{
    ConsoleModeArea::get().logToolCall(toMcpCallTimePoint(entry.time), entry.toolName, entry.isError ? entry.result : entry.arguments, entry.isError);
    if (auto const saved = std::exchange(_savedSinceLastToolCall, std::nullopt)) {
        ConsoleModeArea::get().onSimulationSaved(saved->path, saved->corrections);
    }
}

void McpController::showMessage(std::string const& message)
{
    NotificationOverlay::get().showMessage(message);
}

// Shown below the line of the call that saved, as the console shows a save of the program itself.
void McpController::onSimulationSaved(std::string const& path, std::vector<std::string> const& corrections)
{
    _savedSinceLastToolCall = SavedSimulation{path, corrections};
}

#include "McpSession.h"

#include <chrono>
#include <string>
#include <stdexcept>

#include "Base/LoggingService.h"
#include "ConsoleUi/ConsoleText.h"
#include "Data/Description/SimulationDesc.h"
#include "Engine/Impl/SimulationSessionService.h"
#include "Engine/Interface/SimulationFacade.h"
#include "McpTools/Interface/McpToolsFacade.h"

namespace
{
    constexpr float ReferenceWidth = 1920.0f;
    constexpr float ReferenceHeight = 1080.0f;
    constexpr float InitialZoom = 4.0f;

    // Tool call times are 100-ns ticks since 1970-01-01 UTC.
    std::chrono::system_clock::time_point toTimePoint(int64_t ticks)
    {
        return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::nanoseconds(ticks * 100)));
    }
}

McpSession::McpSession(ConsoleStatusPanel& panel, int port)
    : _panel(&panel)
{
    auto tools = McpToolsFacade::get();
    tools->init(*this);
    if (!tools->startServer(port)) {
        _startError = "The MCP server could not be started because port " + std::to_string(port) + " is not available.";
    }
}

McpSession::~McpSession()
{
    McpToolsFacade::get()->shutdown();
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

void McpSession::newSimulation(std::string const& name, IntVector2D const& worldSize)
{
    SimulationSessionService::NewSimulationParameters parameters;
    parameters.projectName = name;
    parameters.worldSize = worldSize;
    parameters.energy = SimulationFacade::get()->getSimulationParameters().externalEnergyAmount.baseValue;
    parameters.adoptSimulationParameters = true;
    SimulationSessionService::get().createSimulation(parameters);
    setView({static_cast<float>(worldSize.x) / 2, static_cast<float>(worldSize.y) / 2}, InitialZoom);
}

void McpSession::loadSimulation(SimulationDesc const& simulation)
{
    auto error = SimulationSessionService::get().loadSimulation(simulation);
    setView(simulation._center, simulation._zoom);
    if (error) {
        throw std::runtime_error(*error);
    }
}

std::string McpSession::renderPicture(IntVector2D const& size, int format)
{
    throw std::runtime_error(getRenderError());
}

std::optional<std::string> McpSession::takeScreenshot()
{
    LoggingService::get()->log(LogPriority::Important, "preview picture could not be created: " + getRenderError());
    return std::nullopt;
}

void McpSession::onSelectionChanged() {}

void McpSession::onSpeedLimitChanged() {}

void McpSession::onNetworkResourcesChanged() {}

void McpSession::logToolCall(McpToolCallEntry const& entry)
{
    auto const& text = entry.isError ? entry.result : entry.arguments;
    _panel->printMessage(ConsoleText::formatEventLine(toTimePoint(entry.time), entry.toolName, text, entry.isError));
}

void McpSession::showMessage(std::string const& message) {}

std::string const& McpSession::getRenderError()
{
    if (!_renderError) {
        _renderError = "Pictures cannot be rendered on this system. This build of kivo-cli has no offscreen renderer.";
    }
    return *_renderError;
}

/*
 * Creates, resizes, saves and loads the simulated world and answers each call through a completion
 * callback instead of a return value. Creating goes through the context and resizing through
 * McpLongWork, while saving and loading are handed to one persister task each, which process() has
 * to drive. Wrong arguments are thrown at once, before work is started; failures that show up
 * later reach the client as an answer. The callbacks capture what they need by value because they
 * can run after the handler has returned. Building the tool list stores the context they all use,
 * so it comes first.
 */
#include "McpSimulationTools.h"

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <utility>

#include "Base/NameGeneratorService.h"
#include "Base/Utf8Text.h"
#include "Data/Description/WorldSizeBounds.h"
#include "Data/DescriptionServices/DescEditService.h"
#include "Data/Parameters/ParametersSpec.h"
#include "Data/Parameters/ParametersValidationService.h"
#include "Engine/Interface/SimulationFacade.h"
#include "McpFileKind.h"
#include "McpFilePaths.h"
#include "McpLongWork.h"
#include "McpTextResult.h"
#include "McpToolFactory.h"
#include "McpWorldReplacement.h"
#include "Network/McpArguments.h"
#include "Persister/Interface/PersisterFacade.h"
#include "Persister/Interface/SerializerService.h"

namespace
{
    // Compared case-sensitively in saveSimulation, so 'world.sim' is accepted and 'world.SIM' is
    // refused.
    auto constexpr SimulationFileEnding = ".sim";
    // One byte of the fixed-size text is kept free for the terminating NUL.
    size_t constexpr MaxProjectNameBytes = sizeof(Char64) - 1;
    // Begins with a space because it is appended to an already finished sentence in the answers of
    // createSimulation and resizeWorld.
    auto constexpr ParametersBroughtIntoTheNewSize =
        " Parameters bounded by the world size, such as the radii and positions of layers, were brought into the new size.";

    // Whether the new world, which keeps the current parameters, brings any of them into its size.
    bool areParametersBroughtInto(IntVector2D const& worldSize)
    {
        auto const current = SimulationFacade::get()->getSimulationParameters();
        // The clamping runs on a copy, so this merely asks the question and leaves the
        // simulation's own parameters alone. If clamping changes nothing, the two sets compare
        // equal and the result is false.
        auto broughtIn = current;
        ParametersValidationService::get().clampToSpec(worldSize, broughtIn);
        return !(broughtIn == current);
    }

    // The prefix is put in front of both descriptions; an empty one leaves them as 'World width'
    // and 'World height'. The limits are the ones createSimulation checks against.
    boost::json::object sizeProperties(std::string const& prefix)
    {
        boost::json::object properties;
        properties["width"] = McpArguments::createIntegerProperty(prefix + "World width", WorldSizeBounds::MinExtent, WorldSizeBounds::MaxExtent);
        properties["height"] = McpArguments::createIntegerProperty(prefix + "World height", WorldSizeBounds::MinExtent, WorldSizeBounds::MaxExtent);
        return properties;
    }
}

McpSimulationTools& McpSimulationTools::get()
{
    static McpSimulationTools instance;
    return instance;
}

// Keeps the address of the context, which must therefore outlive the tools, and moves each
// property object into its tool.
std::vector<McpTool> McpSimulationTools::getTools(McpToolContext& context)
{
    _context = &context;

    // Neither dimension is required for create_simulation, since createSimulation falls back to
    // the current size, so its list of required names is empty. resize_world below requires both.
    auto createProperties = sizeProperties("");
    createProperties["project_name"] = McpArguments::createStringProperty(
        "Project name, generated if omitted. A world keeps at most " + std::to_string(MaxProjectNameBytes)
        + " bytes of it, up to its last whole character; no NUL character");
    boost::json::object resizeProperties;
    resizeProperties["width"] = McpArguments::createIntegerProperty("New world width", WorldSizeBounds::MinExtent, WorldSizeBounds::MaxExtent);
    resizeProperties["height"] = McpArguments::createIntegerProperty("New world height", WorldSizeBounds::MinExtent, WorldSizeBounds::MaxExtent);
    resizeProperties["scale_content"] = McpArguments::createBooleanProperty("Scale the positions of the content to the new world size. Default: false");
    boost::json::object saveProperties;
    saveProperties["file_path"] = McpArguments::createStringProperty("Absolute path of the file, must end with .sim");
    saveProperties["overwrite"] = McpArguments::createBooleanProperty("Overwrite an existing file. Default: false");
    boost::json::object loadProperties;
    loadProperties["file_path"] = McpArguments::createStringProperty("Absolute path of the file");

    McpToolFactory factory(*this);
    return {
        factory.createAsyncTool(
            "create_simulation",
            "Replaces the current simulation in KIVO with a new, empty and paused simulation. The simulation parameters of the current simulation "
            "are kept. Omitted world dimensions default to the current ones.",
            std::move(createProperties),
            {},
            &McpSimulationTools::createSimulation),
        factory.createAsyncTool(
            "resize_world",
            "Changes the world size of the current simulation while keeping its content, time and parameters. Optionally the positions of the "
            "content are scaled to the new world size; connected structures such as creatures move as a whole and keep their shape.",
            std::move(resizeProperties),
            {"width", "height"},
            &McpSimulationTools::resizeWorld),
        factory.createAsyncTool(
            "save_simulation",
            "Saves the current simulation including its parameters and statistics to a simulation file (*.sim). The current view position and "
            "zoom are stored as well.",
            std::move(saveProperties),
            {"file_path"},
            &McpSimulationTools::saveSimulation),
        factory.createAsyncTool(
            "load_simulation",
            "Replaces the current simulation in KIVO by a simulation loaded from a simulation file (*.sim).",
            std::move(loadProperties),
            {"file_path"},
            &McpSimulationTools::loadSimulation),
    };
}

// Has to be called repeatedly, as saves and loads are carried on from here. Creating and resizing
// are not tracked by these tasks.
void McpSimulationTools::process()
{
    _saveTask.process();
    _loadTask.process();
}

// Covers saving and loading only. A create or a resize in progress is not reported here.
bool McpSimulationTools::hasRunningRequests() const
{
    return _saveTask.isRunning() || _loadTask.isRunning();
}

// Drops what is still queued behind another save or load.
void McpSimulationTools::discardWaitingRequests()
{
    _saveTask.discardWaiting();
    _loadTask.discardWaiting();
}

void McpSimulationTools::createSimulation(boost::json::object const& arguments, McpToolCompletion const& onDone)
{
    auto simulationFacade = SimulationFacade::get();
    // Starts from the current size and lets each given dimension replace its own part. In a world
    // of 1000 x 500, a call with only width 800 yields 800 x 500.
    auto size = simulationFacade->getWorldSize();
    size.x = McpArguments::getOptionalInt(arguments, "width", WorldSizeBounds::MinExtent, WorldSizeBounds::MaxExtent).value_or(size.x);
    size.y = McpArguments::getOptionalInt(arguments, "height", WorldSizeBounds::MinExtent, WorldSizeBounds::MaxExtent).value_or(size.y);
    auto name = McpArguments::getOptionalString(arguments, "project_name");
    if (!name) {
        name = NameGeneratorService::get().createSimulationName();
    }
    // Cuts at a character boundary, so a UTF-8 character of several bytes is never split. If the
    // limit falls between the two bytes of a character, the whole character is dropped and the
    // name ends one byte short of the limit.
    auto const keptName = name->substr(0, Utf8Text::findCutLength(*name, MaxProjectNameBytes));
    auto const nameCut = keptName.size() < name->size()
        ? " The project name was cut to the " + std::to_string(MaxProjectNameBytes) + " bytes that a world keeps, at its last whole character."
        : std::string();
    // Must be asked before the new simulation is made: it compares against the parameters of the
    // current one, and afterwards these could already be fitted to the new size.
    auto parametersBroughtIn = areParametersBroughtInto(size);
    _context->newSimulation(keptName, size, [this, keptName, nameCut, size, parametersBroughtIn, onDone](std::exception_ptr failure) {
        // The success text is passed as a callable together with the failure, so the message and
        // the text need not be produced when creating has failed.
        onDone(McpLongWork::answer("create_simulation", failure, [&] {
            _context->showMessage("New simulation");
            return textResult(
                "Created the empty simulation '" + keptName + "' with a world size of " + std::to_string(size.x) + " x " + std::to_string(size.y)
                + ". The simulation is " + (SimulationFacade::get()->isSimulationRunning() ? "running" : "paused") + "." + nameCut
                + (parametersBroughtIn ? ParametersBroughtIntoTheNewSize : ""));
        }));
    });
}

// The world is read and rebuilt as long work: seconds on a large world.
void McpSimulationTools::resizeWorld(boost::json::object const& arguments, McpToolCompletion const& onDone)
{
    // Braces guarantee evaluation from left to right, so with two bad values the width is the one
    // complained about.
    IntVector2D newSize{
        McpArguments::getInt(arguments, "width", WorldSizeBounds::MinExtent, WorldSizeBounds::MaxExtent),
        McpArguments::getInt(arguments, "height", WorldSizeBounds::MinExtent, WorldSizeBounds::MaxExtent)};
    auto scale = McpArguments::getOptionalBool(arguments, "scale_content").value_or(false);

    // Read before the work starts, because after the replacement the facade no longer knows the
    // old size. Both the scaling and the answer need it.
    auto oldSize = SimulationFacade::get()->getWorldSize();
    // The work writes this flag and the reply reads it. Each lambda holds its own copies of its
    // captures, so a plain bool would stay false in the reply; the shared pointer lets both see
    // the same value.
    auto parametersClamped = std::make_shared<bool>(false);
    McpLongWork::run(
        *_context,
        "resize_world",
        "resizing the world to " + std::to_string(newSize.x) + " x " + std::to_string(newSize.y),
        [oldSize, newSize, scale, parametersClamped] {
            auto content = SimulationFacade::get()->getSimulationData();
            // The scaling has to happen on the extracted content, before it is moved into the new
            // world. Without it the positions are handed over unchanged.
            if (scale) {
                DescEditService::get().scaleToWorldSize(content, oldSize, newSize);
            }
            *parametersClamped = McpWorldReplacement::replaceWorld(std::move(content), newSize);
        },
        [this, oldSize, newSize, parametersClamped] {
            // The world was replaced as a whole, so anything derived from the earlier selection is
            // out of date.
            _context->onSelectionChanged();
            _context->showMessage("World resized");
            return textResult(
                "Resized the world from " + std::to_string(oldSize.x) + " x " + std::to_string(oldSize.y) + " to " + std::to_string(newSize.x) + " x "
                + std::to_string(newSize.y) + "." + (*parametersClamped ? ParametersBroughtIntoTheNewSize : ""));
        },
        onDone);
}

void McpSimulationTools::saveSimulation(boost::json::object const& arguments, McpToolCompletion const& onDone)
{
    // The argument is kept in two forms: the text as the client wrote it goes into messages, the
    // path is used for file access.
    auto text = McpArguments::getString(arguments, "file_path");
    auto path = McpArguments::getFilePath(arguments, "file_path");
    if (text.size() < 4 || !text.ends_with(SimulationFileEnding)) {
        throw std::invalid_argument(std::string("The file name must end with '") + SimulationFileEnding + "'.");
    }
    auto overwrite = McpArguments::getOptionalBool(arguments, "overwrite").value_or(false);
    // Checked right away, so that a missing folder fails the call at once and not after a wait
    // behind another save.
    requireExistingFolder(path);
    // Zoom and view center are taken now. A save that has to wait therefore stores the view as it
    // was when the call came in.
    SaveSimulationRequestData requestData{
        .filename = path, .zoom = _context->getZoom(), .center = _context->getViewCenter(), .generateName = false, .namePrefix = "save_"};

    // A save that waited may find the file written by the one before it.
    _saveTask.execute(
        [requestData, text, overwrite](SenderId const& senderId) {
            // Two saves to the same new path without overwrite, sent one after the other, end with
            // the first writing the file and the second being refused here.
            if (isExistingPath(requestData.filename, text) && !overwrite) {
                throw std::invalid_argument("The file '" + text + "' already exists. Set 'overwrite' to replace it.");
            }
            return getPersisterFacade()->scheduleSaveSimulation(RequestSender{senderId, true, true}, requestData);
        },
        [this, text](PersisterRequestId const& requestId) {
            auto const result = getPersisterFacade()->fetchSaveSimulationData(requestId);
            _context->showMessage("Simulation saved");
            _context->onSimulationSaved(text, result.corrections);
            auto reply = "Saved the simulation to '" + text + "'.";
            // Corrections and given-up copies are added to the reply, so a save that succeeded
            // with changes doesn't read like a plain one.
            reply += SerializerService::describeSaveCorrections(result.corrections);
            reply += describeCopiesGivenUp(result.copiesGivenUp);
            return textResult(reply);
        },
        onDone);
    _context->showMessage("Saving ...");
}

void McpSimulationTools::loadSimulation(boost::json::object const& arguments, McpToolCompletion const& onDone)
{
    auto text = McpArguments::getString(arguments, "file_path");
    auto path = McpArguments::getFilePath(arguments, "file_path");
    // A load can check for its file immediately, while a save has to look only when its turn
    // comes.
    if (!isExistingPath(path, text)) {
        throw std::invalid_argument("The file '" + text + "' does not exist.");
    }
    requireSimulationFile(path);
    // Reading the file is just the first half of the job. The reply is passed on, so that the
    // client is answered after the context has put the world in place.
    _loadTask.executeWithLaterReply(
        [path](SenderId const& senderId) {
            // With applyToSimulation false the persister only reads; the second lambda hands the
            // result to the context, which replaces the world.
            return getPersisterFacade()->scheduleReadSimulation(
                RequestSender{senderId, true, true}, ReadSimulationRequestData{.filename = path, .applyToSimulation = false});
        },
        [this, text](PersisterRequestId const& requestId, McpToolCompletion const& reply) {
            auto result = getPersisterFacade()->fetchReadSimulationData(requestId);
            // Size and time step are copied out first, because the simulation is moved away below
            // and must not be read after that.
            auto worldSize = result.simulation._worldSize;
            auto timestep = result.simulation._timestep;
            _context->loadSimulation(
                std::move(result.simulation),
                [this, text, worldSize, timestep, filename = result.filename, corrections = result.corrections, reply](std::exception_ptr failure) {
                    // Each path calls reply once. The return keeps a failed load from also
                    // reporting the success text.
                    if (failure) {
                        reply(McpPersisterTask::describeFailure(failure));
                        return;
                    }
                    _context->onSelectionChanged();
                    _context->showMessage(filename.string());
                    auto answer = "Loaded the simulation '" + text + "' with a world size of " + std::to_string(worldSize.x) + " x "
                        + std::to_string(worldSize.y) + " at time step " + std::to_string(timestep) + ". The simulation is paused.";
                    // Every correction gets its own sentence; with none, the answer ends after the
                    // time step and the paused state.
                    for (auto const& correction : corrections) {
                        answer += " Corrected while loading: " + correction;
                    }
                    reply(textResult(answer));
                });
        },
        onDone);
    _context->showMessage("Loading ...");
}

/*
 * Runs kivo-cli from the command line to the exit code. After parsing and checking the options it
 * sets up the rendering, simulation and persister facades and the server session, loads or makes a
 * world and hands it to the engine. Then either a batch run or an MCP session computes time steps,
 * which a close signal can end, and the persister writes the output while closing the engine.
 * Scope guards undo the set-up in reverse order, whichever way the work is left. Memory shortages
 * are turned into one exception type or into a stop that still saves the world.
 */
#include "CliProgram.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <variant>

#include "Apps/Kivo-cli/CommandLineParser.h"
#include "Apps/Kivo-cli/ConsoleOutput.h"
#include "Base/AtomicFileWriter.h"
#include "Base/GlobalSettings.h"
#include "Base/KernelProfiler.h"
#include "Base/KernelTracer.h"
#include "Base/KivoException.h"
#include "Base/LoggingService.h"
#include "Base/StringHelper.h"
#include "Base/WorkerThread.h"
#include "ConsoleUi/CloseSignals.h"
#include "ConsoleUi/ConsoleStatusPanel.h"
#include "ConsoleUi/ConsoleStyle.h"
#include "ConsoleUi/StatusPanelText.h"
#include "Data/Description/SimulationDesc.h"
#include "Engine/Impl/SimulationFacadeImpl.h"
#include "Engine/Interface/RunStoppedForMemory.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Engine/Interface/SimulationFlashbackService.h"
#include "GpuRuntime/CudaErrorState.h"
#include "McpTools/Impl/McpToolsFacadeImpl.h"
#include "McpTools/Interface/McpToolsFacade.h"
#include "Network/McpServer.h"
#include "Network/NetworkService.h"
#include "Network/ValidationService.h"
#include "Persister/Impl/PersisterFacadeImpl.h"
#include "Persister/Interface/PersisterFacade.h"
#include "Persister/Interface/SerializerService.h"
#include "Rendering/Impl/RenderingFacadeImpl.h"
#include "Rendering/Interface/RenderingFacade.h"

#include "ExitCodes.h"
#include "McpSession.h"
#include "PeriodicUploader.h"
#include "ScopeGuard.h"
#include "ServerSession.h"
#include "SimulationRunner.h"

namespace
{
    using Clock = std::chrono::steady_clock;

    // A world or a run larger than the memory is no fault of the program: it ends with what ran short
    // instead of a log and a call stack.
    class MemoryShortage : public std::runtime_error
    {
    public:
        // The subject completes the sentence, for example "a world of 1000 x 500" as describeWorld
        // writes it.
        explicit MemoryShortage(std::string const& subject)
            : std::runtime_error("The simulation was aborted: there was not enough memory for " + subject + ".")
        {}
    };

    // Wraps a phase of the run and translates both kinds of memory failure, std::bad_alloc and the
    // device's own exception, into a MemoryShortage that names the phase's subject. Other
    // exceptions pass through unchanged. CliProgram::run catches the result and prints it.
    template <typename Phase>
    void runWithMemoryFor(std::string const& subject, Phase&& phase)
    {
        try {
            phase();
        } catch (std::bad_alloc const&) {
            throw MemoryShortage(subject);
        } catch (CudaMemoryAllocationException const& exception) {
            // The exception's own text goes to the log, because MemoryShortage carries the subject
            // alone.
            LoggingService::get()->log(LogPriority::Important, exception.what());
            throw MemoryShortage(subject);
        }
    }

    // A time step that finds no memory leaves the world as after the last whole step: the run ends there, and the
    // output file gets that world. Returns its time step when the memory ran short; the allocation that failed
    // logged itself.
    template <typename Run>
    std::optional<uint64_t> runUntilMemoryRunsShort(_SimulationFacade& facade, Run&& run)
    {
        // Both handlers fall through to the return at the end unless the device is in an error
        // state, so a result without a value means that run() finished normally.
        try {
            run();
            return std::nullopt;
        } catch (std::bad_alloc const&) {
        } catch (CudaMemoryAllocationException const&) {
            // A kernel that got no memory for its threads took the world with the device.
            if (CudaErrorState::get()) {
                // Leaves runBatch and reaches runWithMemoryFor in runSteps, which ends the program
                // with a MemoryShortage and without writing the output file.
                throw;
            }
        }
        return facade.getCurrentTimestep();
    }

    std::string describeWorld(IntVector2D const& worldSize)
    {
        return "a world of " + std::to_string(worldSize.x) + " x " + std::to_string(worldSize.y);
    }

    int64_t millisecondsSince(Clock::time_point start)
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    }

    std::string formatMilliseconds(int64_t milliseconds)
    {
        return StringHelper::formatInteger(static_cast<uint64_t>(milliseconds)) + " ms";
    }

    // Both file names are relative to the current directory; the absolute paths are printed so
    // that the files can be found. The profiler's report is printed by runSteps after the run.
    void startDebugTools()
    {
        GlobalSettings::get().setDebugMode(true);
        std::filesystem::path const profileFile = "profile.txt";
        std::filesystem::path const traceFile = "trace.txt";
        KernelProfiler::get().start(profileFile);
        KernelTracer::get().start(traceFile);
        ConsoleOutput::printItem("profile", std::filesystem::absolute(profileFile).string(), "");
        ConsoleOutput::printItem("trace", std::filesystem::absolute(traceFile).string(), "");
    }

    // Returns the message for the first rule that is broken, or nothing when the upload can start.
    // The first check also makes sure that the interval has a value before it is dereferenced
    // further down.
    std::optional<std::string> checkUploadOptions(CommandLineArguments const& arguments, ServerSession const& session)
    {
        if (arguments.uploadName.empty() || !arguments.uploadIntervalMinutes) {
            return "A periodic upload requires the base name via --upload-name and the interval via --upload-interval.";
        }
        if (!session.isLoggedIn()) {
            return "A periodic upload requires a login via -u and -p.";
        }
        if (*arguments.uploadIntervalMinutes < 1) {
            return "The upload interval must be at least one minute.";
        }
        if (!ValidationService::get().isStringValidForServer(arguments.uploadName)) {
            return "The upload name contains characters that are not allowed.";
        }
        return std::nullopt;
    }

    // A run of hours must not end in a save that was bound to fail, so the output's place is checked before it starts.
    std::optional<std::string> checkOutputFile(CommandLineArguments const& arguments)
    {
        if (arguments.outputFile.empty()) {
            return std::nullopt;
        }
        try {
            // Signals a target that cannot be written by an exception, whose message is passed on
            // as the return value.
            checkSaveTargetWritable(arguments.outputFile, SerializerService::SimulationFileFolders);
        } catch (KivoException const& exception) {
            return exception.what();
        }
        return std::nullopt;
    }

    std::optional<std::string> checkTimesteps(CommandLineArguments const& arguments, uint64_t startTimestep)
    {
        if (!arguments.timesteps) {
            return std::nullopt;
        }
        try {
            // Called for its exception; the target itself is not needed here.
            SimulationRunner::calcTargetTimestep(startTimestep, *arguments.timesteps);
        } catch (KivoException const& exception) {
            return exception.what();
        }
        return std::nullopt;
    }

    // The run stops at the next time step after the first close signal; the output is written all the same.
    bool isCloseSignalReceived()
    {
        return CloseSignals::getReceived().has_value();
    }

    // Said before the output is written, which may still fail: its outcome follows on its own line.
    void reportCloseSignal(std::string const& stopped, CommandLineArguments const& arguments)
    {
        auto signalNumber = CloseSignals::getReceived();
        if (!signalNumber) {
            return;
        }
        auto message = "Received " + CloseSignals::getName(*signalNumber) + ": " + stopped
            + (arguments.outputFile.empty() ? std::string(".")
                                            : "; the output file is being written. A signal more than a second after this one ends kivo-cli at once.");
        ConsoleOutput::reportInfo(message);
    }

    // Harmless when no persister was registered or it is already shut down.
    void shutdownPersister()
    {
        // Called on the normal way out and once more by the scope guard in runSteps.
        if (auto persister = getPersisterFacade()) {
            persister->shutdown();
        }
    }

    // Written as the window's save on exit is: the world is read as the engine closes, with the room that the
    // persister's saves find by giving back what they can, and put back into the engine where the file cannot be written.
    std::variant<SaveSimulationResultData, PersisterErrorInfo>
    writeOutputAsTheEngineCloses(_PersisterFacade& persister, SimulationDesc const& desc, std::string const& outputFile)
    {
        // Just the view is taken from desc, whose content has been released by now; the world
        // comes from the engine. The call blocks, polling the request every 10 ms, until the save
        // is done or has failed.
        SaveSimulationRequestData data;
        data.filename = outputFile;
        data.zoom = desc._zoom;
        data.center = desc._center;
        data.closesSimulation = true;
        auto const requestId = persister.scheduleSaveSimulation(RequestSender{SenderId{"kivo-cli output"}, true, true}, data);
        constexpr auto PollInterval = std::chrono::milliseconds(10);
        while (true) {
            auto const state = persister.getRequestState(requestId);
            if (state == PersisterRequestStatus::Done) {
                return persister.fetchSaveSimulationData(requestId);
            }
            // Any state besides Done, Queued and Running ends the wait with an error, so an
            // unexpected one cannot keep the loop running.
            if (state != PersisterRequestStatus::Queued && state != PersisterRequestStatus::Running) {
                return persister.fetchError(requestId);
            }
            std::this_thread::sleep_for(PollInterval);
        }
    }

    // Assigning empty objects lets go of the content and the statistics. World size, view and real
    // time stay, which later code still reads.
    void releaseContent(SimulationDesc& desc)
    {
        desc._content = ContentDesc();
        desc._statistics = StatisticsHistoryData();
    }

    // newSimulation comes first, because the other three calls fill the simulation it creates.
    void createSimulation(_SimulationFacade& facade, SimulationDesc const& desc)
    {
        facade.newSimulation(desc._timestep, desc._worldSize, desc._parameters);
        facade.setSimulationData(desc._content);
        facade.setStatisticsHistory(desc._statistics);
        facade.setRealTime(desc._realTime);
    }

    // Serves agents for as long as runMcpLoop runs. On return desc holds the world size and the
    // view as the session left them, and the uploader is gone.
    void runMcpSession(
        McpSession& session,
        std::optional<PeriodicUploader>& uploader,
        ConsoleStatusPanel& panel,
        SimulationDesc& desc,
        CommandLineArguments const& arguments)
    {
        auto facade = SimulationFacade::get();
        PeriodicUploader::startPeriodicUploads(uploader, panel, arguments);
        ConsoleOutput::printStopHint(arguments.outputFile.empty() ? "to stop the MCP server." : "to stop the MCP server and write the output file.");
        ConsoleOutput::printNewline();

        session.setView(desc._center, desc._zoom);
        // The flashback is taken from the loaded content, so it has to be made before the content
        // is released.
        SimulationFlashbackService::get().createFlashbackFromContent(desc._content);
        releaseContent(desc);
        // A loaded world starts running at once; the empty default world is not started here.
        if (!arguments.inputFile.empty()) {
            facade->runSimulation();
        }
        SimulationRunner::runMcpLoop(*facade, panel, uploader ? &*uploader : nullptr, isCloseSignalReceived);
        reportCloseSignal("the MCP server was stopped", arguments);

        // The engine and the session hold the current values; those in desc date from the start.
        desc._worldSize = facade->getWorldSize();
        desc._center = session.getViewCenter();
        desc._zoom = session.getZoom();
        ConsoleOutput::printNewline();
        // Ends the uploads before the caller closes the session and writes the output.
        uploader.reset();
    }

    // "5 time steps" when all asked steps ran, "3 of 5 time steps" when the run was stopped before.
    void printSummary(uint64_t timesteps, std::optional<uint64_t> const& askedTimesteps, int64_t milliseconds)
    {
        // 500 steps in 2,000 ms give 250 TPS. A run below one millisecond shows 0.0 instead of
        // dividing by zero.
        auto tps = milliseconds >= 1 ? static_cast<float>(static_cast<double>(timesteps) * 1000.0 / static_cast<double>(milliseconds)) : 0.0f;
        auto of = askedTimesteps && timesteps < *askedTimesteps ? " of " + StringHelper::formatInteger(*askedTimesteps) : std::string();
        ConsoleOutput::printItem(
            "simulated",
            StringHelper::formatInteger(timesteps) + of + " time steps",
            formatMilliseconds(milliseconds) + "  " + StringHelper::formatFloat(tps, 1) + " TPS");
    }

    // What runSteps needs to choose the exit code: the steps computed in this run, not the world's
    // time step, and the time step at which memory ran short, if it did.
    struct BatchOutcome
    {
        uint64_t timestepsComputed = 0;
        std::optional<uint64_t> stoppedForMemoryAt;
    };

    // Computes the steps of a run without agents and returns how it ended. The uploader is gone
    // before the return, so that the caller can write the output next.
    BatchOutcome
    runBatch(std::optional<PeriodicUploader>& uploader, ConsoleStatusPanel& panel, SimulationDesc const& desc, CommandLineArguments const& arguments)
    {
        auto facade = SimulationFacade::get();
        PeriodicUploader::startPeriodicUploads(uploader, panel, arguments);
        // With a step limit, no live panel and no uploads there is nothing to serve between the
        // steps, so a single call computes them all. In the other cases SimulationRunner::run
        // takes over, which gets the panel and the uploader. The uploads must therefore be set up
        // first.
        auto isSingleRun = arguments.timesteps && !ConsoleText::isLivePanelPossible() && !uploader;
        if (!isSingleRun) {
            ConsoleOutput::printStopHint("to stop the simulation and write the output file.");
        }
        ConsoleOutput::printNewline();

        // Taken after the set-up of the uploads, so that it does not count as run time.
        auto runStart = Clock::now();
        auto const startTimestep = facade->getCurrentTimestep();
        BatchOutcome outcome;
        outcome.stoppedForMemoryAt = runUntilMemoryRunsShort(*facade, [&] {
            if (isSingleRun) {
                facade->calcTimestepsUntil(*arguments.timesteps, isCloseSignalReceived);
            } else {
                SimulationRunner::run(*facade, arguments.timesteps, panel, uploader ? &*uploader : nullptr, isCloseSignalReceived);
            }
        });
        // A world loaded at step 1,000 and stopped at 1,003 gives 3, also when the run broke off
        // early.
        outcome.timestepsComputed = facade->getCurrentTimestep() - startTimestep;
        auto runMilliseconds = millisecondsSince(runStart);
        if (outcome.stoppedForMemoryAt) {
            ConsoleOutput::reportError(
                RunStoppedForMemory::describe(*outcome.stoppedForMemoryAt)
                + (arguments.outputFile.empty() ? std::string() : " The output file is being written with it."));
        } else {
            reportCloseSignal("the run was stopped", arguments);
        }
        ConsoleOutput::printNewline();
        printSummary(outcome.timestepsComputed, arguments.timesteps, runMilliseconds);
        uploader.reset();
        // Adds this run's duration to the time the loaded world had already: 10 s and a run of 2.5
        // s give 12.5 s. It is set before the output is read from the engine.
        facade->setRealTime(desc._realTime + std::chrono::milliseconds(runMilliseconds));
        return outcome;
    }
}

namespace
{
    // Does the whole work in an order that matters: a missing or unwritable output is found before
    // the engine is set up, and the guards run in reverse order of their creation. On return the
    // persister is therefore shut down first, then the simulation, the rendering and the signal
    // handling.
    int runSteps(int argc, char** argv)
    {
        CommandLineArguments arguments;
        arguments.mcpPort = 8765;
        auto parseResult = CommandLineParser::parse(argc, argv, arguments);
        if (parseResult.failed) {
            return parseResult.exitCode;
        }

        ConsoleStyle::init(arguments.plain);
        CloseSignals::install(ConsoleOutput::showCursorBeforeEnding);
        ScopeGuard closeSignalsGuard(CloseSignals::remove);
        ConsoleOutput::clearScreen();
        ConsoleOutput::printBanner();

        // An MCP session may start without files, whereas a batch run needs both input and output.
        if (arguments.inputFile.empty() && !arguments.mcp) {
            ConsoleOutput::printError("No input file given.");
            return ExitCodes::Failure;
        }
        if (arguments.outputFile.empty() && !arguments.mcp) {
            ConsoleOutput::printError("No output file given, so the simulation was not started.");
            return ExitCodes::Failure;
        }
        if (auto const outputError = checkOutputFile(arguments)) {
            ConsoleOutput::printError("The output file cannot be written, so the simulation was not started.");
            ConsoleOutput::printError(*outputError);
            return ExitCodes::Failure;
        }
        if (arguments.debug) {
            startDebugTools();
        }

        // Rendering starts only with the first picture an agent asks for; it is shut down after the simulation is closed.
        RenderingFacade::setInstance(std::make_shared<_RenderingFacadeImpl>());
        ScopeGuard renderingGuard([] { RenderingFacade::get()->shutdown(); });
        SimulationFacade::setInstance(std::make_shared<_SimulationFacadeImpl>());
        ScopeGuard simulationGuard([] { SimulationFacade::get()->closeSimulation(); });
        auto simulationFacade = SimulationFacade::get();

        // Asked for before the login, since the server session is given the name.
        auto gpuName = simulationFacade->getGpuName();

        // A user name without a password stops here; with neither given the program goes on.
        if (!arguments.user.empty() && arguments.password.empty()) {
            ConsoleOutput::printError("No password given. A login requires the user name via -u and the password via -p.");
            return ExitCodes::Failure;
        }

        std::optional<ServerSession> serverSession;
        serverSession.emplace(arguments.user, arguments.password, gpuName, !arguments.noCountAsActive);
        if (auto const& loginError = serverSession->getLoginError()) {
            ConsoleOutput::printError(*loginError);
            return ExitCodes::Failure;
        }
        if (serverSession->isLoggedIn()) {
            ConsoleOutput::printItem("user", arguments.user, NetworkService::get().getServerAddress());
        }
        if (auto const& reportRefusal = serverSession->getReportRefusal()) {
            ConsoleOutput::printInfo(*reportRefusal);
        }

        // One of the two options is enough, so that a half-given pair reaches checkUploadOptions
        // and is reported instead of being ignored.
        auto isUploadConfigured = !arguments.uploadName.empty() || arguments.uploadIntervalMinutes.has_value();
        if (isUploadConfigured) {
            if (auto uploadError = checkUploadOptions(arguments, *serverSession)) {
                ConsoleOutput::printError(*uploadError);
                return ExitCodes::Failure;
            }
        }
        // Also without agents and uploads: the output is written through the persister's save that ends the session.
        auto persister = std::make_shared<_PersisterFacadeImpl>();
        setPersisterFacade(persister);
        persister->init();
        // Made after the simulation's guard and so run before it: the persister must stop using
        // the engine before that is closed.
        ScopeGuard persisterGuard(shutdownPersister);

        ConsoleStatusPanel panel;

        std::optional<McpSession> mcpSession;
        if (arguments.mcp) {
            McpToolsFacade::setInstance(std::make_shared<_McpToolsFacadeImpl>());
            mcpSession.emplace(panel, arguments.mcpPort);
            if (auto const& startError = mcpSession->getStartError()) {
                ConsoleOutput::printError(*startError);
                return ExitCodes::Failure;
            }
            ConsoleOutput::printItem("mcp", McpServer::getUrl(arguments.mcpPort), "");
        }

        SimulationDesc desc;
        if (!arguments.inputFile.empty()) {
            auto readStart = Clock::now();
            if (!SerializerService::get().deserializeSimulationFromFile(desc, arguments.inputFile)) {
                // A world whose file alone takes more than the memory ends as one that the engine has no memory for.
                if (SerializerService::isLastFailureMemoryShortage()) {
                    // Reads just the summary to name the world's size in the message; if that
                    // fails too, a general wording is used.
                    SimulationFileSummary summary;
                    auto const subject = SerializerService::get().deserializeSimulationSummaryFromFile(summary, arguments.inputFile)
                        ? describeWorld(summary.worldSize)
                        : std::string("the world of the input file");
                    throw MemoryShortage(subject);
                }
                ConsoleOutput::printError("Could not read from input files.");
                ConsoleOutput::reportError(SerializerService::getLastErrorMessage());
                return ExitCodes::Failure;
            }
            ConsoleOutput::printItem("input", arguments.inputFile, formatMilliseconds(millisecondsSince(readStart)));
            for (auto const& correction : SerializerService::getLastLoadCorrections()) {
                ConsoleOutput::printInfo("Corrected while loading: " + correction);
            }
        } else {
            // Reached in MCP mode alone, as a batch run without input was refused above. The view
            // is centred on the empty world.
            desc._worldSize = {1000, 500};
            desc._center = {500.0f, 250.0f};
        }
        // Possible no earlier, because the target depends on the time step stored in the file.
        if (auto const timestepsError = checkTimesteps(arguments, desc._timestep)) {
            ConsoleOutput::printError(*timestepsError);
            return ExitCodes::Failure;
        }

        runWithMemoryFor(describeWorld(desc._worldSize), [&] { createSimulation(*simulationFacade, desc); });
        // The engine holds the world now; the output is read from it. A copy kept for the run would take the room
        // that the time steps and the output need.
        if (!mcpSession) {
            // With a session the content is released in runMcpSession instead, after the flashback
            // was made from it.
            releaseContent(desc);
        }
        ConsoleOutput::printItem("device", simulationFacade->getGpuName(), "");
        ConsoleOutput::printItem(
            "world",
            std::to_string(desc._worldSize.x) + " x " + std::to_string(desc._worldSize.y),
            arguments.timesteps ? StringHelper::formatInteger(*arguments.timesteps) + " time steps to calculate" : "no limit on the time steps");

        std::optional<PeriodicUploader> uploader;
        auto runExitCode = ExitCodes::Success;
        runWithMemoryFor("the time steps of " + describeWorld(desc._worldSize), [&] {
            if (mcpSession) {
                runMcpSession(*mcpSession, uploader, panel, desc, arguments);
                // Ends the session before the output is written; runExitCode stays at Success for
                // it.
                mcpSession.reset();
                return;
            }
            auto const outcome = runBatch(uploader, panel, desc, arguments);
            // 3 of 5 asked steps give StoppedEarly. Without a limit value_or(0) makes the
            // comparison false, so ending such a run by a signal counts as success.
            if (outcome.stoppedForMemoryAt) {
                runExitCode = ExitCodes::StoppedForMemory;
            } else if (outcome.timestepsComputed < arguments.timesteps.value_or(0)) {
                runExitCode = ExitCodes::StoppedEarly;
            }
        });

        if (arguments.debug) {
            ConsoleOutput::printPlain(KernelProfiler::get().getReport());
        }

        // Just an MCP session can come here without an output file; its world is then not saved.
        if (arguments.outputFile.empty()) {
            shutdownPersister();
            ConsoleOutput::printNewline();
            return ExitCodes::Success;
        }
        auto writeStart = Clock::now();
        // Must be asked before the save: afterwards it could not be told whether an older file was
        // there, which the error message states.
        auto const hadOutputFile = std::filesystem::exists(arguments.outputFile);
        auto const output = writeOutputAsTheEngineCloses(*persister, desc, arguments.outputFile);
        shutdownPersister();
        if (auto const* failure = std::get_if<PersisterErrorInfo>(&output)) {
            // Lack of memory has its own exit code and message, which says what became of an
            // earlier file.
            if (failure->forLackOfMemory) {
                ConsoleOutput::reportError(
                    failure->message + " The run's world could not be written: '" + arguments.outputFile + "' "
                    + (hadOutputFile ? "is kept as it was." : "was not made."));
                return ExitCodes::OutputNotWrittenForMemory;
            }
            ConsoleOutput::printError("Could not write to output files.");
            ConsoleOutput::reportError(failure->message);
            return ExitCodes::Failure;
        }
        auto const& written = std::get<SaveSimulationResultData>(output);
        ConsoleOutput::printItem("output", arguments.outputFile, formatMilliseconds(millisecondsSince(writeStart)));
        for (auto const& correction : written.corrections) {
            ConsoleOutput::printInfo(SerializerService::SaveCorrectionPrefix + correction);
        }
        if (!written.copiesGivenUp.empty()) {
            ConsoleOutput::printInfo(describeCopiesGivenUp(written.copiesGivenUp, "the output file").substr(1));
        }
        ConsoleOutput::printNewline();
        // The code of a run cut short is returned only if the output was written; the failures
        // above take precedence.
        return runExitCode;
    }
}

int CliProgram::run(int argc, char** argv)
{
    // runSteps has been left by the time a handler prints, so its guards have already closed the
    // engine and removed the signal handling. Other exception types go on to the caller.
    try {
        return runSteps(argc, argv);
    } catch (MemoryShortage const& shortage) {
        ConsoleOutput::reportError(shortage.what());
        return ExitCodes::Failure;
    } catch (NoThreadException const& noThread) {
        ConsoleOutput::reportError("kivo-cli could not start: " + WorkerThread::describeNoThread(noThread.getSubject()) + ".");
        return ExitCodes::Failure;
    }
}

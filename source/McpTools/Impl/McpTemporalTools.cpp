/*
 * Controls the time of the simulation: running, pausing, stepping in both directions, flashbacks,
 * the speed limit and a status query. A call for several steps is only recorded in _stepping and
 * then worked off in small batches by process(), whereas a single step, a step back and the
 * flashbacks run as long work. While such a calculation exists, tools that would collide with it
 * refuse, and finishStepping is the one place that ends it and answers its caller. The status
 * query reads a copy made by publishTimeState and never the simulation itself. The context is
 * stored when the tool list is built, which has to come first.
 */
#include "McpTemporalTools.h"

#include <chrono>
#include <stdexcept>
#include <string_view>

#include "Base/KivoException.h"
#include "Base/StringHelper.h"
#include "Engine/Interface/RunStoppedForMemory.h"
#include "Engine/Interface/SimulationFacade.h"
#include "Engine/Interface/SimulationFlashbackService.h"
#include "McpLongWork.h"
#include "McpTextResult.h"
#include "McpToolFactory.h"
#include "Network/McpArguments.h"

namespace
{
    // Tells whether the failure is the shortage met while reading the world, as opposed to one met
    // while calculating. Rethrowing is the standard way to look into an exception_ptr. The pointer
    // must not be null, since rethrowing a null one is undefined, so stepForward tests it first.
    bool isRefusedRead(std::exception_ptr const& failure)
    {
        try {
            std::rethrow_exception(failure);
        } catch (CudaMemoryAllocationException const& exception) {
            // The exception type alone is not enough, so the message decides. The string_view
            // makes this a comparison of characters; two plain C strings would be compared by
            // address.
            return std::string_view(exception.what()) == _SimulationFacade::ReadMemoryShortageMessage;
        } catch (...) {
            return false;
        }
    }

    // Used by the schema and by stepForward alike, so the announced and the accepted limit can't
    // drift apart.
    int constexpr MaxStepCount = 100000;
    int constexpr MaxTps = 1000;
    // Cancellation and the time budget are checked between batches, so this is also the largest
    // number of steps made before process() can react.
    uint64_t constexpr StepBatchSize = 10;
    // Keeps the host's frames flowing while thousands of steps are calculated; a single batch may exceed it.
    auto constexpr TimeBudgetPerPass = std::chrono::nanoseconds(30000000);
    // Often enough for a client to reset its request time-out on each report.
    auto constexpr ProgressInterval = std::chrono::seconds(1);
}

// Divides the steps made by the pure calculation time, which leaves out the pauses between two
// passes of process(). 200 steps in 0.5 seconds give 400. Before the first batch the time is zero,
// and the result is 0 instead of a division by zero.
float McpTemporalTools::SteppingOperation::getTps() const
{
    auto seconds = std::chrono::duration<float>(calculationTime).count();
    return seconds > 0 ? static_cast<float>(getCalculated()) / seconds : 0.0f;
}

McpTemporalTools& McpTemporalTools::get()
{
    static McpTemporalTools instance;
    return instance;
}

// The context is kept by address and must outlive the tools. get_time_info is created in another
// way than the rest, which works because getTimeInfo reads nothing but the published copy.
std::vector<McpTool> McpTemporalTools::getTools(McpToolContext& context)
{
    _context = &context;

    McpToolFactory factory(*this);

    boost::json::object stepProperties;
    stepProperties["count"] = McpArguments::createIntegerProperty("Number of time steps, default: 1", 1, MaxStepCount);
    boost::json::object speedProperties;
    // Optional on purpose: leaving the argument out is how a client removes the limit.
    speedProperties["tps"] = McpArguments::createIntegerProperty("Maximum time steps per second, omit to remove the limit", 1, MaxTps);

    return {
        factory.createToolAnsweredAtOnce(
            "get_time_info",
            "Returns the time step, the elapsed real time, whether the simulation is running, the current time steps per second (TPS), the speed "
            "limit, the number of time steps that can be undone with step_backward, whether a flashback exists, while step_forward "
            "calculates several time steps, how many of them are done, and, when the running simulation stopped because a time step found "
            "not enough memory, at which time step (the world is kept as it was after it).",
            {},
            {},
            &McpTemporalTools::getTimeInfo),
        factory.createSyncTool(
            "run_simulation",
            "Starts the simulation in KIVO. Clears the time steps that could be undone with step_backward.",
            {},
            {},
            &McpTemporalTools::runSimulation),
        factory.createSyncTool(
            "pause_simulation",
            "Pauses the simulation in KIVO, or stops a calculation of several time steps by step_forward that is in progress.",
            {},
            {},
            &McpTemporalTools::pauseSimulation),
        factory.createAsyncTool(
            "step_forward",
            "Calculates time steps while the simulation is paused. A single time step can be undone with step_backward (the last "
                + std::to_string(SimulationFlashbackService::MaxHistorySize)
                + " single steps are kept). Calculating several time steps at once clears the steps that could be undone. The call returns when "
                  "all time steps are calculated: a large world with many creatures calculates some tens to a few hundred time steps per "
                  "second, so a call of 20,000 steps can take minutes, longer than a client's usual request time-out. Ask for progress (a "
                  "progressToken), which is reported about once a second as steps done of steps asked, and let it extend the time-out, or "
                  "calculate fewer steps per call. get_time_info shows the progress and the rate meanwhile, and pause_simulation or cancelling "
                  "the call stops the calculation.",
            std::move(stepProperties),
            {},
            &McpTemporalTools::stepForward),
        factory.createAsyncTool(
            "step_backward",
            "Restores the state before the last single time step made with step_forward while the simulation is paused.",
            {},
            {},
            &McpTemporalTools::stepBackward),
        factory.createAsyncTool(
            "create_flashback",
            "Saves the current world content, size, time and statistics in memory, so that load_flashback can restore it later. There is only "
            "one flashback: creating a new one replaces the previous one, and loading a simulation also creates one. Other replacements of "
            "the world (create_simulation, resize_world, apply_mass_operations over the whole world) keep it.",
            {},
            {},
            &McpTemporalTools::createFlashback),
        factory.createAsyncTool(
            "load_flashback",
            "Restores the world content, size, time and statistics saved by create_flashback. Static simulation parameters are not changed, "
            "while positions of moving layers and radiation sources are restored.",
            {},
            {},
            &McpTemporalTools::loadFlashback),
        factory.createSyncTool(
            "set_speed_limit",
            "Limits the simulation speed to a number of time steps per second or removes the limit.",
            std::move(speedProperties),
            {},
            &McpTemporalTools::setSpeedLimit),
    };
}

// Makes one pass over the pending calculation and returns, so it has to be called again and again
// until _stepping is empty. Each branch that calls finishStepping returns directly afterwards,
// because _stepping no longer holds a value then.
void McpTemporalTools::process()
{
    if (!_stepping) {
        return;
    }
    auto simulationFacade = SimulationFacade::get();
    // Compared first, because in another session the time step belongs to a different world and
    // the counts below would mean nothing.
    if (simulationFacade->getSessionId() != _stepping->sessionId) {
        finishStepping(McpToolResult::error("The calculation was aborted because the simulation was replaced."));
        return;
    }
    // A running simulation makes steps of its own, which could not be told apart from the ones
    // counted here by the change of the time step.
    if (simulationFacade->isSimulationRunning()) {
        finishStepping(McpToolResult::error(
            "The calculation was aborted after " + std::to_string(_stepping->getCalculated()) + " time steps because the simulation was started."));
        return;
    }
    auto passStart = std::chrono::steady_clock::now();
    while (_stepping->remaining > 0) {
        // Looked at before each batch, so a cancelled call makes at most the batch already under
        // way. The pointer can be null, hence the double condition.
        if (_stepping->cancellation && _stepping->cancellation->isRequested()) {
            finishStepping(textResult(describeStoppedStepping("the call was cancelled")));
            return;
        }
        // Returning keeps _stepping as it is, and the next pass continues from there. With batches
        // of 12 ms the checks see about 0, 12, 24 and 36 ms, so the pass makes three batches and
        // then gives way.
        if (std::chrono::steady_clock::now() - passStart >= TimeBudgetPerPass) {
            return;
        }
        // The last batch takes what is left: 25 steps are made as 10, 10 and 5. The unsigned
        // remainder thus can't drop below zero.
        auto batch = std::min(_stepping->remaining, StepBatchSize);
        auto batchStart = std::chrono::steady_clock::now();
        auto const timestepBefore = simulationFacade->getCurrentTimestep();
        auto const batchCompleted = calcStepBatch(batch);
        // A batch stopped for memory counts the steps it made, also the one whose arrays found no room to grow after it.
        auto const made = simulationFacade->getCurrentTimestep() - timestepBefore;
        // Steps are counted by how far the time step moved, not by the size of the batch. A batch
        // that made none adds no time either, which keeps the rate meaningful.
        if (made > 0) {
            _stepping->calculationTime += std::chrono::steady_clock::now() - batchStart;
            _stepping->remaining -= made;
            // Set from the start value plus the whole calculation time, not increased batch by
            // batch. Five batches of 1.6 ms give 8 ms this way, while cutting each to whole
            // milliseconds would give 5.
            simulationFacade->setRealTime(_stepping->realTimeAtStart + std::chrono::duration_cast<std::chrono::milliseconds>(_stepping->calculationTime));
        }
        if (!batchCompleted) {
            noteCalculationStoppedForMemory();
            // The stop may come after the last step asked for. With 25 steps asked and 23 made, 2
            // remain and the caller gets an error; with all 25 made, nothing remains and the call
            // counts as done.
            if (_stepping->remaining == 0) {
                finishStepping(textResult(describeStepsMadeBeforeStop(_stepping->requested)));
            } else {
                finishStepping(McpToolResult::error(
                    describeStoppedStepping("there was not enough memory for the next time step; the world is kept as it was after the last whole time step")));
            }
            return;
        }
        // Reached only after a complete batch; a stopped one has already been answered above.
        reportSteppingProgress();
    }
    finishStepping(textResult("Calculated " + std::to_string(_stepping->requested) + " time steps. " + describeCurrentTimestep()));
}

// Returns false when memory ran out but the world was kept, which process() can turn into an
// answer. Any other exception passes through to the caller.
bool McpTemporalTools::calcStepBatch(uint64_t count)
{
    try {
        SimulationFacade::get()->calcTimesteps(count);
        return true;
    } catch (...) {
        if (!RunStoppedForMemory::keptTheWorld(std::current_exception())) {
            // The bare throw passes on the original exception with its type intact.
            throw;
        }
    }
    return false;
}

void McpTemporalTools::noteCalculationStoppedForMemory()
{
    auto simulationFacade = SimulationFacade::get();
    // Session and time step are stored together so that getStopForMemory can tell later whether
    // the world is still the one that was stopped.
    _calculationStop = CalculationStop{.sessionId = simulationFacade->getSessionId(), .timestep = simulationFacade->getCurrentTimestep()};
}

// Told while the world is the one kept at the stop: steps made since, which may have stopped again, are of another world.
std::optional<uint64_t> McpTemporalTools::getStopForMemory() const
{
    auto simulationFacade = SimulationFacade::get();
    auto const timestep = simulationFacade->getCurrentTimestep();
    // A stop of the running simulation is looked at first, and one noted for step_forward only if
    // that gives nothing. Both count only at the very time step of the stop: noted at step 500, it
    // is no longer told after going back to 499.
    if (auto runStop = simulationFacade->getRunStoppedForMemory(); runStop && *runStop == timestep) {
        return runStop;
    }
    if (_calculationStop && _calculationStop->sessionId == simulationFacade->getSessionId() && !simulationFacade->isSimulationRunning()
        && _calculationStop->timestep == timestep) {
        return _calculationStop->timestep;
    }
    return std::nullopt;
}

bool McpTemporalTools::isStepping() const
{
    return _stepping.has_value();
}

// The first report comes after the first batch, so that a client sees at once that the call is alive.
void McpTemporalTools::reportSteppingProgress()
{
    // There is nothing to do when the call has no cancellation object or its client did not ask
    // for progress.
    auto const& cancellation = _stepping->cancellation;
    if (!cancellation || !cancellation->isProgressWanted()) {
        return;
    }
    auto now = std::chrono::steady_clock::now();
    // The time of the last report is empty until the first one, which therefore is not held back.
    // After a report at 0 s, batches ending at 0.4 s and 0.8 s are skipped and one ending at 1.1 s
    // is reported.
    if (_stepping->lastProgressReport && now - *_stepping->lastProgressReport < ProgressInterval) {
        return;
    }
    _stepping->lastProgressReport = now;
    cancellation->reportProgress(_stepping->getCalculated(), _stepping->requested);
}

// The callback is moved out and _stepping cleared before the callback runs, so that code called
// from it already finds the calculation ended. The result must not refer into _stepping, which is
// gone by then.
void McpTemporalTools::finishStepping(McpToolResult const& result)
{
    auto onCompleted = std::move(_stepping->onCompleted);
    _stepping.reset();
    onCompleted(result);
}

// Reads _stepping, so it has to be evaluated before finishStepping clears it. Building the text as
// an argument of that call, as done here, ensures this.
std::string McpTemporalTools::describeStoppedStepping(std::string const& reason) const
{
    return "Stopped after " + std::to_string(_stepping->getCalculated()) + " of " + std::to_string(_stepping->requested) + " time steps because " + reason
        + ". " + describeCurrentTimestep();
}

// All asked steps were made; only the room for the next one is missing.
std::string McpTemporalTools::describeStepsMadeBeforeStop(uint64_t count) const
{
    // The count is a parameter because a single step has no _stepping to read it from. A count of
    // 1 gives 'Calculated 1 time step', a higher one the plural.
    return "Calculated " + std::to_string(count) + (count == 1 ? " time step" : " time steps")
        + "; then there was not enough memory for the next time step, and the world is kept as it was after the last one calculated. "
        + describeCurrentTimestep();
}

std::string McpTemporalTools::describeCurrentTimestep() const
{
    return "The current time step is " + std::to_string(SimulationFacade::get()->getCurrentTimestep()) + ".";
}

// Doesn't notice a calculation of several steps, during which the simulation counts as paused.
// Handlers that need both conditions also call requireNotStepping.
void McpTemporalTools::requirePaused() const
{
    if (SimulationFacade::get()->isSimulationRunning()) {
        throw std::runtime_error("The simulation must be paused. Call pause_simulation first.");
    }
}

// The message carries the progress, so a refused client can judge whether waiting is worthwhile.
void McpTemporalTools::requireNotStepping() const
{
    if (_stepping) {
        throw std::runtime_error(
            "Time steps are still being calculated (" + std::to_string(_stepping->getCalculated()) + " of " + std::to_string(_stepping->requested)
            + "). Wait for step_forward to return or stop the calculation with pause_simulation.");
    }
}

// Gathers the whole state in one go and publishes it as one value. How current get_time_info is
// depends on how often this is called.
void McpTemporalTools::publishTimeState()
{
    auto simulationFacade = SimulationFacade::get();
    auto& flashbackService = SimulationFlashbackService::get();
    // During a step_forward calculation the rate comes from that calculation, otherwise from the
    // simulation. The memory stop passes through getStopForMemory, so one that no longer fits the
    // world is left out.
    McpTimeState state{
        .timestep = simulationFacade->getCurrentTimestep(),
        .realTime = simulationFacade->getRealTime(),
        .running = simulationFacade->isSimulationRunning(),
        .tps = _stepping ? _stepping->getTps() : simulationFacade->getTps(),
        .speedLimitTps = simulationFacade->getTpsRestriction(),
        .undoableTimesteps = flashbackService.getHistorySize(),
        .flashbackExists = flashbackService.flashbackExists(),
        .stepCalculation = std::nullopt,
        .runStoppedForMemoryAt = getStopForMemory()};
    if (_stepping) {
        state.stepCalculation = McpTimeState::StepCalculation{.calculated = _stepping->getCalculated(), .requested = _stepping->requested};
    }
    _publishedTimeState.publish(state);
}

// Touches neither the simulation nor _stepping, only the copy last published. Changes made after
// that publication don't show yet.
McpToolResult McpTemporalTools::getTimeInfo(boost::json::object const&)
{
    auto state = _publishedTimeState.read();
    boost::json::object info;
    info["time_step"] = state.timestep;
    info["real_time"] = StringHelper::formatDurationWithMilliseconds(state.realTime.count());
    info["running"] = state.running;
    info["tps"] = state.tps;
    // Values that don't exist are written as null instead of being left out, here and for the step
    // calculation and the memory stop, so the answer has the same keys each time.
    info["speed_limit_tps"] = state.speedLimitTps ? boost::json::value(*state.speedLimitTps) : boost::json::value(nullptr);
    info["undoable_time_steps"] = state.undoableTimesteps;
    info["flashback_exists"] = state.flashbackExists;
    if (state.stepCalculation) {
        boost::json::object calculation;
        calculation["calculated_time_steps"] = state.stepCalculation->calculated;
        calculation["requested_time_steps"] = state.stepCalculation->requested;
        info["step_calculation"] = std::move(calculation);
    } else {
        info["step_calculation"] = nullptr;
    }
    info["stopped_for_lack_of_memory"] = state.runStoppedForMemoryAt ? boost::json::value(RunStoppedForMemory::describe(*state.runStoppedForMemoryAt))
                                                                     : boost::json::value(nullptr);
    return textResult(McpArguments::toCompactJson(info));
}

// A simulation that already runs is answered as a success, before the check for a pending
// calculation.
McpToolResult McpTemporalTools::runSimulation(boost::json::object const&)
{
    auto simulationFacade = SimulationFacade::get();
    if (simulationFacade->isSimulationRunning()) {
        return textResult("The simulation is already running.");
    }
    requireNotStepping();
    // Comes after both checks, so a refused or needless call does not cost the client its undoable
    // steps.
    SimulationFlashbackService::get().clearHistory();
    // A stop noted earlier concerned a calculation that is over once the simulation runs again.
    _calculationStop.reset();
    simulationFacade->runSimulation();
    _context->showMessage("Run");
    return textResult("The simulation is running.");
}

McpToolResult McpTemporalTools::pauseSimulation(boost::json::object const&)
{
    if (_stepping) {
        // Copied before finishStepping, which clears _stepping, because the answer below still
        // needs both numbers.
        auto calculated = _stepping->getCalculated();
        auto requested = _stepping->requested;
        // Two callers get an answer here: the waiting step_forward through its callback, and the
        // caller of pause_simulation through the return value. The simulation itself needs no
        // pausing, as it is not running during such a calculation.
        finishStepping(textResult(describeStoppedStepping("pause_simulation was called")));
        _context->showMessage("Pause");
        return textResult(
            "Stopped the calculation of step_forward after " + std::to_string(calculated) + " of " + std::to_string(requested)
            + " time steps. The simulation is paused. " + describeCurrentTimestep());
    }
    auto simulationFacade = SimulationFacade::get();
    // Pausing twice is harmless and gives a normal answer rather than an error.
    if (!simulationFacade->isSimulationRunning()) {
        return textResult("The simulation is already paused.");
    }
    simulationFacade->pauseSimulation();
    _context->showMessage("Pause");
    return textResult("The simulation is paused. " + describeCurrentTimestep());
}

// Answers at different times depending on the count: one step runs as long work that can be
// undone, while more steps are only recorded here and calculated by process(). The checks come
// before anything is changed.
void McpTemporalTools::stepForward(boost::json::object const& arguments, McpToolCompletion const& onDone)
{
    auto count = McpArguments::getOptionalInt(arguments, "count", 1, MaxStepCount).value_or(1);
    requirePaused();
    requireNotStepping();
    _calculationStop.reset();

    // Goes through the flashback service, which keeps a copy for step_backward. A count of 2
    // already takes the other way and can't be undone.
    if (count == 1) {
        McpLongWork::Reply reply = [this] { return textResult("Calculated 1 time step. " + describeCurrentTimestep()); };
        // Kept to find out afterwards whether the step was made even though a failure is reported.
        auto const timestepBefore = SimulationFacade::get()->getCurrentTimestep();
        _context->runLongWork(
            "calculating a time step",
            [] { SimulationFlashbackService::get().stepForward(); },
            [this, reply, onDone, timestepBefore](std::exception_ptr failure) {
                // The copy for stepping back is read before the step: where it found no memory, no step ran to stop.
                if (failure && isRefusedRead(failure)) {
                    onDone(McpToolResult::error(
                        "The time step was not calculated: there was not enough memory for the copy of the world that step_back returns to. The "
                        "world is kept as it was."));
                    return;
                }
                // Memory ran out but the world was kept. If the time step has moved on, the step
                // asked for was made and the answer is a success; if not, the code falls through
                // to the ordinary failure answer.
                if (failure && RunStoppedForMemory::keptTheWorld(failure)) {
                    noteCalculationStoppedForMemory();
                    if (SimulationFacade::get()->getCurrentTimestep() != timestepBefore) {
                        onDone(textResult(describeStepsMadeBeforeStop(1)));
                        return;
                    }
                }
                onDone(McpLongWork::answer("step_forward", failure, reply));
            });
        return;
    }
    // The steps that follow are made by calcStepBatch without copies for going back, so earlier
    // copies would no longer be one step behind the world.
    SimulationFlashbackService::get().clearHistory();
    // Only records the calculation; the first batch is made by the next process(). The
    // cancellation object is fetched here because this is still inside the client's call, and
    // session and real time are taken as the values later passes compare with or add to.
    _stepping = SteppingOperation{
        .remaining = static_cast<uint64_t>(count),
        .requested = static_cast<uint64_t>(count),
        .sessionId = SimulationFacade::get()->getSessionId(),
        .cancellation = McpCallCancellation::current(),
        .onCompleted = onDone,
        .realTimeAtStart = SimulationFacade::get()->getRealTime(),
        .calculationTime = {},
        .lastProgressReport = std::nullopt};
    _context->showMessage("Calculating " + std::to_string(count) + " time steps ...");
}

void McpTemporalTools::stepBackward(boost::json::object const&, McpToolCompletion const& onDone)
{
    requirePaused();
    requireNotStepping();
    // Checked before the work is started, so the client learns the reason directly. The history is
    // empty after a run or after a calculation of several steps.
    if (!SimulationFlashbackService::get().canStepBackward()) {
        throw std::runtime_error("There is no time step to undo. Only single time steps made with step_forward while paused can be undone.");
    }
    McpLongWork::run(
        *_context,
        "step_backward",
        "restoring the previous time step",
        [] { SimulationFlashbackService::get().stepBackward(); },
        [this] {
            // The world content was exchanged, so what was known about the selection has to be
            // refreshed.
            _context->onSelectionChanged();
            _context->showMessage("Previous time step loaded");
            return textResult("Restored the previous time step. " + describeCurrentTimestep());
        },
        onDone);
}

void McpTemporalTools::createFlashback(boost::json::object const&, McpToolCompletion const& onDone)
{
    // Unlike stepping, this demands neither a paused simulation nor the absence of a pending
    // calculation.
    McpLongWork::run(
        *_context,
        "create_flashback",
        "creating a flashback",
        [] { SimulationFlashbackService::get().createFlashback(); },
        [this] {
            _context->showMessage("Flashback created");
            return textResult("Created a flashback. " + describeCurrentTimestep());
        },
        onDone);
}

void McpTemporalTools::loadFlashback(boost::json::object const&, McpToolCompletion const& onDone)
{
    if (!SimulationFlashbackService::get().flashbackExists()) {
        throw std::runtime_error("There is no flashback. Create one with create_flashback first.");
    }
    // Only a pending calculation stands in the way; a running simulation is not refused here.
    requireNotStepping();
    // The present size is captured while the arguments are put together, before run is entered, so
    // it is still the size from before the flashback.
    McpLongWork::run(
        *_context,
        "load_flashback",
        "loading the flashback",
        [] { SimulationFlashbackService::get().loadFlashback(); },
        [this, sizeBefore = SimulationFacade::get()->getWorldSize()] {
            _context->onSelectionChanged();
            _context->showMessage("Flashback loaded");
            // A world resized since the flashback was made is given back in the flashback's size, which is told.
            auto const size = SimulationFacade::get()->getWorldSize();
            // For a flashback of 1000 x 1000 loaded into a world resized to 2000 x 1000, the
            // answer names 1000 x 1000 and says it was 2000 x 1000. With equal sizes the text
            // stays empty.
            auto const resized = size == sizeBefore ? std::string()
                                                    : "The world has its size of " + std::to_string(size.x) + " x " + std::to_string(size.y) + " again (it was "
                    + std::to_string(sizeBefore.x) + " x " + std::to_string(sizeBefore.y) + "). ";
            return textResult("Loaded the flashback. " + resized + describeCurrentTimestep());
        },
        onDone);
}

McpToolResult McpTemporalTools::setSpeedLimit(boost::json::object const& arguments)
{
    auto tps = McpArguments::getOptionalInt(arguments, "tps", 1, MaxTps);
    // An absent argument arrives as an empty optional, which lifts the restriction; no special
    // number is needed for it.
    SimulationFacade::get()->setTpsRestriction(tps);
    _context->onSpeedLimitChanged();
    if (tps) {
        return textResult("The simulation speed is limited to " + std::to_string(*tps) + " time steps per second.");
    }
    return textResult("The speed limit is removed.");
}

/*
 * Implements the stream and graph calls on top of RuntimeState, each holding its mutex from start
 * to end. Work outside a capture has finished by the time its call returns, so synchronizing waits
 * for nothing and only reports errors. A graph goes from beginCapture through recorded operations
 * to endCapture, is copied by instantiateGraph and replayed in recorded order by launchGraph.
 * Calls that a capture cannot record mark it invalidated, which surfaces at endCapture.
 */
#include "GpuRuntime/GpuRuntime.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <new>

#include "RuntimeState.h"

GpuError GpuRuntime::createStream(GpuStream* stream)
{
    auto& state = RuntimeState::get();
    std::lock_guard lock(state.getMutex());
    if (!stream) {
        return state.fail(GpuErrorInvalidValue);
    }
    if (auto error = state.getStickyError()) {
        return error;
    }
    *stream = new GpuStreamObject();
    state.addStream(*stream);
    return GpuSuccess;
}

GpuError GpuRuntime::destroyStream(GpuStream stream)
{
    auto& state = RuntimeState::get();
    std::lock_guard lock(state.getMutex());
    // isValidStream accepts null as the default stream, so null is refused separately: there is no
    // object to delete.
    if (!stream || !state.isValidStream(stream)) {
        return state.fail(GpuErrorInvalidResourceHandle);
    }
    if (stream->_capturing) {
        state.stopCapture(stream);
    }
    // Must come before the delete, since forbidsSynchronousOperations dereferences each registered
    // stream. Operations of a running capture are dropped without a graph.
    state.removeStream(stream);
    delete stream;
    return GpuSuccess;
}

GpuError GpuRuntime::synchronizeStream(GpuStream stream)
{
    auto& state = RuntimeState::get();
    std::lock_guard lock(state.getMutex());
    if (!state.isValidStream(stream)) {
        return state.fail(GpuErrorInvalidResourceHandle);
    }
    if (auto error = state.getStickyError()) {
        return error;
    }
    // Affects this stream's capture alone and in any mode, whereas synchronizeDevice spares
    // relaxed captures and invalidates the others.
    if (stream && stream->_capturing) {
        stream->_captureInvalidated = true;
        return state.fail(GpuErrorStreamCaptureUnsupported);
    }
    return GpuSuccess;
}

GpuError GpuRuntime::synchronizeDevice()
{
    auto& state = RuntimeState::get();
    std::lock_guard lock(state.getMutex());
    if (auto error = state.getStickyError()) {
        return error;
    }
    if (state.forbidsSynchronousOperations()) {
        return state.fail(GpuErrorStreamCaptureUnsupported);
    }
    return GpuSuccess;
}

GpuError GpuRuntime::beginCapture(GpuStream stream, GpuCaptureMode mode)
{
    auto& state = RuntimeState::get();
    std::lock_guard lock(state.getMutex());
    if (auto error = state.getStickyError()) {
        return error;
    }
    // The capture state lives in the stream object, which the default stream lacks.
    if (!stream) {
        return state.fail(GpuErrorStreamCaptureUnsupported);
    }
    if (!state.isValidStream(stream)) {
        return state.fail(GpuErrorInvalidResourceHandle);
    }
    // A second begin is refused before startCapture, which would clear what has been recorded so
    // far.
    if (stream->_capturing) {
        return state.fail(GpuErrorIllegalState);
    }
    state.startCapture(stream, mode);
    return GpuSuccess;
}

GpuError GpuRuntime::endCapture(GpuStream stream, GpuGraph* graph)
{
    auto& state = RuntimeState::get();
    std::lock_guard lock(state.getMutex());
    if (!graph) {
        return state.fail(GpuErrorInvalidValue);
    }
    *graph = nullptr;
    if (!stream || !state.isValidStream(stream)) {
        return state.fail(GpuErrorInvalidResourceHandle);
    }
    if (!stream->_capturing) {
        return state.fail(GpuErrorIllegalState);
    }
    // Both are read before stopCapture, which clears the recorded operations. From here on the
    // capture is over even if the call fails, so the stream can begin a new one.
    auto const invalidated = stream->_captureInvalidated;
    auto recorded = std::move(stream->_recorded);
    state.stopCapture(stream);
    if (auto error = state.getStickyError()) {
        return error;
    }
    if (invalidated) {
        return state.fail(GpuErrorStreamCaptureInvalidated);
    }
    *graph = new (std::nothrow) GpuGraphObject{std::move(recorded)};
    return *graph ? GpuSuccess : state.fail(GpuErrorMemoryAllocation);
}

GpuError GpuRuntime::instantiateGraph(GpuGraphExec* graphExec, GpuGraph graph)
{
    auto& state = RuntimeState::get();
    std::lock_guard lock(state.getMutex());
    if (!graphExec || !graph) {
        return state.fail(GpuErrorInvalidValue);
    }
    if (auto error = state.getStickyError()) {
        return error;
    }
    try {
        // The instance gets its own list, so the graph may be destroyed while the instance lives
        // on. Launch arguments are not duplicated: the copied operations share them through
        // _ownedCall.
        auto result = std::make_unique<GpuGraphExecObject>(GpuGraphExecObject{graph->_operations});
        for (auto const& operation : result->_operations) {
            if (operation._kind == RecordedOperation::Kind::Launch) {
                // The two maxima are taken independently and may come from different launches: 100
                // blocks of 8 threads and 10 blocks of 64 threads give 100 and 64, which covers
                // both.
                result->_largestGridSize = std::max(result->_largestGridSize, operation._launch._gridSize);
                result->_largestBlockSize = std::max(result->_largestBlockSize, operation._launch._blockSize);
            }
        }
        *graphExec = result.release();
    } catch (std::bad_alloc const&) {
        *graphExec = nullptr;
        return state.fail(GpuErrorMemoryAllocation);
    }
    return GpuSuccess;
}

GpuError GpuRuntime::launchGraph(GpuGraphExec graphExec, GpuStream stream)
{
    auto& state = RuntimeState::get();
    std::lock_guard lock(state.getMutex());
    if (!graphExec) {
        return state.fail(GpuErrorInvalidValue);
    }
    if (!state.isValidStream(stream)) {
        return state.fail(GpuErrorInvalidResourceHandle);
    }
    // Graphs do not nest: replaying into a capturing stream is refused and also spoils that
    // capture.
    if (stream && stream->_capturing) {
        stream->_captureInvalidated = true;
        return state.fail(GpuErrorStreamCaptureUnsupported);
    }
    if (auto error = state.getStickyError()) {
        return error;
    }
    // A replay that stopped at a launch without memory would leave the work of the launches before it half done.
    WorkerPool* pool = nullptr;
    // A graph of copies and sets alone has a largest block size of 0 and replays without a worker
    // pool.
    if (graphExec->_largestBlockSize > 0) {
        if (auto error = state.provideLaunchResources(graphExec->_largestGridSize, graphExec->_largestBlockSize, pool)) {
            return error;
        }
    }
    for (auto const& operation : graphExec->_operations) {
        // A kernel that fails does not stop the loop by itself: its launch returns success and
        // sets the sticky error, which execute returns for the next operation. If the failing
        // launch is the last one, this call succeeds and a later call reports the error.
        if (auto error = state.execute(operation)) {
            return error;
        }
    }
    return GpuSuccess;
}

GpuError GpuRuntime::destroyGraph(GpuGraph graph)
{
    auto& state = RuntimeState::get();
    std::lock_guard lock(state.getMutex());
    if (!graph) {
        return state.fail(GpuErrorInvalidValue);
    }
    // Instances made from the graph stay usable, as they hold their own operations and a share of
    // the arguments.
    delete graph;
    return GpuSuccess;
}

GpuError GpuRuntime::destroyGraphExec(GpuGraphExec graphExec)
{
    auto& state = RuntimeState::get();
    std::lock_guard lock(state.getMutex());
    if (!graphExec) {
        return state.fail(GpuErrorInvalidValue);
    }
    // Arguments shared with the graph or other instances are released with their last holder.
    delete graphExec;
    return GpuSuccess;
}

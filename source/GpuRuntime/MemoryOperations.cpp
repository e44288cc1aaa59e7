/*
 * Checks and carries out the runtime's memory calls: allocation, copies, fills, constant memory
 * and imported buffers. Each call holds the state's mutex from before its checks until it returns,
 * so the state it checked is the state it works on. Synchronous copies and fills go to execute,
 * while the async forms hand the same kind of operation to enqueue together with their stream,
 * where a capture can record it. A sticky error is returned as it is; refusals found here go
 * through state.fail.
 */
#include "GpuRuntime/GpuRuntime.h"

#include <cstring>
#include <mutex>

#include "RuntimeState.h"

namespace
{
    // The kind decides which side must lie in device memory: HostToDevice tests the destination,
    // DeviceToHost the source, DeviceToDevice both and HostToHost neither. Host pointers are
    // tested for null only, and a copy of zero bytes may have null there.
    GpuError checkCopy(RuntimeState& state, void* destination, void const* source, size_t sizeBytes, GpuCopyKind kind)
    {
        if (sizeBytes > 0 && (!destination || !source)) {
            return state.fail(GpuErrorInvalidValue);
        }
        auto const deviceDestination = kind == GpuCopyKind::HostToDevice || kind == GpuCopyKind::DeviceToDevice;
        auto const deviceSource = kind == GpuCopyKind::DeviceToHost || kind == GpuCopyKind::DeviceToDevice;
        if ((deviceDestination && !state.isDeviceRange(destination, sizeBytes)) || (deviceSource && !state.isDeviceRange(source, sizeBytes))) {
            return state.fail(GpuErrorInvalidValue);
        }
        return GpuSuccess;
    }

    GpuError checkSet2D(RuntimeState& state, void* destination, size_t pitchBytes, size_t widthBytes, size_t height)
    {
        // An empty fill succeeds whatever the pointer. It has to leave here, because height - 1
        // below would wrap around for a height of 0.
        if (height == 0 || widthBytes == 0) {
            return GpuSuccess;
        }
        // The last row needs its width only, not a full pitch: 3 rows of 100 bytes at a pitch of
        // 256 span 256 * 2 + 100 = 612 bytes. A width above the pitch would make rows overlap.
        if (widthBytes > pitchBytes || !state.isDeviceRange(destination, pitchBytes * (height - 1) + widthBytes)) {
            return state.fail(GpuErrorInvalidValue);
        }
        return GpuSuccess;
    }

    // Synchronous operations run outside any stream; a restricting capture forbids them.
    GpuError checkSynchronous(RuntimeState& state)
    {
        // GpuSuccess is 0, so the branch is taken for errors only.
        if (auto error = state.getStickyError()) {
            return error;
        }
        if (state.forbidsSynchronousOperations()) {
            return state.fail(GpuErrorStreamCaptureUnsupported);
        }
        return GpuSuccess;
    }

    // Asks nothing about captures, unlike checkSynchronous: work on a capturing stream is
    // recorded, which every capture mode permits.
    GpuError checkAsynchronous(RuntimeState& state, GpuStream stream)
    {
        if (auto error = state.getStickyError()) {
            return error;
        }
        if (!state.isValidStream(stream)) {
            return state.fail(GpuErrorInvalidResourceHandle);
        }
        return GpuSuccess;
    }
}

GpuError GpuRuntime::allocate(void** pointer, size_t sizeBytes)
{
    auto& state = RuntimeState::get();
    std::lock_guard lock(state.getMutex());
    if (!pointer) {
        return state.fail(GpuErrorInvalidValue);
    }
    if (auto error = checkSynchronous(state)) {
        return error;
    }
    return state.allocate(pointer, sizeBytes);
}

// Has no stream and so cannot be recorded; under a restricting capture it is refused like the
// other synchronous calls.
GpuError GpuRuntime::free(void* pointer)
{
    auto& state = RuntimeState::get();
    std::lock_guard lock(state.getMutex());
    if (auto error = checkSynchronous(state)) {
        return error;
    }
    return state.free(pointer);
}

GpuError GpuRuntime::copy(void* destination, void const* source, size_t sizeBytes, GpuCopyKind kind)
{
    auto& state = RuntimeState::get();
    std::lock_guard lock(state.getMutex());
    if (auto error = checkSynchronous(state)) {
        return error;
    }
    if (auto error = checkCopy(state, destination, source, sizeBytes, kind)) {
        return error;
    }
    // The kind has served its purpose in the check; the operation carries just the two addresses
    // and the size.
    return state.execute(RecordedOperation::copy(destination, source, sizeBytes));
}

GpuError GpuRuntime::copyAsync(void* destination, void const* source, size_t sizeBytes, GpuCopyKind kind, GpuStream stream)
{
    auto& state = RuntimeState::get();
    std::lock_guard lock(state.getMutex());
    if (auto error = checkAsynchronous(state, stream)) {
        return error;
    }
    if (auto error = checkCopy(state, destination, source, sizeBytes, kind)) {
        return error;
    }
    // The operation holds addresses, not the bytes behind them. If it is recorded, the source must
    // stay valid for as long as the graph is launched, and each replay reads what is there by
    // then.
    return state.enqueue(RecordedOperation::copy(destination, source, sizeBytes), stream);
}

GpuError GpuRuntime::set(void* destination, int value, size_t sizeBytes)
{
    auto& state = RuntimeState::get();
    std::lock_guard lock(state.getMutex());
    if (auto error = checkSynchronous(state)) {
        return error;
    }
    // There is no separate null test; the range test alone decides, for zero bytes too.
    if (!state.isDeviceRange(destination, sizeBytes)) {
        return state.fail(GpuErrorInvalidValue);
    }
    return state.execute(RecordedOperation::set(destination, value, sizeBytes));
}

GpuError GpuRuntime::setAsync(void* destination, int value, size_t sizeBytes, GpuStream stream)
{
    auto& state = RuntimeState::get();
    std::lock_guard lock(state.getMutex());
    if (auto error = checkAsynchronous(state, stream)) {
        return error;
    }
    if (!state.isDeviceRange(destination, sizeBytes)) {
        return state.fail(GpuErrorInvalidValue);
    }
    return state.enqueue(RecordedOperation::set(destination, value, sizeBytes), stream);
}

GpuError GpuRuntime::set2D(void* destination, size_t pitchBytes, int value, size_t widthBytes, size_t height)
{
    auto& state = RuntimeState::get();
    std::lock_guard lock(state.getMutex());
    if (auto error = checkSynchronous(state)) {
        return error;
    }
    if (auto error = checkSet2D(state, destination, pitchBytes, widthBytes, height)) {
        return error;
    }
    return state.execute(RecordedOperation::set2D(destination, pitchBytes, value, widthBytes, height));
}

GpuError GpuRuntime::set2DAsync(void* destination, size_t pitchBytes, int value, size_t widthBytes, size_t height, GpuStream stream)
{
    auto& state = RuntimeState::get();
    std::lock_guard lock(state.getMutex());
    if (auto error = checkAsynchronous(state, stream)) {
        return error;
    }
    if (auto error = checkSet2D(state, destination, pitchBytes, widthBytes, height)) {
        return error;
    }
    return state.enqueue(RecordedOperation::set2D(destination, pitchBytes, value, widthBytes, height), stream);
}

GpuError GpuRuntime::copyToSymbolBytes(void* symbol, size_t symbolSizeBytes, void const* source, size_t sizeBytes, size_t offsetBytes)
{
    auto& state = RuntimeState::get();
    std::lock_guard lock(state.getMutex());
    if (auto error = checkSynchronous(state)) {
        return error;
    }
    // Subtracting instead of adding offset and size keeps the test from overflowing, and the first
    // comparison keeps the difference from wrapping. In a symbol of 64 bytes, offset 48 leaves
    // room for 16.
    if (offsetBytes > symbolSizeBytes || sizeBytes > symbolSizeBytes - offsetBytes || (sizeBytes > 0 && !source)) {
        return state.fail(GpuErrorInvalidValue);
    }
    // Written directly instead of as an operation, so it takes effect now and never becomes part
    // of a graph, even under relaxed capture.
    std::memcpy(static_cast<char*>(symbol) + offsetBytes, source, sizeBytes);
    return GpuSuccess;
}

GpuError GpuRuntime::importExternalMemory(GpuExternalMemory* externalMemory, GpuExternalMemoryDesc const& desc)
{
    auto& state = RuntimeState::get();
    std::lock_guard lock(state.getMutex());
    // Only the sticky error matters here: an import touches no device data, so it is also accepted
    // during a capture.
    if (auto error = state.getStickyError()) {
        return error;
    }
    if (!externalMemory || !desc._mappedPointer || desc._sizeBytes == 0) {
        return state.fail(GpuErrorInvalidValue);
    }
    *externalMemory = new GpuExternalMemoryObject{static_cast<char*>(desc._mappedPointer), desc._sizeBytes};
    return GpuSuccess;
}

GpuError GpuRuntime::getMappedBuffer(void** pointer, GpuExternalMemory externalMemory, uint64_t offsetBytes, uint64_t sizeBytes)
{
    auto& state = RuntimeState::get();
    std::lock_guard lock(state.getMutex());
    if (auto error = state.getStickyError()) {
        return error;
    }
    // Same overflow-proof form as in copyToSymbolBytes, but an empty range is refused.
    if (!pointer || !externalMemory || sizeBytes == 0 || offsetBytes > externalMemory->_sizeBytes || sizeBytes > externalMemory->_sizeBytes - offsetBytes) {
        return state.fail(GpuErrorInvalidValue);
    }
    *pointer = externalMemory->_base + offsetBytes;
    // Registers the range, so that the buffer counts as device memory and its address can later be
    // given to free.
    state.addMapping(*pointer, sizeBytes);
    return GpuSuccess;
}

// Skips the sticky error test, so an import can still be released after a kernel has failed.
GpuError GpuRuntime::destroyExternalMemory(GpuExternalMemory externalMemory)
{
    auto& state = RuntimeState::get();
    std::lock_guard lock(state.getMutex());
    if (!externalMemory) {
        return state.fail(GpuErrorInvalidValue);
    }
    delete externalMemory;
    return GpuSuccess;
}

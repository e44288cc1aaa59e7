/*
 * Edits the selection, single entities or the world by launching kernel sequences, and reads small
 * values back where the host has to choose the next step. The scratch cells in device memory are
 * shared by the edits, so init must come first, shutdown last, and two edits must not overlap.
 * Sums, counts and flags are reset, filled by kernels and read only after a synchronization.
 * Connection edits repeat in bounded passes, while flattening the selection repeats until nothing
 * changes.
 */
#include "Engine/Impl/EditKernelsService.h"

#include <cmath>
#include <mutex>

#include "Engine/Impl/CudaMemoryManager.h"
#include "Engine/Impl/DeviceCopy.h"
#include "Engine/Impl/GarbageCollectorKernelsService.h"
#include "Engine/Impl/Kernels/Entities/EditKernels.cuh"
#include "Engine/Impl/Kernels/Transfer/TOWriteKernels.cuh"
#include "Engine/Impl/SelectionKernelsService.h"
#include "GpuRuntime/GpuRuntime.h"
#include "GpuRuntime/LaunchKernel.h"

namespace
{
    // Threads per block for kernels that spread over many entities; steps that must happen once
    // are launched with one block of one thread instead.
    constexpr int BlockSize = 8;
    // Loops of connection changes stop after this many passes; what remains unscheduled is dropped.
    constexpr int MaxConnectionPasses = 10;
    constexpr double Pi = 3.14159265358979;

    // Kernel launches only queue work, so the host must wait here before it reads what a kernel
    // wrote. A failure of the wait goes through the error check.
    void synchronize()
    {
        checkForCudaError(GpuRuntime::synchronizeDevice());
    }

    float2 toFloat2(RealVector2D const& value)
    {
        return {value.x, value.y};
    }
}

EditKernelsService& EditKernelsService::get()
{
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    static EditKernelsService instance;
    return instance;
}

// Each cell holds a single element. The pointers are null until this has run, so it must precede
// the edits that use them.
void EditKernelsService::init()
{
    auto& memoryManager = CudaMemoryManager::getInstance();
    memoryManager.acquireMemory(1, _changeFlag);
    memoryManager.acquireMemory(1, _injectedCreatures);
    memoryManager.acquireMemory(1, _centerSum);
    memoryManager.acquireMemory(1, _centerCount);
    memoryManager.acquireMemory(1, _velocitySum);
    memoryManager.acquireMemory(1, _velocityCount);
    memoryManager.acquireMemory(1, _angleSums);
    memoryManager.acquireMemory(1, _injectedGenome);
}

// Mirrors init: a cell added there must be freed here too.
void EditKernelsService::shutdown()
{
    auto& memoryManager = CudaMemoryManager::getInstance();
    memoryManager.freeMemory(_changeFlag);
    memoryManager.freeMemory(_injectedCreatures);
    memoryManager.freeMemory(_centerSum);
    memoryManager.freeMemory(_centerCount);
    memoryManager.freeMemory(_velocitySum);
    memoryManager.freeMemory(_velocityCount);
    memoryManager.freeMemory(_angleSums);
    memoryManager.freeMemory(_injectedGenome);
}

// Applies the parts of the update in a fixed order: shift, velocity, rotation, angular velocity,
// then connections and selection. Parts without a value or with a zero delta are skipped.
void EditKernelsService::shallowUpdateSelectedObjects(GpuSettings const& settings, SimulationData const& data, ShallowUpdateSelectionData const& updateData)
{
    auto n = settings.numBlocks;
    auto includeClusters = updateData.includeClusters;
    auto moved = updateData.positionDelta != RealVector2D();
    if (moved) {
        KIVO_LAUNCH_KERNEL(cudaIncrementPosForSelection, n, BlockSize, nullptr, data, toFloat2(updateData.positionDelta), includeClusters);
    }
    // Only a shift or a turn alters positions. Setting velocities alone leaves this false, so
    // connections and selection stay as they are.
    auto changed = moved || updateData.angleDelta != 0;
    if (updateData.velocity) {
        KIVO_LAUNCH_KERNEL(cudaSetVelocityForSelection, n, BlockSize, nullptr, data, toFloat2(*updateData.velocity), includeClusters);
    }
    // An angular velocity needs the rotation centre even when nothing is turned. The centre is
    // computed after the shift above, so it belongs to the moved positions.
    if (updateData.angleDelta != 0 || updateData.angularVelocity) {
        auto anchorCenter = placeSelectionWithAnchors(settings, data);
        // The kernel adds to these cells, so values left by an earlier edit would falsify the
        // mean.
        setDeviceMemory(_centerSum, 0, sizeof(float2));
        setDeviceMemory(_centerCount, 0, sizeof(int));
        KIVO_LAUNCH_KERNEL(cudaCalcFlattenedSelectionCenter, n, BlockSize, nullptr, data, anchorCenter, _centerSum, _centerCount, includeClusters);
        synchronize();
        auto sum = readDeviceValue(_centerSum);
        auto count = readDeviceValue(_centerCount);
        // The centre is the mean of the flattened positions: a sum of (30, 60) over 3 objects
        // gives (10, 20). With nothing counted it stays at the origin and the division by zero is
        // avoided.
        float2 rotationCenter{0, 0};
        if (count != 0) {
            rotationCenter = {sum.x / static_cast<float>(count), sum.y / static_cast<float>(count)};
        }
        if (updateData.angleDelta != 0) {
            KIVO_LAUNCH_KERNEL(cudaRotateSelection, n, BlockSize, nullptr, data, anchorCenter, rotationCenter, updateData.angleDelta, includeClusters);
        }
        if (updateData.angularVelocity) {
            KIVO_LAUNCH_KERNEL(cudaSetAngularVelForSelection, n, BlockSize, nullptr, data, rotationCenter, *updateData.angularVelocity, includeClusters);
        }
    }
    // Without clusters, the selected objects may have moved away from connected ones that stayed
    // behind, so these connections are revised. With clusters the connected objects were edited
    // along with them.
    if (!includeClusters && changed) {
        synchronize();
        disconnectSelectionFromRemainings(settings, data);
    }
    // Comes after the disconnection, so that connections made at the new place are not examined by
    // it again.
    if (updateData.glueOnContact && changed) {
        synchronize();
        connectSelection(settings, data, includeClusters, false);
    }
    // With clusters only gluing can alter connections, so a plain move needs no new selection.
    // Without clusters any change of position has already gone through the disconnection, which
    // can split clusters.
    if (includeClusters ? (updateData.glueOnContact && changed) : changed) {
        SelectionKernelsService::get().updateSelection(settings, data);
    }
}

// Works in two rounds: anchor keys spread through the selection until they settle, then the
// anchors get positions and these spread in the same way. The flattened positions stay in the
// device data for the kernels launched next, which need the returned centre as well.
float2 EditKernelsService::placeSelectionWithAnchors(GpuSettings const& settings, SimulationData const& data)
{
    auto n = settings.numBlocks;
    // The first two components hold the cosine and sine sums for x, the last two those for y.
    setDeviceMemory(_angleSums, 0, sizeof(float4));
    KIVO_LAUNCH_KERNEL(cudaAccumulateSelectionAngles, n, BlockSize, nullptr, data, _angleSums);
    synchronize();
    auto sums = readDeviceValue(_angleSums);

    // The circular mean of the selected positions on the torus.
    auto width = static_cast<double>(data.worldGeometry.width);
    auto height = static_cast<double>(data.worldGeometry.height);
    // Averaging angles instead of coordinates keeps a selection across the world's edge together.
    // In a world of width 1000, objects at 990 and 10 have sines that cancel and a positive cosine
    // sum, so the centre is 0, whereas a plain mean would give 500.
    auto x = std::atan2(static_cast<double>(sums.y), static_cast<double>(sums.x)) * width / (2 * Pi);
    auto y = std::atan2(static_cast<double>(sums.w), static_cast<double>(sums.z)) * height / (2 * Pi);
    // The arc tangent yields values from minus half to plus half the world size, so negative ones
    // are shifted by one world size: -250 becomes 750 at width 1000. An empty selection has zero
    // sums and gives the centre (0, 0).
    float2 anchorCenter{static_cast<float>(x < 0 ? x + width : x), static_cast<float>(y < 0 ? y + height : y)};

    KIVO_LAUNCH_KERNEL(cudaInitSelectionAnchorKeys, n, BlockSize, nullptr, data, anchorCenter);
    // The flag is cleared before each round and raised by the kernel when another round is needed.
    // There is no limit on the rounds, so the kernel must reach a state in which it leaves the
    // flag alone.
    do {
        writeDeviceValue(_changeFlag, 0);
        KIVO_LAUNCH_KERNEL(cudaPropagateSelectionAnchorKeys, n, BlockSize, nullptr, data, _changeFlag);
    } while (readChangeFlag());
    // Must wait for the loop above, since anchors chosen from unsettled keys could still change.
    KIVO_LAUNCH_KERNEL(cudaPlaceSelectionAnchors, n, BlockSize, nullptr, data, anchorCenter);
    do {
        writeDeviceValue(_changeFlag, 0);
        KIVO_LAUNCH_KERNEL(cudaPropagateFlattenedSelectionPositions, n, BlockSize, nullptr, data, _changeFlag);
    } while (readChangeFlag());
    return anchorCenter;
}

// Leaves the selection data as it is; callers update it once all their connection changes are
// done.
void EditKernelsService::disconnectSelectionFromRemainings(GpuSettings const& settings, SimulationData const& data)
{
    auto n = settings.numBlocks;
    for (int pass = 0; pass < MaxConnectionPasses; ++pass) {
        // Readies the schedule before anything is entered in it, and again in each pass, so that
        // changes of the previous pass are not carried over.
        KIVO_LAUNCH_KERNEL(cudaPrepareForConnectionChanges, 1, 1, nullptr, data);
        writeDeviceValue(_changeFlag, 0);
        KIVO_LAUNCH_KERNEL(cudaScheduleDisconnectSelectionFromRemainings, n, BlockSize, nullptr, data, _changeFlag);
        runConnectionChanges(n, data);
        // A raised flag asks for another pass. Reading it also waits for the connection kernels,
        // so the work of the pass is finished when the method returns.
        if (!readChangeFlag()) {
            break;
        }
    }
}

// Finds partners through a map of the world that is rebuilt in each pass. The last argument goes
// to the scheduling kernel: it is true when selected objects are to be joined with each other, and
// false for gluing and reconnecting.
void EditKernelsService::connectSelection(GpuSettings const& settings, SimulationData const& data, bool includeClusters, bool amongSelected)
{
    auto n = settings.numBlocks;
    for (int pass = 0; pass < MaxConnectionPasses; ++pass) {
        KIVO_LAUNCH_KERNEL(cudaPrepareForConnectionChanges, 1, 1, nullptr, data);
        writeDeviceValue(_changeFlag, 0);
        // Both map steps must precede the scheduling, which searches the map, and must be repeated
        // in each pass because the cleanup below empties it.
        KIVO_LAUNCH_KERNEL(cudaPrepareMapForReconnection, n, BlockSize, nullptr, data);
        KIVO_LAUNCH_KERNEL(cudaUpdateMapForReconnection, n, BlockSize, nullptr, data);
        KIVO_LAUNCH_KERNEL(cudaScheduleConnectSelection, n, BlockSize, nullptr, data, includeClusters, amongSelected, _changeFlag);
        runConnectionChanges(n, data);
        // Clears the grids filled above for the next pass and the next time step.
        GarbageCollectorKernelsService::get().cleanupAfterTimestep(settings, data);
        if (!readChangeFlag()) {
            break;
        }
    }
}

void EditKernelsService::connectSelectedObjects(GpuSettings const& settings, SimulationData const& data, bool includeClusters)
{
    connectSelection(settings, data, includeClusters, true);
    SelectionKernelsService::get().updateSelection(settings, data);
}

// Old connections are removed before new ones are sought, so the search starts from the reduced
// state. Both steps concern the selected objects alone, not their clusters.
void EditKernelsService::reconnectSelectedObjects(GpuSettings const& settings, SimulationData const& data)
{
    disconnectSelectionFromRemainings(settings, data);
    synchronize();
    connectSelection(settings, data, false, false);
    SelectionKernelsService::get().updateSelection(settings, data);
}

void EditKernelsService::cutConnections(
    GpuSettings const& settings,
    SimulationData const& data,
    RealVector2D const& from,
    RealVector2D const& to,
    bool onlySelected,
    bool includeClusters)
{
    auto n = settings.numBlocks;
    // Local copies are needed because the stroke correction changes its arguments. It is done once
    // before the loop, so each pass cuts along the same line.
    auto cutFrom = toFloat2(from);
    auto cutTo = toFloat2(to);
    data.worldGeometry.correctStroke(cutFrom, cutTo);
    for (int pass = 0; pass < MaxConnectionPasses; ++pass) {
        KIVO_LAUNCH_KERNEL(cudaPrepareForConnectionChanges, 1, 1, nullptr, data);
        writeDeviceValue(_changeFlag, 0);
        KIVO_LAUNCH_KERNEL(cudaScheduleCutConnections, n, BlockSize, nullptr, data, cutFrom, cutTo, onlySelected, includeClusters, _changeFlag);
        runConnectionChanges(n, data);
        if (!readChangeFlag()) {
            break;
        }
    }
    // Cuts can split clusters, so the selection is determined anew, even if no connection was hit.
    SelectionKernelsService::get().updateSelection(settings, data);
}

void EditKernelsService::removeSelectedObjects(GpuSettings const& settings, SimulationData const& data, bool includeClusters)
{
    auto n = settings.numBlocks;
    // Connections go first, while both partners still exist; otherwise remaining objects could
    // keep links to removed ones.
    KIVO_LAUNCH_KERNEL(cudaRemoveSelectedObjectConnections, n, BlockSize, nullptr, data, includeClusters);
    KIVO_LAUNCH_KERNEL(cudaRemoveSelectedEntities, n, BlockSize, nullptr, data, includeClusters);
    synchronize();
    GarbageCollectorKernelsService::get().cleanupAfterDataManipulation(settings, data);
}

// Returns without waiting, so the kernel may still be queued. The same holds for the other edits
// below that consist of a single launch.
void EditKernelsService::relaxSelectedObjects(GpuSettings const& settings, SimulationData const& data, bool includeClusters)
{
    KIVO_LAUNCH_KERNEL(cudaRelaxSelectedEntities, settings.numBlocks, BlockSize, nullptr, data, includeClusters);
}

// Gives the selection its mean velocity: a sum of (4, 2) over a count of 2 sets (2, 1) everywhere.
void EditKernelsService::uniformVelocities(GpuSettings const& settings, SimulationData const& data, bool includeClusters)
{
    setDeviceMemory(_velocitySum, 0, sizeof(float2));
    setDeviceMemory(_velocityCount, 0, sizeof(int));
    KIVO_LAUNCH_KERNEL(cudaCalcAccumulatedVel, settings.numBlocks, BlockSize, nullptr, data, _velocitySum, _velocityCount, includeClusters);
    synchronize();
    auto count = readDeviceValue(_velocityCount);
    // With nothing counted there is no mean, so velocities stay untouched and the sum is not even
    // fetched.
    if (count == 0) {
        return;
    }
    auto sum = readDeviceValue(_velocitySum);
    float2 velocity{sum.x / static_cast<float>(count), sum.y / static_cast<float>(count)};
    KIVO_LAUNCH_KERNEL(cudaSetVelocityForSelection, settings.numBlocks, BlockSize, nullptr, data, velocity, includeClusters);
}

void EditKernelsService::makeSticky(GpuSettings const& settings, SimulationData const& data, bool includeClusters)
{
    KIVO_LAUNCH_KERNEL(cudaMakeSticky, settings.numBlocks, BlockSize, nullptr, data, includeClusters);
}

void EditKernelsService::removeStickiness(GpuSettings const& settings, SimulationData const& data, bool includeClusters)
{
    KIVO_LAUNCH_KERNEL(cudaRemoveStickiness, settings.numBlocks, BlockSize, nullptr, data, includeClusters);
}

void EditKernelsService::setStatic(GpuSettings const& settings, SimulationData const& data, bool value, bool includeClusters)
{
    KIVO_LAUNCH_KERNEL(cudaSetStatic, settings.numBlocks, BlockSize, nullptr, data, value, includeClusters);
}

// Has no cluster switch, unlike the neighbouring edits, so the kernel receives only the value.
void EditKernelsService::setDetached(GpuSettings const& settings, SimulationData const& data, bool value)
{
    KIVO_LAUNCH_KERNEL(cudaSetDetached, settings.numBlocks, BlockSize, nullptr, data, value);
}

void EditKernelsService::colorSelectedObjects(GpuSettings const& settings, SimulationData const& data, uint8_t color, bool includeClusters)
{
    KIVO_LAUNCH_KERNEL(cudaColorSelectedObjects, settings.numBlocks, BlockSize, nullptr, data, color, includeClusters);
}

// The counts in the transfer data choose what is changed: a count of exactly 1 starts the matching
// branch, and other counts skip it. The counts lie in device memory, so each test costs a copy to
// the host.
void EditKernelsService::changeSimulationData(GpuSettings const& settings, SimulationData const& data, TOs const& to)
{
    auto n = settings.numBlocks;
    // Finishes before the change kernels start, so the saved numbers are those from before the
    // edit.
    KIVO_LAUNCH_KERNEL(cudaSaveNumEntries, 1, 1, nullptr, data);
    synchronize();
    if (readDeviceValue(to.numObjects) == 1) {
        KIVO_LAUNCH_KERNEL(cudaChangeObject, n, BlockSize, nullptr, data, to);
        synchronize();
    }
    if (readDeviceValue(to.numEnergies) == 1) {
        KIVO_LAUNCH_KERNEL(cudaChangeParticle, n, BlockSize, nullptr, data, to);
        synchronize();
    }
    if (readDeviceValue(to.numSpawningPoints) == 1) {
        // The order matters: the number generator is adapted before the genome data is created,
        // and the genome data exists before the spawning point is changed.
        KIVO_LAUNCH_KERNEL(cudaAdaptNumberGenerator, n, BlockSize, nullptr, data.numberGen1, to);
        KIVO_LAUNCH_KERNEL(cudaSetGenomeDataFromTO, n, BlockSize, nullptr, data, to);
        KIVO_LAUNCH_KERNEL(cudaChangeSpawningPoint, n, BlockSize, nullptr, data, to);
        synchronize();
    }
    synchronize();
    GarbageCollectorKernelsService::get().cleanupAfterDataManipulation(settings, data);
}

// One thread builds the genome and leaves its device pointer in the scratch cell, from which the
// second kernel hands it to the selected creatures. Kernels on one stream run in order, so no wait
// is needed between them. The result is 0 if no creature took it.
int EditKernelsService::injectGenome(GpuSettings const& settings, SimulationData const& data, TOs const& to)
{
    auto n = settings.numBlocks;
    KIVO_LAUNCH_KERNEL(cudaAdaptNumberGenerator, n, BlockSize, nullptr, data.numberGen1, to);
    KIVO_LAUNCH_KERNEL(cudaCreateGenomeFromTO, 1, 1, nullptr, data, to, _injectedGenome);
    writeDeviceValue(_injectedCreatures, 0);
    KIVO_LAUNCH_KERNEL(cudaInjectGenomeToSelectedCreatures, n, BlockSize, nullptr, data, _injectedGenome, _injectedCreatures);
    synchronize();
    return readDeviceValue(_injectedCreatures);
}

void EditKernelsService::applyForce(GpuSettings const& settings, SimulationData const& data, ApplyForceData const& givenForceData)
{
    // The stroke correction writes to the start and end positions, so it works on a copy of the
    // caller's data.
    auto forceData = givenForceData;
    data.worldGeometry.correctStroke(forceData.startPos, forceData.endPos);
    KIVO_LAUNCH_KERNEL(cudaApplyForce, settings.numBlocks, BlockSize, nullptr, data, forceData);
}

void EditKernelsService::applyCataclysm(GpuSettings const& settings, SimulationData const& data)
{
    KIVO_LAUNCH_KERNEL(cudaApplyCataclysm, settings.numBlocks, BlockSize, nullptr, data);
}

// The result is cleared first, filled by the second step and completed by one thread at the end.
// Flattening in between lets positions be evaluated relative to one centre, without jumps at the
// world's edge.
void EditKernelsService::getSelectionShallowData(GpuSettings const& settings, SimulationData const& data, SelectionResult* result)
{
    auto n = settings.numBlocks;
    KIVO_LAUNCH_KERNEL(cudaResetSelectionResult, 1, 1, nullptr, result);
    auto anchorCenter = placeSelectionWithAnchors(settings, data);
    KIVO_LAUNCH_KERNEL(cudaGetSelectionShallowData_step1, n, BlockSize, nullptr, data);
    KIVO_LAUNCH_KERNEL(cudaGetSelectionShallowData_step2, n, BlockSize, nullptr, data, anchorCenter, result);
    KIVO_LAUNCH_KERNEL(cudaFinalizeSelectionResult, 1, 1, nullptr, result, data.worldGeometry);
}

// Callers must write 0 before the kernels run, or a 1 from an earlier pass would be taken for a
// new request.
bool EditKernelsService::readChangeFlag()
{
    synchronize();
    return readDeviceValue(_changeFlag) == 1;
}

// Carries out what the caller has scheduled. Deletions run before additions, so that new
// connections meet the already reduced state. It does not wait; the flag read that follows in the
// callers does.
void EditKernelsService::runConnectionChanges(int numBlocks, SimulationData const& data)
{
    // Belongs after the scheduling, unlike the similarly named kernel that callers launch before
    // it; the two must not be swapped.
    KIVO_LAUNCH_KERNEL(cudaPrepareConnectionChanges, 1, 1, nullptr, data);
    KIVO_LAUNCH_KERNEL(cudaProcessDeleteConnectionChanges, numBlocks, BlockSize, nullptr, data);
    KIVO_LAUNCH_KERNEL(cudaProcessAddConnectionChanges, numBlocks, BlockSize, nullptr, data);
}

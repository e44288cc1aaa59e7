#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Base/KivoException.h"
#include "Base/Vector2D.h"
#include "Data/Description/ContentDesc.h"
#include "Data/DescriptionServices/EntityDesc.h"
#include "Data/Parameters/SimulationParameters.h"
#include "Data/Statistics/StatisticsHistoryData.h"
#include "Engine/Interface/ArraySizesForGpuEntities.h"
#include "Engine/Interface/GeometryBuffers.h"
#include "Engine/Interface/KeptWorld.h"
#include "Engine/Interface/SelectionShallowData.h"
#include "Engine/Interface/ShallowUpdateSelectionData.h"
#include "Engine/Interface/SimulationParametersUpdateConfig.h"
#include "Engine/Interface/StatisticsHistory.h"
#include "Engine/Interface/StatisticsRawData.h"

// Thrown by getSimulationDataAndClose where the memory ran short after the engine was closed: the world is lost.
class ClosedWorldLostException : public KivoException
{
public:
    ClosedWorldLostException()
        : KivoException("The world could not be turned into its description: there was not enough memory for it once the engine was closed. The world is lost.")
    {}
};

// The only way into the engine. Descriptions, parameters and statistics cross it as values. Operations
// that need the GPU take it through the engine worker's access guard and rethrow a stored worker error
// first; any thread may call them. Creating and closing a simulation and the real-time clock belong to one
// controlling thread.
class _SimulationFacade
{
public:
    // What an edit that adds or replaces content says when the memory, of the host or of the device, ran short. The
    // room for the content is made before anything in the world changes, so the world, the selection included, is
    // then as it was; the runtime's own text goes to the log.
    static constexpr char const* EditMemoryShortageMessage = "The world could not be changed: there was not enough memory for it. The world is kept as it was.";
    // What a read of the world says when the memory for its copy ran short.
    static constexpr char const* ReadMemoryShortageMessage =
        "The world could not be read: there was not enough memory for a copy of it. The world is kept as it was.";
    // What a call that needs the engine says while the world waits outside it and there is still no room to bring it back.
    static constexpr char const* WaitingWorldMessage =
        "The world could not be brought back into the engine: there was not enough memory for it. It is kept outside the engine, "
        "where a save still writes it, and the next call tries again.";

    virtual ~_SimulationFacade() = default;

    // The parameters whose bounds follow the world size (the radii, sizes and positions of layers and sources) are brought into
    // those of worldSize, as a resize needs; the simulation holds them so, as its current and reference set.
    virtual void newSimulation(uint64_t timestep, IntVector2D const& worldSize, SimulationParameters const& parameters) = 0;
    // The simulation that runs: it changes with a new, loaded, rebuilt (resized, mass-edited) or brought back simulation,
    // and stays through the simulation's time, flashbacks included, for what follows it there (its live statistics,
    // its location windows, its file).
    virtual uint32_t getSessionId() const = 0;
    // The world that is there: it changes with the session and also where the whole content is set or cleared (a
    // flashback, a step back, a whole-world edit). What is kept about the world's objects is tied to it (WorldTied).
    virtual uint32_t getWorldId() const = 0;
    virtual ContentDesc getSimulationData() = 0;
    // The world for a save that ends the session, read after the memory that only time steps and edits use was given
    // back; the simulation is closed before the world is turned into its description. So a world that filled the
    // machine while it ran can still be saved. A read that finds no memory leaves the world as it was, paused.
    virtual ContentDesc getSimulationDataAndClose() = 0;
    virtual void setSimulationData(ContentDesc const& content) = 0;
    // The world in host memory as the engine holds it, read as getSimulationData reads it, for a replacement that may have
    // to bring it back; the waiting world itself where one waits.
    virtual std::shared_ptr<KeptWorld const> keepWorld() = 0;
    // Closes the simulation and makes the kept world again at the capacities that its arrays had, without the spare arrays
    // and the scratch heap, which its next time step makes again or stops for memory without them: it needs no more room
    // than it held when it was kept, its content's transfer on the device aside. It runs if it ran. Where it fails, the
    // world waits (isWorldWaiting) and the failure passes on: its time step, size, parameters and statistics are told and
    // its content is read from the kept copy, so that a save writes it, and the next call that needs the engine brings it
    // back first, or is refused with a WorldWaitingException.
    virtual void bringBack(std::shared_ptr<KeptWorld const> const& world) = 0;
    virtual bool isWorldWaiting() const = 0;
    virtual void clear() = 0;
    virtual bool testGeometryBufferInterop(GeometryBuffers const& geometryBuffers) = 0;
    // Skipped when the GPU is not granted within 500 ms; in sync mode also computes the frame's time steps.
    virtual void tryUpdateGeometryBuffers(GeometryBuffers const& geometryBuffers, GeometryView const& view) = 0;
    virtual bool isSyncSimulationWithRendering() const = 0;
    virtual void setSyncSimulationWithRendering(bool value) = 0;
    virtual int getSyncSimulationWithRenderingRatio() const = 0;
    virtual void setSyncSimulationWithRenderingRatio(int value) = 0;

    // Gives the content new ids and makes it the selection.
    virtual void addAndSelectSimulationData(ContentDesc const& content) = 0;
    // Deletes the selection with its entire networks and adds the content with new ids as the new selection, as one
    // step: it completes, or leaves the world and the selection as they were.
    virtual void replaceSelectedObjects(ContentDesc const& content) = 0;
    virtual ContentDesc getSelectedSimulationData(bool includeClusters) = 0;
    // At most 20 ids; more yield an empty result.
    virtual ContentDesc getInspectedSimulationData(std::vector<uint64_t> const& ids) = 0;
    virtual void removeSelectedObjects(bool includeClusters) = 0;
    virtual void relaxSelectedObjects(bool includeClusters) = 0;
    virtual void uniformVelocitiesForSelectedObjects(bool includeClusters) = 0;
    virtual void makeSticky(bool includeClusters) = 0;
    virtual void removeStickiness(bool includeClusters) = 0;
    virtual void setStatic(bool value, bool includeClusters) = 0;
    virtual void colorSelectedObjects(uint8_t color, bool includeClusters) = 0;
    virtual void reconnectSelectedObjects() = 0;
    virtual void connectSelectedObjects(bool includeClusters) = 0;
    virtual void cutConnections(RealVector2D const& from, RealVector2D const& to, bool onlySelected, bool includeClusters) = 0;
    virtual void setDetached(bool value) = 0;
    // Writes the object and, for a cell with its creature given, the creature in place of those with the same ids.
    virtual void changeObject(ObjectEntityDesc const& entity) = 0;
    virtual void changeEnergyParticle(EnergyDesc const& energy) = 0;
    virtual void changeSpawningPoint(SpawningPointDesc const& spawningPoint) = 0;
    // Returns the number of selected creatures that received the genome.
    virtual int injectGenomeToSelectedCreatures(GenomeDesc const& genome) = 0;
    virtual void setSelection(RealVector2D const& position, float radius) = 0;
    virtual void switchSelection(RealVector2D const& position, float radius) = 0;
    virtual SelectionShallowData getSelectionShallowData() = 0;
    virtual void shallowUpdateSelectedObjects(ShallowUpdateSelectionData const& updateData) = 0;
    virtual void setSelectionInArea(RealVector2D const& startPos, RealVector2D const& endPos) = 0;
    virtual void removeSelection() = 0;
    virtual void updateSelection() = 0;
    // Re-derives the selection once after the world changed; returns whether it did.
    virtual bool updateSelectionIfNecessary() = 0;

    // Queued for the worker thread; returns at once.
    virtual void applyForce_async(RealVector2D const& startPos, RealVector2D const& endPos, RealVector2D const& force, float radius) = 0;

    virtual void calcTimesteps(uint64_t count) = 0;
    // Asks before each time step and stops once a stop is requested; returns the number of time steps computed.
    virtual uint64_t calcTimestepsUntil(uint64_t count, std::function<bool()> const& isStopRequested) = 0;
    virtual void runSimulation() = 0;
    virtual void pauseSimulation() = 0;
    virtual void applyCataclysm(int power) = 0;
    virtual bool isSimulationRunning() const = 0;
    virtual void rethrowWorkerException() = 0;
    // Set when the running simulation stopped by itself because a time step found no memory: the time step of the
    // world kept, the last whole one (RunStoppedForMemory words it). Cleared when it runs again or is replaced.
    virtual std::optional<uint64_t> getRunStoppedForMemory() = 0;
    // Runs work, a save's writing that found no memory, after the engine gave back the memory that it makes again when a
    // time step or an edit next needs it (the spare arrays and the scratch heap of the time steps, the transfer blocks,
    // the table that a new world's random numbers come from); a running world makes no time step meanwhile, which would
    // take the room back. A read of the world gives that memory back by itself before it is refused. Returns the bytes
    // given back, 0 where nothing was left to give.
    virtual uint64_t runWithSpareMemoryGivenBack(std::function<void()> const& work) = 0;
    virtual void closeSimulation() = 0;

    virtual uint64_t getCurrentTimestep() const = 0;
    virtual void setCurrentTimestep(uint64_t value) = 0;
    virtual std::chrono::milliseconds getRealTime() const = 0;
    virtual void setRealTime(std::chrono::milliseconds value) = 0;
    virtual std::optional<int> getTpsRestriction() const = 0;
    virtual void setTpsRestriction(std::optional<int> const& value) = 0;
    virtual float getTps() const = 0;
    virtual IntVector2D getWorldSize() const = 0;

    // The pending parameters when a change has not reached the GPU yet.
    virtual SimulationParameters getSimulationParameters() const = 0;
    virtual SimulationParameters const& getReferenceSimulationParameters() const = 0;
    virtual void setSimulationParameters(SimulationParameters const& parameters, SimulationParametersUpdateConfig updateConfig) = 0;
    virtual void setReferenceSimulationParameters(SimulationParameters const& parameters) = 0;

    virtual std::string getGpuName() const = 0;
    virtual std::array<uint8_t, 16> getGpuIdentifier() const = 0;
    virtual void setDebugMode(bool value) = 0;

    virtual StatisticsHistory& getStatisticsHistory() = 0;
    virtual void setStatisticsHistory(StatisticsHistoryData const& data) = 0;
    virtual StatisticsRawData getStatisticsRawData() const = 0;

    // The preview world beside the simulated one.
    virtual ContentDesc getPreviewData() = 0;
    virtual void setPreviewData(ContentDesc const& content) = 0;
    virtual void calcPreviewTimesteps(int count, bool detailedSimulation) = 0;
    virtual void calcPreviewTimestepsForDuration(std::chrono::milliseconds duration, bool detailedSimulation) = 0;
    virtual uint64_t getPreviewTimestep() const = 0;
    virtual void setPreviewTimestep(uint64_t value) = 0;

    // Test hooks, no callers in the programs.
    virtual void testOnly_mutate(uint64_t objectId) = 0;
    virtual void testOnly_voidUnreachableNodes(uint64_t objectId) = 0;
    virtual void testOnly_removeUnreachableGenesFromRoot(uint64_t objectId) = 0;
    virtual void testOnly_removeGeneCycles(uint64_t objectId) = 0;
    virtual void testOnly_limitGenesWithSeparation(uint64_t objectId) = 0;
    virtual void testOnly_createConnection(uint64_t objectId1, uint64_t objectId2) = 0;
    virtual void testOnly_createConnectionWithAbsAngle(uint64_t objectId1, uint64_t objectId2, float distance, float angleOnObject1, float angleOnObject2) = 0;
    virtual void testOnly_cleanupAfterTimestep() = 0;
    virtual void testOnly_cleanupAfterDataManipulation() = 0;
    virtual void testOnly_resizeArrays(ArraySizesForGpuEntities const& sizes) = 0;
    virtual bool testOnly_isDataValid() = 0;
    // One time step with the cell-function block forced; throws when the world is invalid afterwards.
    virtual void testOnly_calcTimestepWithValidityCheck() = 0;

    virtual void calcSinglePreviewTimestep(bool detailedSimulation) = 0;
    virtual void resetDeviceTOs() = 0;
    virtual void syncNumberGeneratorWithDevice() = 0;
};
using SimulationFacadePtr = std::shared_ptr<_SimulationFacade>;

// The process-wide facade instance, set once at program start.
class SimulationFacade
{
public:
    static void setInstance(SimulationFacadePtr const& instance) { holder() = instance; }
    static SimulationFacadePtr get() { return holder(); }

private:
    static SimulationFacadePtr& holder()
    {
        static SimulationFacadePtr instance;
        return instance;
    }
};

/*
 * Checks objects, energy particles and connection angles on the device for consistency. Each
 * thread walks its own slice of an entity array, skips empty slots and, for objects and particles,
 * tests a pointer against the heap range before reading through it. The cell and particle checks
 * can also add the energy they visit to a shared total; the location value is only printed, to
 * tell call sites apart.
 */
#include "DebugKernels.cuh"

#include <cmath>

#include "ThreadPartition.cuh"

// Prints the message, then where the check sits, and aborts the launch; the host sees the failure at its
// next synchronisation. The condition states what must hold, so a NaN angle, position or distance fails.
#define DEBUG_CHECK(condition, ...) \
    if (!(condition)) { \
        printf(__VA_ARGS__); \
        printf("Not implemented error. File: %s, Line: %d\n", __FILE__, __LINE__); \
        __trap(); \
    }

namespace
{
    // Far longer than any connection that the physics keeps: a pair this far apart has a wrong position.
    constexpr float MaxConnectionDistance = 14.0f;

    // A full turn of connection angles may be off by rounding only.
    constexpr float AngleSumTolerance = 0.1f;
    constexpr float ZeroAngleTolerance = 0.0001f;

    // Zero is valid. NaN fails the first comparison and infinity fails isfinite.
    __device__ __inline__ bool isEnergyValid(float energy)
    {
        return energy >= 0 && isfinite(energy);
    }

    // The range is half open: with base 1000 and capacity 500, addresses 1000 to 1499 pass. Only
    // the start address is tested, not the end of the object.
    __device__ __inline__ bool isInHeap(SimulationData& data, void const* pointer)
    {
        auto base = data.entities.heap.getBase();
        auto address = reinterpret_cast<uint8_t const*>(pointer);
        return address >= base && address < base + data.entities.heap.getCapacity();
    }

    __device__ __inline__ float getEnergyOfObject(Object const& object)
    {
        switch (object.type) {
        case ObjectType_Cell:
            return object.typeData.cell.getEnergy();
        case ObjectType_Solid:
        case ObjectType_Fluid:
        case ObjectType_FreeCell:
            return object.getEnergy();
        default:
            return 0;
        }
    }

    // Follows the pointers from cell to creature, genome, genes and nodes, testing each before it
    // is read through. The order must stay, or a bad pointer could fault before its message is
    // printed.
    __device__ __inline__ void checkCell(SimulationData& data, Cell const& cell, int location)
    {
        DEBUG_CHECK(isInHeap(data, cell.creature), "wrong creature pointer at %d\n", location);
        auto genome = cell.creature->genome;
        DEBUG_CHECK(isInHeap(data, genome), "wrong genome pointer at %d\n", location);
        // The genes pointer of an empty genome is not tested, as nothing is read through it; the
        // same holds for a gene without nodes.
        if (genome->numGenes > 0) {
            DEBUG_CHECK(isInHeap(data, genome->genes), "wrong genes pointer at %d\n", location);
        }
        for (int i = 0; i < genome->numGenes; ++i) {
            auto const& gene = genome->genes[i];
            if (gene.numNodes > 0) {
                DEBUG_CHECK(isInHeap(data, gene.nodes), "wrong nodes pointer at %d\n", location);
            }
        }
        DEBUG_CHECK(isEnergyValid(cell.usableEnergy), "usable cell energy invalid at %d", location);
        DEBUG_CHECK(isEnergyValid(cell.rawEnergy), "raw cell energy invalid at %d", location);
        if (cell.hasConstructor) {
            DEBUG_CHECK(isEnergyValid(cell.constructor.reservedEnergy), "reserved cell energy invalid at %d", location);
        }
        if (cell.cellType == CellType_Depot) {
            DEBUG_CHECK(isEnergyValid(cell.cellTypeData.depot.storedUsableEnergy), "stored cell energy invalid at %d", location);
        }
    }

    // Tests the count first, as it bounds the index into connections, then each partner's pointer,
    // distance and back link. Connections must be mutual: if A lists B, B must find A, otherwise
    // getConnectionIndex yields -1.
    __device__ __inline__ void checkConnections(SimulationData& data, Object const* object, int location)
    {
        DEBUG_CHECK(object->numConnections <= MAX_OBJECT_CONNECTIONS, "too much cell connections at %d\n", location);
        for (int i = 0; i < object->numConnections; ++i) {
            auto other = object->connections[i].object;
            DEBUG_CHECK(
                isInHeap(data, other),
                "wrong connectedObject pointer (cell: %llu, numConnections: %d) at %d\n",
                static_cast<unsigned long long>(object->id),
                static_cast<int>(object->numConnections),
                location);
            DEBUG_CHECK(data.worldGeometry.getDistance(object->pos, other->pos) <= MaxConnectionDistance, "distance too large at %d\n", location);
            DEBUG_CHECK(
                other->getConnectionIndex(object) != -1,
                "connection not found on other side, id=%llu, otherId=%llu,  %d\n",
                static_cast<unsigned long long>(object->id),
                static_cast<unsigned long long>(other->id),
                location);
        }
    }
}

__device__ void DEBUG_checkCells(SimulationData& data, float* energyTotal, int location)
{
    auto& objects = data.entities.objects;
    auto partition = calcSystemThreadPartition(objects.getNumEntries());
    for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
        auto object = objects.at(index);
        if (!object) {
            continue;
        }
        DEBUG_CHECK(isInHeap(data, object), "wrong cell pointer at %d\n", location);
        if (object->type == ObjectType_Cell) {
            checkCell(data, object->typeData.cell, location);
        }
        if (object->type == ObjectType_FreeCell) {
            DEBUG_CHECK(isEnergyValid(object->typeData.freeCell.energy), "raw cell energy invalid at %d", location);
        }
        checkConnections(data, object, location);
        // The total is optional. It is added to and not reset, so it must hold the wanted start
        // value before the launch, and the addition is atomic because many threads share it.
        if (energyTotal) {
            atomicAdd(energyTotal, getEnergyOfObject(*object));
        }
    }
}

__device__ void DEBUG_checkParticles(SimulationData& data, float* energyTotal, int location)
{
    auto& particles = data.entities.energies;
    auto heapStart = data.entities.heap.getBase();
    auto heapEnd = heapStart + data.entities.heap.getCapacity();
    auto partition = calcSystemThreadPartition(particles.getNumEntries());
    for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
        auto particle = particles.at(index);
        if (!particle) {
            continue;
        }
        // The address particle + 1 lies just past the particle, so this tests its whole extent and
        // not just its start as isInHeap does.
        DEBUG_CHECK(
            reinterpret_cast<uint8_t*>(particle) >= heapStart && reinterpret_cast<uint8_t*>(particle + 1) < heapEnd,
            "wrong particle pointer at %d\n",
            location);
        // The NaN test is needed beside the comparison: NaN < 0 is false, so the negated
        // comparison alone would let it pass.
        DEBUG_CHECK(!(particle->energy < 0) && !isnan(particle->energy), "particle energy invalid at %d", location);
        if (energyTotal) {
            atomicAdd(energyTotal, particle->energy);
        }
    }
}

// Both walks add to the same energyTotal, which thus covers objects and particles together.
__global__ void DEBUG_checkCellsAndParticles(SharedKernelArgument<SimulationData> data, float* energyTotal, int location)
{
    DEBUG_checkCells(data, energyTotal, location);
    DEBUG_checkParticles(data, energyTotal, location);
}

__global__ void DEBUG_checkAngles(SharedKernelArgument<SimulationData> data)
{
    auto& objects = data.entities.objects;
    auto partition = calcSystemThreadPartition(objects.getNumEntries());
    for (int index = partition.startIndex; index <= partition.endIndex; index += partition.stride) {
        auto object = objects.at(index);
        // An object without connections has an angle sum of 0 and would fail the test for a full
        // turn.
        if (!object || object->numConnections == 0) {
            continue;
        }
        float angleSum = 0;
        for (int i = 0; i < object->numConnections; ++i) {
            auto angle = object->connections[i].angleFromPrevious;
            angleSum += angle;
            DEBUG_CHECK(angle >= -ZeroAngleTolerance, "invalid angle: %f\n", angle);
            // Angles from -0.0001 up to just under 0.0001 are reported but do not abort: -0.00005
            // prints the line and continues, while -0.001 has already failed above.
            if (angle < ZeroAngleTolerance) {
                printf("zero angle\n");
            }
        }
        // Four angles of 90 pass, and a single connection needs about 360. A sum of 359.95 is
        // within the tolerance, 359.8 is not.
        DEBUG_CHECK(fabsf(angleSum - 360.0f) <= AngleSumTolerance, "invalid angle sum: %f\n", angleSum);
    }
}

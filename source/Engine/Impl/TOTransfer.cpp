/*
 * Moves a transfer-object block between host and device, one array after the other: first the
 * count, then a capacity check, then the used records. Both public functions run through copyBlock
 * and differ only in the direction they pass. An array that does not fit ends the copy with a
 * KivoException; by then the arrays before it have been replaced and its own count is already
 * stored in the target.
 */
#include "Engine/Impl/TOTransfer.h"

#include "Base/KivoException.h"
#include "Engine/Impl/DeviceCopy.h"

namespace
{
    enum class Direction
    {
        HostToDevice,
        DeviceToHost
    };

    template <typename T>
    void copyArray(
        Direction direction,
        uint64_t* targetCount,
        T* targetArray,
        uint64_t targetCapacity,
        uint64_t* sourceCount,
        T const* sourceArray,
        char const* kind)
    {
        uint64_t count = 0;
        // The count is read on the side that holds the source. A device address cannot be
        // dereferenced by host code, so that side goes through readDeviceValue or
        // writeDeviceValue.
        if (direction == Direction::HostToDevice) {
            count = *sourceCount;
            writeDeviceValue(targetCount, count);
        } else {
            count = readDeviceValue(sourceCount);
            *targetCount = count;
        }
        // Checked before a record moves: 120 records for a capacity of 100 throw, while exactly
        // 100 still fit.
        if (count > targetCapacity) {
            throw KivoException(
                "Transfer-object block too small for " + std::to_string(count) + " " + kind + " records (capacity " + std::to_string(targetCapacity) + ")");
        }
        // Only count records are copied. Whatever the target array holds behind them stays, so its
        // count alone tells what is valid.
        if (direction == Direction::HostToDevice) {
            copyHostToDevice(targetArray, sourceArray, count * sizeof(T));
        } else {
            copyDeviceToHost(targetArray, sourceArray, count * sizeof(T));
        }
    }

    void copyBlock(Direction direction, TOs const& target, TOs const& source)
    {
        // The limits are those of the receiving block in either direction; the source's capacities
        // play no part.
        auto const& capacities = target.capacities;
        copyArray(direction, target.numObjects, target.objects, capacities.objects, source.numObjects, source.objects, "object");
        copyArray(direction, target.numEnergies, target.energies, capacities.energies, source.numEnergies, source.energies, "energy particle");
        copyArray(
            direction,
            target.numSpawningPoints,
            target.spawningPoints,
            capacities.spawningPoints,
            source.numSpawningPoints,
            source.spawningPoints,
            "spawning point");
        copyArray(direction, target.numCreatures, target.creatures, capacities.creatures, source.numCreatures, source.creatures, "creature");
        copyArray(direction, target.numGenomes, target.genomes, capacities.genomes, source.numGenomes, source.genomes, "genome");
        copyArray(direction, target.numGenes, target.genes, capacities.genes, source.numGenes, source.genes, "gene");
        copyArray(direction, target.numNodes, target.nodes, capacities.nodes, source.numNodes, source.nodes, "node");
        copyArray(direction, target.heapSize, target.heap, capacities.heap, source.heapSize, source.heap, "heap byte");
    }
}

void copyTOsHostToDevice(TOs const& deviceTarget, DataTO const& hostSource)
{
    copyBlock(Direction::HostToDevice, deviceTarget, hostSource);
}

void copyTOsDeviceToHost(DataTO const& hostTarget, TOs const& deviceSource)
{
    copyBlock(Direction::DeviceToHost, hostTarget, deviceSource);
}

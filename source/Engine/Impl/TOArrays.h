#pragma once

#include <cstdint>

#include "Engine/Impl/Kernels/Transfer/TOs.cuh"

// Creates, grows and frees the eight arrays and eight count cells of a transfer-object block, in the memory that
// Memory gives: T* allocate<T>(count) (null for 0; throws when the memory runs out), release(T*&) (sets null) and
// clearCount(uint64_t*). Every array is allocated before anything of the block is freed or changed, so a failed
// allocation leaves the block as it was: the same arrays, capacities and counts, and nothing more held.
namespace TOArrays
{
    namespace Detail
    {
        // A larger array for one kind that replaces the block's array when committed, and is freed when not.
        template <typename Memory, typename T>
        class Growth
        {
        public:
            Growth(T*& array, uint64_t& capacity, uint64_t* count, uint64_t wanted)
                : _array(array)
                , _capacity(capacity)
                , _count(count)
                , _wanted(wanted)
            {
                if (wanted > capacity) {
                    _grown = Memory::template allocate<T>(wanted);
                }
            }
            ~Growth()
            {
                if (_grown) {
                    Memory::release(_grown);
                }
            }
            Growth(Growth const&) = delete;
            Growth& operator=(Growth const&) = delete;

            // Cannot fail: what it frees was allocated before.
            void commit()
            {
                if (!_grown) {
                    return;
                }
                Memory::release(_array);
                _array = _grown;
                _grown = nullptr;
                _capacity = _wanted;
                Memory::clearCount(_count);
            }

        private:
            T*& _array;
            uint64_t& _capacity;
            uint64_t* _count;
            uint64_t _wanted;
            T* _grown = nullptr;  // non-null exactly while a larger array waits: wanted is at least 1
        };

        template <typename Memory, typename T>
        Growth<Memory, T> grow(T*& array, uint64_t& capacity, uint64_t* count, uint64_t wanted)
        {
            return Growth<Memory, T>(array, capacity, count, wanted);
        }
    }

    template <typename Memory>
    void release(TOs& to)
    {
        Memory::release(to.objects);
        Memory::release(to.energies);
        Memory::release(to.spawningPoints);
        Memory::release(to.creatures);
        Memory::release(to.genomes);
        Memory::release(to.genes);
        Memory::release(to.nodes);
        Memory::release(to.heap);
        for (auto count :
             {&to.numObjects, &to.numEnergies, &to.numSpawningPoints, &to.numCreatures, &to.numGenomes, &to.numGenes, &to.numNodes, &to.heapSize}) {
            Memory::release(*count);
        }
        to = TOs{};
    }

    // What the arrays of the block hold, in bytes.
    inline uint64_t getArrayBytes(TOs const& to)
    {
        auto const& capacities = to.capacities;
        return capacities.objects * sizeof(ObjectTO) + capacities.energies * sizeof(EnergyTO) + capacities.spawningPoints * sizeof(SpawningPointTO)
            + capacities.creatures * sizeof(CreatureTO) + capacities.genomes * sizeof(GenomeTO) + capacities.genes * sizeof(GeneTO)
            + capacities.nodes * sizeof(NodeTO) + capacities.heap;
    }

    // The arrays that are smaller than asked for are replaced by empty ones of the size asked for, all or none;
    // the others keep their content and count.
    template <typename Memory>
    void grow(TOs& to, ArraySizesForTOs const& sizes)
    {
        using Detail::grow;
        auto& capacities = to.capacities;
        auto objects = grow<Memory>(to.objects, capacities.objects, to.numObjects, sizes.objects);
        auto energies = grow<Memory>(to.energies, capacities.energies, to.numEnergies, sizes.energies);
        auto creatures = grow<Memory>(to.creatures, capacities.creatures, to.numCreatures, sizes.creatures);
        auto genomes = grow<Memory>(to.genomes, capacities.genomes, to.numGenomes, sizes.genomes);
        auto genes = grow<Memory>(to.genes, capacities.genes, to.numGenes, sizes.genes);
        auto nodes = grow<Memory>(to.nodes, capacities.nodes, to.numNodes, sizes.nodes);
        auto heap = grow<Memory>(to.heap, capacities.heap, to.heapSize, sizes.heap);
        auto spawningPoints = grow<Memory>(to.spawningPoints, capacities.spawningPoints, to.numSpawningPoints, sizes.spawningPoints);
        objects.commit();
        energies.commit();
        creatures.commit();
        genomes.commit();
        genes.commit();
        nodes.commit();
        heap.commit();
        spawningPoints.commit();
    }

    // A block with exactly these capacities and all counts 0; nothing is held when it fails.
    template <typename Memory>
    TOs create(ArraySizesForTOs const& sizes)
    {
        TOs result{};
        try {
            for (auto count :
                 {&result.numObjects,
                  &result.numEnergies,
                  &result.numSpawningPoints,
                  &result.numCreatures,
                  &result.numGenomes,
                  &result.numGenes,
                  &result.numNodes,
                  &result.heapSize}) {
                *count = Memory::template allocate<uint64_t>(1);
                Memory::clearCount(*count);
            }
            grow<Memory>(result, sizes);
        } catch (...) {
            release<Memory>(result);
            throw;
        }
        return result;
    }
}

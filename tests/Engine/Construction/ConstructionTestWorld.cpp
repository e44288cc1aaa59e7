/*
 * Builds genomes, constructor cells and spawning points directly in device memory, runs
 * construction kernels or whole time steps on them, and reads the results back for tests. Host
 * descriptions are flattened into arrays, copied to the device and turned into linked entities by
 * small set-up kernels. All these steps share _data, and whole time steps also use _parameters and
 * _statistics. SetUp must have allocated them before a helper is called. Each launch waits for the
 * device, so a helper's results are complete when it returns.
 */
#include "ConstructionTestWorld.h"

#include <cstdlib>
#include <cstring>

#include "Engine/Impl/DataAccessKernelsService.h"
#include "Engine/Impl/DescConverterService.h"
#include "Engine/Impl/GarbageCollectorKernelsService.h"
#include "Engine/Impl/Kernels/Construction/ConstructionKernels.cuh"
#include "Engine/Impl/Kernels/Construction/GeneGraphProcessor.cuh"
#include "Engine/Impl/Kernels/Construction/MutationProcessor.cuh"
#include "Engine/Impl/Kernels/Core/ConstantMemory.cuh"
#include "Engine/Impl/Kernels/Entities/EntityFactory.cuh"
#include "Engine/Impl/Kernels/Transfer/CudaTOProvider.h"
#include "Engine/Impl/SimulationKernelsService.h"
#include "Engine/Impl/TOProvider.h"
#include "Engine/Impl/TOTransfer.h"

namespace
{
    // One worker thread gives a fixed block order unless the caller chooses otherwise; the runtime reads
    // the variable when it starts.
    [[maybe_unused]] bool const oneGpuThread = setenv("KIVO_GPU_THREADS", "1", 0) == 0;

    // Used both for the kernels launched directly and in the GPU settings of whole time steps, so
    // both run with the same block count.
    constexpr int NumBlocks = 16;

    // Genes do not own their nodes here. All nodes lie in one shared array, and firstNode with
    // numNodes marks a gene's slice of it.
    struct TestGeneRecord
    {
        uint32_t shape;
        bool homogeneousCellType;
        int firstNode;
        int numNodes;
    };

    // The work is not divided among threads, so this has to run with one block of one thread; more
    // would build several genomes and race for the result.
    __global__ void cudaCreateTestGenome(
        SimulationData data,
        TestGeneRecord const* genes,
        int numGenes,
        TestNode const* nodes,
        MutationRates rates,
        bool applyMetaMutations,
        Genome** result)
    {
        EntityFactory factory;
        factory.init(data);
        auto genome = factory.createEmptyGenome();
        CUDA_CHECK(genome);
        memset(genome->name, 0, sizeof(genome->name));
        genome->frontAngle = 0;
        genome->resistanceToInjection = false;
        genome->applyMetaMutations = applyMetaMutations;
        genome->mutationRates = rates;
        genome->numGenes = numGenes;
        genome->genes = factory.createEmptyGenes(numGenes);
        for (int g = 0; g < numGenes; ++g) {
            auto& gene = genome->genes[g];
            // Zeroing first gives every field not set below a defined value. The assignments have
            // to come after it.
            memset(&gene, 0, sizeof(Gene));
            gene.shape = genes[g].shape;
            gene.stiffness = 1;
            gene.connectionDistance = 1;
            gene.homogeneousCellType = genes[g].homogeneousCellType;
            gene.numNodes = genes[g].numNodes;
            gene.nodes = factory.createEmptyNodes(gene.numNodes);
            for (int n = 0; n < gene.numNodes; ++n) {
                auto const& source = nodes[genes[g].firstNode + n];
                auto& node = gene.nodes[n];
                memset(&node, 0, sizeof(Node));
                node.referenceAngle = source.referenceAngle;
                node.color = source.color;
                node.restartConstruction = source.restartConstruction;
                // The rest of the network stays zero from the memset; only the activation
                // functions are set explicitly.
                for (int i = 0; i < NEURAL_NET_OUTPUTS; ++i) {
                    node.neuralNetwork.activationFunctions[i] = ActivationFunction_Identity;
                }
                node.cellType = source.cellType;
                // Type-specific data is written for injectors only. Nodes of other types keep it
                // zeroed.
                if (source.cellType == CellType_Injector) {
                    node.cellTypeData.injector.geneIndex = source.injectorGeneIndex;
                }
                node.hasConstructor = source.hasConstructor;
                node.constructor = source.constructor;
            }
        }
        // Runs last because it works on the finished gene graph, including the constructors stored
        // in the nodes.
        GeneGraphProcessor::updateTransitiveNumCells(data.entities.heap, genome);
        *result = genome;
    }

    // Creates a creature that consists of a single head cell with a constructor. The genome is
    // referenced, not copied, so cells created from the same genome pointer share it and a change
    // to it shows in all of them.
    __global__ void cudaCreateTestConstructorCell(SimulationData data, Genome* genome, TestConstructorCell cellValues, uint64_t* resultId)
    {
        EntityFactory factory;
        factory.init(data);
        auto creature = factory.createEmptyCreature();
        creature->ancestorId = VALUE_NOT_SET_UINT64;
        creature->generation = 0;
        creature->numCells = 1;
        creature->genome = genome;
        creature->mutationState = cellValues.mutationState;
        creature->lineageId = cellValues.lineageId;
        creature->accumulatedMutations = 0;
        creature->accumulatedMutationsInLineage = 0;
        creature->headUpdateId = 0;
        creature->nextConstructionId = 0;
        creature->offspringUnconfirmed = 0;
        creature->inflowClaimCellId = VALUE_NOT_SET_UINT64;
        creature->tag = 0;
        // Has to follow the assignment of the genome above.
        creature->updateGenomeColorBitset();

        auto object = factory.createFreeCell(0, cellValues.pos, {0, 0});
        *resultId = object->id;
        object->type = ObjectType_Cell;
        object->color = cellValues.color;
        object->setStatic(cellValues.isStatic);
        auto& cell = object->typeData.cell;
        // Clears the cell before its fields are filled in; moved further down it would wipe the
        // creature, the energy and the constructor settings.
        memset(&cell, 0, sizeof(Cell));
        cell.creature = creature;
        cell.usableEnergy = cellValues.usableEnergy;
        cell.frontAngle = VALUE_NOT_SET_FLOAT;
        cell.cellState = CellState_Ready;
        cell.headCell = true;
        cell.cellType = CellType_Base;
        // The network is a separate heap allocation that the cell only points to, so the memset of
        // the cell does not cover it and it is cleared on its own.
        cell.neuralNetwork = data.entities.heap.getTypedSubArray<NeuralNet>(1);
        memset(cell.neuralNetwork, 0, sizeof(NeuralNet));
        cell.hasConstructor = true;
        auto& constructor = cell.constructor;
        constructor.autoTriggerInterval = cellValues.autoTriggerInterval;
        constructor.provideEnergy = cellValues.provideEnergy;
        constructor.reservedEnergy = cellValues.reservedEnergy;
        constructor.separation = cellValues.separation;
        constructor.numBranches = cellValues.numBranches;
        constructor.numConcatenations = cellValues.numConcatenations;
        // The unset markers here and below describe a constructor that has no spawning point, has
        // built no cell yet and has no offspring in progress.
        constructor.spawningPointIndex = SPAWNING_POINT_INDEX_NONE;
        constructor.geneIndex = cellValues.geneIndex;
        constructor.lastConstructedCellId = VALUE_NOT_SET_UINT64;
        constructor.offspringCreature = nullptr;
    }

    __global__ void cudaAddTestSpawningPoint(SimulationData data, TestSpawningPoint values, Genome* const* genomes, int numGenomes, uint32_t lineageId)
    {
        // The array holds pointers. The point itself lives on the heap and is entered into the new
        // slot.
        auto& slot = data.entities.spawningPoints.getNewElement();
        auto point = data.entities.heap.getTypedSubArray<SpawningPoint>(1);
        memset(point, 0, sizeof(SpawningPoint));
        slot = point;
        point->id = data.numberGen1.createEntityId();
        point->pos = values.pos;
        point->color = values.color;
        point->mode = values.mode;
        point->separation = values.separation;
        point->interval = values.interval;
        point->numConcatenations = 1;
        point->autoTriggerInterval = values.autoTriggerInterval;
        point->restrictToColors = values.restrictToColors;
        point->maxNumGenomes = values.maxNumGenomes;
        point->numGenomes = numGenomes;
        // The capacity equals the number of genomes given, so the list starts out full.
        point->genomeCapacity = static_cast<uint32_t>(numGenomes);
        point->genomes = data.entities.heap.getTypedSubArray<SpawningPointGenome>(numGenomes);
        for (int i = 0; i < numGenomes; ++i) {
            // All genomes of the point are entered under the same lineage id.
            point->genomes[i] = {genomes[i], lineageId, 3};
        }
        // Starts with the full interval already elapsed. With an interval of 100 the counter
        // begins at 100, so a test need not wait 100 time steps first.
        point->timestepsSinceSpawn = values.interval;
    }

    __global__ void cudaApplyTestMutations(SimulationData data, SimulationStatistics statistics, Creature* creature, Genome* genome)
    {
        MutationProcessor::applyMutations(data, statistics, creature, genome);
    }

    __global__ void cudaListGenomeForRepair(SimulationData data, Genome* genome)
    {
        // The list's memory comes from the temporary heap, so the reset must come before
        // setMemory. The heap must also stay untouched until the repair kernels have read the
        // list.
        data.tempHeap.reset();
        data.geneGraphGenomes.setMemory(data.tempHeap, 4);
        // The repair kernels take their work from this list, so the genome is entered together
        // with scratch memory reserved for it.
        data.geneGraphGenomes.tryAddEntry({genome, GeneGraphProcessor::tryReserveRepairScratch(data.entities.heap, genome)});
    }

    // Allocates at least one element, so an empty vector also yields a pointer that can be passed
    // on and freed. The caller has to free it.
    template <typename T>
    T* copyToDevice(std::vector<T> const& values)
    {
        T* result = nullptr;
        CudaMemoryManager::getInstance().acquireMemory(values.empty() ? 1 : values.size(), result);
        if (!values.empty()) {
            copyHostToDevice(result, values.data(), values.size() * sizeof(T));
        }
        return result;
    }

    // Takes two reads: first the address of the array's storage, then its entries in one copy.
    // Entries can be null, and the others are device addresses meant for readDeviceValue.
    template <typename T>
    std::vector<T*> readPointers(Array<T*> const& array)
    {
        std::vector<T*> result(array.getNumEntries_host());
        if (!result.empty()) {
            copyDeviceToHost(result.data(), readDeviceValue(array.data), result.size() * sizeof(T*));
        }
        return result;
    }

    // Checks for errors after the launch and again after waiting, since a kernel can also fail
    // while it runs. Because of the wait, callers may read results and free input buffers right
    // afterwards.
    template <auto Kernel, typename... Args>
    void launch(int gridSize, int blockSize, Args&&... args)
    {
        checkForCudaError(GpuRuntime::launch<Kernel>("construction test kernel", gridSize, blockSize, nullptr, std::forward<Args>(args)...));
        checkForCudaError(GpuRuntime::synchronizeDevice());
    }
}

void ConstructionTestWorld::SetUp()
{
    EngineTest::SetUp();
    // The external energy pool starts empty, so energy found there later comes from the simulated
    // steps or from a test that sets it.
    _parameters.externalEnergyAmount.baseValue = 0;
    _data.init(WorldWidth, WorldHeight, 0);
    _data.resize({.objects = 4000, .energies = 100, .heap = 64 << 20, .spawningPoints = 16});
    _statistics.init();
    uploadParameters();
    GarbageCollectorKernelsService::get().init();
    SimulationKernelsService::get().init();
    DataAccessKernelsService::get().init();
}

void ConstructionTestWorld::TearDown()
{
    // The services are shut down in the reverse order of their start in SetUp, and before the data
    // is freed.
    DataAccessKernelsService::get().shutdown();
    SimulationKernelsService::get().shutdown();
    GarbageCollectorKernelsService::get().shutdown();
    // Device memory is released only if no device error has been recorded.
    if (!CudaErrorState::get()) {
        _statistics.free();
        _data.free();
    }
    EngineTest::TearDown();
}

Genome* ConstructionTestWorld::createGenome(TestGenome const& genome)
{
    std::vector<TestGeneRecord> genes;
    std::vector<TestNode> nodes;
    for (auto const& gene : genome.genes) {
        // firstNode is the node count before this gene's nodes are appended, so this line must
        // precede the insert. Two genes with 2 and 3 nodes get firstNode 0 and 2, and the shared
        // array ends up with 5 nodes.
        genes.push_back({gene.shape, gene.homogeneousCellType, static_cast<int>(nodes.size()), static_cast<int>(gene.nodes.size())});
        nodes.insert(nodes.end(), gene.nodes.begin(), gene.nodes.end());
    }
    auto deviceGenes = copyToDevice(genes);
    auto deviceNodes = copyToDevice(nodes);
    DeviceValue<Genome*> result;
    launch<cudaCreateTestGenome>(
        1, 1, _data, deviceGenes, static_cast<int>(genes.size()), deviceNodes, genome.mutationRates, genome.applyMetaMutations, result.get());
    // The kernel has copied genes and nodes into the genome by now, so the temporary arrays are no
    // longer needed.
    CudaMemoryManager::getInstance().freeMemory(deviceGenes);
    CudaMemoryManager::getInstance().freeMemory(deviceNodes);
    return result.read();
}

// Returns the object id instead of a pointer; readObject and findObjectPointer look the object up
// by it.
uint64_t ConstructionTestWorld::createConstructorCell(Genome* genome, TestConstructorCell const& cell)
{
    DeviceValue<uint64_t> result;
    launch<cudaCreateTestConstructorCell>(1, 1, _data, genome, cell, result.get());
    return result.read();
}

void ConstructionTestWorld::addSpawningPoint(TestSpawningPoint const& point, std::vector<Genome*> const& genomes, uint32_t lineageId)
{
    auto deviceGenomes = copyToDevice(genomes);
    launch<cudaAddTestSpawningPoint>(1, 1, _data, point, static_cast<Genome* const*>(deviceGenomes), static_cast<int>(genomes.size()), lineageId);
    CudaMemoryManager::getInstance().freeMemory(deviceGenomes);
}

// Runs one block of 16 threads, since the mutation code is called by all threads of the block for
// the same genome.
void ConstructionTestWorld::applyMutations(Creature* creature, Genome* genome)
{
    launch<cudaApplyTestMutations>(1, 16, _data, _statistics, creature, genome);
}

// Lists the genome with a single thread and then runs the repair passes one after another. Each
// pass sees the graph its predecessor left, and the cell counts are recomputed last because the
// earlier passes can remove parts of the graph.
void ConstructionTestWorld::repairGeneGraph(Genome* genome)
{
    launch<cudaListGenomeForRepair>(1, 1, _data, genome);
    launch<cudaNextTimestep_geneGraph_voidNodesUnreachableFromLastNode>(NumBlocks, 16, _data);
    launch<cudaNextTimestep_geneGraph_removeCyclesNotThroughRoot>(NumBlocks, 16, _data);
    launch<cudaNextTimestep_geneGraph_removeUnreachableGenesFromRoot>(NumBlocks, 16, _data);
    launch<cudaNextTimestep_geneGraph_limitGenesWithSeparation>(NumBlocks, 16, _data);
    launch<cudaNextTimestep_geneGraph_updateTransitiveNumCells>(NumBlocks, 16, _data);
}

void ConstructionTestWorld::takeUpGenomes()
{
    // The selection has to be complete before the second kernel takes up what was selected.
    launch<cudaSelectGenomesForUptakeBySpawningPoints>(NumBlocks, 8, _data);
    launch<cudaTakeUpGenomesBySpawningPoints>(NumBlocks, 8, _data);
}

// The carried-over pool value stays in _parameters after the call, so two calls of 5 steps
// continue like one call of 10.
void ConstructionTestWorld::runTimesteps(int numTimesteps)
{
    SimulationSettings settings{.worldSize = {WorldWidth, WorldHeight}, .simulationParameters = _parameters, .gpuSettings = {.numBlocks = NumBlocks}};
    auto& service = SimulationKernelsService::get();
    for (int i = 0; i < numTimesteps; ++i) {
        service.calcTimestep(settings, _data, _statistics, readTimestep(), false);
        // The pool's final value is carried into the parameter, as after every real time step.
        _parameters.externalEnergyAmount.baseValue = static_cast<float>(readExternalEnergy());
        // The settings hold their own copy of the parameters. Without this line the next step
        // would be called with the old pool value while the device already has the new one.
        settings.simulationParameters = _parameters;
        uploadParameters();
    }
}

// Reads the whole world, with a margin of 10 units on each side, into a host description. The
// capacity is estimated first so that the buffer can take all entities, and the device has to
// finish before the copy to the host. The host buffer is destroyed once it has been converted.
ContentDesc ConstructionTestWorld::readContent()
{
    GpuSettings settings{.numBlocks = NumBlocks};
    auto& service = DataAccessKernelsService::get();
    CudaTOProvider provider = std::make_shared<_CudaTOProvider>();
    auto deviceTO = provider->provideDataTO(service.estimateCapacityNeededForTO(settings, _data));
    service.getData(settings, _data, {-10, -10}, {WorldWidth + 10, WorldHeight + 10}, deviceTO);
    checkForCudaError(GpuRuntime::synchronizeDevice());
    auto hostTO = _TOProvider::createDataTO(deviceTO.capacities);
    copyTOsDeviceToHost(hostTO, deviceTO);
    auto result = DescConverterService::get().convertTOtoContentDesc(hostTO);
    destroyDataTO(hostTO);
    return result;
}

std::vector<Object*> ConstructionTestWorld::readObjectPointers() const
{
    return readPointers(_data.entities.objects);
}

// Copies objects one by one and leaves out null entries, so positions in the result need not match
// those in the device array. Pointers inside the copies still refer to device memory.
std::vector<Object> ConstructionTestWorld::readObjects() const
{
    std::vector<Object> result;
    for (auto pointer : readObjectPointers()) {
        if (pointer) {
            result.push_back(readDeviceValue(pointer));
        }
    }
    return result;
}

// Searches linearly and fetches the pointer array anew on each call, so a pointer should be looked
// up again after steps that may move objects. An unknown id is recorded as a test failure.
Object* ConstructionTestWorld::findObjectPointer(uint64_t id) const
{
    for (auto pointer : readObjectPointers()) {
        if (pointer && readDeviceValue(pointer).id == id) {
            return pointer;
        }
    }
    ADD_FAILURE() << "no object with id " << id;
    return nullptr;
}

Object ConstructionTestWorld::readObject(uint64_t id) const
{
    return readDeviceValue(findObjectPointer(id));
}

// Copies level by level: the genome, each gene, then a gene's nodes in one block. The genes and
// nodes pointers inside the copied structures remain device addresses, so tests should use the
// vectors of ReadGenome and ReadGene instead.
ReadGenome ConstructionTestWorld::readGenome(Genome* genome) const
{
    ReadGenome result;
    result.genome = readDeviceValue(genome);
    for (int g = 0; g < result.genome.numGenes; ++g) {
        ReadGene gene;
        gene.gene = readDeviceValue(result.genome.genes + g);
        gene.nodes.resize(gene.gene.numNodes);
        if (gene.gene.numNodes > 0) {
            copyDeviceToHost(gene.nodes.data(), gene.gene.nodes, sizeof(Node) * gene.gene.numNodes);
        }
        result.genes.push_back(std::move(gene));
    }
    return result;
}

// Null slots are left out as in readObjects. The genomes field of each copy is still a device
// address and has to be read separately.
std::vector<SpawningPoint> ConstructionTestWorld::readSpawningPoints() const
{
    std::vector<SpawningPoint> result;
    for (auto pointer : readPointers(_data.entities.spawningPoints)) {
        if (pointer) {
            result.push_back(readDeviceValue(pointer));
        }
    }
    return result;
}

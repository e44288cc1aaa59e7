/*
 * Flattens nested descriptions into the flat record arrays and the byte heap of a transfer object.
 * Ids become array indices and variable-length data becomes heap offsets, so a record can only
 * refer to what has an index already. Genomes therefore come before the creatures that use them,
 * creatures before the objects whose cells belong to them, and connections after all objects they
 * point to. The records are gathered in the builder first, which lets the final write ask the
 * provider for exact sizes and copy each array in one go.
 */
#include "Engine/Impl/TOBuilder.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Base/KivoException.h"
#include "Base/NumberGenerator.h"
#include "Engine/Impl/DescTOFields.h"

namespace
{
    // Unions of the records are only partly covered by value-initialisation, so records start as zero bytes.
    template <typename T>
    T zeroedRecord()
    {
        // T must be trivially copyable, since its bytes are overwritten directly.
        T result;
        std::memset(&result, 0, sizeof(T));
        return result;
    }

    template <typename T>
    void copyRecords(std::vector<T> const& source, uint64_t* count, T* target)
    {
        *count = source.size();
        // The count is written for an empty source too, so the target does not keep an earlier
        // one. The copy is skipped because either pointer may be null then.
        if (!source.empty()) {
            std::memcpy(target, source.data(), source.size() * sizeof(T));
        }
    }
}

void TOBuilder::addGenome(GenomeDesc const& genome, IndexById& genomeIndexById)
{
    NumberGenerator::get().adaptMaxObjectId(genome._id);
    // The current size is the index that the record appended below will get. For a repeated id the
    // map keeps the first index, although another record is still appended.
    genomeIndexById.try_emplace(genome._id, _genomes.size());

    auto genomeTO = zeroedRecord<GenomeTO>();
    transferFields(DescToTO(), asListed(genome), genomeTO);
    genomeTO.numGenes = static_cast<int32_t>(genome._genes.size());
    // The genes of a genome lie next to each other from this index on, and the nodes of a gene do
    // the same in their array. If the first genome has 3 genes, the second one gets geneArrayIndex
    // 3. Nothing else may append genes until this genome is complete.
    genomeTO.geneArrayIndex = _genes.size();
    genomeTO.deviceGenomeOffset = TO_VALUE_NOT_SET;
    _genomes.emplace_back(genomeTO);

    for (auto const& gene : genome._genes) {
        auto geneTO = zeroedRecord<GeneTO>();
        transferFields(DescToTO(), asListed(gene), geneTO);
        geneTO.numNodes = static_cast<int32_t>(gene._nodes.size());
        geneTO.nodeArrayIndex = _nodes.size();
        _genes.emplace_back(geneTO);

        for (auto const& node : gene._nodes) {
            auto nodeTO = zeroedRecord<NodeTO>();
            transferFields(DescToTO(), asListed(node), nodeTO);
            // The memory member of the node's cell type data is filled only if the description
            // holds that alternative.
            if (auto memory = std::get_if<MemoryGenomeDesc>(&node._cellType)) {
                addSignalEntries(memory->_signalEntries, nodeTO.cellTypeData.memory);
            }
            _nodes.emplace_back(nodeTO);
        }
    }
}

void TOBuilder::addCreature(CreatureDesc const& creature)
{
    auto& numberGenerator = NumberGenerator::get();
    numberGenerator.adaptMaxObjectId(creature._id);
    numberGenerator.adaptMaxSequenceNumber(static_cast<uint32_t>(creature._lineageId));
    _creatureIndexById.try_emplace(creature._id, _creatures.size());

    auto creatureTO = zeroedRecord<CreatureTO>();
    transferFields(DescToTO(), asListed(creature), creatureTO);
    // The creature's genome must have been added through this same map before; genomes of spawning
    // points are not in it.
    creatureTO.genomeIndex = _genomeIndexById.at(creature._genomeId);
    creatureTO.deviceCreatureOffset = TO_VALUE_NOT_SET;
    _creatures.emplace_back(creatureTO);
}

void TOBuilder::addObject(ObjectDesc const& object)
{
    // Checked before anything is registered or appended, so a rejected object leaves the builder
    // unchanged. It also keeps the later writes into the record's connection array within bounds.
    if (object._connections.size() > MAX_OBJECT_CONNECTIONS) {
        throw KivoException(
            "Object " + std::to_string(object._id) + " has " + std::to_string(object._connections.size()) + " connections, at most "
            + std::to_string(MAX_OBJECT_CONNECTIONS) + " fit into a transfer object");
    }
    NumberGenerator::get().adaptMaxObjectId(object._id);
    _objectIndexById.try_emplace(object._id, _objects.size());

    auto objectTO = zeroedRecord<ObjectTO>();
    // The callback fills in the parts of a cell that need the builder's index maps and heap. The
    // object's connections are left to addConnections, because they may point to objects that are
    // added later.
    transferFields(DescToTO(), asListed(object), objectTO, [&](CellDesc& cell, CellTO& cellTO) { addCellLinks(cell, cellTO); });
    _objects.emplace_back(objectTO);
}

void TOBuilder::addConnections(std::vector<ObjectDesc> const& objects)
{
    // The given objects must be the ones added last, in the same order, because records are
    // matched by position: with 10 records and 3 objects, the records 7, 8 and 9 are filled.
    auto firstIndex = _objects.size() - objects.size();
    for (size_t i = 0; i < objects.size(); ++i) {
        auto& objectTO = _objects[firstIndex + i];
        auto const& connections = objects[i]._connections;
        for (size_t k = 0; k < connections.size(); ++k) {
            auto const& connection = connections[k];
            objectTO.connections[k] = {_objectIndexById.at(connection._objectId), connection._distance, connection._angleFromPrevious};
        }
        objectTO.numConnections = static_cast<uint8_t>(connections.size());
    }
}

void TOBuilder::addEnergy(EnergyDesc const& energy)
{
    NumberGenerator::get().adaptMaxObjectId(energy._id);
    auto energyTO = zeroedRecord<EnergyTO>();
    transferFields(DescToTO(), asListed(energy), energyTO);
    _energies.emplace_back(energyTO);
}

void TOBuilder::addSpawningPoint(SpawningPointDesc const& spawningPoint)
{
    auto& numberGenerator = NumberGenerator::get();
    numberGenerator.adaptMaxObjectId(spawningPoint._id);

    auto pointTO = zeroedRecord<SpawningPointTO>();
    transferFields(DescToTO(), asListed(spawningPoint), pointTO);
    pointTO.deviceSpawningPointIndex = TO_VALUE_NOT_SET;

    std::vector<SpawningPointGenomeTO> entries;
    for (auto const& entry : spawningPoint._genomes) {
        // A separate map keeps the genomes of a spawning point out of _genomeIndexById, so
        // creatures cannot be linked to them. Each entry gets its own genome record, even when ids
        // repeat.
        IndexById ownGenomeIndexById;
        // Taken before addGenome, which appends the genome's record at exactly this index.
        auto genomeIndex = _genomes.size();
        addGenome(entry._genome, ownGenomeIndexById);
        numberGenerator.adaptMaxSequenceNumber(static_cast<uint32_t>(entry._lineageId));
        // A negative generation becomes 0; cast directly to unsigned, it would turn into a huge
        // number.
        entries.push_back({genomeIndex, static_cast<uint32_t>(entry._lineageId), static_cast<uint32_t>(std::max(entry._generation, 0))});
    }
    pointTO.numGenomes = static_cast<uint32_t>(entries.size());
    if (!entries.empty()) {
        // Pads the heap so that the entries start at a multiple of 8: a size of 13 becomes 16, and
        // 16 stays 16. The append must follow directly, or the offset loses this alignment.
        _heap.resize((_heap.size() + 7) / 8 * 8);
        auto offset = appendHeapBytes(entries.size() * sizeof(SpawningPointGenomeTO));
        std::memcpy(_heap.data() + offset, entries.data(), entries.size() * sizeof(SpawningPointGenomeTO));
        pointTO.genomesOffset = offset;
    }
    _spawningPoints.emplace_back(pointTO);
}

DataTO TOBuilder::writeTo(_TOProvider& provider) const
{
    // The values are matched to the fields of ArraySizesForTOs by position, so their order has to
    // follow that struct.
    ArraySizesForTOs sizes{
        _creatures.size(), _genomes.size(), _genes.size(), _nodes.size(), _objects.size(), _energies.size(), _heap.size(), _spawningPoints.size()};
    auto result = provider.provideDataTO(sizes);
    copyRecords(_objects, result.numObjects, result.objects);
    copyRecords(_energies, result.numEnergies, result.energies);
    copyRecords(_spawningPoints, result.numSpawningPoints, result.spawningPoints);
    copyRecords(_creatures, result.numCreatures, result.creatures);
    copyRecords(_genomes, result.numGenomes, result.genomes);
    copyRecords(_genes, result.numGenes, result.genes);
    copyRecords(_nodes, result.numNodes, result.nodes);
    copyRecords(_heap, result.heapSize, result.heap);
    return result;
}

void TOBuilder::addCellLinks(CellDesc const& cell, CellTO& cellTO)
{
    // The creature must have been added before the objects that contain its cells.
    cellTO.creatureIndex = _creatureIndexById.at(cell._creatureId);
    addNeuralNetwork(cell._neuralNetwork, cellTO);
    if (auto memory = std::get_if<MemoryDesc>(&cell._cellType)) {
        addSignalEntries(memory->_signalEntries, cellTO.cellTypeData.memory);
    }
    if (cell._constructor) {
        // Stays at this marker when the constructor names no spawning point or one whose id is not
        // in the map. Unlike the creature link, an unresolved id is tolerated here.
        cellTO.constructor.spawningPointIndex = TO_VALUE_NOT_SET;
        if (cell._constructor->_spawningPointId) {
            auto found = _spawningPointIndexById.find(*cell._constructor->_spawningPointId);
            if (found != _spawningPointIndexById.end()) {
                cellTO.constructor.spawningPointIndex = found->second;
            }
        }
    }
}

void TOBuilder::addNeuralNetwork(NeuralNetDesc const& neuralNetworkDesc, CellTO& cellTO)
{
    cellTO.neuralNetworkOffset = appendHeapBytes(sizeof(NeuralNetTO));
    // The vectors must match the fixed dimensions of the network record before their values are
    // transferred into it.
    CHECK(neuralNetworkDesc._weights.size() == NEURAL_NET_OUTPUTS * NEURAL_NET_INPUTS);
    CHECK(neuralNetworkDesc._biases.size() == NEURAL_NET_OUTPUTS);
    CHECK(neuralNetworkDesc._activationFunctions.size() == NEURAL_NET_OUTPUTS);
    CHECK(neuralNetworkDesc._connectionWeights.size() == MAX_OBJECT_CONNECTIONS);
    auto networkTO = zeroedRecord<NeuralNetTO>();
    transferFields(DescToTO(), asListed(neuralNetworkDesc), networkTO);
    // The address is formed from the offset only now, as growing the heap can move its bytes.
    std::memcpy(_heap.data() + cellTO.neuralNetworkOffset, &networkTO, sizeof(NeuralNetTO));
}

template <typename Entry, typename MemoryTO>
void TOBuilder::addSignalEntries(std::vector<Entry> const& entries, MemoryTO& memoryTO)
{
    // The number of entries is stored in 8 bits, so 256 would wrap around to 0.
    if (entries.size() > 255) {
        throw KivoException("A memory cell holds " + std::to_string(entries.size()) + " signal entries, at most 255 fit into a transfer object");
    }
    memoryTO.numSignalEntries = static_cast<uint8_t>(entries.size());
    // Reserves one block for all entries, with a fixed number of channels each, so entry j starts
    // j channel blocks after the offset. Without entries nothing is reserved and the offset is
    // just the current end of the heap.
    memoryTO.signalEntriesOffset = appendHeapBytes(entries.size() * sizeof(float) * STANDARD_NEURONS_PER_CELL);
    for (size_t j = 0; j < entries.size(); ++j) {
        float channels[STANDARD_NEURONS_PER_CELL] = {};
        DescToTO().values(asListed(entries[j]._channels), channels);
        std::memcpy(_heap.data() + memoryTO.signalEntriesOffset + j * sizeof(channels), channels, sizeof(channels));
    }
}

// Returns the old size as the start of the new range: appending 24 bytes to a heap of 100 gives
// 100 and leaves a size of 124. Callers keep the offset and not a pointer, because a later append
// may reallocate the heap.
uint64_t TOBuilder::appendHeapBytes(uint64_t size)
{
    auto offset = _heap.size();
    _heap.resize(offset + size);
    return offset;
}

/*
 * Turns the flat arrays and the heap of a transfer object into a nested content description. Array
 * indices become ids or embedded copies on the way, and ids that are read are reported to the
 * number generator. The order in read() matters: genomes used by spawning points are collected
 * before the genome pass, and creatures are read before objects, whose cells look up their
 * creature. Variable-sized data is copied out of the heap by byte offset.
 */
#include "Engine/Impl/ContentDescReader.h"

#include <cstring>

#include "Base/KivoException.h"
#include "Base/NumberGenerator.h"
#include "Engine/Impl/DescTOFields.h"

ContentDesc ContentDescReader::read()
{
    auto& numberGenerator = NumberGenerator::get();
    for (uint64_t i = 0; i < *_to.numSpawningPoints; ++i) {
        auto const& pointTO = _to.spawningPoints[i];
        for (uint32_t j = 0; j < pointTO.numGenomes; ++j) {
            SpawningPointGenomeTO entry;
            // Copying the bytes into a local avoids any assumption about the alignment of the heap
            // offset.
            std::memcpy(&entry, _to.heap + pointTO.genomesOffset + j * sizeof(SpawningPointGenomeTO), sizeof(entry));
            _spawningPointGenomeIndices.insert(entry.genomeIndex);
        }
    }

    ContentDesc result;
    for (uint64_t i = 0; i < *_to.numGenomes; ++i) {
        // A genome held by a spawning point is embedded there by readSpawningPoint, so it is left
        // out of the general list.
        if (!_spawningPointGenomeIndices.contains(i)) {
            result._genomes.emplace_back(readGenome(i));
        }
    }
    for (uint64_t i = 0; i < *_to.numCreatures; ++i) {
        auto const& creatureTO = _to.creatures[i];
        CreatureDesc creature;
        transferFields(TOToDesc(), creature, asListed(creatureTO));
        // The record names its genome by array index, the description by id.
        creature._genomeId = _to.genomes[creatureTO.genomeIndex].id;
        numberGenerator.adaptMaxObjectId(creature._id);
        numberGenerator.adaptMaxSequenceNumber(creatureTO.lineageId);
        // Cells refer to creatures by array index, so this map must be complete before the object
        // loop.
        _creatureIdByIndex.emplace(i, creature._id);
        result._creatures.emplace_back(creature);
    }
    for (uint64_t i = 0; i < *_to.numObjects; ++i) {
        result._objects.emplace_back(readObject(_to.objects[i]));
    }
    for (uint64_t i = 0; i < *_to.numEnergies; ++i) {
        EnergyDesc energy;
        transferFields(TOToDesc(), energy, asListed(_to.energies[i]));
        numberGenerator.adaptMaxObjectId(energy._id);
        result._energies.emplace_back(energy);
    }
    for (uint64_t i = 0; i < *_to.numSpawningPoints; ++i) {
        result._spawningPoints.emplace_back(readSpawningPoint(_to.spawningPoints[i]));
    }
    return result;
}

GenomeDesc ContentDescReader::readGenome(uint64_t genomeIndex) const
{
    auto const& to = _to;
    auto const& genomeTO = to.genomes[genomeIndex];
    GenomeDesc result;
    transferFields(TOToDesc(), result, asListed(genomeTO));
    NumberGenerator::get().adaptMaxObjectId(genomeTO.id);
    // The genes of a genome are one contiguous range. With index 4 and 3 genes, entries 4 to 6 are
    // read, so the total must be at least 7; equality is allowed.
    CHECK(genomeTO.geneArrayIndex + genomeTO.numGenes <= *to.numGenes);
    for (int g = 0; g < genomeTO.numGenes; ++g) {
        auto const& geneTO = to.genes[genomeTO.geneArrayIndex + g];
        GeneDesc gene;
        transferFields(TOToDesc(), gene, asListed(geneTO));
        CHECK(geneTO.nodeArrayIndex + geneTO.numNodes <= *to.numNodes);
        for (int n = 0; n < geneTO.numNodes; ++n) {
            gene._nodes.emplace_back(readNode(to.nodes[geneTO.nodeArrayIndex + n]));
        }
        result._genes.emplace_back(std::move(gene));
    }
    return result;
}

NodeDesc ContentDescReader::readNode(NodeTO const& nodeTO) const
{
    // Checked first, since the cell type selects the variant alternative during the transfer.
    CHECK(nodeTO.cellType < CellType_Count);
    NodeDesc result;
    transferFields(TOToDesc(), result, asListed(nodeTO));
    // Works only after the transfer has set the cell type; for other types get_if returns null.
    if (auto memory = std::get_if<MemoryGenomeDesc>(&result._cellType)) {
        memory->_signalEntries = readSignalEntries<SignalEntryGenomeDesc>(nodeTO.cellTypeData.memory);
    }
    return result;
}

ObjectDesc ContentDescReader::readObject(ObjectTO const& objectTO) const
{
    CHECK(objectTO.objectType <= ObjectType_Cell);
    ObjectDesc result(false);
    // The lambda completes a cell with what the field list cannot supply: creature id, neural
    // network and signal entries.
    transferFields(TOToDesc(), result, asListed(objectTO), [&](CellDesc& cell, CellTO& cellTO) { readCellLinks(cell, cellTO); });
    NumberGenerator::get().adaptMaxObjectId(objectTO.id);

    // Connections to objects outside the block are dropped; their angles go to the next kept connection
    // (or the first one), so the kept angles keep their total.
    float carriedAngle = 0;
    // With angles 90, 120 and 150 and the second connection dropped, 90 and 270 remain. With the
    // third dropped instead, its 150 goes to the first, giving 240 and 120.
    for (int i = 0; i < objectTO.numConnections; ++i) {
        auto const& connectionTO = objectTO.connections[i];
        if (connectionTO.objectIndex == TO_VALUE_NOT_SET) {
            carriedAngle += connectionTO.angleFromPrevious;
            continue;
        }
        // The id is taken from the transfer object, so the connected object may come later in the
        // array.
        result._connections.push_back({_to.objects[connectionTO.objectIndex].id, connectionTO.distance, carriedAngle + connectionTO.angleFromPrevious});
        carriedAngle = 0;
    }
    // If no connection was kept, there is no front element and the carried angle is discarded.
    if (carriedAngle != 0 && !result._connections.empty()) {
        result._connections.front()._angleFromPrevious += carriedAngle;
    }
    return result;
}

void ContentDescReader::readCellLinks(CellDesc& cell, CellTO const& cellTO) const
{
    CHECK(cellTO.cellType < CellType_Count);
    // at() throws if the creature index was not registered by read().
    cell._creatureId = _creatureIdByIndex.at(cellTO.creatureIndex);
    NeuralNetTO networkTO;
    std::memcpy(&networkTO, _to.heap + cellTO.neuralNetworkOffset, sizeof(networkTO));
    transferFields(TOToDesc(), cell._neuralNetwork, networkTO);
    if (auto memory = std::get_if<MemoryDesc>(&cell._cellType)) {
        memory->_signalEntries = readSignalEntries<SignalEntryDesc>(cellTO.cellTypeData.memory);
    }
}

template <typename Entry, typename MemoryTO>
std::vector<Entry> ContentDescReader::readSignalEntries(MemoryTO const& memoryTO) const
{
    // Zero entries give an empty vector and no heap access. Otherwise entry 2 starts 2 *
    // sizeof(channels) bytes after the offset.
    std::vector<Entry> result(memoryTO.numSignalEntries);
    for (size_t j = 0; j < result.size(); ++j) {
        float channels[STANDARD_NEURONS_PER_CELL];
        std::memcpy(channels, _to.heap + memoryTO.signalEntriesOffset + j * sizeof(channels), sizeof(channels));
        TOToDesc().values(result[j]._channels, channels);
    }
    return result;
}

SpawningPointDesc ContentDescReader::readSpawningPoint(SpawningPointTO const& pointTO) const
{
    auto& numberGenerator = NumberGenerator::get();
    SpawningPointDesc result;
    transferFields(TOToDesc(), result, asListed(pointTO));
    numberGenerator.adaptMaxObjectId(pointTO.id);
    for (uint32_t j = 0; j < pointTO.numGenomes; ++j) {
        SpawningPointGenomeTO entry;
        std::memcpy(&entry, _to.heap + pointTO.genomesOffset + j * sizeof(SpawningPointGenomeTO), sizeof(entry));
        SpawningPointGenomeDesc genome;
        // Each entry gets a full copy of its genome, while lineage and generation come from the
        // entry itself.
        genome._genome = readGenome(entry.genomeIndex);
        genome._lineageId = static_cast<int32_t>(entry.lineageId);
        genome._generation = static_cast<int32_t>(entry.generation);
        // Lineage ids of creatures and of these entries go to the same sequence number maximum.
        numberGenerator.adaptMaxSequenceNumber(entry.lineageId);
        result._genomes.emplace_back(std::move(genome));
    }
    return result;
}

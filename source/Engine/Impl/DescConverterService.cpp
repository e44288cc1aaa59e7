/*
 * Converts to a block by filling a fresh TOBuilder and writing it into the shared provider, and
 * back by running a ContentDescReader over the block. Entries are added so that the builder
 * already knows what a record refers to: genomes, then creatures, then objects. Reading back
 * leaves the provider untouched.
 */
#include "Engine/Impl/DescConverterService.h"

#include "Base/NumberGenerator.h"
#include "Engine/Impl/ContentDescReader.h"
#include "Engine/Impl/TOBuilder.h"

DescConverterService& DescConverterService::get()
{
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    static DescConverterService instance;
    return instance;
}

DataTO DescConverterService::convertContentDescToTO(ContentDesc const& content)
{
    TOBuilder builder;
    for (auto const& genome : content._genomes) {
        builder.addGenome(genome);
    }
    for (auto const& creature : content._creatures) {
        builder.addCreature(creature);
    }
    for (size_t i = 0; i < content._spawningPoints.size(); ++i) {
        // Constructors of cells name spawning points by id, so the indices are registered before
        // the objects: ids 7 and 9 get 0 and 1. The loop that adds the points must keep this
        // order.
        builder.addSpawningPointIndex(content._spawningPoints[i]._id, i);
    }
    for (auto const& object : content._objects) {
        builder.addObject(object);
    }
    // A connection can lead to an object later in the list, so all objects are added first.
    builder.addConnections(content._objects);
    for (auto const& energy : content._energies) {
        builder.addEnergy(energy);
    }
    for (auto const& spawningPoint : content._spawningPoints) {
        builder.addSpawningPoint(spawningPoint);
    }
    return builder.writeTo(*_provider);
}

ContentDesc DescConverterService::convertTOtoContentDesc(DataTO const& to) const
{
    return ContentDescReader(to).read();
}

DataTO DescConverterService::convertObjectToTO(ObjectEntityDesc const& entity)
{
    TOBuilder builder;
    if (entity._genome) {
        builder.addGenome(*entity._genome);
    }
    if (entity._creature) {
        builder.addCreature(*entity._creature);
    }
    builder.addObject(entity._object);
    return builder.writeTo(*_provider);
}

DataTO DescConverterService::convertEnergyParticleToTO(EnergyDesc const& energy)
{
    TOBuilder builder;
    builder.addEnergy(energy);
    return builder.writeTo(*_provider);
}

DataTO DescConverterService::convertSpawningPointToTO(SpawningPointDesc const& spawningPoint)
{
    TOBuilder builder;
    builder.addSpawningPoint(spawningPoint);
    return builder.writeTo(*_provider);
}

DataTO DescConverterService::convertGenomeToTO(GenomeDesc const& genome)
{
    auto copy = genome;
    // Set on a copy, so the caller's genome keeps its id.
    copy._id = NumberGenerator::get().createObjectId();
    TOBuilder builder;
    builder.addGenome(copy);
    return builder.writeTo(*_provider);
}

#pragma once

#include <mutex>

#include "Data/Description/ContentDesc.h"
#include "Data/DescriptionServices/EntityDesc.h"
#include "Engine/Impl/TOProvider.h"

// Turns world descriptions into host transfer-object blocks and blocks read from the GPU back into
// descriptions. A produced block lies in the service's own provider buffers and stays valid only until the
// next conversion to transfer objects. Every conversion raises the host id counters past the ids it meets.
// No lock besides the accessor's: callers convert to transfer objects while they hold GPU access.
class DescConverterService
{
public:
    static DescConverterService& get();

    DataTO convertContentDescToTO(ContentDesc const& content);
    ContentDesc convertTOtoContentDesc(DataTO const& to) const;

    // No connections are transferred; a cell needs its creature and a creature its genome.
    DataTO convertObjectToTO(ObjectEntityDesc const& entity);
    DataTO convertEnergyParticleToTO(EnergyDesc const& energy);
    DataTO convertSpawningPointToTO(SpawningPointDesc const& spawningPoint);
    // The genome is stored under a new id.
    DataTO convertGenomeToTO(GenomeDesc const& genome);

private:
    DescConverterService() = default;

    TOProvider _provider = std::make_shared<_TOProvider>();
};

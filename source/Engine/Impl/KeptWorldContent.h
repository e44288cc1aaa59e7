#pragma once

#include "Engine/Impl/TOProvider.h"
#include "Engine/Interface/ArraySizesForGpuEntities.h"
#include "Engine/Interface/KeptWorld.h"

// The content of a kept world as the engine read it: its transfer objects in host memory, which go back to the device
// as they are, and the capacities of the arrays that held it, so that it comes back in the same room.
class KeptWorldContent : public KeptWorld::Content
{
public:
    KeptWorldContent(DataTO const& transferObjects, ArraySizesForGpuEntities const& capacities)
        : _transferObjects(transferObjects)
        , _capacities(capacities)
    {}
    ~KeptWorldContent() override { destroyDataTO(_transferObjects); }
    KeptWorldContent(KeptWorldContent const&) = delete;
    KeptWorldContent& operator=(KeptWorldContent const&) = delete;

    DataTO const& getTransferObjects() const { return _transferObjects; }
    ArraySizesForGpuEntities const& getCapacities() const { return _capacities; }

private:
    DataTO _transferObjects;
    ArraySizesForGpuEntities _capacities;
};

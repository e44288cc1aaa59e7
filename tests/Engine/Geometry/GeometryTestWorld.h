#pragma once

#include <memory>

#include "../DataAccess/DataAccessTestWorld.h"
#include "Engine/Impl/GeometryKernelsService.h"
#include "Engine/Impl/Kernels/Geometry/CudaGeometryBuffers.h"
#include "HostGeometryBuffers.h"

// A world written through descriptions, whose geometry is extracted into host geometry buffers the way
// the GPU facade does it each frame.
class GeometryTestWorld : public DataAccessTestWorld
{
protected:
    void SetUp() override;
    void TearDown() override;

    GeometryView wholeWorld() const { return {{0, 0}, {static_cast<float>(WorldWidth), static_cast<float>(WorldHeight)}, {}}; }

    std::shared_ptr<HostGeometryBuffers> extract(GeometryView const& view, bool interop = false);
    std::shared_ptr<HostGeometryBuffers> extract(bool interop = false) { return extract(wholeWorld(), interop); }

    void setParameters(SimulationParameters const& parameters);
    SimulationSettings settings() const;

    std::unique_ptr<CudaGeometryBuffers> _cudaGeometryBuffers;
};

ObjectDesc createObject(uint64_t id, RealVector2D pos, ObjectTypeDesc type, int color = 0);

/*
 * Turns the accesses that a compute step declares into a plan of buffer clears and barrier usages.
 * One pass collects the clears, a second sorts the accesses into buffers and images by the numeric
 * range of the resource, so the order of the enum values decides the result. Duplicate entries are
 * kept.
 */
#include "RayTracingAccess.h"

#include <stdexcept>

#include "Base/KivoException.h"

namespace
{
    bool isClearable(RayTracingResource resource)
    {
        return resource == RayTracingResource::gasAccumulation || resource == RayTracingResource::gasLightClusters
            || resource == RayTracingResource::occlusionAccumulation;
    }
}

RayTracingAccessPlan planRayTracingAccess(RayTracingAccesses const& accesses)
{
    RayTracingAccessPlan result;
    for (auto const& [resource, access] : accesses) {
        if (access == RayTracingAccess::Clear) {
            if (!isClearable(resource)) {
                throw std::runtime_error("not implemented");
            }
            result.clears.emplace_back(resource);
        }
    }
    // A cleared buffer is listed again here, since Clear counts as a write: gasAccumulation (5)
    // with Clear gives one clear and one storageReadWrite usage.
    for (auto const& [resource, access] : accesses) {
        auto value = static_cast<int>(resource);
        auto write = access != RayTracingAccess::Read;
        if (value >= 0 && value <= static_cast<int>(RayTracingResource::occlusionAccumulation)) {
            result.buffers.emplace_back(resource, write ? BufferUsage::storageReadWrite : BufferUsage::storageRead);
        } else if (resource == RayTracingResource::scene) {
            CHECK(!write);
            result.buffers.emplace_back(resource, BufferUsage::rayQueryRead);
        } else if (value >= static_cast<int>(RayTracingResource::gasImage) && value <= static_cast<int>(RayTracingResource::previousAntiAliased)) {
            result.images.emplace_back(resource, write ? ImageUsage::storageReadWrite : ImageUsage::storageRead);
        } else {
            throw std::runtime_error("not implemented");
        }
    }
    return result;
}

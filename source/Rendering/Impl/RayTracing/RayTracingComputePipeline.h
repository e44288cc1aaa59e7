#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Base/Vector2D.h"
#include "Rendering/Interface/VulkanResources.h"

// Workgroups for a count of invocations, rounded up; none when a count is not positive.
std::optional<IntVector2D> getWorkgroupCount(IntVector2D const& invocations, IntVector2D const& localSize);

// One compute shader of the ray tracing, compiled from its complete text without conversion.
class _RayTracingComputePipeline
{
public:
    static std::shared_ptr<_RayTracingComputePipeline> create(std::string const& source, VkPipelineLayout layout, IntVector2D const& localSize);
    ~_RayTracingComputePipeline();

    _RayTracingComputePipeline(_RayTracingComputePipeline const&) = delete;
    _RayTracingComputePipeline& operator=(_RayTracingComputePipeline const&) = delete;

    void dispatch(VkCommandBuffer commandBuffer, IntVector2D const& invocations) const;

private:
    _RayTracingComputePipeline() = default;

    VkShaderModule _module = VK_NULL_HANDLE;
    VkPipeline _pipeline = VK_NULL_HANDLE;
    IntVector2D _localSize;
};
using RayTracingComputePipeline = std::shared_ptr<_RayTracingComputePipeline>;

/*
 * Compiles a GLSL compute shader into a Vulkan pipeline and records its dispatches. Creation keeps
 * the workgroup size, which dispatch later uses to turn a count of invocations into workgroups.
 * Dispatch binds the pipeline alone, so descriptor sets that the layout needs must be bound by the
 * caller. The destructor passes the handles to the context for later destruction.
 */
#include "RayTracingComputePipeline.h"

#include "Rendering/Impl/GlslCompilation.h"
#include "Rendering/Impl/VulkanContext.h"
#include "Rendering/Impl/VulkanStructures.h"

std::optional<IntVector2D> getWorkgroupCount(IntVector2D const& invocations, IntVector2D const& localSize)
{
    if (invocations.x <= 0 || invocations.y <= 0) {
        return std::nullopt;
    }
    // Adding localSize - 1 makes the integer division round up: 1921 invocations at size 8 give
    // 1928 / 8 = 241 groups. localSize must be positive on both axes.
    return IntVector2D{(invocations.x + localSize.x - 1) / localSize.x, (invocations.y + localSize.y - 1) / localSize.y};
}

// localSize has to match the local size declared in the source, as the dispatch counts are derived
// from it.
std::shared_ptr<_RayTracingComputePipeline> _RayTracingComputePipeline::create(std::string const& source, VkPipelineLayout layout, IntVector2D const& localSize)
{
    auto spirv = compileGlslToSpirv(VK_SHADER_STAGE_COMPUTE_BIT, source);
    auto device = VulkanContext::get().getDevice();

    std::shared_ptr<_RayTracingComputePipeline> result(new _RayTracingComputePipeline());
    result->_localSize = localSize;

    auto moduleInfo = makeVk<VkShaderModuleCreateInfo>(VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO);
    moduleInfo.codeSize = spirv.size() * sizeof(uint32_t);
    moduleInfo.pCode = spirv.data();
    VkShaderModule module = VK_NULL_HANDLE;
    checkVkResult(vkCreateShaderModule(device, &moduleInfo, nullptr, &module), "vkCreateShaderModule");

    auto pipelineInfo = makeVk<VkComputePipelineCreateInfo>(VK_STRUCTURE_TYPE_COMPUTE_PIPELINE_CREATE_INFO);
    pipelineInfo.stage = makeVk<VkPipelineShaderStageCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO);
    pipelineInfo.stage.stage = VK_SHADER_STAGE_COMPUTE_BIT;
    pipelineInfo.stage.module = module;
    pipelineInfo.stage.pName = "main";
    pipelineInfo.layout = layout;
    VkPipeline pipeline = VK_NULL_HANDLE;
    auto pipelineResult = vkCreateComputePipelines(device, VK_NULL_HANDLE, 1, &pipelineInfo, nullptr, &pipeline);
    // result does not own the module yet, so its destructor would not free it; the module is
    // destroyed before the failure is reported.
    if (pipelineResult != VK_SUCCESS) {
        vkDestroyShaderModule(device, module, nullptr);
        checkVkResult(pipelineResult, "vkCreateComputePipelines");
    }
    result->_module = module;
    result->_pipeline = pipeline;
    return result;
}

_RayTracingComputePipeline::~_RayTracingComputePipeline()
{
    auto& context = VulkanContext::get();
    if (!context.isInitialized()) {
        return;
    }
    // The handles are captured by value because this object is gone when the function runs.
    context.destroyLater([device = context.getDevice(), pipeline = _pipeline, module = _module] {
        vkDestroyPipeline(device, pipeline, nullptr);
        vkDestroyShaderModule(device, module, nullptr);
    });
}

void _RayTracingComputePipeline::dispatch(VkCommandBuffer commandBuffer, IntVector2D const& invocations) const
{
    auto workgroups = getWorkgroupCount(invocations, _localSize);
    if (!workgroups) {
        return;
    }
    vkCmdBindPipeline(commandBuffer, VK_PIPELINE_BIND_POINT_COMPUTE, _pipeline);
    vkCmdDispatch(commandBuffer, static_cast<uint32_t>(workgroups->x), static_cast<uint32_t>(workgroups->y), 1);
}

/*
 * Prepares the state that one ray-traced frame needs before its shaders are dispatched. beginFrame
 * checks the view and the two input pictures, then fills the frame constants and a fresh
 * descriptor set, which bindDescriptorSet later attaches for the compute pipelines. The steps
 * depend on each other through members: the shadow grid description has to be stored before the
 * constants are computed from it, and the set has to be written before it is bound.
 */
#include "RayTracingResources.h"

#include <array>
#include <cstring>

#include "Base/KivoException.h"
#include "RayTracingFrameConstants.h"
#include "Rendering/Impl/BarrierBatch.h"
#include "Rendering/Impl/VulkanContext.h"
#include "Rendering/Impl/VulkanStructures.h"

void _RayTracingResources::beginFrame(RenderStepContext const& context)
{
    auto const& view = context.view;
    CHECK(_frameConstants.buffer != VK_NULL_HANDLE && _view.size == view.viewSize);
    auto const& textures = context.inputTextures;
    CHECK(textures.size() == 2);

    // Bindings 12 and 19 declare these two pictures in the shader-read-only layout, so they are
    // brought into sampled use before a dispatch can read them through the descriptor set.
    BarrierBatch().addImage(textures[0]->color, ImageUsage::sampled).addImage(textures[1]->color, ImageUsage::sampled).flush(context.commandBuffer);

    _shadowGrid = context.geometryBuffers->getShadowGridDescription();
    _frameState.setTissueVisible(isTissueVisibleAt(view));
    writeFrameConstants(context);
    writeDescriptorSet(context);
}

void _RayTracingResources::writeFrameConstants(RenderStepContext const& context)
{
    auto const& facade = context.simulationFacade;
    CHECK(facade != nullptr);
    auto timestep = facade->getCurrentTimestep();

    RayTracingFrameInput input;
    input.view = context.view;
    input.layout = _layout;
    input.numRenderObjects = context.geometryBuffers->getNumRenderObjects();
    input.shadowGrid = _shadowGrid;
    input.worldSize = facade->getWorldSize();
    input.timestep = timestep;
    // Without parameters the two values keep the defaults of RayTracingFrameInput.
    if (context.parameters) {
        input.fluidIllumination = context.parameters->fluidIllumination.baseValue;
        input.borderlessRendering = context.parameters->borderlessRendering.baseValue;
    }
    input.accumulating = _frameState.isAccumulating();
    input.accumulatedFrames = _frameState.getAccumulatedFrames();

    auto constants = computeRayTracingFrameConstants(input);
    std::memcpy(_frameConstants.mapped, &constants, sizeof(constants));

    // The comparison gets its bytes from the local struct, so the mapped buffer is written but not
    // read back.
    std::vector<uint8_t> bytes(sizeof(constants));
    std::memcpy(bytes.data(), &constants, sizeof(constants));
    _frameState.compareFrameConstants(bytes, timestep, facade->isSimulationRunning());
}

void _RayTracingResources::writeDescriptorSet(RenderStepContext const& context)
{
    auto& vulkan = VulkanContext::get();
    // A set is requested per frame because the history bindings change with the history index, and
    // Vulkan does not allow an ordinary set to be updated while a pending command buffer uses it.
    _descriptorSet = vulkan.allocateDescriptorSet(_descriptorSetLayout);
    auto const& geometry = *context.geometryBuffers;
    auto sampler = vulkan.getSampler();

    // The writes hold pointers into the two info arrays, which therefore have to stay in place
    // until vkUpdateDescriptorSets returns. The size 30 covers bindings 0 to 29, and the whole
    // array is submitted, so none may be left unfilled; a new binding 30 would need all three
    // arrays to grow to 31.
    std::array<VkDescriptorBufferInfo, 30> bufferInfos{};
    std::array<VkDescriptorImageInfo, 30> imageInfos{};
    std::array<VkWriteDescriptorSet, 30> writes{};
    // An acceleration structure has no field of its own in VkWriteDescriptorSet and is passed
    // through the pNext chain. The handle is read when the set is updated, so a top-level
    // structure created afterwards would not be in this set.
    auto accelerationStructureWrite = makeVk<VkWriteDescriptorSetAccelerationStructureKHR>(VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET_ACCELERATION_STRUCTURE_KHR);
    accelerationStructureWrite.accelerationStructureCount = 1;
    accelerationStructureWrite.pAccelerationStructures = &_scene.topLevel;

    // The binding number is also the array index, so using a number twice would silently replace
    // the earlier write.
    auto makeWrite = [&](uint32_t binding, VkDescriptorType type) {
        auto& write = writes[binding];
        write = makeVk<VkWriteDescriptorSet>(VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET);
        write.dstSet = _descriptorSet;
        write.dstBinding = binding;
        write.descriptorCount = 1;
        write.descriptorType = type;
        return &write;
    };
    auto buffer = [&](uint32_t binding, VkBuffer handle, VkDescriptorType type = VK_DESCRIPTOR_TYPE_STORAGE_BUFFER) {
        bufferInfos[binding] = {handle, 0, VK_WHOLE_SIZE};
        makeWrite(binding, type)->pBufferInfo = &bufferInfos[binding];
    };
    auto storageImage = [&](uint32_t binding, VulkanImage const& image) {
        imageInfos[binding] = {VK_NULL_HANDLE, image.view, VK_IMAGE_LAYOUT_GENERAL};
        makeWrite(binding, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE)->pImageInfo = &imageInfos[binding];
    };
    auto sampledImage = [&](uint32_t binding, VulkanImage const& image, VkImageLayout layout) {
        imageInfos[binding] = {sampler, image.view, layout};
        makeWrite(binding, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER)->pImageInfo = &imageInfos[binding];
    };

    auto const& history = _view.antiAliased;
    // The index must be 0 or 1, since the other history image is found as 1 - current. With
    // current = 0, binding 10 exposes history[0] as a storage image and binding 11 samples
    // history[1]; with current = 1 the two swap.
    auto current = _frameState.getHistoryIndex();
    buffer(0, _frameConstants.buffer, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER);
    makeWrite(1, VK_DESCRIPTOR_TYPE_ACCELERATION_STRUCTURE_KHR)->pNext = &accelerationStructureWrite;
    buffer(2, geometry.getBuffer(GeometryBufferType_Objects));
    buffer(3, geometry.getBuffer(GeometryBufferType_LineIndices));
    buffer(4, geometry.getBuffer(GeometryBufferType_TriangleIndices));
    buffer(5, _scene.spheres.buffer);
    buffer(6, _scene.sphereAabbs.buffer);
    buffer(7, _scene.capsuleAabbs.buffer);
    buffer(8, _scene.triangleAabbs.buffer);
    // Several images are bound twice, here as storage at 9 and as sampled at 14. The general
    // layout permits both uses, so both descriptors of such a pair have to name it.
    storageImage(9, _view.sceneColor);
    storageImage(10, history[current]);
    sampledImage(11, history[1 - current], VK_IMAGE_LAYOUT_GENERAL);
    sampledImage(12, context.inputTextures[0]->color, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
    sampledImage(13, _gasImage, VK_IMAGE_LAYOUT_GENERAL);
    sampledImage(14, _view.sceneColor, VK_IMAGE_LAYOUT_GENERAL);
    buffer(15, geometry.getBuffer(GeometryBufferType_FluidParticles));
    buffer(16, _gasAccumulation.buffer);
    buffer(17, _gasIntermediate.buffer);
    storageImage(18, _gasImage);
    sampledImage(19, context.inputTextures[1]->color, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
    buffer(20, _gasLightClusters.buffer);
    storageImage(21, _gasIrradianceImage);
    sampledImage(22, _gasIrradianceImage, VK_IMAGE_LAYOUT_GENERAL);
    buffer(23, geometry.getBuffer(GeometryBufferType_ShadowGrid));
    storageImage(24, _shadowGridImage);
    sampledImage(25, _shadowGridImage, VK_IMAGE_LAYOUT_GENERAL);
    buffer(26, _scene.shadowCasters.buffer);
    buffer(27, _occlusionAccumulation.buffer);
    storageImage(28, _occlusionImage);
    sampledImage(29, _occlusionImage, VK_IMAGE_LAYOUT_GENERAL);

    vkUpdateDescriptorSets(vulkan.getDevice(), static_cast<uint32_t>(writes.size()), writes.data(), 0, nullptr);
}

// Binds as set 0 at the compute bind point, using the set that the latest beginFrame wrote.
void _RayTracingResources::bindDescriptorSet(VkCommandBuffer commandBuffer) const
{
    vkCmdBindDescriptorSets(commandBuffer, VK_PIPELINE_BIND_POINT_COMPUTE, _pipelineLayout, 0, 1, &_descriptorSet, 0, nullptr);
}

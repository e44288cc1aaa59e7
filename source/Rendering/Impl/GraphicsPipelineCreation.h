/*
 * Creates a graphics pipeline from a short description: the caller fills a GraphicsPipelineDesc,
 * and createGraphicsPipeline adds the states that are the same for all pipelines and makes one
 * Vulkan call. The create infos point to each other, to local variables and into the description,
 * so all of that has to stay alive until the call returns. Stages, colour format and layout have
 * empty defaults and must be supplied.
 */
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include <volk.h>

#include "Rendering/Impl/VulkanStructures.h"

// What the graphics pipelines of the renderer and of the user interface differ in. All of them draw filled,
// unculled polygons with one sample into one colour attachment by dynamic rendering, with viewport and scissor
// set per draw.
struct GraphicsPipelineDesc
{
    // Does not own the array; the caller keeps it, the shader modules and the entry point names
    // alive until the pipeline is created.
    std::span<VkPipelineShaderStageCreateInfo const> stages;
    // Its binding and attribute arrays must outlive the creation.
    VkPipelineVertexInputStateCreateInfo vertexInput = makeVk<VkPipelineVertexInputStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO);
    VkPrimitiveTopology topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
    VkPipelineDepthStencilStateCreateInfo depthStencil = makeVk<VkPipelineDepthStencilStateCreateInfo>(
        VK_STRUCTURE_TYPE_PIPELINE_DEPTH_STENCIL_STATE_CREATE_INFO);
    // Zeroed, this means no blending but also an empty colorWriteMask, with which nothing reaches
    // the attachment; a caller has to set the mask even for opaque drawing.
    VkPipelineColorBlendAttachmentState blendAttachment = {};
    VkFormat colorFormat = VK_FORMAT_UNDEFINED;
    // Undefined means that the pipeline is used without a depth attachment.
    VkFormat depthFormat = VK_FORMAT_UNDEFINED;
    VkPipelineLayout layout = VK_NULL_HANDLE;
};

// Returns the result of vkCreateGraphicsPipelines for the caller to report in its own terms.
inline VkResult createGraphicsPipeline(VkDevice device, GraphicsPipelineDesc const& desc, VkPipeline& pipeline)
{
    auto inputAssembly = makeVk<VkPipelineInputAssemblyStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO);
    inputAssembly.topology = desc.topology;

    auto viewport = makeVk<VkPipelineViewportStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO);
    // The counts are fixed in the pipeline even though the rectangles themselves are dynamic.
    viewport.viewportCount = 1;
    viewport.scissorCount = 1;

    auto rasterization = makeVk<VkPipelineRasterizationStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO);
    rasterization.polygonMode = VK_POLYGON_MODE_FILL;
    rasterization.cullMode = VK_CULL_MODE_NONE;
    rasterization.frontFace = VK_FRONT_FACE_COUNTER_CLOCKWISE;
    // Any other width needs the wideLines device feature.
    rasterization.lineWidth = 1.0f;

    auto multisample = makeVk<VkPipelineMultisampleStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO);
    multisample.rasterizationSamples = VK_SAMPLE_COUNT_1_BIT;

    auto blend = makeVk<VkPipelineColorBlendStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO);
    blend.attachmentCount = 1;
    blend.pAttachments = &desc.blendAttachment;

    // The command buffer has to set both before drawing. In return, a change of the target size
    // needs no new pipeline.
    std::array<VkDynamicState, 2> dynamicStates = {VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR};
    auto dynamic = makeVk<VkPipelineDynamicStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO);
    dynamic.dynamicStateCount = static_cast<uint32_t>(dynamicStates.size());
    dynamic.pDynamicStates = dynamicStates.data();

    // Takes the place of a render pass: the formats given here have to match the attachments with
    // which rendering is begun.
    auto rendering = makeVk<VkPipelineRenderingCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_RENDERING_CREATE_INFO);
    rendering.colorAttachmentCount = 1;
    rendering.pColorAttachmentFormats = &desc.colorFormat;
    rendering.depthAttachmentFormat = desc.depthFormat;

    auto createInfo = makeVk<VkGraphicsPipelineCreateInfo>(VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO, &rendering);
    createInfo.stageCount = static_cast<uint32_t>(desc.stages.size());
    createInfo.pStages = desc.stages.data();
    createInfo.pVertexInputState = &desc.vertexInput;
    createInfo.pInputAssemblyState = &inputAssembly;
    createInfo.pViewportState = &viewport;
    createInfo.pRasterizationState = &rasterization;
    createInfo.pMultisampleState = &multisample;
    createInfo.pDepthStencilState = &desc.depthStencil;
    createInfo.pColorBlendState = &blend;
    createInfo.pDynamicState = &dynamic;
    createInfo.layout = desc.layout;
    // Creates without a pipeline cache. The handle may be used only if the result is VK_SUCCESS,
    // and destroying it is up to the caller.
    return vkCreateGraphicsPipelines(device, VK_NULL_HANDLE, 1, &createInfo, nullptr, &pipeline);
}

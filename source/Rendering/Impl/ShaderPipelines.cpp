/*
 * Makes the Vulkan pipelines of a shader program on first use and keeps them by key. getPipeline,
 * which bind calls, translates the key's vertex layout, depth mode and blend mode, joins them with
 * the modules and pipeline layout that create left behind, and stores the result. A pipeline stays
 * in the map until the program's destructor queues it for destruction.
 */
#include "Rendering/Impl/Shader.h"

#include "Rendering/Impl/VulkanContext.h"
#include "Rendering/Impl/VulkanStructures.h"

#include "GraphicsPipelineCreation.h"

namespace
{
    struct VertexFormat
    {
        uint32_t stride = 0;
        std::vector<VkVertexInputAttributeDescription> attributes;
    };

    VertexFormat getVertexFormat(int32_t layout)
    {
        constexpr auto F1 = VK_FORMAT_R32_SFLOAT;
        constexpr auto F2 = VK_FORMAT_R32G32_SFLOAT;
        constexpr auto F3 = VK_FORMAT_R32G32B32_SFLOAT;
        constexpr auto I1 = VK_FORMAT_R32_SINT;
        auto attributes = [](std::vector<std::pair<VkFormat, uint32_t>> const& list) {
            std::vector<VkVertexInputAttributeDescription> result;
            // The place in the list is the shader's location number, so the order of the pairs
            // must match the vertex shader. All attributes read from binding 0.
            for (uint32_t location = 0; location < list.size(); ++location) {
                result.push_back({location, 0, list[location].first, list[location].second});
            }
            return result;
        };
        switch (layout) {
        case VertexLayout_Quad:
            // Three floats fill bytes 0 to 11 and two floats bytes 12 to 19, which makes a stride
            // of 20.
            return {20, attributes({{F3, 0}, {F2, 12}})};
        case VertexLayout_Object:
            // The attributes end at byte 32, yet a vertex is 44 bytes long; the stride steps over
            // the 12 bytes that no attribute reads.
            return {44, attributes({{F3, 0}, {F3, 12}, {I1, 24}, {F1, 28}})};
        case VertexLayout_FluidParticle:
            return {36, attributes({{F3, 0}, {F3, 12}, {F1, 24}, {F2, 28}})};
        case VertexLayout_Location:
            return {56, attributes({{F2, 0}, {F3, 8}, {I1, 20}, {F1, 24}, {F1, 28}, {F1, 32}, {F1, 36}, {I1, 40}, {F1, 44}, {F1, 48}, {I1, 52}})};
        case VertexLayout_SelectedObject:
            return {8, attributes({{F2, 0}})};
        case VertexLayout_ConnectionArrow:
        case VertexLayout_AttackEvent:
            return {28, attributes({{F2, 0}, {F3, 8}, {F1, 20}, {F1, 24}})};
        case VertexLayout_Detonation:
            return {16, attributes({{F2, 0}, {F1, 8}, {F1, 12}})};
        default:
            return {};
        }
    }

    VkPipelineColorBlendAttachmentState getBlendState(int32_t mode)
    {
        VkPipelineColorBlendAttachmentState result = {};
        result.colorWriteMask = VK_COLOR_COMPONENT_R_BIT | VK_COLOR_COMPONENT_G_BIT | VK_COLOR_COMPONENT_B_BIT | VK_COLOR_COMPONENT_A_BIT;
        if (mode == BlendMode_None) {
            // Blending stays disabled, so the shader's output replaces the pixel.
            return result;
        }
        auto [source, destination] = [&]() -> std::pair<VkBlendFactor, VkBlendFactor> {
            switch (mode) {
            case BlendMode_Additive:
                return {VK_BLEND_FACTOR_ONE, VK_BLEND_FACTOR_ONE};
            case BlendMode_AlphaAdditive:
                return {VK_BLEND_FACTOR_SRC_ALPHA, VK_BLEND_FACTOR_ONE};
            case BlendMode_Alpha:
                // A source of 0.8 with alpha 0.25 over 0.4 gives 0.8 * 0.25 + 0.4 * 0.75 = 0.5.
                return {VK_BLEND_FACTOR_SRC_ALPHA, VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA};
            default:
                return {VK_BLEND_FACTOR_ONE, VK_BLEND_FACTOR_ZERO};
            }
        }();
        result.blendEnable = VK_TRUE;
        result.srcColorBlendFactor = source;
        result.dstColorBlendFactor = destination;
        result.colorBlendOp = VK_BLEND_OP_ADD;
        result.srcAlphaBlendFactor = source;
        result.dstAlphaBlendFactor = destination;
        result.alphaBlendOp = VK_BLEND_OP_ADD;
        return result;
    }
}

VkPipeline _Shader::getPipeline(PipelineKey const& key)
{
    auto found = _pipelines.find(key);
    if (found != _pipelines.end()) {
        return found->second;
    }

    std::vector<VkPipelineShaderStageCreateInfo> stages;
    for (auto const& [stage, module] : _modules) {
        auto info = makeVk<VkPipelineShaderStageCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO);
        info.stage = static_cast<VkShaderStageFlagBits>(stage);
        info.module = module;
        info.pName = "main";
        stages.push_back(info);
    }

    auto format = getVertexFormat(key.vertexLayout);
    std::vector<VkVertexInputAttributeDescription> attributes;
    // Attributes the vertex shader does not declare are left out, while the stride stays that of
    // the whole vertex: a program reading only location 0 of the quad layout still steps 20 bytes.
    for (auto const& attribute : format.attributes) {
        if (_vertexInputLocations.contains(attribute.location)) {
            attributes.push_back(attribute);
        }
    }
    VkVertexInputBindingDescription binding = {0, format.stride, VK_VERTEX_INPUT_RATE_VERTEX};

    GraphicsPipelineDesc desc;
    desc.stages = stages;
    if (!attributes.empty()) {
        desc.vertexInput.vertexBindingDescriptionCount = 1;
        // These pointers refer to locals, so the pipeline must be created before this function
        // returns.
        desc.vertexInput.pVertexBindingDescriptions = &binding;
        desc.vertexInput.vertexAttributeDescriptionCount = static_cast<uint32_t>(attributes.size());
        desc.vertexInput.pVertexAttributeDescriptions = attributes.data();
    }
    desc.topology = static_cast<VkPrimitiveTopology>(key.topology);
    if (key.depthMode != DepthMode_None) {
        desc.depthStencil.depthTestEnable = VK_TRUE;
        desc.depthStencil.depthWriteEnable = VK_TRUE;
        // At equal depth, LessOrEqual lets the later fragment win and the other mode keeps the
        // earlier one. Every mode but None also writes depth.
        desc.depthStencil.depthCompareOp = key.depthMode == DepthMode_LessOrEqual ? VK_COMPARE_OP_LESS_OR_EQUAL : VK_COMPARE_OP_LESS;
    }
    desc.blendAttachment = getBlendState(key.blendMode);
    // The key holds the formats as plain Vulkan values, unlike the depth and blend modes. They are
    // part of it because a pipeline fits only the attachment formats it was made for.
    desc.colorFormat = static_cast<VkFormat>(key.colorFormat);
    desc.depthFormat = static_cast<VkFormat>(key.depthFormat);
    desc.layout = _pipelineLayout;

    VkPipeline pipeline = VK_NULL_HANDLE;
    checkVkResult(createGraphicsPipeline(VulkanContext::get().getDevice(), desc, pipeline), "vkCreateGraphicsPipelines");
    _pipelines.emplace(key, pipeline);
    return pipeline;
}

/*
 * Builds a graphics program from GLSL texts and records its use into command buffers. Creation
 * converts all stages together, compiles each to a module and makes the layouts; pipelines are
 * made on demand by getPipeline. The setters only change state in host memory: values go into a
 * byte block, textures into a table by binding. Nothing reaches the GPU until bind records both,
 * so setters come before bind and bind before the draw.
 */
#include "Rendering/Impl/Shader.h"

#include <cstring>
#include <stdexcept>

#include "Rendering/Impl/GlslCompilation.h"
#include "Rendering/Impl/GlslConversion.h"
#include "Rendering/Impl/VulkanContext.h"
#include "Rendering/Impl/VulkanStructures.h"

std::shared_ptr<_Shader>
_Shader::create(std::string_view vertex, std::string_view fragment, std::string_view geometry, std::map<std::string, int> const& constants)
{
    std::vector<std::pair<std::string_view, uint32_t>> stages = {{vertex, VK_SHADER_STAGE_VERTEX_BIT}};
    if (!geometry.empty()) {
        stages.emplace_back(geometry, VK_SHADER_STAGE_GEOMETRY_BIT);
    }
    stages.emplace_back(fragment, VK_SHADER_STAGE_FRAGMENT_BIT);

    std::vector<std::string_view> texts;
    for (auto const& stage : stages) {
        texts.emplace_back(stage.first);
    }
    // The stages go through one conversion so that they share one uniform block and one set of
    // sampler bindings; the sources come back in the order of the stages, which the loop below
    // relies on.
    auto converted = convertToVulkanGlsl(texts, constants);

    auto& context = VulkanContext::get();
    if (converted.pushConstantSize > context.getDeviceProperties().limits.maxPushConstantsSize) {
        throw std::runtime_error("The uniforms of a shader exceed the push constant size of the graphics device.");
    }

    // Holding the program from here on lets its destructor release whatever a later failure leaves behind.
    std::shared_ptr<_Shader> result(new _Shader());
    auto device = context.getDevice();
    for (size_t i = 0; i < stages.size(); ++i) {
        auto spirv = compileGlslToSpirv(stages[i].second, converted.sources[i]);
        auto moduleInfo = makeVk<VkShaderModuleCreateInfo>(VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO);
        moduleInfo.codeSize = spirv.size() * sizeof(uint32_t);
        moduleInfo.pCode = spirv.data();
        VkShaderModule module = VK_NULL_HANDLE;
        checkVkResult(vkCreateShaderModule(device, &moduleInfo, nullptr, &module), "vkCreateShaderModule");
        result->_modules.emplace_back(stages[i].second, module);
        result->_stageFlags |= stages[i].second;
    }
    for (auto const& uniform : converted.uniforms) {
        result->_uniformOffsets.emplace(uniform.name, uniform.offset);
    }
    // Uniforms that were never set reach the shaders as zero.
    result->_pushConstantData.assign(converted.pushConstantSize, 0);
    result->_samplerBindings = converted.samplerBindings;
    result->_vertexInputLocations = converted.vertexInputLocations;

    std::vector<VkDescriptorSetLayoutBinding> bindings;
    for (auto const& [name, binding] : result->_samplerBindings) {
        bindings.push_back({binding, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1, result->_stageFlags, nullptr});
    }
    // Also made without samplers, as an empty layout, because the pipeline layout below always
    // names one set.
    auto layoutInfo = makeVk<VkDescriptorSetLayoutCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO);
    layoutInfo.bindingCount = static_cast<uint32_t>(bindings.size());
    layoutInfo.pBindings = bindings.data();
    checkVkResult(vkCreateDescriptorSetLayout(device, &layoutInfo, nullptr, &result->_descriptorSetLayout), "vkCreateDescriptorSetLayout");

    VkPushConstantRange range = {result->_stageFlags, 0, converted.pushConstantSize};
    auto pipelineLayoutInfo = makeVk<VkPipelineLayoutCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO);
    pipelineLayoutInfo.setLayoutCount = 1;
    pipelineLayoutInfo.pSetLayouts = &result->_descriptorSetLayout;
    // Vulkan does not allow a range of size zero, so a program without uniforms declares none and
    // bind skips the push.
    pipelineLayoutInfo.pushConstantRangeCount = converted.pushConstantSize > 0 ? 1 : 0;
    pipelineLayoutInfo.pPushConstantRanges = &range;
    checkVkResult(vkCreatePipelineLayout(device, &pipelineLayoutInfo, nullptr, &result->_pipelineLayout), "vkCreatePipelineLayout");
    return result;
}

_Shader::~_Shader()
{
    auto& context = VulkanContext::get();
    if (!context.isInitialized()) {
        return;
    }
    // Recorded commands may still use these objects, so destruction is deferred. The lambda holds
    // copies of the handles because this object may be gone by the time it runs.
    context.destroyLater([device = context.getDevice(),
                          pipelines = _pipelines,
                          pipelineLayout = _pipelineLayout,
                          descriptorSetLayout = _descriptorSetLayout,
                          modules = _modules] {
        for (auto const& [key, pipeline] : pipelines) {
            vkDestroyPipeline(device, pipeline, nullptr);
        }
        if (pipelineLayout) {
            vkDestroyPipelineLayout(device, pipelineLayout, nullptr);
        }
        if (descriptorSetLayout) {
            vkDestroyDescriptorSetLayout(device, descriptorSetLayout, nullptr);
        }
        for (auto const& [stage, module] : modules) {
            vkDestroyShaderModule(device, module, nullptr);
        }
    });
}

void _Shader::writeUniform(std::string const& name, void const* data, size_t size)
{
    auto found = _uniformOffsets.find(name);
    // A name the program does not have is ignored, so callers can set the same uniforms on
    // different programs.
    if (found == _uniformOffsets.end()) {
        return;
    }
    // A value wider than its declaration is clipped at the end of the block.
    auto offset = found->second;
    // In a block of 20 bytes, a vec3 at offset 12 has 8 bytes available, so 8 of its 12 are
    // copied. Before the end nothing is clipped, hence the setter must match the declared type.
    auto available = _pushConstantData.size() - offset;
    std::memcpy(_pushConstantData.data() + offset, data, std::min(size, available));
}

void _Shader::setBool(std::string const& name, bool value)
{
    int32_t asInt = value ? 1 : 0;
    writeUniform(name, &asInt, sizeof(asInt));
}

void _Shader::setInt(std::string const& name, int value)
{
    int32_t asInt = value;
    writeUniform(name, &asInt, sizeof(asInt));
}

void _Shader::setFloat(std::string const& name, float value)
{
    writeUniform(name, &value, sizeof(value));
}

void _Shader::setVec2(std::string const& name, RealVector2D const& value)
{
    float data[2] = {value.x, value.y};
    writeUniform(name, data, sizeof(data));
}

void _Shader::setVec3(std::string const& name, FloatColorRGB const& value)
{
    float data[3] = {value.r, value.g, value.b};
    writeUniform(name, data, sizeof(data));
}

void _Shader::setTexture(std::string const& name, VulkanImage const& image)
{
    auto found = _samplerBindings.find(name);
    if (found != _samplerBindings.end()) {
        // Only the view is kept: the image has to live until the commands that sample it have run.
        // A second call for the same name replaces the first.
        _boundTextures[found->second] = image.view;
    }
}

void _Shader::bind(VkCommandBuffer commandBuffer, PipelineKey const& key)
{
    vkCmdBindPipeline(commandBuffer, VK_PIPELINE_BIND_POINT_GRAPHICS, getPipeline(key));
    if (!_pushConstantData.empty()) {
        // The values are copied into the command buffer, so a uniform set later affects only draws
        // after the next bind. The stage flags must equal those of the range in the layout.
        vkCmdPushConstants(commandBuffer, _pipelineLayout, _stageFlags, 0, static_cast<uint32_t>(_pushConstantData.size()), _pushConstantData.data());
    }
    if (!_samplerBindings.empty()) {
        auto& context = VulkanContext::get();
        // A new set for each bind, since a set that recorded commands already use must not be
        // rewritten.
        auto set = context.allocateDescriptorSet(_descriptorSetLayout);
        std::vector<VkDescriptorImageInfo> images;
        // The writes point into this vector, so it must not reallocate while it grows.
        images.reserve(_samplerBindings.size());
        std::vector<VkWriteDescriptorSet> writes;
        for (auto const& [name, binding] : _samplerBindings) {
            auto bound = _boundTextures.find(binding);
            // A sampler without a texture gets the dummy image, so that no binding is left without
            // a view.
            auto view = bound != _boundTextures.end() ? bound->second : context.getDummyImage().view;
            images.push_back({context.getSampler(), view, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL});
            auto write = makeVk<VkWriteDescriptorSet>(VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET);
            write.dstSet = set;
            write.dstBinding = binding;
            write.descriptorCount = 1;
            write.descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
            write.pImageInfo = &images.back();
            writes.push_back(write);
        }
        vkUpdateDescriptorSets(context.getDevice(), static_cast<uint32_t>(writes.size()), writes.data(), 0, nullptr);
        vkCmdBindDescriptorSets(commandBuffer, VK_PIPELINE_BIND_POINT_GRAPHICS, _pipelineLayout, 0, 1, &set, 0, nullptr);
    }
    // Textures count for one bind only and must be set again, while uniform values stay until
    // overwritten.
    _boundTextures.clear();
}

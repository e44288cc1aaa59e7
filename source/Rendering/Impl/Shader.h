#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Base/Vector2D.h"
#include "PipelineKey.h"
#include "Rendering/Interface/VulkanResources.h"

struct ShaderSource
{
    std::string_view vertex;
    std::string_view fragment;
    std::string_view geometry;
};

// One graphics program (vertex, optional geometry, fragment) written as OpenGL-style GLSL: value uniforms are
// set by name and pushed as push constants, samplers are bound by name as combined image samplers of set 0.
class _Shader
{
public:
    // "constants": int and bool uniforms that keep these values for the program's life (see convertToVulkanGlsl).
    static std::shared_ptr<_Shader>
    create(std::string_view vertex, std::string_view fragment, std::string_view geometry = {}, std::map<std::string, int> const& constants = {});
    ~_Shader();

    _Shader(_Shader const&) = delete;
    _Shader& operator=(_Shader const&) = delete;

    void setBool(std::string const& name, bool value);
    void setInt(std::string const& name, int value);
    void setFloat(std::string const& name, float value);
    void setVec2(std::string const& name, RealVector2D const& value);
    void setVec3(std::string const& name, FloatColorRGB const& value);
    void setTexture(std::string const& name, VulkanImage const& image);

    void bind(VkCommandBuffer commandBuffer, PipelineKey const& key);
    VkPipeline getPipeline(PipelineKey const& key);

    uint32_t getStageFlags() const { return _stageFlags; }
    size_t getNumModules() const { return _modules.size(); }
    size_t getNumPipelines() const { return _pipelines.size(); }
    std::vector<uint8_t> const& getPushConstantData() const { return _pushConstantData; }

private:
    _Shader() = default;
    void writeUniform(std::string const& name, void const* data, size_t size);

    std::vector<std::pair<uint32_t, VkShaderModule>> _modules;
    VkDescriptorSetLayout _descriptorSetLayout = VK_NULL_HANDLE;
    VkPipelineLayout _pipelineLayout = VK_NULL_HANDLE;
    std::map<PipelineKey, VkPipeline> _pipelines;
    std::unordered_map<std::string, uint32_t> _uniformOffsets;
    std::vector<uint8_t> _pushConstantData;
    uint32_t _stageFlags = 0;
    std::map<std::string, uint32_t> _samplerBindings;
    std::map<uint32_t, VkImageView> _boundTextures;
    std::set<uint32_t> _vertexInputLocations;
};
using Shader = std::shared_ptr<_Shader>;

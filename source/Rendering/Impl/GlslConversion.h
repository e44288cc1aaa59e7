#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct PushConstantUniform
{
    std::string type;
    std::string name;
    uint32_t offset = 0;

    bool operator==(PushConstantUniform const&) const = default;
};

struct VulkanGlsl
{
    std::vector<std::string> sources;
    std::vector<PushConstantUniform> uniforms;
    uint32_t pushConstantSize = 0;
    std::map<std::string, uint32_t> samplerBindings;
    std::set<uint32_t> vertexInputLocations;
};

// Rewrites OpenGL-style GLSL 450 stage texts (vertex, optional geometry, fragment) for Vulkan: loose value
// uniforms become one push-constant block, loose samplers descriptor-set-0 bindings, and interface variables
// get locations matched by name across the stages. An int or bool uniform named in "constants" becomes a
// constant of that value instead, so that the compiler drops the branches it decides. Pure text work; line
// count and order are kept.
VulkanGlsl convertToVulkanGlsl(std::vector<std::string_view> const& stageSources, std::map<std::string, int> const& constants = {});

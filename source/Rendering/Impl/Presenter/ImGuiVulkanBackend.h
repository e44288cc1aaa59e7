#pragma once

#include <map>

#include "Rendering/Interface/VulkanResources.h"

struct ImDrawData;

// Vertex and index memory of one user-interface drawing; grown as needed and reused while the GPU no longer
// reads it.
struct ImGuiDrawBuffers
{
    VulkanBuffer vertices;
    VulkanBuffer indices;
};

// Draws Dear ImGui's draw data with dynamic rendering on the process's Vulkan context. Texture ids are the
// descriptor sets of UiTextureRegistry, so every texture of TextureService can be drawn by its id; the font
// atlas is registered the same way. One pipeline per colour format, made on first use. Main thread only.
class ImGuiVulkanBackend
{
public:
    // False when its shaders cannot be built. Vulkan failures throw through checkUserInterfaceResult.
    bool init();
    void shutdown();
    bool isInitialized() const { return _pipelineLayout != VK_NULL_HANDLE; }

    // Uploads the font atlas of the current Dear ImGui context whenever the atlas has no texture yet.
    void newFrame();

    // Records the draw data into a command buffer inside dynamic rendering onto an image of that colour format.
    void renderDrawData(VkCommandBuffer commandBuffer, ImDrawData const* drawData, VkFormat colorFormat, ImGuiDrawBuffers& buffers);

private:
    VkPipeline getPipeline(VkFormat colorFormat);
    void uploadFonts();
    void ensureBufferSize(VulkanBuffer& buffer, uint64_t sizeBytes, VkBufferUsageFlags usage);
    void
    setupRenderState(VkCommandBuffer commandBuffer, ImDrawData const* drawData, VkPipeline pipeline, ImGuiDrawBuffers const& buffers, int width, int height);

    VkShaderModule _vertexModule = VK_NULL_HANDLE;
    VkShaderModule _fragmentModule = VK_NULL_HANDLE;
    VkPipelineLayout _pipelineLayout = VK_NULL_HANDLE;
    std::map<VkFormat, VkPipeline> _pipelines;
    VulkanImage _fontImage;
    VkDescriptorSet _fontDescriptorSet = VK_NULL_HANDLE;
};

// The presenter's check of the backend's Vulkan results: negative results throw std::runtime_error
// "Vulkan error <result> in the user interface backend."; success and positive status codes pass.
void checkUserInterfaceResult(VkResult result);

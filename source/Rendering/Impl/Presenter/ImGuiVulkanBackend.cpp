/*
 * Renders Dear ImGui's draw data with Vulkan. init creates the shader modules and the pipeline
 * layout and must succeed before anything is drawn; newFrame uploads the font atlas when the
 * current context has no texture for it. renderDrawData then packs all draw lists into one vertex
 * and one index buffer and records a scissored draw per command, with pipelines created on demand
 * and cached by colour format. Textures travel through Dear ImGui as descriptor sets from
 * UiTextureRegistry, cast to ImTextureID.
 */
#include "ImGuiVulkanBackend.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>

#include <imgui.h>

#include "Rendering/Impl/GlslCompilation.h"
#include "Rendering/Impl/UiTextureRegistry.h"
#include "Rendering/Impl/VulkanContext.h"
#include "Rendering/Impl/VulkanStructures.h"
#include "Rendering/Shaders/UserInterfaceFS.h"
#include "Rendering/Shaders/UserInterfaceVS.h"

#include "Rendering/Impl/GraphicsPipelineCreation.h"

namespace
{
    // The push-constant data of the vertex stage, 16 bytes, which has to agree with the block in
    // the vertex shader. A position becomes position * scale + translate.
    struct Transform
    {
        float scale[2];
        float translate[2];
    };

    VkShaderModule createModule(VkDevice device, std::vector<uint32_t> const& spirv)
    {
        auto info = makeVk<VkShaderModuleCreateInfo>(VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO);
        // Vulkan wants the size in bytes although the code is passed as words: 100 words give 400.
        info.codeSize = spirv.size() * sizeof(uint32_t);
        info.pCode = spirv.data();
        VkShaderModule result = VK_NULL_HANDLE;
        checkUserInterfaceResult(vkCreateShaderModule(device, &info, nullptr, &result));
        return result;
    }
}

void checkUserInterfaceResult(VkResult result)
{
    // Vulkan errors are negative. Positive codes such as VK_SUBOPTIMAL_KHR report a status and do
    // not throw.
    if (result < 0) {
        throw std::runtime_error("Vulkan error " + std::to_string(static_cast<int>(result)) + " in the user interface backend.");
    }
}

bool ImGuiVulkanBackend::init()
{
    std::vector<uint32_t> vertexCode;
    std::vector<uint32_t> fragmentCode;
    try {
        vertexCode = compileGlslToSpirv(VK_SHADER_STAGE_VERTEX_BIT, UserInterfaceVS);
        fragmentCode = compileGlslToSpirv(VK_SHADER_STAGE_FRAGMENT_BIT, UserInterfaceFS);
    } catch (std::runtime_error const&) {
        // A shader that does not compile is reported by the return value, whereas a failing Vulkan
        // call further down throws.
        return false;
    }
    auto device = VulkanContext::get().getDevice();
    _vertexModule = createModule(device, vertexCode);
    _fragmentModule = createModule(device, fragmentCode);

    // Using the registry's layout makes the descriptor sets it hands out bindable with this
    // pipeline layout.
    auto setLayout = UiTextureRegistry::get().getDescriptorSetLayout();
    VkPushConstantRange pushConstants = {VK_SHADER_STAGE_VERTEX_BIT, 0, sizeof(Transform)};
    auto layoutInfo = makeVk<VkPipelineLayoutCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO);
    layoutInfo.setLayoutCount = 1;
    layoutInfo.pSetLayouts = &setLayout;
    layoutInfo.pushConstantRangeCount = 1;
    layoutInfo.pPushConstantRanges = &pushConstants;
    checkUserInterfaceResult(vkCreatePipelineLayout(device, &layoutInfo, nullptr, &_pipelineLayout));
    return true;
}

// Destroys the pipelines, layout and modules at once instead of deferring it, so the GPU must have
// finished all work that uses them.
void ImGuiVulkanBackend::shutdown()
{
    auto& context = VulkanContext::get();
    auto device = context.getDevice();
    for (auto const& [format, pipeline] : _pipelines) {
        vkDestroyPipeline(device, pipeline, nullptr);
    }
    _pipelines.clear();
    if (_pipelineLayout) {
        vkDestroyPipelineLayout(device, _pipelineLayout, nullptr);
    }
    if (_vertexModule) {
        vkDestroyShaderModule(device, _vertexModule, nullptr);
    }
    if (_fragmentModule) {
        vkDestroyShaderModule(device, _fragmentModule, nullptr);
    }
    UiTextureRegistry::get().removeTexture(_fontDescriptorSet);
    context.destroyImage(_fontImage);
    // Takes the id back only if the atlas still refers to this backend's texture. The empty id
    // makes newFrame upload again after a new init. The comparison needs the old handle, so it has
    // to come before the reset below.
    if (ImGui::GetCurrentContext() && ImGui::GetIO().Fonts->TexID == reinterpret_cast<ImTextureID>(_fontDescriptorSet)) {
        ImGui::GetIO().Fonts->SetTexID(nullptr);
    }
    _pipelineLayout = VK_NULL_HANDLE;
    _vertexModule = VK_NULL_HANDLE;
    _fragmentModule = VK_NULL_HANDLE;
    _fontDescriptorSet = VK_NULL_HANDLE;
    _fontImage = VulkanImage();
}

void ImGuiVulkanBackend::newFrame()
{
    // The Dear ImGui context may be created after the backend, and created anew later.
    if (!ImGui::GetCurrentContext()) {
        return;
    }
    auto& io = ImGui::GetIO();
    io.BackendRendererName = "kivo_vulkan";
    // Allows Dear ImGui to emit commands with a VtxOffset, by which lists of more than 65536
    // vertices work with 16-bit indices; renderDrawData adds that offset to each draw.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    // An atlas without an id belongs to a new context or has lost its texture; in other frames
    // nothing is uploaded.
    if (!io.Fonts->TexID) {
        uploadFonts();
    }
}

void ImGuiVulkanBackend::uploadFonts()
{
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    auto fonts = ImGui::GetIO().Fonts;
    // The pixels belong to the atlas and are not freed here.
    fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    if (!pixels || width <= 0 || height <= 0) {
        return;
    }
    auto& context = VulkanContext::get();
    // A texture is left over from an earlier atlas. Frames still in flight may sample it, so its
    // release is deferred; the lambda captures the handle by value because the member is
    // overwritten right after.
    if (_fontDescriptorSet) {
        context.destroyLater([set = _fontDescriptorSet] { UiTextureRegistry::get().removeTexture(set); });
        context.destroyImageLater(_fontImage);
        _fontDescriptorSet = VK_NULL_HANDLE;
    }
    _fontImage = context.createSampledImage(pixels, {width, height});
    _fontDescriptorSet = UiTextureRegistry::get().addTexture(context.getSampler(), _fontImage.view, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
    // Draw commands carry this id as their TextureId, and renderDrawData casts it back to a
    // descriptor set.
    fonts->SetTexID(reinterpret_cast<ImTextureID>(_fontDescriptorSet));
}

VkPipeline ImGuiVulkanBackend::getPipeline(VkFormat colorFormat)
{
    // With dynamic rendering a pipeline is tied to the format of its attachment, so each format
    // drawn to needs its own.
    auto found = _pipelines.find(colorFormat);
    if (found != _pipelines.end()) {
        return found->second;
    }

    std::array<VkPipelineShaderStageCreateInfo, 2> stages = {};
    for (auto& stage : stages) {
        stage = makeVk<VkPipelineShaderStageCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO);
        stage.pName = "main";
    }
    stages[0].stage = VK_SHADER_STAGE_VERTEX_BIT;
    stages[0].module = _vertexModule;
    stages[1].stage = VK_SHADER_STAGE_FRAGMENT_BIT;
    stages[1].module = _fragmentModule;

    VkVertexInputBindingDescription binding = {0, sizeof(ImDrawVert), VK_VERTEX_INPUT_RATE_VERTEX};
    // Position and texture coordinates are float pairs. The colour is four packed bytes that UNORM
    // turns into 0 to 1, so 255 reaches the shader as 1.0.
    std::array<VkVertexInputAttributeDescription, 3> attributes = {{
        {0, 0, VK_FORMAT_R32G32_SFLOAT, static_cast<uint32_t>(offsetof(ImDrawVert, pos))},
        {1, 0, VK_FORMAT_R32G32_SFLOAT, static_cast<uint32_t>(offsetof(ImDrawVert, uv))},
        {2, 0, VK_FORMAT_R8G8B8A8_UNORM, static_cast<uint32_t>(offsetof(ImDrawVert, col))},
    }};

    GraphicsPipelineDesc desc;
    // The description only refers to the local arrays, which is enough because the pipeline is
    // created before this method returns.
    desc.stages = stages;
    desc.vertexInput.vertexBindingDescriptionCount = 1;
    desc.vertexInput.pVertexBindingDescriptions = &binding;
    desc.vertexInput.vertexAttributeDescriptionCount = static_cast<uint32_t>(attributes.size());
    desc.vertexInput.pVertexAttributeDescriptions = attributes.data();
    // Dear ImGui's vertex colours carry straight (not premultiplied) alpha.
    desc.blendAttachment.blendEnable = VK_TRUE;
    // Colour is source * a + target * (1 - a): white with alpha 0.25 over black gives 0.25. Alpha
    // itself uses the factor ONE, so 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
    desc.blendAttachment.srcColorBlendFactor = VK_BLEND_FACTOR_SRC_ALPHA;
    desc.blendAttachment.dstColorBlendFactor = VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
    desc.blendAttachment.colorBlendOp = VK_BLEND_OP_ADD;
    desc.blendAttachment.srcAlphaBlendFactor = VK_BLEND_FACTOR_ONE;
    desc.blendAttachment.dstAlphaBlendFactor = VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
    desc.blendAttachment.alphaBlendOp = VK_BLEND_OP_ADD;
    desc.blendAttachment.colorWriteMask = VK_COLOR_COMPONENT_R_BIT | VK_COLOR_COMPONENT_G_BIT | VK_COLOR_COMPONENT_B_BIT | VK_COLOR_COMPONENT_A_BIT;
    desc.colorFormat = colorFormat;
    desc.layout = _pipelineLayout;

    VkPipeline pipeline = VK_NULL_HANDLE;
    checkUserInterfaceResult(createGraphicsPipeline(VulkanContext::get().getDevice(), desc, pipeline));
    // Reached only after a successful creation, so a failed one leaves no entry behind.
    _pipelines.emplace(colorFormat, pipeline);
    return pipeline;
}

// Buffers grow but never shrink. The old content is not carried over, which is fine as
// renderDrawData writes everything anew.
void ImGuiVulkanBackend::ensureBufferSize(VulkanBuffer& buffer, uint64_t sizeBytes, VkBufferUsageFlags usage)
{
    if (buffer.buffer && buffer.size >= sizeBytes) {
        return;
    }
    auto& context = VulkanContext::get();
    // Commands submitted earlier may still read the old buffer, hence the deferred destruction.
    context.destroyBufferLater(buffer);
    buffer = context.createBuffer(sizeBytes, usage, BufferMemory::hostVisible);
}

// Sets all state that the draws share, both at the start and when a command asks for a reset. The
// scissor is missing here because each draw sets its own.
void ImGuiVulkanBackend::setupRenderState(
    VkCommandBuffer commandBuffer,
    ImDrawData const* drawData,
    VkPipeline pipeline,
    ImGuiDrawBuffers const& buffers,
    int width,
    int height)
{
    vkCmdBindPipeline(commandBuffer, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline);
    VkDeviceSize offset = 0;
    vkCmdBindVertexBuffers(commandBuffer, 0, 1, &buffers.vertices.buffer, &offset);
    // The index type follows the size of ImDrawIdx, which is chosen when Dear ImGui is configured.
    vkCmdBindIndexBuffer(commandBuffer, buffers.indices.buffer, 0, sizeof(ImDrawIdx) == 2 ? VK_INDEX_TYPE_UINT16 : VK_INDEX_TYPE_UINT32);

    VkViewport viewport = {0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f, 1.0f};
    vkCmdSetViewport(commandBuffer, 0, 1, &viewport);

    // Maps the display rectangle to -1 to 1. With DisplayPos.x 100 and DisplaySize.x 800, scale is
    // 0.0025 and translate -1.25, so x = 100 gives -1 and x = 900 gives 1. Vulkan's y axis points
    // down like Dear ImGui's, so y needs no flip.
    Transform transform;
    transform.scale[0] = 2.0f / drawData->DisplaySize.x;
    transform.scale[1] = 2.0f / drawData->DisplaySize.y;
    transform.translate[0] = -1.0f - drawData->DisplayPos.x * transform.scale[0];
    transform.translate[1] = -1.0f - drawData->DisplayPos.y * transform.scale[1];
    vkCmdPushConstants(commandBuffer, _pipelineLayout, VK_SHADER_STAGE_VERTEX_BIT, 0, sizeof(Transform), &transform);
}

// Rendering to an attachment of colorFormat must already have begun in the command buffer. The
// buffers are overwritten in place, so the caller must pass a set that the GPU is no longer
// reading.
void ImGuiVulkanBackend::renderDrawData(VkCommandBuffer commandBuffer, ImDrawData const* drawData, VkFormat colorFormat, ImGuiDrawBuffers& buffers)
{
    // The size in pixels: 800 units at a framebuffer scale of 1.5 give 1200. It is zero for a
    // minimised window, which ends the method early.
    auto width = static_cast<int>(drawData->DisplaySize.x * drawData->FramebufferScale.x);
    auto height = static_cast<int>(drawData->DisplaySize.y * drawData->FramebufferScale.y);
    if (width <= 0 || height <= 0 || drawData->TotalVtxCount <= 0 || drawData->TotalIdxCount <= 0) {
        return;
    }

    ensureBufferSize(buffers.vertices, sizeof(ImDrawVert) * drawData->TotalVtxCount, VK_BUFFER_USAGE_VERTEX_BUFFER_BIT);
    ensureBufferSize(buffers.indices, sizeof(ImDrawIdx) * drawData->TotalIdxCount, VK_BUFFER_USAGE_INDEX_BUFFER_BIT);
    auto vertexTarget = static_cast<ImDrawVert*>(buffers.vertices.mapped);
    auto indexTarget = static_cast<ImDrawIdx*>(buffers.indices.mapped);
    // The lists are placed one behind the other with their indices unchanged. These still count
    // from the start of their own list, which the offsets in the draw loop make up for.
    for (int n = 0; n < drawData->CmdListsCount; ++n) {
        auto list = drawData->CmdLists[n];
        std::memcpy(vertexTarget, list->VtxBuffer.Data, list->VtxBuffer.Size * sizeof(ImDrawVert));
        std::memcpy(indexTarget, list->IdxBuffer.Data, list->IdxBuffer.Size * sizeof(ImDrawIdx));
        vertexTarget += list->VtxBuffer.Size;
        indexTarget += list->IdxBuffer.Size;
    }

    auto pipeline = getPipeline(colorFormat);
    setupRenderState(commandBuffer, drawData, pipeline, buffers, width, height);

    auto clipOffset = drawData->DisplayPos;
    auto clipScale = drawData->FramebufferScale;
    int globalVertexOffset = 0;
    int globalIndexOffset = 0;
    for (int n = 0; n < drawData->CmdListsCount; ++n) {
        auto list = drawData->CmdLists[n];
        for (int c = 0; c < list->CmdBuffer.Size; ++c) {
            auto const& command = list->CmdBuffer[c];
            if (command.UserCallback) {
                // This value is a marker and not a function to call. It lets a user interface
                // restore the state after a callback of its own has changed it.
                if (command.UserCallback == ImDrawCallback_ResetRenderState) {
                    setupRenderState(commandBuffer, drawData, pipeline, buffers, width, height);
                } else {
                    command.UserCallback(list, &command);
                }
                continue;
            }
            // ClipRect holds the left, top, right and bottom edges in display coordinates. With
            // offset 100 and scale 2, a left edge of 90 becomes -20 and is clamped to 0, as a
            // scissor offset must not be negative; a right edge of 300 becomes 400.
            auto minX = std::max(0.0f, (command.ClipRect.x - clipOffset.x) * clipScale.x);
            auto minY = std::max(0.0f, (command.ClipRect.y - clipOffset.y) * clipScale.y);
            auto maxX = std::min(static_cast<float>(width), (command.ClipRect.z - clipOffset.x) * clipScale.x);
            auto maxY = std::min(static_cast<float>(height), (command.ClipRect.w - clipOffset.y) * clipScale.y);
            if (maxX <= minX || maxY <= minY || !command.TextureId) {
                continue;
            }
            VkRect2D scissor = {
                {static_cast<int32_t>(minX), static_cast<int32_t>(minY)}, {static_cast<uint32_t>(maxX - minX), static_cast<uint32_t>(maxY - minY)}};
            vkCmdSetScissor(commandBuffer, 0, 1, &scissor);
            auto set = reinterpret_cast<VkDescriptorSet>(command.TextureId);
            vkCmdBindDescriptorSets(commandBuffer, VK_PIPELINE_BIND_POINT_GRAPHICS, _pipelineLayout, 0, 1, &set, 0, nullptr);
            // If the first list has 100 vertices and 150 indices, a command of the second with
            // IdxOffset 30 and VtxOffset 0 starts at index 180 and adds 100 to each index value.
            vkCmdDrawIndexed(
                commandBuffer, command.ElemCount, 1, command.IdxOffset + globalIndexOffset, static_cast<int32_t>(command.VtxOffset) + globalVertexOffset, 0);
        }
        // Advances by the whole list, regardless of commands skipped above, to match the way the
        // lists were copied.
        globalVertexOffset += list->VtxBuffer.Size;
        globalIndexOffset += list->IdxBuffer.Size;
    }
    // Opens the scissor to the full area again, so that the last clip rectangle does not cut what
    // is recorded next.
    VkRect2D fullScissor = {{0, 0}, {static_cast<uint32_t>(width), static_cast<uint32_t>(height)}};
    vkCmdSetScissor(commandBuffer, 0, 1, &fullScissor);
}

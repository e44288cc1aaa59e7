/*
 * Turns the reported detonation events into flashes with an age and draws each living flash as a
 * point. hasContent and recordDrawing both go through updateFlashes and read the clock anew, so a
 * flash can expire between the two calls and recordDrawing must cope with an empty list. The
 * vertices are copied into a mapped buffer owned by the step.
 */
#include "Rendering/Impl/DetonationEventRenderStep.h"

#include <chrono>
#include <cstring>

#include "Rendering/Impl/VulkanContext.h"

RenderStep _DetonationEventRenderStep::create(RenderStepDescription const& description)
{
    return RenderStep(new _DetonationEventRenderStep(description, DepthMode_None));
}

_DetonationEventRenderStep::~_DetonationEventRenderStep()
{
    // The buffer exists only once a flash has been drawn.
    if (_flashBuffer.buffer && VulkanContext::get().isInitialized()) {
        VulkanContext::get().destroyBufferLater(_flashBuffer);
    }
}

std::vector<DetonationFlashes::Vertex> _DetonationEventRenderStep::updateFlashes(VulkanGeometryBuffers const& geometryBuffers)
{
    // The steady clock never jumps back, so ages cannot become negative.
    auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    // Without geometry buffers an empty list is passed, so that remembered flashes still age and
    // are forgotten.
    _flashes.update(geometryBuffers ? geometryBuffers->downloadDetonationEvents() : std::vector<DetonationEventVertexData>(), now);
    return _flashes.getVertices(now);
}

bool _DetonationEventRenderStep::hasContent(VulkanGeometryBuffers const& geometryBuffers)
{
    return !updateFlashes(geometryBuffers).empty();
}

void _DetonationEventRenderStep::recordDrawing(RenderStepContext context)
{
    auto vertices = updateFlashes(context.geometryBuffers);

    // Looked up before recording so that a missing scene input leaves no rendering open in the command buffer.
    auto const* scene = vertices.empty() ? nullptr : &context.inputTextures.at(0)->color;

    // Clears even without flashes, so that no earlier flash stays in the target.
    context.clearTarget = true;
    beginRendering(context, context.inputTextures);
    if (!vertices.empty()) {
        auto numBytes = vertices.size() * sizeof(DetonationFlashes::Vertex);
        if (_flashBuffer.size < numBytes) {
            auto& vulkanContext = VulkanContext::get();
            vulkanContext.destroyBufferLater(_flashBuffer);
            // Twice the needed size avoids a new buffer for each additional flash: 10 flashes need
            // 160 bytes and get 320, which lasts up to 20.
            _flashBuffer = vulkanContext.createBuffer(2 * numBytes, VK_BUFFER_USAGE_VERTEX_BUFFER_BIT, BufferMemory::hostVisible);
        }
        std::memcpy(_flashBuffer.mapped, vertices.data(), numBytes);

        // The same limit by which getVertices filters, so each age in the buffer lies below it.
        _shader->setFloat("lifetime", DetonationFlashes::LifetimeSeconds);
        _shader->setTexture("inputTexture1", *scene);
        PipelineKey key;
        key.topology = VK_PRIMITIVE_TOPOLOGY_POINT_LIST;
        key.vertexLayout = VertexLayout_Detonation;
        key.blendMode = BlendMode_Additive;
        key.depthMode = DepthMode_None;
        key.colorFormat = context.target->color.format;
        key.depthFormat = VK_FORMAT_UNDEFINED;
        _shader->bind(context.commandBuffer, key);
        VkDeviceSize offset = 0;
        vkCmdBindVertexBuffers(context.commandBuffer, 0, 1, &_flashBuffer.buffer, &offset);
        vkCmdDraw(context.commandBuffer, static_cast<uint32_t>(vertices.size()), 1, 0, 0);
    }
    endRendering(context);
}

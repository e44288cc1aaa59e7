/*
 * Records a full-screen pass in one of two ways. If the step has a uniform fill function and this
 * yields a colour for the current uniforms, the target is only cleared with it; otherwise the
 * input textures are bound and the quad is drawn with the step's shader. Both ways enclose their
 * work in beginRendering and endRendering.
 */
#include "Rendering/Impl/PostProcessingRenderStep.h"

#include "Base/KivoException.h"

RenderStep _PostProcessingRenderStep::create(RenderStepDescription const& description)
{
    return RenderStep(new _PostProcessingRenderStep(description));
}

_PostProcessingRenderStep::_PostProcessingRenderStep(RenderStepDescription const& description)
    : _RenderStep(description, DepthMode_None)
    , _quad(getFullscreenQuad())
    , _uniformFill(description.uniformFill)
{}

void _PostProcessingRenderStep::recordDrawing(RenderStepContext context)
{
    // The quad covers the target without blending, so a clear would be overwritten anyway. The
    // context is a copy, which keeps this change local.
    context.clearTarget = false;
    if (_uniformFill) {
        auto uniforms = computeUniforms(context.parameters ? *context.parameters : SimulationParameters(), context.view);
        // An empty result means that the colour is not uniform, and the normal drawing below
        // follows. With a colour, no input texture is passed to beginRendering, as none is
        // sampled.
        if (auto color = _uniformFill(uniforms, context)) {
            context.clearTarget = true;
            context.clearColor = color;
            beginRendering(context, {});
            endRendering(context);
            return;
        }
    }
    auto numTextures = context.inputTextures.size();
    CHECK(numTextures <= 4);
    // A step that fixes its number of inputs has its program compiled for it.
    if (auto fixed = _uniforms.find("numTextures"); fixed != _uniforms.end()) {
        CHECK(std::get<int>(fixed->second) == static_cast<int>(numTextures));
    }
    beginRendering(context, context.inputTextures);

    _shader->setInt("numTextures", static_cast<int>(numTextures));
    for (size_t i = 0; i < numTextures; ++i) {
        // The shader names count from one: index 0 is bound to inputTexture1, index 3 to
        // inputTexture4.
        _shader->setTexture("inputTexture" + std::to_string(i + 1), context.inputTextures[i]->color);
    }
    PipelineKey key;
    key.topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
    key.vertexLayout = VertexLayout_Quad;
    key.blendMode = BlendMode_None;
    key.depthMode = _depthMode;
    key.colorFormat = context.target->color.format;
    // The depth format enters the key only if depth is used, so targets that differ just in depth
    // format share a pipeline.
    key.depthFormat = _depthMode != DepthMode_None ? context.target->depth.format : VK_FORMAT_UNDEFINED;
    _shader->bind(context.commandBuffer, key);

    VkDeviceSize offset = 0;
    vkCmdBindVertexBuffers(context.commandBuffer, 0, 1, &_quad->vertexBuffer.buffer, &offset);
    // Both branches draw two triangles: six indices if the quad has an index buffer, else six
    // plain vertices.
    if (_quad->indexBuffer.buffer) {
        vkCmdBindIndexBuffer(context.commandBuffer, _quad->indexBuffer.buffer, 0, VK_INDEX_TYPE_UINT32);
        vkCmdDrawIndexed(context.commandBuffer, 6, 1, 0, 0, 0);
    } else {
        vkCmdDraw(context.commandBuffer, 6, 1, 0, 0);
    }
    endRendering(context);
}

RenderStep _ForwardRenderStep::create(RenderStepDescription const& description)
{
    return RenderStep(new _ForwardRenderStep(description));
}

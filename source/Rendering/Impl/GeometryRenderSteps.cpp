/*
 * Draws the different kinds of scene geometry through one shared routine. Each create function
 * fills a GeometryDrawDesc with the buffers, count, topology, vertex layout and blending of its
 * kind, and _GeometryRenderStep::recordDrawing turns that into a pipeline key and a draw call.
 * Steps deviate from it through getVertexRange, which picks a part of the vertices, and
 * setOwnUniforms, which runs inside the begun pass before the shader is bound.
 */
#include "Rendering/Impl/GeometryRenderSteps.h"

#include "Rendering/Impl/VulkanContext.h"

_GeometryRenderStep::_GeometryRenderStep(RenderStepDescription const& description, DepthMode depthMode, GeometryDrawDesc const& draw)
    : _RenderStep(description, depthMode)
    , _draw(draw)
{}

void _GeometryRenderStep::recordDrawing(RenderStepContext context)
{
    if (!isRecorded(context)) {
        return;
    }
    auto const& buffers = context.geometryBuffers;
    // The default range has to be empty, because a positive count leads to the buffers being
    // dereferenced below.
    auto range = buffers ? getVertexRange(buffers->getNumRenderObjects()) : VertexRange();
    auto count = range.count;
    // Drawing nothing onto the picture before, without a scissored clear, leaves it as it is without a pass.
    if (count == 0 && _targetIndex && !_scissorFunction) {
        return;
    }
    prepareContext(context);
    // Without a target index the target is always cleared. That is why the early return above asks
    // for an index: when the last object has gone, its old picture still has to be wiped. The
    // context is a copy, so the caller does not see the change.
    if (!_targetIndex) {
        context.clearTarget = true;
    }
    beginRendering(context, {});
    setOwnUniforms(context);

    if (count > 0) {
        PipelineKey key;
        key.topology = _draw.topology;
        key.vertexLayout = _draw.vertexLayout;
        key.blendMode = _draw.blendMode;
        key.depthMode = _depthMode;
        key.colorFormat = context.target->color.format;
        // Vulkan requires the formats of the pipeline to match the attachments of the pass, so a
        // depth format is named only if the step uses depth.
        key.depthFormat = _depthMode != DepthMode_None ? VK_FORMAT_D32_SFLOAT : VK_FORMAT_UNDEFINED;
        _shader->bind(context.commandBuffer, key);

        auto vertexBuffer = buffers->getBuffer(_draw.vertexBuffer);
        VkDeviceSize offset = 0;
        vkCmdBindVertexBuffers(context.commandBuffer, 0, 1, &vertexBuffer, &offset);
        auto indexBuffer = _draw.indexBuffer ? buffers->getBuffer(*_draw.indexBuffer) : VK_NULL_HANDLE;
        if (indexBuffer) {
            vkCmdBindIndexBuffer(context.commandBuffer, indexBuffer, 0, VK_INDEX_TYPE_UINT32);
            // Here the range counts indices, not vertices, and its start is the first index.
            vkCmdDrawIndexed(context.commandBuffer, static_cast<uint32_t>(count), 1, static_cast<uint32_t>(range.first), 0, 0);
        } else {
            vkCmdDraw(context.commandBuffer, static_cast<uint32_t>(count), 1, static_cast<uint32_t>(range.first), 0);
        }
    }
    endRendering(context);
}

// Asks for the same range as recordDrawing, so both agree on whether there is something to draw.
bool _GeometryRenderStep::hasContent(VulkanGeometryBuffers const& geometryBuffers)
{
    return geometryBuffers && getVertexRange(geometryBuffers->getNumRenderObjects()).count > 0;
}

RenderStep _NonFluidObjectRenderStep::create(RenderStepDescription const& description)
{
    GeometryDrawDesc draw;
    draw.blendMode = BlendMode_AlphaAdditive;
    return RenderStep(new _NonFluidObjectRenderStep(description, DepthMode_None, draw));
}

RenderStep _LineRenderStep::create(RenderStepDescription const& description)
{
    GeometryDrawDesc draw;
    draw.indexBuffer = GeometryBufferType_LineIndices;
    // A pointer to the member that holds the count, read anew for each frame. It counts indices:
    // 10 lines are 20.
    draw.count = &NumRenderObjects::lineIndices;
    draw.topology = VK_PRIMITIVE_TOPOLOGY_LINE_LIST;
    draw.blendMode = BlendMode_Alpha;
    // Lines also pass at equal depth, whereas the triangles below must be strictly nearer than
    // what is already there.
    return RenderStep(new _LineRenderStep(description, DepthMode_LessOrEqual, draw));
}

RenderStep _TriangleRenderStep::create(RenderStepDescription const& description)
{
    GeometryDrawDesc draw;
    draw.indexBuffer = GeometryBufferType_TriangleIndices;
    draw.count = &NumRenderObjects::triangleIndices;
    draw.topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
    return RenderStep(new _TriangleRenderStep(description, DepthMode_Less, draw));
}

// Takes the description by value because it adds the selection as a uniform before passing it on.
RenderStep _FluidParticleRenderStep::create(RenderStepDescription description, FluidParticleSelection selection)
{
    description.setUniform("particleSelection", static_cast<int>(selection));
    GeometryDrawDesc draw;
    draw.vertexBuffer = GeometryBufferType_FluidParticles;
    draw.count = &NumRenderObjects::fluidParticles;
    draw.vertexLayout = VertexLayout_FluidParticle;
    draw.blendMode = BlendMode_AlphaAdditive;
    return RenderStep(new _FluidParticleRenderStep(description, draw, selection));
}

_FluidParticleRenderStep::_FluidParticleRenderStep(RenderStepDescription const& description, GeometryDrawDesc const& draw, FluidParticleSelection selection)
    : _GeometryRenderStep(description, DepthMode_None, draw)
    , _selection(selection)
{}

// The energy particles are the first vertices; the shader still hides the fluids without glow for the third selection.
_GeometryRenderStep::VertexRange _FluidParticleRenderStep::getVertexRange(NumRenderObjects const& counts) const
{
    // fluidParticles counts both kinds, so it must not be smaller than energyParticles. With 100
    // energy particles among 500, the fluids are {100, 400}, the energy particles {0, 100} and the
    // remaining selection {0, 500}.
    switch (_selection) {
    case Selection_Fluids:
        return {counts.energyParticles, counts.fluidParticles - counts.energyParticles};
    case Selection_EnergyParticles:
        return {0, counts.energyParticles};
    default:
        return {0, counts.fluidParticles};
    }
}

// A sprite drawn at a smaller picture scale keeps the size that the device's limit gives it at full scale.
void _FluidParticleRenderStep::setOwnUniforms(RenderStepContext const& context)
{
    // The second entry of pointSizeRange is the largest point size the device supports.
    _shader->setFloat("pointSizeLimit", VulkanContext::get().getDeviceProperties().limits.pointSizeRange[1]);
}

RenderStep _LocationRenderStep::create(RenderStepDescription const& description)
{
    GeometryDrawDesc draw;
    draw.vertexBuffer = GeometryBufferType_Locations;
    draw.count = &NumRenderObjects::locations;
    draw.vertexLayout = VertexLayout_Location;
    draw.blendMode = BlendMode_Alpha;
    return RenderStep(new _LocationRenderStep(description, DepthMode_None, draw));
}

void _LocationRenderStep::setOwnUniforms(RenderStepContext const& context)
{
    // Without parameters the world is drawn as not borderless.
    _shader->setBool("borderlessRendering", context.parameters && context.parameters->borderlessRendering.baseValue);
}

RenderStep _SelectedObjectRenderStep::create(RenderStepDescription const& description)
{
    GeometryDrawDesc draw;
    draw.vertexBuffer = GeometryBufferType_SelectedObjects;
    draw.count = &NumRenderObjects::selectedObjects;
    draw.vertexLayout = VertexLayout_SelectedObject;
    draw.blendMode = BlendMode_Alpha;
    return RenderStep(new _SelectedObjectRenderStep(description, DepthMode_None, draw));
}

RenderStep _SelectedConnectionRenderStep::create(RenderStepDescription const& description)
{
    GeometryDrawDesc draw;
    draw.vertexBuffer = GeometryBufferType_ConnectionArrows;
    draw.count = &NumRenderObjects::connectionArrows;
    // There is no index buffer, so each pair of consecutive vertices forms one line and the count
    // is in vertices.
    draw.topology = VK_PRIMITIVE_TOPOLOGY_LINE_LIST;
    draw.vertexLayout = VertexLayout_ConnectionArrow;
    draw.blendMode = BlendMode_AlphaAdditive;
    return RenderStep(new _SelectedConnectionRenderStep(description, DepthMode_None, draw));
}

RenderStep _AttackEventRenderStep::create(RenderStepDescription const& description)
{
    GeometryDrawDesc draw;
    draw.vertexBuffer = GeometryBufferType_AttackEvents;
    draw.count = &NumRenderObjects::attackEvents;
    draw.topology = VK_PRIMITIVE_TOPOLOGY_LINE_LIST;
    draw.vertexLayout = VertexLayout_AttackEvent;
    // Purely additive, so overlapping attack lines brighten each other whatever their order.
    draw.blendMode = BlendMode_Additive;
    return RenderStep(new _AttackEventRenderStep(description, DepthMode_None, draw));
}

void _AttackEventRenderStep::setOwnUniforms(RenderStepContext const& context)
{
    if (context.simulationFacade) {
        // A float holds whole numbers exactly only up to 16777216, beyond which neighbouring time
        // steps would merge. The remainder keeps the value small: time step 65537 becomes 1.
        // Without a facade the uniform is not set here.
        _shader->setFloat("timestep", static_cast<float>(context.simulationFacade->getCurrentTimestep() % 65536));
    }
}

/*
 * Declares the steps that draw world geometry, most of them a configuration of one shared base
 * class. A step is built by its static create, and a GeometryDrawDesc held by the base says which
 * buffer, counter, topology and blending it uses. Where one kind of geometry deviates, its class
 * overrides a virtual hook of the base: the vertex range, the decision to record, the context or
 * the uniforms. The default hooks draw the full counter and change nothing.
 */
#pragma once

#include <optional>

#include "RenderStep.h"

// What a world-geometry step draws: which buffer with which count, how, and its special rules.
struct GeometryDrawDesc
{
    GeometryBufferType vertexBuffer = GeometryBufferType_Objects;
    std::optional<GeometryBufferType> indexBuffer;
    // A pointer to member, so that the step names its counter once and reads it from whatever
    // counts it is given later, as getVertexRange does with counts.*count.
    uint64_t NumRenderObjects::*count = &NumRenderObjects::objects;
    VkPrimitiveTopology topology = VK_PRIMITIVE_TOPOLOGY_POINT_LIST;
    VertexLayout vertexLayout = VertexLayout_Object;
    BlendMode blendMode = BlendMode_None;
};

// Clears its own target (or draws over a selected one) and draws one kind of world geometry.
class _GeometryRenderStep : public _RenderStep
{
public:
    void recordDrawing(RenderStepContext context) override;

protected:
    _GeometryRenderStep(RenderStepDescription const& description, DepthMode depthMode, GeometryDrawDesc const& draw);

    // A slice of the vertex buffer; a first above zero lets a step skip leading vertices.
    struct VertexRange
    {
        uint64_t first = 0;
        uint64_t count = 0;
    };
    // With a counter of 500 this gives {0, 500}. An override is needed when the range does not
    // start at zero or depends on more than one counter.
    virtual VertexRange getVertexRange(NumRenderObjects const& counts) const { return {0, counts.*_draw.count}; }
    bool hasContent(VulkanGeometryBuffers const& geometryBuffers) override;

    virtual bool isRecorded(RenderStepContext const& context) const { return true; }
    // The step is const here, so an override can only change the context passed by reference.
    // recordDrawing takes its context by value, which keeps changes to that copy away from the
    // caller.
    virtual void prepareContext(RenderStepContext& context) const {}
    virtual void setOwnUniforms(RenderStepContext const& context) {}

private:
    GeometryDrawDesc _draw;
};

// The inherited constructor keeps the protected access it has in the base, so outside code has to
// go through create.
class _NonFluidObjectRenderStep : public _GeometryRenderStep
{
public:
    static RenderStep create(RenderStepDescription const& description);

private:
    using _GeometryRenderStep::_GeometryRenderStep;
};

class _LineRenderStep : public _GeometryRenderStep
{
public:
    static RenderStep create(RenderStepDescription const& description);

private:
    using _GeometryRenderStep::_GeometryRenderStep;
};

class _TriangleRenderStep : public _GeometryRenderStep
{
public:
    static RenderStep create(RenderStepDescription const& description);

private:
    using _GeometryRenderStep::_GeometryRenderStep;
};

// The fluid-particle vertices that a sprite step draws, the "particleSelection" of its shader.
enum FluidParticleSelection : int
{
    Selection_Fluids = 0,
    Selection_EnergyParticles = 1,
    Selection_EnergyParticlesAndGlowCores = 2,
};

class _FluidParticleRenderStep : public _GeometryRenderStep
{
public:
    // Takes the description by value, unlike the other steps, so the body can adapt its own copy
    // without touching the caller's.
    static RenderStep create(RenderStepDescription description, FluidParticleSelection selection);

private:
    _FluidParticleRenderStep(RenderStepDescription const& description, GeometryDrawDesc const& draw, FluidParticleSelection selection);

    VertexRange getVertexRange(NumRenderObjects const& counts) const override;
    void prepareContext(RenderStepContext& context) const override { context.radiusFactor = 0.0f; }
    void setOwnUniforms(RenderStepContext const& context) override;

    FluidParticleSelection _selection;
};

class _LocationRenderStep : public _GeometryRenderStep
{
public:
    static RenderStep create(RenderStepDescription const& description);

private:
    using _GeometryRenderStep::_GeometryRenderStep;
    void setOwnUniforms(RenderStepContext const& context) override;
};

class _SelectedObjectRenderStep : public _GeometryRenderStep
{
public:
    static RenderStep create(RenderStepDescription const& description);

private:
    using _GeometryRenderStep::_GeometryRenderStep;
};

class _SelectedConnectionRenderStep : public _GeometryRenderStep
{
public:
    static RenderStep create(RenderStepDescription const& description);

private:
    using _GeometryRenderStep::_GeometryRenderStep;
    // Dividing by renderScale makes the threshold independent of it: zoom 60 at scale 2 counts as
    // 30 and is recorded, zoom 40 at scale 2 counts as 20 and is not. Exactly 25 is not recorded
    // either.
    bool isRecorded(RenderStepContext const& context) const override { return context.view.zoom / context.view.renderScale > 25.0f; }
};

class _AttackEventRenderStep : public _GeometryRenderStep
{
public:
    static RenderStep create(RenderStepDescription const& description);

private:
    using _GeometryRenderStep::_GeometryRenderStep;
    void setOwnUniforms(RenderStepContext const& context) override;
};

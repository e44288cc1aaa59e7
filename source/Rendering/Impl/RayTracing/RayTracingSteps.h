#pragma once

#include <functional>
#include <memory>
#include <string>

#include "RayTracingComputePipeline.h"
#include "RayTracingResources.h"
#include "Rendering/Impl/RenderStep.h"

// The steps of the ray-traced view. They record into the graph's command buffer but draw into no target of
// the graph, except the present step, which shows the ray-traced image in the step's target.
class _RayTracingStep : public _RenderStep
{
public:
    bool isRasterStep() const override { return false; }

protected:
    _RayTracingStep(RayTracingResources const& resources, bool onlyWithScene, bool skipWhenAccumulated);

    RayTracingResources _resources;
    bool _onlyWithScene = false;
    bool _skipWhenAccumulated = false;
};

// Checks the view and the two input textures and writes the frame constants and the descriptor set.
class _RayTracingFrameStep : public _RayTracingStep
{
public:
    static RenderStep create(RayTracingResources const& resources);
    void recordDrawing(RenderStepContext context) override;

private:
    explicit _RayTracingFrameStep(RayTracingResources const& resources);
};

// Rebuilds the acceleration structures over the bounding boxes that the preparation wrote.
class _RayTracingSceneStep : public _RayTracingStep
{
public:
    static RenderStep create(RayTracingResources const& resources);
    void recordDrawing(RenderStepContext context) override;

private:
    explicit _RayTracingSceneStep(RayTracingResources const& resources);
};

using RayTracingDispatchSize = std::function<IntVector2D(_RayTracingResources const&, NumRenderObjects const&)>;

struct RayTracingComputeStepDescription
{
    std::string source;
    std::string sourceWithoutTissue;  // used while the tissue is not visible; empty for none
    IntVector2D localSize;
    RayTracingDispatchSize dispatchSize;
    RayTracingAccesses accesses;
    bool onlyWithScene = false;
    bool skipWhenAccumulated = false;
    bool skipWhenFrameConstantsUnchanged = false;
    bool onlyWhenAccumulatingOrTissueVisible = false;
};

struct RayTracingStepConditions
{
    bool hasAccumulatedFrames = false;
    bool needsSceneGeometry = false;
    bool frameConstantsUnchanged = false;
    bool accumulatingOrTissueVisible = false;
};

bool isRayTracingComputeStepActive(RayTracingComputeStepDescription const& description, RayTracingStepConditions const& conditions);

// Dispatches one compute shader over the resources' descriptor set.
class _RayTracingComputeStep : public _RayTracingStep
{
public:
    static RenderStep create(RayTracingResources const& resources, RayTracingComputeStepDescription const& description);
    void recordDrawing(RenderStepContext context) override;

private:
    _RayTracingComputeStep(RayTracingResources const& resources, RayTracingComputeStepDescription const& description);

    RayTracingComputeStepDescription _description;
    RayTracingComputePipeline _pipeline;
    RayTracingComputePipeline _pipelineWithoutTissue;
};

// Draws the ray-traced result with one full-screen triangle and ends the frame of the resources.
class _RayTracingPresentStep : public _RenderStep
{
public:
    static RenderStep create(RayTracingResources const& resources);
    void recordDrawing(RenderStepContext context) override;

private:
    explicit _RayTracingPresentStep(RayTracingResources const& resources);

    RayTracingResources _resources;
};

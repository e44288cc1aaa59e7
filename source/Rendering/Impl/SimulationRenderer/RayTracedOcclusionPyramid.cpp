/*
 * Describes one compute step per pyramid level, all made from a single shader text whose defines
 * choose the grid and the level. The steps write different levels of the same image, so they have
 * to be run in the order in which they are returned.
 */
#include "RayTracedOcclusionPyramid.h"

#include "Rendering/Impl/RayTracing/RayTracingShaderHeader.h"
#include "Rendering/Shaders/RayTracing/RayTracingOcclusionCS.h"

IntVector2D getOcclusionPyramidLevelSize(IntVector2D const& nodes, int level)
{
    // Adding 2^level - 1 before the shift rounds up: 100 nodes at level 3 give (100 + 7) >> 3 =
    // 13, the same as halving step by step over 50 and 25. A grid with at least one node thus
    // never shrinks to zero.
    auto const roundUp = (1 << level) - 1;
    return {(nodes.x + roundUp) >> level, (nodes.y + roundUp) >> level};
}

std::vector<RayTracingComputeStepDescription> createOcclusionPyramidStepDescriptions(bool shadowGrid)
{
    std::vector<RayTracingComputeStepDescription> result;
    std::string prefix = shadowGrid ? "#define SHADOW_GRID\n" : "";
    auto image = shadowGrid ? RayTracingResource::shadowGridImage : RayTracingResource::occlusionImage;
    for (int level = shadowGrid ? 1 : 0; level < RayTracingOcclusionLevels; ++level) {
        RayTracingComputeStepDescription description;
        description.source = prefix + "#define OCCLUSION_LEVEL " + std::to_string(level) + "\n" + RayTracingOcclusionCS;
        description.localSize = {8, 8};
        // Captures by value, as the function outlives the loop. It asks the resources for the grid
        // size only when called, so the description itself holds no size.
        description.dispatchSize = [shadowGrid, level](_RayTracingResources const& resources, NumRenderObjects const&) {
            auto const& shadow = resources.getShadowGrid();
            auto nodes = shadowGrid ? IntVector2D{shadow.width, shadow.height} : resources.getLayout().gasNodes;
            return getOcclusionPyramidLevelSize(nodes, level);
        };
        description.accesses = {{image, RayTracingAccess::Write}};
        if (!shadowGrid && level == 0) {
            description.accesses.emplace_back(RayTracingResource::occlusionAccumulation, RayTracingAccess::Read);
        }
        // The extracted objects need the scene; the shadow grid does not.
        description.onlyWithScene = !shadowGrid;
        description.skipWhenAccumulated = true;
        // The last two steps of createGasStepDescriptions, which make level 0 of the shadow grid,
        // carry the same two skip flags; the levels above have to be renewed whenever that level
        // is.
        description.skipWhenFrameConstantsUnchanged = true;
        result.emplace_back(std::move(description));
    }
    return result;
}

std::vector<RenderStep> createOcclusionPyramidSteps(RayTracingResources const& resources, bool shadowGrid)
{
    std::vector<RenderStep> result;
    for (auto const& description : createOcclusionPyramidStepDescriptions(shadowGrid)) {
        result.emplace_back(_RayTracingComputeStep::create(resources, description));
    }
    return result;
}

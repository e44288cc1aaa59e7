/*
 * Keeps the GPU resources of the ray-traced view in three groups with different lifetimes: fixed
 * ones made once, scene buffers replaced when the object counts outgrow them, and view images
 * replaced when the view size changes. A call to update brings all three in line with the frame,
 * after which the steps request access through recordAccess. Questions about history and
 * accumulation are passed on to RayTracingFrameState.
 */
#pragma once

#include <memory>
#include <string>

#include "Data/Parameters/SimulationParameters.h"
#include "Engine/Interface/GeometryBuffers.h"
#include "RayTracingAccess.h"
#include "RayTracingFrameState.h"
#include "RayTracingLayout.h"
#include "Rendering/Impl/RenderStep.h"
#include "Rendering/Interface/RenderView.h"
#include "Rendering/Interface/VulkanResources.h"

class _RayTracingComputePipeline;

// The scene of one frame: one sphere per object, a capsule per connection and a triangle per filled triangle,
// each with its bounding box, the shadow casters and a two-level acceleration structure over the boxes.
struct RayTracingSceneResources
{
    // Capacities count elements, not bytes, and are the limits the acceleration structures were
    // sized for.
    uint64_t objectCapacity = 0;
    uint64_t capsuleCapacity = 0;
    uint64_t triangleCapacity = 0;
    VulkanBuffer spheres;
    VulkanBuffer sphereAabbs;
    VulkanBuffer capsuleAabbs;
    VulkanBuffer triangleAabbs;
    VulkanBuffer shadowCasters;
    // Memory behind the two handles at the end; it has to live at least as long as they do.
    VulkanBuffer bottomLevelStorage;
    VulkanBuffer topLevelStorage;
    // Working memory of the builds, used by both levels in turn.
    VulkanBuffer scratch;
    // Holds exactly one instance, which refers to bottomLevel and is written when the scene is
    // created.
    VulkanBuffer instances;
    VkAccelerationStructureKHR bottomLevel = VK_NULL_HANDLE;
    VkAccelerationStructureKHR topLevel = VK_NULL_HANDLE;
};

// Images with the size of the view. The two anti-aliased ones alternate between current and
// previous frame.
struct RayTracingViewResources
{
    IntVector2D size;
    VulkanImage sceneColor;
    VulkanImage antiAliased[2];
};

struct RayTracingSceneCapacities
{
    uint64_t objects = 0;
    uint64_t capsules = 0;
    uint64_t triangles = 0;

    bool operator==(RayTracingSceneCapacities const&) const = default;
};

// Capacities grow by half again over the need, never below 4096 and never shrink; the current ones are kept
// while they suffice.
RayTracingSceneCapacities growSceneCapacities(RayTracingSceneCapacities const& current, RayTracingSceneCapacities const& needs);

// Every GPU object that the compute steps of the ray-traced view share. Main thread only.
class _RayTracingResources
{
public:
    static std::shared_ptr<_RayTracingResources> create();
    ~_RayTracingResources();

    _RayTracingResources(_RayTracingResources const&) = delete;
    _RayTracingResources& operator=(_RayTracingResources const&) = delete;

    std::shared_ptr<_RayTracingComputePipeline> createComputePipeline(std::string const& body, IntVector2D const& localSize) const;

    // The layout must not be empty. Has to precede the recording calls of a frame, since it may
    // replace the buffers and images they use.
    void update(RenderView const& view, RayTracingLayout const& layout, NumRenderObjects const& numRenderObjects, SimulationParameters const& parameters);
    // Expects the same object numbers as update, in a frame for which needsSceneGeometry holds;
    // otherwise the capacities may be too small.
    void buildAccelerationStructures(VkCommandBuffer commandBuffer, NumRenderObjects const& numRenderObjects);
    // To be called before the pass that uses the resources, with all of its accesses together.
    void recordAccess(VkCommandBuffer commandBuffer, RayTracingAccesses const& accesses);

    void beginFrame(RenderStepContext const& context);
    void bindDescriptorSet(VkCommandBuffer commandBuffer) const;

    static bool needsSceneGeometry(RenderView const& view, SimulationParameters const& parameters);
    static float getTissueVisibility(RenderView const& view);
    static float getBackgroundScale();

    void requestReset(bool accumulating) { _frameState.requestReset(accumulating); }
    void advanceFrame() { _frameState.advanceFrame(); }
    void resetImageStates();
    bool hasAccumulatedFrames() const { return _frameState.hasAccumulatedFrames(); }
    bool isTissueVisible() const { return _frameState.isTissueVisible(); }
    bool isAccumulatingOrTissueVisible() const { return _frameState.isAccumulatingOrTissueVisible(); }
    bool areFrameConstantsUnchanged() const { return _frameState.areFrameConstantsUnchanged(); }

    VulkanImage& getOutputImage();
    RayTracingLayout const& getLayout() const { return _layout; }
    ShadowGridDescription const& getShadowGrid() const { return _shadowGrid; }
    IntVector2D getViewSize() const { return _view.size; }

private:
    _RayTracingResources();

    void createFixedResources();
    // Returns a complete scene or throws after freeing what it had created.
    RayTracingSceneResources createSceneResources(RayTracingSceneCapacities const& capacities) const;
    // Resets the given scene afterwards. Pass false for deferred only if the GPU has never used
    // it.
    void destroySceneResources(RayTracingSceneResources& scene, bool deferred) const;
    RayTracingViewResources createViewResources(IntVector2D const& size) const;
    void destroyViewResources();
    // Throws for a resource that is an image; getImage does the same for buffers.
    VulkanBuffer& getBuffer(RayTracingResource resource);
    VulkanImage& getImage(RayTracingResource resource);
    void writeFrameConstants(RenderStepContext const& context);
    void writeDescriptorSet(RenderStepContext const& context);

    VkDescriptorSetLayout _descriptorSetLayout = VK_NULL_HANDLE;
    VkPipelineLayout _pipelineLayout = VK_NULL_HANDLE;
    VkDescriptorSet _descriptorSet = VK_NULL_HANDLE;
    VulkanBuffer _frameConstants;
    VulkanBuffer _gasAccumulation;
    VulkanBuffer _gasIntermediate;
    VulkanBuffer _gasLightClusters;
    VulkanBuffer _occlusionAccumulation;
    VulkanImage _gasImage;
    VulkanImage _gasIrradianceImage;
    VulkanImage _shadowGridImage;
    VulkanImage _occlusionImage;
    RayTracingSceneResources _scene;
    RayTracingViewResources _view;
    // Copy of the layout last given to update; recordAccess takes the sizes to clear from it.
    RayTracingLayout _layout;
    ShadowGridDescription _shadowGrid;
    RayTracingFrameState _frameState;
};
using RayTracingResources = std::shared_ptr<_RayTracingResources>;

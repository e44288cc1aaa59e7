/*
 * Allocates, resizes and releases the Vulkan objects that the ray tracing compute steps share, and
 * records the barriers, clears and acceleration structure builds on them. The constructor makes
 * only the descriptor set layout and the pipeline layout; update creates the rest and has to run
 * before anything is recorded, because recordAccess and the builds work on the _scene, _view and
 * _layout it leaves behind. Steps name resources by enum, which recordAccess resolves through
 * getBuffer and getImage. Replaced objects are handed to the context for later destruction, while
 * those of a failed allocation are freed at once.
 */
#include "RayTracingResources.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "Base/KivoException.h"
#include "RayTracingComputePipeline.h"
#include "RayTracingFrameConstants.h"
#include "RayTracingShaderHeader.h"
#include "Rendering/Impl/BarrierBatch.h"
#include "Rendering/Impl/VulkanContext.h"
#include "Rendering/Impl/VulkanStructures.h"

namespace
{
    // Four half floats per pixel, so values above 1 survive, which a normalised 8-bit format would
    // clip. All images created here share this format.
    constexpr VkFormat RayTracingImageFormat = VK_FORMAT_R16G16B16A16_SFLOAT;
    constexpr uint64_t MinSceneCapacity = 4096;
    // Bytes per element. Buffers are sized as capacity times these values, so they have to agree
    // with the element layout in the shaders: 4096 objects need 4096 * 80 = 327680 bytes of
    // spheres.
    constexpr uint64_t SphereSize = 80;
    // Six tightly packed floats, minimum then maximum corner, as VkAabbPositionsKHR prescribes. It
    // doubles as the stride of the build input, which Vulkan requires to be a multiple of 8.
    constexpr uint64_t AabbSize = 24;
    constexpr uint64_t CapsuleShadowCasterSize = 32;
    constexpr uint64_t TriangleShadowCasterSize = 48;
    // The boxes are bound as storage buffers and then read by the build through their device
    // address, hence all three flags.
    constexpr VkBufferUsageFlags AabbUsage = VK_BUFFER_USAGE_STORAGE_BUFFER_BIT | VK_BUFFER_USAGE_SHADER_DEVICE_ADDRESS_BIT
        | VK_BUFFER_USAGE_ACCELERATION_STRUCTURE_BUILD_INPUT_READ_ONLY_BIT_KHR;
    constexpr VkBufferUsageFlags AccelerationStructureStorageUsage = VK_BUFFER_USAGE_SHADER_DEVICE_ADDRESS_BIT
        | VK_BUFFER_USAGE_ACCELERATION_STRUCTURE_STORAGE_BIT_KHR;
    // Both flags are needed because the same image is bound as a storage image in one binding and
    // through a sampler in another.
    constexpr VkImageUsageFlags RayTracingImageUsage = VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_STORAGE_BIT;

    // The position in the array is the binding number, so the order has to match the shader
    // declarations. Several images occur twice, for example the gas image at 18 for storage access
    // and at 13 for sampling. Removing an entry without lowering the 30 still compiles: later
    // bindings shift down and the last one becomes enum value 0, a plain sampler.
    constexpr std::array<VkDescriptorType, 30> BindingTypes = {
        VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER,              // 0 frame constants
        VK_DESCRIPTOR_TYPE_ACCELERATION_STRUCTURE_KHR,  // 1 scene
        VK_DESCRIPTOR_TYPE_STORAGE_BUFFER,              // 2 objects
        VK_DESCRIPTOR_TYPE_STORAGE_BUFFER,              // 3 line indices
        VK_DESCRIPTOR_TYPE_STORAGE_BUFFER,              // 4 triangle indices
        VK_DESCRIPTOR_TYPE_STORAGE_BUFFER,              // 5 spheres
        VK_DESCRIPTOR_TYPE_STORAGE_BUFFER,              // 6 sphere boxes
        VK_DESCRIPTOR_TYPE_STORAGE_BUFFER,              // 7 capsule boxes
        VK_DESCRIPTOR_TYPE_STORAGE_BUFFER,              // 8 triangle boxes
        VK_DESCRIPTOR_TYPE_STORAGE_IMAGE,               // 9 scene colour
        VK_DESCRIPTOR_TYPE_STORAGE_IMAGE,               // 10 anti-aliased
        VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER,      // 11 previous anti-aliased
        VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER,      // 12 ground
        VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER,      // 13 gas
        VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER,      // 14 scene colour
        VK_DESCRIPTOR_TYPE_STORAGE_BUFFER,              // 15 fluid particles
        VK_DESCRIPTOR_TYPE_STORAGE_BUFFER,              // 16 gas accumulation
        VK_DESCRIPTOR_TYPE_STORAGE_BUFFER,              // 17 gas intermediate
        VK_DESCRIPTOR_TYPE_STORAGE_IMAGE,               // 18 gas image
        VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER,      // 19 energy particles
        VK_DESCRIPTOR_TYPE_STORAGE_BUFFER,              // 20 gas light clusters
        VK_DESCRIPTOR_TYPE_STORAGE_IMAGE,               // 21 gas irradiance
        VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER,      // 22 gas irradiance
        VK_DESCRIPTOR_TYPE_STORAGE_BUFFER,              // 23 shadow grid nodes
        VK_DESCRIPTOR_TYPE_STORAGE_IMAGE,               // 24 shadow grid
        VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER,      // 25 shadow grid
        VK_DESCRIPTOR_TYPE_STORAGE_BUFFER,              // 26 shadow casters
        VK_DESCRIPTOR_TYPE_STORAGE_BUFFER,              // 27 occlusion accumulation
        VK_DESCRIPTOR_TYPE_STORAGE_IMAGE,               // 28 occlusion
        VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER,      // 29 occlusion
    };

    // Rounds up to the next multiple and leaves exact multiples alone: 1000 with alignment 256
    // gives 1255 / 256 = 4, so 1024, and 1024 stays 1024. The alignment must not be zero.
    uint64_t alignUp(uint64_t value, uint64_t alignment)
    {
        return (value + alignment - 1) / alignment * alignment;
    }

    // Describes one array of boxes for a bottom-level build. The size query and the later build
    // both use it, since the sizes are only valid for a build with matching geometry types and
    // flags.
    VkAccelerationStructureGeometryKHR makeAabbGeometry(VkDeviceAddress address)
    {
        auto geometry = makeVk<VkAccelerationStructureGeometryKHR>(VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_GEOMETRY_KHR);
        geometry.geometryType = VK_GEOMETRY_TYPE_AABBS_KHR;
        // The opaque flag is left out, so a box hit is only a candidate that the shader still has
        // to test against the real shape. The flag set here prevents repeated any-hit invocations
        // for the same primitive.
        geometry.flags = VK_GEOMETRY_NO_DUPLICATE_ANY_HIT_INVOCATION_BIT_KHR;
        geometry.geometry.aabbs = makeVk<VkAccelerationStructureGeometryAabbsDataKHR>(VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_GEOMETRY_AABBS_DATA_KHR);
        geometry.geometry.aabbs.data.deviceAddress = address;
        geometry.geometry.aabbs.stride = AabbSize;
        return geometry;
    }

    VkAccelerationStructureGeometryKHR makeInstanceGeometry(VkDeviceAddress address)
    {
        auto geometry = makeVk<VkAccelerationStructureGeometryKHR>(VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_GEOMETRY_KHR);
        geometry.geometryType = VK_GEOMETRY_TYPE_INSTANCES_KHR;
        geometry.geometry.instances = makeVk<VkAccelerationStructureGeometryInstancesDataKHR>(
            VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_GEOMETRY_INSTANCES_DATA_KHR);
        // The address then refers to the instance structs themselves, not to a list of pointers to
        // them.
        geometry.geometry.instances.arrayOfPointers = VK_FALSE;
        geometry.geometry.instances.data.deviceAddress = address;
        return geometry;
    }

    // Keeps only the pointer to the geometries, so the caller's array has to stay alive until the
    // info has been used for a size query or a build command. Destination and scratch address are
    // left for the caller to set; a size query does without them.
    VkAccelerationStructureBuildGeometryInfoKHR
    makeBuildInfo(VkAccelerationStructureTypeKHR type, VkAccelerationStructureGeometryKHR const* geometries, uint32_t numGeometries)
    {
        auto info = makeVk<VkAccelerationStructureBuildGeometryInfoKHR>(VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_BUILD_GEOMETRY_INFO_KHR);
        info.type = type;
        // Accepts slower traversal in return for a shorter build. Required sizes depend on the
        // flags, so the query and the build must use the same ones.
        info.flags = VK_BUILD_ACCELERATION_STRUCTURE_PREFER_FAST_BUILD_BIT_KHR;
        // Each build starts from scratch instead of refitting an earlier result, so the number of
        // primitives may differ from one build to the next.
        info.mode = VK_BUILD_ACCELERATION_STRUCTURE_MODE_BUILD_KHR;
        info.geometryCount = numGeometries;
        info.pGeometries = geometries;
        return info;
    }

    // The counts are upper limits, one per geometry in the info. Any later build with at most that
    // many primitives per geometry fits into the returned sizes, which is why capacities are
    // passed here and not the current numbers of objects.
    VkAccelerationStructureBuildSizesInfoKHR querySizes(VkAccelerationStructureBuildGeometryInfoKHR const& info, uint32_t const* maxPrimitiveCounts)
    {
        auto sizes = makeVk<VkAccelerationStructureBuildSizesInfoKHR>(VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_BUILD_SIZES_INFO_KHR);
        vkGetAccelerationStructureBuildSizesKHR(
            VulkanContext::get().getDevice(), VK_ACCELERATION_STRUCTURE_BUILD_TYPE_DEVICE_KHR, &info, maxPrimitiveCounts, &sizes);
        return sizes;
    }

    // Places the structure at offset 0 and lets it span the whole buffer. The handle has no valid
    // content until a build has been executed, and the storage has to outlive it.
    VkAccelerationStructureKHR createAccelerationStructure(VulkanBuffer const& storage, VkAccelerationStructureTypeKHR type)
    {
        auto createInfo = makeVk<VkAccelerationStructureCreateInfoKHR>(VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_CREATE_INFO_KHR);
        createInfo.buffer = storage.buffer;
        createInfo.size = storage.size;
        createInfo.type = type;
        VkAccelerationStructureKHR result = VK_NULL_HANDLE;
        checkVkResult(vkCreateAccelerationStructureKHR(VulkanContext::get().getDevice(), &createInfo, nullptr, &result), "vkCreateAccelerationStructureKHR");
        return result;
    }

    // Skips null handles, so a scene whose creation stopped halfway can be passed in. The top
    // level goes first because it refers to the bottom level.
    void destroyAccelerationStructures(VkAccelerationStructureKHR topLevel, VkAccelerationStructureKHR bottomLevel)
    {
        auto device = VulkanContext::get().getDevice();
        if (topLevel) {
            vkDestroyAccelerationStructureKHR(device, topLevel, nullptr);
        }
        if (bottomLevel) {
            vkDestroyAccelerationStructureKHR(device, bottomLevel, nullptr);
        }
    }
}

RayTracingSceneCapacities growSceneCapacities(RayTracingSceneCapacities const& current, RayTracingSceneCapacities const& needs)
{
    // The check for zero objects matters on the first call: with no needs, 0 >= 0 would hold three
    // times and the scene would never get any buffers.
    if (current.objects >= needs.objects && current.capsules >= needs.capsules && current.triangles >= needs.triangles && current.objects != 0) {
        return current;
    }
    // Once one count no longer fits, all three are recomputed. With 4096 everywhere and needs of
    // 10000 objects, 4000 capsules and 100 triangles, the result is 15000, 6000 and 4096: capsules
    // grow too although they still fitted.
    auto grow = [](uint64_t capacity, uint64_t need) { return std::max({MinSceneCapacity, capacity, 3 * need / 2}); };
    return {grow(current.objects, needs.objects), grow(current.capsules, needs.capsules), grow(current.triangles, needs.triangles)};
}

std::shared_ptr<_RayTracingResources> _RayTracingResources::create()
{
    // The constructor is private, which rules out std::make_shared, so the object is created with
    // new.
    return std::shared_ptr<_RayTracingResources>(new _RayTracingResources());
}

// Creates one set layout with a single descriptor per binding, visible to compute shaders only,
// and a pipeline layout on top of it. No push constants are declared, so shaders receive their
// data through the descriptor set. Buffers and images wait for the first update.
_RayTracingResources::_RayTracingResources()
{
    auto device = VulkanContext::get().getDevice();
    std::array<VkDescriptorSetLayoutBinding, BindingTypes.size()> bindings{};
    for (uint32_t i = 0; i < bindings.size(); ++i) {
        bindings[i] = {i, BindingTypes[i], 1, VK_SHADER_STAGE_COMPUTE_BIT, nullptr};
    }
    auto layoutInfo = makeVk<VkDescriptorSetLayoutCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO);
    layoutInfo.bindingCount = static_cast<uint32_t>(bindings.size());
    layoutInfo.pBindings = bindings.data();
    checkVkResult(vkCreateDescriptorSetLayout(device, &layoutInfo, nullptr, &_descriptorSetLayout), "vkCreateDescriptorSetLayout");

    auto pipelineLayoutInfo = makeVk<VkPipelineLayoutCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO);
    pipelineLayoutInfo.setLayoutCount = 1;
    pipelineLayoutInfo.pSetLayouts = &_descriptorSetLayout;
    auto result = vkCreatePipelineLayout(device, &pipelineLayoutInfo, nullptr, &_pipelineLayout);
    if (result != VK_SUCCESS) {
        // A destructor does not run when its constructor throws, so the set layout has to be
        // released here before the failure is reported.
        vkDestroyDescriptorSetLayout(device, _descriptorSetLayout, nullptr);
        checkVkResult(result, "vkCreatePipelineLayout");
    }
}

// Without an initialised context there is no device left to release anything on. Otherwise
// everything goes through the deferred calls, because command buffers submitted earlier may still
// refer to these objects.
_RayTracingResources::~_RayTracingResources()
{
    auto& context = VulkanContext::get();
    if (!context.isInitialized()) {
        return;
    }
    destroySceneResources(_scene, true);
    destroyViewResources();
    for (auto* buffer : {&_frameConstants, &_gasAccumulation, &_gasIntermediate, &_gasLightClusters, &_occlusionAccumulation}) {
        context.destroyBufferLater(*buffer);
    }
    for (auto* image : {&_gasImage, &_gasIrradianceImage, &_shadowGridImage, &_occlusionImage}) {
        context.destroyImageLater(*image);
    }
    // Captures the handles by value, as the members no longer exist when the function runs.
    context.destroyLater([device = context.getDevice(), pipelineLayout = _pipelineLayout, setLayout = _descriptorSetLayout] {
        vkDestroyPipelineLayout(device, pipelineLayout, nullptr);
        vkDestroyDescriptorSetLayout(device, setLayout, nullptr);
    });
}

// Joins header, prelude and body in this order, so the body can use what the first two declare.
// The local size goes both into the shader text and to the pipeline, which keeps the two equal.
// Since the pipelines share _pipelineLayout, one bound descriptor set serves them all.
std::shared_ptr<_RayTracingComputePipeline> _RayTracingResources::createComputePipeline(std::string const& body, IntVector2D const& localSize) const
{
    auto source = formatRayTracingShaderHeader(localSize) + getRayTracingShaderPrelude() + body;
    return _RayTracingComputePipeline::create(source, _pipelineLayout, localSize);
}

// Even with the tissue faded out, a shining source still needs the geometry, because objects can
// block part of its light. With brightness values 0, 0 and 0.5 the loop answers true at the third
// source. Entries at or beyond numSources are ignored.
bool _RayTracingResources::needsSceneGeometry(RenderView const& view, SimulationParameters const& parameters)
{
    if (isTissueVisibleAt(view)) {
        return true;
    }
    for (int i = 0; i < parameters.numSources; ++i) {
        if (parameters.sourceLightBrightness.sourceValues[i] > 0) {
            return true;
        }
    }
    return false;
}

float _RayTracingResources::getTissueVisibility(RenderView const& view)
{
    return calcTissueVisibility(view);
}

float _RayTracingResources::getBackgroundScale()
{
    return 1.0f / 1.2f;
}

// Brings all resources in line with the coming frame. New scene and view objects are created
// before the old ones are given up, so an exception during creation leaves the current ones in
// place. Contents are not copied over: after growth the geometry has to be extracted and the
// acceleration structures built again.
void _RayTracingResources::update(
    RenderView const& view,
    RayTracingLayout const& layout,
    NumRenderObjects const& numRenderObjects,
    SimulationParameters const& parameters)
{
    CHECK(!layout.isEmpty());
    if (!_frameConstants.buffer) {
        createFixedResources();
        // The new buffer holds no constants yet, so the frame state must not compare against
        // values remembered from an earlier one.
        _frameState.forgetFrameConstants();
    }

    // Stays at zero when no geometry is needed. The scene then keeps its capacities, or gets the
    // minimum ones on the first call, so its buffers exist in either case.
    RayTracingSceneCapacities needs;
    if (needsSceneGeometry(view, parameters)) {
        // Two line indices make one capsule and three triangle indices one triangle: 1000 and 900
        // indices give 500 capsules and 300 triangles.
        needs = {numRenderObjects.objects, numRenderObjects.lineIndices / 2, numRenderObjects.triangleIndices / 3};
    }
    RayTracingSceneCapacities current{_scene.objectCapacity, _scene.capsuleCapacity, _scene.triangleCapacity};
    auto capacities = growSceneCapacities(current, needs);
    if (capacities != current) {
        auto scene = createSceneResources(capacities);
        destroySceneResources(_scene, true);
        _scene = scene;
    }

    _layout = layout;
    // Also true on the first update, when no view images exist. The new images contain no earlier
    // frames, so the history has to start over with them.
    if (!(_view.size == view.viewSize)) {
        auto resources = createViewResources(view.viewSize);
        destroyViewResources();
        _view = resources;
        _frameState.restartHistory();
    }
}

void _RayTracingResources::createFixedResources()
{
    auto& context = VulkanContext::get();
    // The transfer flag is what permits vkCmdFillBuffer in recordAccess. _gasIntermediate is
    // created without it and therefore must not be among the cleared resources.
    constexpr auto StorageClearable = VK_BUFFER_USAGE_STORAGE_BUFFER_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT;
    _frameConstants = context.createBuffer(sizeof(RayTracingFrameConstants), VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT, BufferMemory::hostVisible);
    // At the 20 bytes per gas node used for clearing, this holds 262144 nodes.
    // _occlusionAccumulation reaches the same number with 12 bytes per node, and _gasLightClusters
    // holds 65536 clusters of 24 bytes.
    _gasAccumulation = context.createBuffer(0x500000, StorageClearable, BufferMemory::deviceLocal);
    _gasIntermediate = context.createBuffer(0x800000, VK_BUFFER_USAGE_STORAGE_BUFFER_BIT, BufferMemory::deviceLocal);
    _gasLightClusters = context.createBuffer(0x180000, StorageClearable, BufferMemory::deviceLocal);
    _occlusionAccumulation = context.createBuffer(0x300000, StorageClearable, BufferMemory::deviceLocal);
    // One square per gas layer, side by side in a single two-dimensional image.
    _gasImage = context.createImage({RayTracingGasLayers * RayTracingGasImageSize, RayTracingGasImageSize}, RayTracingImageFormat, RayTracingImageUsage, 1);
    _gasIrradianceImage = context.createImage(
        {2 * RayTracingGasIrradianceImageSize, RayTracingGasIrradianceImageSize}, RayTracingImageFormat, RayTracingImageUsage, 1);
    // One and a half times as wide as high, so a strip of half the width remains beside the full
    // square; a size of 256 would give 384 by 256. The occlusion image below has the same
    // proportions.
    _shadowGridImage = context.createImage(
        {RayTracingShadowGridImageSize + RayTracingShadowGridImageSize / 2, RayTracingShadowGridImageSize}, RayTracingImageFormat, RayTracingImageUsage, 1);
    _occlusionImage = context.createImage(
        {RayTracingGasImageSize + RayTracingGasImageSize / 2, RayTracingGasImageSize}, RayTracingImageFormat, RayTracingImageUsage, 1);
}

// Works on a local result, so _scene is untouched until update assigns it. The order follows the
// dependencies: boxes give the geometry addresses, these the bottom-level sizes, the bottom level
// its address, and that address goes into the instance which the top level is built from.
RayTracingSceneResources _RayTracingResources::createSceneResources(RayTracingSceneCapacities const& capacities) const
{
    auto& context = VulkanContext::get();
    RayTracingSceneResources result;
    result.objectCapacity = capacities.objects;
    result.capsuleCapacity = capacities.capsules;
    result.triangleCapacity = capacities.triangles;
    try {
        result.spheres = context.createBuffer(capacities.objects * SphereSize, VK_BUFFER_USAGE_STORAGE_BUFFER_BIT, BufferMemory::deviceLocal);
        result.sphereAabbs = context.createBuffer(capacities.objects * AabbSize, AabbUsage, BufferMemory::deviceLocal);
        result.capsuleAabbs = context.createBuffer(capacities.capsules * AabbSize, AabbUsage, BufferMemory::deviceLocal);
        result.triangleAabbs = context.createBuffer(capacities.triangles * AabbSize, AabbUsage, BufferMemory::deviceLocal);
        // Capsules and triangles share this buffer. With 4096 of each it takes 4096 * 32 + 4096 *
        // 48 = 327680 bytes.
        result.shadowCasters = context.createBuffer(
            capacities.capsules * CapsuleShadowCasterSize + capacities.triangles * TriangleShadowCasterSize,
            VK_BUFFER_USAGE_STORAGE_BUFFER_BIT,
            BufferMemory::deviceLocal);

        // The position becomes the geometry index that a hit reports: 0 for spheres, 1 for
        // capsules and 2 for triangles. buildAccelerationStructures has to use the same order.
        std::array<VkAccelerationStructureGeometryKHR, 3> geometries = {
            makeAabbGeometry(context.getBufferDeviceAddress(result.sphereAabbs)),
            makeAabbGeometry(context.getBufferDeviceAddress(result.capsuleAabbs)),
            makeAabbGeometry(context.getBufferDeviceAddress(result.triangleAabbs))};
        std::array<uint32_t, 3> maxCounts = {
            static_cast<uint32_t>(capacities.objects), static_cast<uint32_t>(capacities.capsules), static_cast<uint32_t>(capacities.triangles)};
        auto bottomInfo = makeBuildInfo(VK_ACCELERATION_STRUCTURE_TYPE_BOTTOM_LEVEL_KHR, geometries.data(), 3);
        auto bottomSizes = querySizes(bottomInfo, maxCounts.data());
        result.bottomLevelStorage = context.createBuffer(bottomSizes.accelerationStructureSize, AccelerationStructureStorageUsage, BufferMemory::deviceLocal);
        result.bottomLevel = createAccelerationStructure(result.bottomLevelStorage, VK_ACCELERATION_STRUCTURE_TYPE_BOTTOM_LEVEL_KHR);
        auto addressInfo = makeVk<VkAccelerationStructureDeviceAddressInfoKHR>(VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_DEVICE_ADDRESS_INFO_KHR);
        addressInfo.accelerationStructure = result.bottomLevel;
        auto bottomAddress = vkGetAccelerationStructureDeviceAddressKHR(context.getDevice(), &addressInfo);

        // Host visible because the CPU writes the single instance directly. Rebuilding the bottom
        // level in place keeps its address, so this one write lasts as long as the scene
        // resources.
        result.instances = context.createBuffer(
            sizeof(VkAccelerationStructureInstanceKHR),
            VK_BUFFER_USAGE_SHADER_DEVICE_ADDRESS_BIT | VK_BUFFER_USAGE_ACCELERATION_STRUCTURE_BUILD_INPUT_READ_ONLY_BIT_KHR,
            BufferMemory::hostVisible);
        VkAccelerationStructureInstanceKHR instance{};
        // An identity rotation with zero translation, so the boxes are already in the space in
        // which the rays are traced.
        instance.transform.matrix[0][0] = 1.0f;
        instance.transform.matrix[1][1] = 1.0f;
        instance.transform.matrix[2][2] = 1.0f;
        instance.instanceCustomIndex = 0;
        // All bits set, so a ray with any non-zero cull mask can reach the instance.
        instance.mask = 0xFF;
        instance.instanceShaderBindingTableRecordOffset = 0;
        instance.flags = 0;
        instance.accelerationStructureReference = bottomAddress;
        *static_cast<VkAccelerationStructureInstanceKHR*>(result.instances.mapped) = instance;

        auto instanceGeometry = makeInstanceGeometry(context.getBufferDeviceAddress(result.instances));
        auto topInfo = makeBuildInfo(VK_ACCELERATION_STRUCTURE_TYPE_TOP_LEVEL_KHR, &instanceGeometry, 1);
        uint32_t oneInstance = 1;
        auto topSizes = querySizes(topInfo, &oneInstance);
        result.topLevelStorage = context.createBuffer(topSizes.accelerationStructureSize, AccelerationStructureStorageUsage, BufferMemory::deviceLocal);
        result.topLevel = createAccelerationStructure(result.topLevelStorage, VK_ACCELERATION_STRUCTURE_TYPE_TOP_LEVEL_KHR);

        // Both builds run one after the other and share this buffer, so the larger requirement
        // counts. The extra alignment leaves room for moving the start address up to an aligned
        // one, which skips less than one alignment step.
        result.scratch = context.createBuffer(
            std::max(bottomSizes.buildScratchSize, topSizes.buildScratchSize) + context.getScratchAlignment(),
            VK_BUFFER_USAGE_STORAGE_BUFFER_BIT | VK_BUFFER_USAGE_SHADER_DEVICE_ADDRESS_BIT,
            BufferMemory::deviceLocal);
    } catch (...) {
        // No command buffer has seen these objects yet, so they can be destroyed immediately.
        destroySceneResources(result, false);
        throw;
    }
    return result;
}

// Immediate destruction is only for objects that no submitted work refers to. The acceleration
// structures are dealt with before the buffers that store them.
void _RayTracingResources::destroySceneResources(RayTracingSceneResources& scene, bool deferred) const
{
    auto& context = VulkanContext::get();
    if (deferred) {
        if (scene.topLevel || scene.bottomLevel) {
            context.destroyLater([topLevel = scene.topLevel, bottomLevel = scene.bottomLevel] { destroyAccelerationStructures(topLevel, bottomLevel); });
        }
    } else {
        destroyAccelerationStructures(scene.topLevel, scene.bottomLevel);
    }
    for (auto* buffer :
         {&scene.spheres,
          &scene.sphereAabbs,
          &scene.capsuleAabbs,
          &scene.triangleAabbs,
          &scene.shadowCasters,
          &scene.bottomLevelStorage,
          &scene.topLevelStorage,
          &scene.scratch,
          &scene.instances}) {
        if (deferred) {
            context.destroyBufferLater(*buffer);
        } else {
            context.destroyBuffer(*buffer);
        }
    }
    // Clears handles and capacities, so a second call finds nothing to destroy and the next update
    // allocates again.
    scene = RayTracingSceneResources();
}

// All or nothing: when an allocation fails, the images made so far are freed and the current ones stay.
RayTracingViewResources _RayTracingResources::createViewResources(IntVector2D const& size) const
{
    auto& context = VulkanContext::get();
    RayTracingViewResources result;
    // Remembered so that update can detect a change of the view size.
    result.size = size;
    auto images = {&result.sceneColor, &result.antiAliased[0], &result.antiAliased[1]};
    try {
        for (auto* image : images) {
            *image = context.createImage(size, RayTracingImageFormat, RayTracingImageUsage, 1);
        }
    } catch (...) {
        for (auto* image : images) {
            context.destroyImage(*image);
        }
        throw;
    }
    return result;
}

void _RayTracingResources::destroyViewResources()
{
    auto& context = VulkanContext::get();
    for (auto* image : {&_view.sceneColor, &_view.antiAliased[0], &_view.antiAliased[1]}) {
        context.destroyImageLater(*image);
    }
    _view = RayTracingViewResources();
}

// Records a full rebuild of both levels from the boxes currently in the buffers. The box-writing
// passes have to be recorded before it, and the counts must not exceed the capacities chosen in
// update, because the storage and scratch sizes were queried for those.
void _RayTracingResources::buildAccelerationStructures(VkCommandBuffer commandBuffer, NumRenderObjects const& numRenderObjects)
{
    auto& context = VulkanContext::get();
    BarrierBatch()
        .addBuffer(_scene.sphereAabbs, BufferUsage::accelerationStructureInput)
        .addBuffer(_scene.capsuleAabbs, BufferUsage::accelerationStructureInput)
        .addBuffer(_scene.triangleAabbs, BufferUsage::accelerationStructureInput)
        .addBuffer(_scene.bottomLevelStorage, BufferUsage::accelerationStructureBuild)
        .addBuffer(_scene.scratch, BufferUsage::accelerationStructureBuild)
        .flush(commandBuffer);

    // Vulkan demands an aligned scratch address, which the buffer's own start need not be.
    auto scratchAddress = alignUp(context.getBufferDeviceAddress(_scene.scratch), context.getScratchAlignment());
    std::array<VkAccelerationStructureGeometryKHR, 3> geometries = {
        makeAabbGeometry(context.getBufferDeviceAddress(_scene.sphereAabbs)),
        makeAabbGeometry(context.getBufferDeviceAddress(_scene.capsuleAabbs)),
        makeAabbGeometry(context.getBufferDeviceAddress(_scene.triangleAabbs))};
    auto bottomInfo = makeBuildInfo(VK_ACCELERATION_STRUCTURE_TYPE_BOTTOM_LEVEL_KHR, geometries.data(), 3);
    bottomInfo.dstAccelerationStructure = _scene.bottomLevel;
    bottomInfo.scratchData.deviceAddress = scratchAddress;
    // The first value is the number of primitives, the others are offsets. A zero count is valid
    // and simply leaves that geometry without boxes.
    std::array<VkAccelerationStructureBuildRangeInfoKHR, 3> bottomRanges = {{
        {static_cast<uint32_t>(numRenderObjects.objects), 0, 0, 0},
        {static_cast<uint32_t>(numRenderObjects.lineIndices / 2), 0, 0, 0},
        {static_cast<uint32_t>(numRenderObjects.triangleIndices / 3), 0, 0, 0},
    }};
    auto const* bottomRangePointer = bottomRanges.data();
    vkCmdBuildAccelerationStructuresKHR(commandBuffer, 1, &bottomInfo, &bottomRangePointer);

    // The top-level build reads the finished bottom level and reuses the same scratch memory, so
    // it must not start before the first build is done.
    BarrierBatch()
        .addBuffer(_scene.bottomLevelStorage, BufferUsage::accelerationStructureInput)
        .addBuffer(_scene.topLevelStorage, BufferUsage::accelerationStructureBuild)
        .addBuffer(_scene.scratch, BufferUsage::accelerationStructureBuild)
        .flush(commandBuffer);

    auto instanceGeometry = makeInstanceGeometry(context.getBufferDeviceAddress(_scene.instances));
    auto topInfo = makeBuildInfo(VK_ACCELERATION_STRUCTURE_TYPE_TOP_LEVEL_KHR, &instanceGeometry, 1);
    topInfo.dstAccelerationStructure = _scene.topLevel;
    topInfo.scratchData.deviceAddress = scratchAddress;
    VkAccelerationStructureBuildRangeInfoKHR topRange = {1, 0, 0, 0};
    auto const* topRangePointer = &topRange;
    vkCmdBuildAccelerationStructuresKHR(commandBuffer, 1, &topInfo, &topRangePointer);
}

VulkanBuffer& _RayTracingResources::getBuffer(RayTracingResource resource)
{
    switch (resource) {
    case RayTracingResource::spheres:
        return _scene.spheres;
    case RayTracingResource::sphereAabbs:
        return _scene.sphereAabbs;
    case RayTracingResource::capsuleAabbs:
        return _scene.capsuleAabbs;
    case RayTracingResource::triangleAabbs:
        return _scene.triangleAabbs;
    case RayTracingResource::shadowCasters:
        return _scene.shadowCasters;
    case RayTracingResource::gasAccumulation:
        return _gasAccumulation;
    case RayTracingResource::gasIntermediate:
        return _gasIntermediate;
    case RayTracingResource::gasLightClusters:
        return _gasLightClusters;
    case RayTracingResource::occlusionAccumulation:
        return _occlusionAccumulation;
    // An acceleration structure is synchronised through the buffer that stores it, so access to
    // the scene maps to the top-level storage.
    case RayTracingResource::scene:
        return _scene.topLevelStorage;
    default:
        throw std::runtime_error("not implemented");
    }
}

VulkanImage& _RayTracingResources::getImage(RayTracingResource resource)
{
    switch (resource) {
    case RayTracingResource::gasImage:
        return _gasImage;
    case RayTracingResource::gasIrradianceImage:
        return _gasIrradianceImage;
    case RayTracingResource::shadowGridImage:
        return _shadowGridImage;
    case RayTracingResource::occlusionImage:
        return _occlusionImage;
    case RayTracingResource::sceneColor:
        return _view.sceneColor;
    case RayTracingResource::antiAliased:
        // The two images swap roles with the history index: at index 0 the current frame is image
        // 0 and the previous one image 1, at index 1 the reverse. Both cases therefore have to be
        // resolved under the same index within a frame.
        return _view.antiAliased[_frameState.getHistoryIndex()];
    case RayTracingResource::previousAntiAliased:
        return _view.antiAliased[1 - _frameState.getHistoryIndex()];
    default:
        throw std::runtime_error("not implemented");
    }
}

// Prepares the resources for the next pass in two stages: buffers that have to start at zero are
// moved to the clear usage and filled, then everything is moved to the usage the pass asks for.
// The second batch has to follow the fills, or the pass could read values from before the clear.
void _RayTracingResources::recordAccess(VkCommandBuffer commandBuffer, RayTracingAccesses const& accesses)
{
    auto plan = planRayTracingAccess(accesses);
    if (!plan.clears.empty()) {
        BarrierBatch clearBatch;
        for (auto resource : plan.clears) {
            clearBatch.addBuffer(getBuffer(resource), BufferUsage::clear);
        }
        clearBatch.flush(commandBuffer);
        // Widened before multiplying, so the product is not limited to the range of int.
        auto gasNodes = static_cast<uint64_t>(_layout.gasNodes.x) * static_cast<uint64_t>(_layout.gasNodes.y);
        auto clusters = static_cast<uint64_t>(_layout.lightClusters.x) * static_cast<uint64_t>(_layout.lightClusters.y);
        for (auto resource : plan.clears) {
            // Clears only the part that the current layout uses: 400 by 300 gas nodes take 120000
            // * 20 = 2400000 of the 5242880 bytes. The last branch applies to whatever is not
            // named before it, so another cleared resource with a different element size needs its
            // own case. All three sizes are multiples of 4, as vkCmdFillBuffer requires.
            auto usedSize = resource == RayTracingResource::gasAccumulation ? gasNodes * 20
                : resource == RayTracingResource::gasLightClusters          ? clusters * 24
                                                                            : gasNodes * 12;
            auto& buffer = getBuffer(resource);
            vkCmdFillBuffer(commandBuffer, buffer.buffer, 0, std::min(usedSize, buffer.size), 0);
        }
    }
    BarrierBatch batch;
    for (auto const& [resource, usage] : plan.buffers) {
        batch.addBuffer(getBuffer(resource), usage);
    }
    for (auto const& [resource, usage] : plan.images) {
        batch.addImage(getImage(resource), usage);
    }
    batch.flush(commandBuffer);
}

// The scene colour is shown directly when the frame state reports neither accumulation nor visible
// tissue. The choice depends on the history index, so the result is only meaningful for the frame
// in progress.
VulkanImage& _RayTracingResources::getOutputImage()
{
    return _frameState.isAccumulatingOrTissueVisible() ? _view.antiAliased[_frameState.getHistoryIndex()] : _view.sceneColor;
}

// Changes only the tracked state and records no commands. A transition from the undefined layout
// may discard the pixels, so the accumulated images can no longer be relied on and the frame state
// is told as well.
void _RayTracingResources::resetImageStates()
{
    for (auto* image :
         {&_view.sceneColor, &_view.antiAliased[0], &_view.antiAliased[1], &_gasImage, &_gasIrradianceImage, &_shadowGridImage, &_occlusionImage}) {
        image->layout = VK_IMAGE_LAYOUT_UNDEFINED;
        image->stage = 0;
        image->access = 0;
    }
    _frameState.resetImageStates();
}

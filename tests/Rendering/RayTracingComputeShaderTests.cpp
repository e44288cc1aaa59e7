/*
 * Runs ray tracing compute shaders on the software driver with small hand-made inputs and compares
 * their output with values worked out by hand. A test creates a ComputeShaderRun with the bindings
 * its shader needs, adds pipelines, fills buffers through the fixture, binds them, records
 * barriers and dispatches in one submission, and reads the result from mapped memory or through an
 * image readback. Submissions wait for completion, so results can be read and resources destroyed
 * directly afterwards. Sums in the storage buffers are fixed-point integers in which 1024 stands
 * for 1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Engine/Interface/GeometryVertexData.h"
#include "LavapipeContext.h"
#include "Rendering/Impl/BarrierBatch.h"
#include "Rendering/Impl/RayTracing/RayTracingComputePipeline.h"
#include "Rendering/Impl/RayTracing/RayTracingFrameConstants.h"
#include "Rendering/Impl/RayTracing/RayTracingShaderHeader.h"
#include "Rendering/Impl/VulkanStructures.h"
#include "Rendering/Shaders/RayTracing/RayTracingAntiAliasingCS.h"
#include "Rendering/Shaders/RayTracing/RayTracingCellLightCS.h"
#include "Rendering/Shaders/RayTracing/RayTracingGasAccumulationCS.h"
#include "Rendering/Shaders/RayTracing/RayTracingGasBlurCS.h"
#include "Rendering/Shaders/RayTracing/RayTracingGasShadingCS.h"
#include "Rendering/Shaders/RayTracing/RayTracingOcclusionCS.h"
#include "Rendering/Shaders/RayTracing/RayTracingShadowGridCS.h"
#include "Rendering/Shaders/RayTracing/RayTracingTissueCS.h"

namespace
{
    // Lavapipe has no ray queries. Shaders that never touch the scene run here once the extension and the
    // scene binding are taken out of their text.
    std::string assembleWithoutScene(std::string const& body, IntVector2D const& localSize)
    {
        // Header and prelude come first, so a define that a test puts in front of the body reaches
        // the body alone and the header keeps its place at the top.
        auto source = formatRayTracingShaderHeader(localSize) + getRayTracingShaderPrelude() + body;
        for (std::string const line : {"#extension GL_EXT_ray_query : require\n", "layout(set = 0, binding = 1) uniform accelerationStructureEXT scene;\n"}) {
            // The lines must match the shader text exactly, including the line break. If one is
            // missing, the expectation names it before erase throws on the invalid position.
            auto position = source.find(line);
            EXPECT_NE(std::string::npos, position) << line;
            source.erase(position, line.size());
        }
        return source;
    }

    float halfToFloat(uint16_t value)
    {
        // A half float has 1 sign bit, 5 exponent bits and 10 mantissa bits. Normal numbers carry
        // a hidden 1024: 0x3C00 has exponent 15 and mantissa 0, giving 1024 x 2^-10 = 1. With
        // exponent 0 the hidden bit is absent and the mantissa counts in steps of 2^-24.
        auto exponent = (value >> 10) & 0x1f;
        auto mantissa = value & 0x3ff;
        auto magnitude = exponent == 0 ? std::ldexp(static_cast<float>(mantissa), -24) : std::ldexp(static_cast<float>(mantissa + 1024), exponent - 25);
        return (value & 0x8000) ? -magnitude : magnitude;
    }

    // One compute shader with its own descriptor set of the bindings it uses.
    class ComputeShaderRun
    {
    public:
        // The numbers and types have to match the shader's binding declarations, since nothing
        // here derives them from the text. The set layout is needed first, as both the pipeline
        // layout and the descriptor set are built from it.
        ComputeShaderRun(std::vector<std::pair<uint32_t, VkDescriptorType>> const& bindings)
            : _context(initLavapipeContext())
        {
            std::vector<VkDescriptorSetLayoutBinding> layoutBindings;
            for (auto const& [binding, type] : bindings) {
                layoutBindings.push_back({binding, type, 1, VK_SHADER_STAGE_COMPUTE_BIT, nullptr});
            }
            auto layoutInfo = makeVk<VkDescriptorSetLayoutCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO);
            layoutInfo.bindingCount = static_cast<uint32_t>(layoutBindings.size());
            layoutInfo.pBindings = layoutBindings.data();
            checkVkResult(vkCreateDescriptorSetLayout(_context.getDevice(), &layoutInfo, nullptr, &_setLayout), "vkCreateDescriptorSetLayout");
            auto pipelineLayoutInfo = makeVk<VkPipelineLayoutCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO);
            pipelineLayoutInfo.setLayoutCount = 1;
            pipelineLayoutInfo.pSetLayouts = &_setLayout;
            checkVkResult(vkCreatePipelineLayout(_context.getDevice(), &pipelineLayoutInfo, nullptr, &_pipelineLayout), "vkCreatePipelineLayout");
            _set = _context.allocateDescriptorSet(_setLayout);
        }

        // Pipelines go before the layout they were created with. Tests declare the run before the
        // pipelines they take from it, so their own copies are already gone when this destructor
        // runs.
        ~ComputeShaderRun()
        {
            _pipelines.clear();
            _context.waitIdle();
            // The handles are captured by value because the function may run when this object no
            // longer exists.
            _context.destroyLater([device = _context.getDevice(), pipelineLayout = _pipelineLayout, setLayout = _setLayout] {
                vkDestroyPipelineLayout(device, pipelineLayout, nullptr);
                vkDestroyDescriptorSetLayout(device, setLayout, nullptr);
            });
            _context.finishOffscreenFrame();
        }

        // Returns a copy of the stored handle, so the pipeline is shared between caller and run.
        // The pipelines use one layout, and a set bound once therefore serves several dispatches.
        RayTracingComputePipeline addPipeline(std::string const& body, IntVector2D const& localSize)
        {
            return _pipelines.emplace_back(_RayTracingComputePipeline::create(assembleWithoutScene(body, localSize), _pipelineLayout, localSize));
        }

        // Covers the whole buffer from offset 0. The set must not be in use by pending work while
        // it is updated; this holds because submissions are waited for, and it lets a test bind a
        // new buffer between two runs.
        void bindBuffer(uint32_t binding, VulkanBuffer const& buffer, VkDescriptorType type)
        {
            VkDescriptorBufferInfo info = {buffer.buffer, 0, VK_WHOLE_SIZE};
            auto write = makeWrite(binding, type);
            write.pBufferInfo = &info;
            // The info struct may be local, since the call reads it before returning.
            vkUpdateDescriptorSets(_context.getDevice(), 1, &write, 0, nullptr);
        }

        void bindStorageImage(uint32_t binding, VulkanImage const& image)
        {
            // Storage images are accessed in the general layout, so the image has to be brought
            // into it before the dispatch.
            VkDescriptorImageInfo info = {VK_NULL_HANDLE, image.view, VK_IMAGE_LAYOUT_GENERAL};
            auto write = makeWrite(binding, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE);
            write.pImageInfo = &info;
            vkUpdateDescriptorSets(_context.getDevice(), 1, &write, 0, nullptr);
        }

        void bindSampledImage(uint32_t binding, VulkanImage const& image)
        {
            // Sampling uses the general layout too, not the read-only one, because the tests leave
            // their inputs in the storage layout and one image can be bound for both kinds of
            // access.
            VkDescriptorImageInfo info = {_context.getSampler(), image.view, VK_IMAGE_LAYOUT_GENERAL};
            auto write = makeWrite(binding, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER);
            write.pImageInfo = &info;
            vkUpdateDescriptorSets(_context.getDevice(), 1, &write, 0, nullptr);
        }

        // Has to be recorded in each command buffer before its first dispatch, because bindings do
        // not carry over from one command buffer to the next.
        void bindSet(VkCommandBuffer commandBuffer)
        {
            vkCmdBindDescriptorSets(commandBuffer, VK_PIPELINE_BIND_POINT_COMPUTE, _pipelineLayout, 0, 1, &_set, 0, nullptr);
        }

    private:
        // Fills in what buffers and images have in common. The caller still has to set pBufferInfo
        // or pImageInfo, whichever suits the type.
        VkWriteDescriptorSet makeWrite(uint32_t binding, VkDescriptorType type)
        {
            auto write = makeVk<VkWriteDescriptorSet>(VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET);
            write.dstSet = _set;
            write.dstBinding = binding;
            write.descriptorCount = 1;
            write.descriptorType = type;
            return write;
        }

        VulkanContext& _context;
        VkDescriptorSetLayout _setLayout = VK_NULL_HANDLE;
        VkPipelineLayout _pipelineLayout = VK_NULL_HANDLE;
        VkDescriptorSet _set = VK_NULL_HANDLE;
        std::vector<RayTracingComputePipeline> _pipelines;
    };

    // The buffers made here belong to the test, which has to hand them to destroyBuffer itself.
    // They are host-visible, so inputs are written and results are read through the mapped pointer
    // without a staging copy.
    class RayTracingComputeShaderTests : public testing::Test
    {
    protected:
        VulkanContext& _context = initLavapipeContext();

        VulkanBuffer createFrameConstants(RayTracingFrameConstants const& constants)
        {
            auto result = _context.createBuffer(sizeof(constants), VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT, BufferMemory::hostVisible);
            // The struct is copied byte for byte, so its C++ layout has to equal that of the
            // uniform block in the shaders.
            std::memcpy(result.mapped, &constants, sizeof(constants));
            return result;
        }

        template <typename T>
        VulkanBuffer createStorageBuffer(std::vector<T> const& contents)
        {
            // Vulkan allows no buffer of size 0, so the contents need at least one element.
            // Buffers that a shader adds to are created from vectors of zeros, as fresh memory has
            // no defined contents.
            auto result = _context.createBuffer(contents.size() * sizeof(T), VK_BUFFER_USAGE_STORAGE_BUFFER_BIT, BufferMemory::hostVisible);
            std::memcpy(result.mapped, contents.data(), contents.size() * sizeof(T));
            return result;
        }

        // The four channels of an rgba16f image, row by row.
        std::vector<std::array<float, 4>> readTexels(VulkanImage& image)
        {
            auto numTexels = static_cast<uint64_t>(image.size.x) * image.size.y;
            // Four half floats make 8 bytes per texel, so images of another format cannot be read
            // this way.
            auto readback = _context.createBuffer(numTexels * 8, VK_BUFFER_USAGE_TRANSFER_DST_BIT, BufferMemory::hostReadback);
            _context.submitAndWait([&](VkCommandBuffer commandBuffer) {
                // The image stays in the transfer layout afterwards. A test that dispatches to it
                // again has to transition it back first.
                transitionImageLayout(commandBuffer, image, ImageUsage::transferSource);
                // With row length and image height left at 0, the rows are packed without gaps,
                // which the indexing below relies on.
                VkBufferImageCopy region = {};
                region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
                region.imageExtent = {static_cast<uint32_t>(image.size.x), static_cast<uint32_t>(image.size.y), 1};
                vkCmdCopyImageToBuffer(commandBuffer, image.image, image.layout, readback.buffer, 1, &region);
            });
            std::vector<std::array<float, 4>> result(numTexels);
            auto halves = static_cast<uint16_t const*>(readback.mapped);
            for (uint64_t i = 0; i < numTexels; ++i) {
                for (int c = 0; c < 4; ++c) {
                    result[i][c] = halfToFloat(halves[i * 4 + c]);
                }
            }
            _context.destroyBuffer(readback);
            return result;
        }

        std::vector<float> readRed(VulkanImage& image)
        {
            std::vector<float> result;
            for (auto const& texel : readTexels(image)) {
                result.push_back(texel[0]);
            }
            return result;
        }
    };

    // Describes a grid whose node (0, 0) lies at the world origin, in a world of 100 x 100. The
    // braces set the remaining constants to 0, so tests add just what their shader reads beyond
    // this.
    RayTracingFrameConstants gasGridOf(IntVector2D const& nodes, float nodeDistance, int numFluidParticles = 0)
    {
        RayTracingFrameConstants result{};
        result.view[0] = 100;
        result.view[1] = 100;
        result.view[2] = 1;
        result.gasGrid[2] = nodeDistance;
        result.gasGrid[3] = 1;
        result.gasSize[0] = nodes.x;
        result.gasSize[1] = nodes.y;
        result.gasSize[3] = numFluidParticles;
        result.world[0] = 100;
        result.world[1] = 100;
        return result;
    }

    // The third component marks the kind, 1 for a fluid and 0 for an energy particle. The last
    // pair is left at 0.
    FluidParticleVertexData particleAt(float x, float y, FloatColorRGB const& color, float glow, bool fluid = true)
    {
        return {{x, y, fluid ? 1.0f : 0.0f}, {color.r, color.g, color.b}, glow, {0, 0}};
    }
}

TEST_F(RayTracingComputeShaderTests, fluidParticlesAccumulateBilinearlyInFixedPointAndEnergyParticlesNot)
{
    // Covers a hit exactly on a node, the glow factor, an ignored energy particle, the border of
    // the grid and a position between four nodes.
    std::vector<FluidParticleVertexData> particles = {
        particleAt(1, 1, {0.5f, 0.25f, 0.125f}, 0),
        particleAt(2, 2, {0.1f, 0.2f, 0.05f}, 1),  // glowing: four times its colour
        particleAt(3, 3, {1, 1, 1}, 0, false),
        particleAt(-0.5f, 0, {1, 0, 0}, 0),  // half of it falls outside the grid and is lost
        particleAt(2.25f, 0.5f, {0, 0, 0}, 0),
    };
    ComputeShaderRun run({{0, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER}, {15, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER}, {16, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER}});
    auto pipeline = run.addPipeline(RayTracingGasAccumulationCS, {64, 1});
    auto frame = createFrameConstants(gasGridOf({4, 4}, 1.0f, static_cast<int>(particles.size())));
    auto particleBuffer = createStorageBuffer(particles);
    // Five sums per node: the particle weight, the three colour sums and the cell weight, which
    // fluids leave at 0.
    auto accumulation = createStorageBuffer(std::vector<uint32_t>(4 * 4 * 5, 0));
    run.bindBuffer(0, frame, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER);
    run.bindBuffer(15, particleBuffer, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER);
    run.bindBuffer(16, accumulation, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER);
    _context.submitAndWait([&](VkCommandBuffer commandBuffer) {
        run.bindSet(commandBuffer);
        pipeline->dispatch(commandBuffer, {static_cast<int>(particles.size()), 1});
    });

    // At (2.25, 0.5) the shares are 0.75 and 0.25 in x and 0.5 and 0.5 in y. The two nodes at x =
    // 2 get 0.375 x 1024 = 384 and those at x = 3 get 128. The glowing particle's red is 0.1 x 4 x
    // 1024 = 409.6, rounded to 410. The one at x = -0.5 leaves half its weight, 512, on node (0,
    // 0).
    std::vector<uint32_t> expected(4 * 4 * 5, 0);
    auto set = [&](int x, int y, std::array<uint32_t, 5> const& values) { std::copy(values.begin(), values.end(), expected.begin() + (y * 4 + x) * 5); };
    set(1, 1, {1024, 512, 256, 128, 0});
    set(2, 2, {1024, 410, 819, 205, 0});
    set(0, 0, {512, 512, 0, 0, 0});
    set(2, 0, {384, 0, 0, 0, 0});
    set(3, 0, {128, 0, 0, 0, 0});
    set(2, 1, {384, 0, 0, 0, 0});
    set(3, 1, {128, 0, 0, 0, 0});
    // Exact comparison is possible because the sums are integers. It also covers the nodes that
    // must stay untouched, such as (3, 3) with the energy particle.
    std::vector<uint32_t> actual(expected.size());
    std::memcpy(actual.data(), accumulation.mapped, actual.size() * sizeof(uint32_t));
    EXPECT_EQ(expected, actual);

    for (auto* buffer : {&frame, &particleBuffer, &accumulation}) {
        _context.destroyBuffer(*buffer);
    }
}

// One object's occlusion on gas node (8, 8) of a 16 x 16 grid with node distance 0.5, away from the borders,
// where a level would lose the shares of nodes beyond its edge.
TEST_F(RayTracingComputeShaderTests, occlusionPyramidSpreadsAnObjectAndKeepsItsOcclusionAtEveryLevel)
{
    constexpr float NodeDistance = 0.5f;
    ComputeShaderRun run({{0, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER}, {27, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER}, {28, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE}});
    std::vector<RayTracingComputePipeline> levels;
    for (int level = 0; level < 3; ++level) {
        // The level is fixed at compile time, so there is one pipeline per level.
        levels.push_back(run.addPipeline("#define OCCLUSION_LEVEL " + std::to_string(level) + "\n" + RayTracingOcclusionCS, {8, 8}));
    }
    auto frame = createFrameConstants(gasGridOf({16, 16}, NodeDistance));
    std::vector<uint32_t> occlusion(16 * 16 * 3, 0);
    // Three values are stored per node, and the first is the one that ends up in the red channel.
    // 1024 is one unit of occlusion.
    occlusion[(8 * 16 + 8) * 3] = 1024;
    auto accumulation = createStorageBuffer(occlusion);
    // One image holds the levels side by side: level 0 starts at (0, 0), level 1 at (512, 0) and
    // level 2 at (512, 256).
    auto image = _context.createImage({768, 512}, VK_FORMAT_R16G16B16A16_SFLOAT, VK_IMAGE_USAGE_STORAGE_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT, 1);
    run.bindBuffer(0, frame, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER);
    run.bindBuffer(27, accumulation, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER);
    run.bindStorageImage(28, image);
    _context.submitAndWait([&](VkCommandBuffer commandBuffer) {
        transitionImageLayout(commandBuffer, image, ImageUsage::storageReadWrite);
        run.bindSet(commandBuffer);
        for (int level = 0; level < 3; ++level) {
            // A level is computed from the texels of the level before it, so its dispatch must
            // wait for those writes. The layout stays the same here; the repeated transition is
            // there for that ordering.
            transitionImageLayout(commandBuffer, image, ImageUsage::storageReadWrite);
            // The node counts halve: 16, 8 and 4.
            levels[level]->dispatch(commandBuffer, {16 >> level, 16 >> level});
        }
    });
    auto red = readRed(image);
    auto texel = [&](int x, int y) { return red[static_cast<size_t>(y) * 768 + x]; };

    // Level 0 is occlusion per area: 1 unit over the node area 0.25, spread with 1/16, 2/16, 4/16.
    EXPECT_NEAR(4.0f / 16 * 4, texel(8, 8), 1e-3);
    // Dividing by the node area 0.25 is the factor 4. The centre is thus 1, a direct neighbour
    // 2/16 x 4 = 0.5 and a diagonal one 0.25.
    EXPECT_NEAR(2.0f / 16 * 4, texel(7, 8), 1e-3);
    EXPECT_NEAR(2.0f / 16 * 4, texel(8, 9), 1e-3);
    EXPECT_NEAR(1.0f / 16 * 4, texel(9, 9), 1e-3);
    // The spread reaches one node in each direction, so two nodes away the value is exactly 0.
    EXPECT_EQ(0.0f, texel(10, 8));

    struct Level
    {
        IntVector2D start;
        int nodes;
    };
    for (auto const& [level, placement] : std::vector<std::pair<int, Level>>{{0, {{0, 0}, 16}}, {1, {{512, 0}, 8}}, {2, {{512, 256}, 4}}}) {
        // Node distances are 0.5, 1 and 2, and node areas 0.25, 1 and 4. Texels hold occlusion per
        // area, so multiplying by the area and summing has to return the one unit that was put in,
        // at whichever level.
        auto nodeDistance = NodeDistance * static_cast<float>(1 << level);
        auto sum = 0.0f;
        for (int y = 0; y < placement.nodes; ++y) {
            for (int x = 0; x < placement.nodes; ++x) {
                sum += texel(placement.start.x + x, placement.start.y + y) * nodeDistance * nodeDistance;
            }
        }
        EXPECT_NEAR(1.0f, sum, 2e-3) << "level " << level;
    }

    _context.destroyImage(image);
    _context.destroyBuffer(frame);
    _context.destroyBuffer(accumulation);
}

// Every node of a 12 x 12 grid with node distance 0.5 holds one particle: the blurred density is one particle per
// node area in the middle and fades towards the edges, since nodes beyond the grid count as empty.
TEST_F(RayTracingComputeShaderTests, gasBlurKeepsUniformGasAndFadesItTowardsTheGridEdges)
{
    constexpr int Nodes = 12;
    ComputeShaderRun run(
        {{0, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER},
         {16, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER},
         {17, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER},
         {18, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE}});
    auto horizontal = run.addPipeline(RayTracingGasBlurCS, {8, 8});
    // The same text serves both passes, and the define selects the vertical one.
    auto vertical = run.addPipeline(std::string("#define VERTICAL\n") + RayTracingGasBlurCS, {8, 8});
    // The helper leaves the blur radius at 0, so deviation and radius are set explicitly below.
    auto constants = gasGridOf({Nodes, Nodes}, 0.5f);
    constants.gasGrid[3] = 1.0f;  // deviation in nodes
    constants.gasSize[2] = 3;     // radius in nodes
    auto frame = createFrameConstants(constants);
    std::vector<uint32_t> sums;
    for (int i = 0; i < Nodes * Nodes; ++i) {
        // In units of 1024 a node holds particle weight 1, red 1, green 0.5, blue 0 and cell
        // weight 2. Different values make it visible if the shader mixes up the slots.
        sums.insert(sums.end(), {1024, 1024, 512, 0, 2048});
    }
    auto accumulation = createStorageBuffer(sums);
    // Two groups of four floats per node, 12 x 12 x 8 = 1152 in total, carry the horizontal result
    // to the vertical pass.
    auto intermediate = createStorageBuffer(std::vector<float>(Nodes * Nodes * 2 * 4, 0.0f));
    // The image has two halves of 512 texels: the gas colour on the left and the cell density on
    // the right, as the two accessors below read them.
    auto image = _context.createImage({1024, 512}, VK_FORMAT_R16G16B16A16_SFLOAT, VK_IMAGE_USAGE_STORAGE_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT, 1);
    run.bindBuffer(0, frame, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER);
    run.bindBuffer(16, accumulation, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER);
    run.bindBuffer(17, intermediate, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER);
    run.bindStorageImage(18, image);
    _context.submitAndWait([&](VkCommandBuffer commandBuffer) {
        transitionImageLayout(commandBuffer, image, ImageUsage::storageReadWrite);
        run.bindSet(commandBuffer);
        // Writes the intermediate buffer, from which the vertical pass makes the image. Reversing
        // the two would blur a buffer of zeros.
        horizontal->dispatch(commandBuffer, {Nodes, Nodes});
        // Marks the first pass's writes so that the batch orders the second pass's reads after them.
        BarrierBatch().addBuffer(intermediate, BufferUsage::storageReadWrite).addBuffer(intermediate, BufferUsage::storageRead).flush(commandBuffer);
        vertical->dispatch(commandBuffer, {Nodes, Nodes});
    });
    auto red = readRed(image);
    auto clouds = [&](int x, int y) { return red[static_cast<size_t>(y) * 1024 + x]; };
    auto cells = [&](int x, int y) { return red[static_cast<size_t>(y) * 1024 + 512 + x]; };

    // Red colour sum 1 and cell weight 2 per node, over the node area 0.25.
    EXPECT_NEAR(4.0f, clouds(6, 6), 0.01f);
    // 2 / 0.25 = 8 for the cells and 1 / 0.25 = 4 for the clouds. With radius 3, node 6 draws on
    // nodes 3 to 9 and so does not notice the borders at 0 and 11.
    EXPECT_NEAR(8.0f, cells(6, 6), 0.02f);
    // At (0, 6) neighbours are missing on one side, at the corner on two, hence the falling order.
    // Columns 0 and 11 are opposite ends and must fade equally.
    EXPECT_LT(clouds(0, 6), 0.9f * clouds(6, 6));
    EXPECT_LT(clouds(0, 0), clouds(0, 6));
    EXPECT_NEAR(clouds(0, 6), clouds(11, 6), 0.01f);

    _context.destroyImage(image);
    for (auto* buffer : {&frame, &accumulation, &intermediate}) {
        _context.destroyBuffer(*buffer);
    }
}

// A cell's light is shared by the four clusters around it, and each of them places the light back at the cell
// (within the rounding of its fixed-point share).
TEST_F(RayTracingComputeShaderTests, cellLightClustersLocateTheLightOfACell)
{
    constexpr float ClusterSize = 2.0f;
    ComputeShaderRun run(
        {{0, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER},
         {2, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER},
         {16, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER},
         {20, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER}});
    // The shader handles one object per invocation, and two objects are dispatched below.
    auto pipeline = run.addPipeline(RayTracingCellLightCS, {64, 1});
    auto constants = gasGridOf({8, 8}, 1.0f);
    // counts[0] is the number of objects. The 4 x 4 clusters of size 2 cover the same 8 x 8 area
    // as the gas nodes.
    constants.counts[0] = 2;
    constants.gasLight[0] = ClusterSize;
    constants.gasLightGrid[0] = 4;
    constants.gasLightGrid[1] = 4;
    auto frame = createFrameConstants(constants);

    // The packed value separates the two: 3 << 8 = 768 for the cell and 0 for the solid, which
    // must leave no trace in either buffer.
    ObjectVertexData cell{{4.2f, 6.2f, 0.5f}, {0.5f, 0.25f, 0.0f}, 3 << 8, 0, 0, 0, 0};
    ObjectVertexData solid{{1.0f, 1.0f, 0.5f}, {1.0f, 1.0f, 1.0f}, 0, 0, 0, 0, 0};
    auto objectBuffer = createStorageBuffer(std::vector<ObjectVertexData>{cell, solid});
    auto accumulation = createStorageBuffer(std::vector<uint32_t>(8 * 8 * 5, 0));
    // Six sums per cluster: two for the position weighted by luminance, one for the luminance and
    // three for the colour.
    auto clusters = createStorageBuffer(std::vector<uint32_t>(4 * 4 * 6, 0));
    run.bindBuffer(0, frame, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER);
    run.bindBuffer(2, objectBuffer, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER);
    run.bindBuffer(16, accumulation, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER);
    run.bindBuffer(20, clusters, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER);
    _context.submitAndWait([&](VkCommandBuffer commandBuffer) {
        run.bindSet(commandBuffer);
        pipeline->dispatch(commandBuffer, {2, 1});
    });

    // The cell's weight is split between nodes, so its sum over the grid has to be 1024 again.
    // Rounding each of four shares can be off by up to 0.5, hence the tolerance of 2.
    auto cellWeights = 0u;
    auto const* nodeSums = static_cast<uint32_t const*>(accumulation.mapped);
    for (int node = 0; node < 8 * 8; ++node) {
        cellWeights += nodeSums[node * 5 + 4];
        // Slot 0 counts gas particles and must stay 0 although cells write to the same buffer.
        EXPECT_EQ(0u, nodeSums[node * 5]) << "particle weight of node " << node;
    }
    EXPECT_NEAR(1024, cellWeights, 2) << "the solid adds no cell weight";

    // Hue (1, 0.5, 0) x 1.5 x brightness 0.5.
    std::array<float, 3> lightSum = {};
    auto numLitClusters = 0;
    auto const* clusterSums = static_cast<uint32_t const*>(clusters.mapped);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            auto const* sums = clusterSums + (y * 4 + x) * 6;
            // A cluster without luminance has no position, and the divisions below would be by
            // zero.
            if (sums[2] == 0) {
                continue;
            }
            ++numLitClusters;
            auto luminance = static_cast<float>(sums[2]);
            // The stored offset counts in clusters from the cluster's own index, plus 1, which
            // keeps it from going negative in an unsigned sum. For x = 2 the ratio has to be 1.1:
            // (2 + 1.1 - 1) x 2 = 4.2.
            EXPECT_NEAR(4.2f, (x + sums[0] / luminance - 1) * ClusterSize, 0.03f) << x << "," << y;
            EXPECT_NEAR(6.2f, (y + sums[1] / luminance - 1) * ClusterSize, 0.03f) << x << "," << y;
            for (int c = 0; c < 3; ++c) {
                // The shares of the clusters are added up, since just their total equals the light
                // of the cell: red 1 x 1.5 x 0.5 = 0.75, green half of that.
                lightSum[c] += sums[3 + c] / 1024.0f;
            }
        }
    }
    EXPECT_EQ(4, numLitClusters);
    EXPECT_NEAR(0.75f, lightSum[0], 0.01f);
    EXPECT_NEAR(0.375f, lightSum[1], 0.01f);
    EXPECT_NEAR(0.0f, lightSum[2], 0.01f);

    for (auto* buffer : {&frame, &objectBuffer, &accumulation, &clusters}) {
        _context.destroyBuffer(*buffer);
    }
}

// While accumulating, a frame enters the average with its weight; otherwise the filter keeps flat areas as they are.
TEST_F(RayTracingComputeShaderTests, antiAliasingAveragesAccumulatedFramesAndKeepsFlatAreas)
{
    ComputeShaderRun run(
        {{0, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER},
         {9, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE},
         {10, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE},
         {11, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER},
         {14, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER}});
    auto pipeline = run.addPipeline(RayTracingAntiAliasingCS, {8, 8});
    // The shader needs storage and sampled usage, the clear needs transfer destination and the
    // readback transfer source.
    constexpr auto Usage = VK_IMAGE_USAGE_STORAGE_BIT | VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT;
    auto sceneColor = _context.createImage({8, 8}, VK_FORMAT_R16G16B16A16_SFLOAT, Usage, 1);
    auto previous = _context.createImage({8, 8}, VK_FORMAT_R16G16B16A16_SFLOAT, Usage, 1);
    auto output = _context.createImage({8, 8}, VK_FORMAT_R16G16B16A16_SFLOAT, Usage, 1);
    run.bindStorageImage(9, sceneColor);
    run.bindStorageImage(10, output);
    run.bindSampledImage(11, previous);
    // The scene colour is bound twice, as storage image and as sampled image. Both accesses share
    // one layout, which has to be the general one.
    run.bindSampledImage(14, sceneColor);

    struct Case
    {
        char const* name;
        float antiAliasingWithinFrame;
        float frameWeight;
        float expected;
    };
    // In the accumulating case the new frame counts one third: 0.75 + (0.3 - 0.75) / 3 = 0.6. In
    // the other the previous image must have no influence, so the result stays at 0.3.
    for (auto const& c : std::vector<Case>{{"third accumulated frame", 0.0f, 1.0f / 3, 0.6f}, {"single frame", 1.0f, 1.0f, 0.3f}}) {
        auto constants = gasGridOf({1, 1}, 1.0f);
        // Replaces the helper's 100 x 100 view by the real image size.
        constants.view[0] = 8;
        constants.view[1] = 8;
        constants.parameters[1] = c.antiAliasingWithinFrame;
        constants.parameters[2] = c.frameWeight;
        auto frame = createFrameConstants(constants);
        // The constants differ between the cases, so a new buffer is bound in each round. The
        // earlier submission has finished by then.
        run.bindBuffer(0, frame, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER);
        _context.submitAndWait([&](VkCommandBuffer commandBuffer) {
            for (auto [image, value] : {std::pair{&sceneColor, 0.3f}, std::pair{&previous, 0.75f}}) {
                // Clearing requires the transfer layout; afterwards the image goes back to the
                // layout that was written into the descriptors.
                transitionImageLayout(commandBuffer, *image, ImageUsage::transferDestination);
                VkClearColorValue color = {{value, value, value, 1.0f}};
                VkImageSubresourceRange range = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
                vkCmdClearColorImage(commandBuffer, image->image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &color, 1, &range);
                transitionImageLayout(commandBuffer, *image, ImageUsage::storageReadWrite);
            }
            // In the second round the output comes from the readback and is still in the transfer
            // layout.
            transitionImageLayout(commandBuffer, output, ImageUsage::storageReadWrite);
            run.bindSet(commandBuffer);
            pipeline->dispatch(commandBuffer, {8, 8});
        });
        auto red = readRed(output);
        // The inputs have one colour throughout, so pixels at the border have to give the same
        // value as those in the middle.
        for (auto value : red) {
            EXPECT_NEAR(c.expected, value, 2e-3) << c.name;
        }
        _context.destroyBuffer(frame);
    }
    for (auto* image : {&sceneColor, &previous, &output}) {
        _context.destroyImage(*image);
    }
}

// A solid's area on node (2, 2) of a 5 x 5 shadow grid and one fluid on every node: the occlusion is spread
// slightly and keeps its sum, the gas extinction is blurred like the gas.
TEST_F(RayTracingComputeShaderTests, shadowGridTurnsAreasIntoOcclusionAndGasExtinction)
{
    ComputeShaderRun run(
        {{0, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER},
         {17, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER},
         {23, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER},
         {24, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE}});
    auto horizontal = run.addPipeline(RayTracingShadowGridCS, {8, 8});
    auto vertical = run.addPipeline(std::string("#define VERTICAL\n") + RayTracingShadowGridCS, {8, 8});
    auto constants = gasGridOf({1, 1}, 1.0f);
    constants.shadowGrid[2] = 1.0f;
    constants.shadowGrid[3] = 1.0f;
    constants.shadowGridSize[0] = 5;
    constants.shadowGridSize[1] = 5;
    constants.shadowGridSize[2] = 2;
    auto frame = createFrameConstants(constants);
    // The first value, 1024, is one fluid on the node. The other sums start at 0, and the next
    // line adds a solid area of 1 to the centre node, index 2 x 5 + 2 = 12.
    std::vector<ShadowGridNodeData> nodes(25, ShadowGridNodeData{1024, 0, {0, 0, 0}, 0});
    nodes[2 * 5 + 2].solidArea = 1024;
    auto nodeBuffer = createStorageBuffer(nodes);
    // Four floats per node pass from the horizontal to the vertical pass.
    auto intermediate = createStorageBuffer(std::vector<float>(25 * 4, 0.0f));
    auto image = _context.createImage({768, 512}, VK_FORMAT_R16G16B16A16_SFLOAT, VK_IMAGE_USAGE_STORAGE_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT, 1);
    run.bindBuffer(0, frame, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER);
    run.bindBuffer(17, intermediate, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER);
    run.bindBuffer(23, nodeBuffer, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER);
    run.bindStorageImage(24, image);
    _context.submitAndWait([&](VkCommandBuffer commandBuffer) {
        transitionImageLayout(commandBuffer, image, ImageUsage::storageReadWrite);
        run.bindSet(commandBuffer);
        horizontal->dispatch(commandBuffer, {5, 5});
        // Marks the first pass's writes so that the batch orders the second pass's reads after them.
        BarrierBatch().addBuffer(intermediate, BufferUsage::storageReadWrite).addBuffer(intermediate, BufferUsage::storageRead).flush(commandBuffer);
        vertical->dispatch(commandBuffer, {5, 5});
    });

    auto texels = readTexels(image);
    // Rows are 768 texels apart, the width of the image, although just the first 5 x 5 texels hold
    // the grid.
    auto channel = [&](int x, int y, int c) { return texels[static_cast<size_t>(y) * 768 + x][c]; };

    // A solid disk of radius 0.4 with absorption 8 occludes 0.8 (1 - exp(-8 x 0.2)) / (pi 0.4^2) per area.
    auto occlusionPerArea = 0.8f * (1.0f - std::exp(-8.0f * 0.2f * static_cast<float>(M_PI))) / (static_cast<float>(M_PI) * 0.16f);
    // The exponent is absorption times the disk's mean chord, pi x 0.4 / 2 = 0.628, so the
    // occlusion per area is about 0.8 x 0.993 / 0.503 = 1.58. The centre keeps 4/16 of it, about
    // 0.395, and a diagonal neighbour gets 1/16, about 0.099.
    EXPECT_NEAR(0.25f * occlusionPerArea, channel(2, 2, 0), 2e-3);
    EXPECT_NEAR(0.0625f * occlusionPerArea, channel(1, 1, 1), 2e-3);
    auto sum = 0.0f;
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 5; ++x) {
            sum += channel(x, y, 2);
        }
    }
    // The spread reaches one node around (2, 2) and stays inside the 5 x 5 grid, so nothing is
    // lost and the sum equals the full value.
    EXPECT_NEAR(occlusionPerArea, sum, 5e-3);

    // The blur radius is 2, so the centre node draws on columns 0 to 4 and keeps the full
    // extinction. Column 0 lacks the neighbours beyond the border and has to lie lower.
    EXPECT_NEAR(0.2f, channel(2, 2, 3), 1e-3);
    EXPECT_LT(channel(0, 2, 3), 0.19f);

    _context.destroyImage(image);
    for (auto* buffer : {&frame, &nodeBuffer, &intermediate}) {
        _context.destroyBuffer(*buffer);
    }
}

// Without tissue, and with gas that neither glows nor is lit, the traced image holds only the light in front of
// the ground, here the energy particles: the merge adds the ground after tone mapping.
TEST_F(RayTracingComputeShaderTests, tracingWithoutTissuePassesTheLightInFrontOfTheGroundAlone)
{
    ComputeShaderRun run(
        {{0, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER},
         {9, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE},
         {12, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER},
         {13, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER},
         {19, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER},
         {22, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER}});
    // The gas shading text comes before the tissue text, and the define in front of them applies
    // to both.
    auto pipeline = run.addPipeline(std::string("#define WITHOUT_TISSUE\n") + RayTracingGasShadingCS + RayTracingTissueCS, {8, 8});
    constexpr auto Usage = VK_IMAGE_USAGE_STORAGE_BIT | VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT;
    auto sceneColor = _context.createImage({8, 8}, VK_FORMAT_R16G16B16A16_SFLOAT, Usage, 1);
    auto ground = _context.createImage({8, 8}, VK_FORMAT_R16G16B16A16_SFLOAT, Usage, 1);
    auto energyParticles = _context.createImage({8, 8}, VK_FORMAT_R16G16B16A16_SFLOAT, Usage, 1);
    auto gas = _context.createImage({1024, 512}, VK_FORMAT_R16G16B16A16_SFLOAT, Usage, 1);
    auto irradiance = _context.createImage({1024, 512}, VK_FORMAT_R16G16B16A16_SFLOAT, Usage, 1);
    run.bindStorageImage(9, sceneColor);
    run.bindSampledImage(12, ground);
    run.bindSampledImage(13, gas);
    run.bindSampledImage(19, energyParticles);
    run.bindSampledImage(22, irradiance);
    auto constants = gasGridOf({16, 16}, 1.0f);
    // The view matches the 8 x 8 output, while the gas grid and the irradiance grid have 16 x 16
    // nodes at distance 1.
    constants.view[0] = 8;
    constants.view[1] = 8;
    constants.view[3] = 1;
    constants.parameters[0] = 1.0f / 1.2f;
    constants.gasLight[2] = 1.0f;  // irradiance node distance
    constants.gasLightGrid[2] = 16;
    constants.gasLightGrid[3] = 16;
    auto frame = createFrameConstants(constants);
    // Bound once for both rounds, as the constants stay the same and just the image contents
    // change.
    run.bindBuffer(0, frame, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER);

    // With energy 0 the result must be black although the ground is 0.5, which shows that the
    // ground is not mixed in. With 0.1 the particles' light has to arrive unchanged.
    for (auto energy : {0.0f, 0.1f}) {
        _context.submitAndWait([&](VkCommandBuffer commandBuffer) {
            // The gas and the irradiance are cleared to 0, so neither adds light. Without these
            // clears the images would have undefined contents.
            for (auto [image, value] : {std::pair{&ground, 0.5f}, std::pair{&energyParticles, energy}, std::pair{&gas, 0.0f}, std::pair{&irradiance, 0.0f}}) {
                transitionImageLayout(commandBuffer, *image, ImageUsage::transferDestination);
                VkClearColorValue color = {{value, value, value, 1.0f}};
                VkImageSubresourceRange range = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
                vkCmdClearColorImage(commandBuffer, image->image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &color, 1, &range);
                transitionImageLayout(commandBuffer, *image, ImageUsage::storageReadWrite);
            }
            // The readback at the end of the first round leaves this image in the transfer layout.
            transitionImageLayout(commandBuffer, sceneColor, ImageUsage::storageReadWrite);
            run.bindSet(commandBuffer);
            pipeline->dispatch(commandBuffer, {8, 8});
        });
        for (auto const& texel : readTexels(sceneColor)) {
            EXPECT_NEAR(energy, texel[0], 2e-3);
            EXPECT_NEAR(energy, texel[2], 2e-3);
            // The inputs are cleared with alpha 1, so an exact 0 also shows that no alpha is
            // copied from them.
            EXPECT_EQ(0.0f, texel[3]) << "no source light";
        }
    }
    for (auto* image : {&sceneColor, &ground, &energyParticles, &gas, &irradiance}) {
        _context.destroyImage(*image);
    }
    _context.destroyBuffer(frame);
}

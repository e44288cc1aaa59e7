/*
 * Builds ray-tracing shader sources and checks them at two levels: as text compiled to SPIR-V, and
 * as pixels drawn by the merge shader on a Lavapipe device. The compile tests join header, prelude
 * and a small body, then look at the validator's answer or at the error text. The merge tests feed
 * four constant colours through a render graph, where a merge pass combines them and an offset
 * pass shifts the result into the range of an 8-bit target. The first pixel is then copied to host
 * memory and compared with a tolerance of one step per channel.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "LavapipeContext.h"
#include "Rendering/Impl/BarrierBatch.h"
#include "Rendering/Impl/FullscreenShaders.h"
#include "Rendering/Impl/GlslCompilation.h"
#include "Rendering/Impl/GlslConversion.h"
#include "Rendering/Impl/PostProcessingRenderStep.h"
#include "Rendering/Impl/RayTracing/RayTracingShaderHeader.h"
#include "Rendering/Impl/RenderGraph.h"
#include "Rendering/Shaders/RayTracing/RayTracingPresentFS.h"
#include "Rendering/Shaders/RayTracing/RayTracingPresentVS.h"
#include "SpirvValidation.h"

namespace
{
    // The header has to come first because it starts with the #version line, which GLSL accepts
    // only ahead of all other code; the body comes last so that it can use what header and prelude
    // declare.
    std::string assemble(std::string const& body, IntVector2D const& localSize)
    {
        return formatRayTracingShaderHeader(localSize) + getRayTracingShaderPrelude() + body;
    }

    // A full-screen pass that writes "color" with "alpha"; intermediate targets keep negative values.
    constexpr char const* ConstantColorFS = R"(
#version 450
uniform vec3 color;
uniform float alpha;
in vec2 texCoord;
out vec4 FragColor;
void main() { FragColor = vec4(color, alpha); }
)";

    // Lifts the merge result by 0.5 so that negative results stay visible in the 8-bit final target.
    constexpr char const* OffsetFS = R"(
#version 450
uniform sampler2D inputTexture1;
in vec2 texCoord;
out vec4 FragColor;
void main() { FragColor = vec4(texture(inputTexture1, texCoord).rgb + 0.5, 1.0); }
)";

    // Fixture for tests that draw: the context is initialised before the test body runs, so merge
    // can create steps, buffers and a graph at once.
    class RayTracingMergeTests : public testing::Test
    {
    protected:
        VulkanContext& _context = initLavapipeContext();

        struct Input
        {
            FloatColorRGB color;
            // Opaque unless stated otherwise; the tests pass 0 for inputs that must not cover
            // anything.
            float alpha = 1.0f;
        };

        // Returns the offset merge result of the first pixel.
        std::array<int, 3> merge(std::array<Input, 4> const& inputs, float objectGain, float tissueVisibility)
        {
            RenderBlock inputBlock;
            // One sequence per input, all in the same block: the next block then receives the four
            // results as its input textures in array order, so the position in the array decides
            // which role a colour plays in the merge.
            for (auto const& input : inputs) {
                RenderStepDescription description;
                description.shaderSource = {QuadVS, ConstantColorFS, {}};
                description.setUniform("color", input.color).setUniform("alpha", input.alpha);
                inputBlock.push_back(RenderSequence{{_PostProcessingRenderStep::create(description)}});
            }
            RenderStepDescription mergeDescription;
            mergeDescription.shaderSource = FullscreenShaders::RayTracingMerge;
            // The background scale is fixed to the value that getBackgroundScale is tested for in
            // RayTracingStepsTests; the expected colours depend on it.
            mergeDescription.setUniform("objectGain", objectGain).setUniform("tissueVisibility", tissueVisibility).setUniform("backgroundScale", 1.0f / 1.2f);
            RenderStepDescription offsetDescription;
            offsetDescription.shaderSource = {QuadVS, OffsetFS, {}};

            std::vector<RenderBlock> blocks = {
                inputBlock,
                {RenderSequence{{_PostProcessingRenderStep::create(mergeDescription)}}},
                {RenderSequence{{_PostProcessingRenderStep::create(offsetDescription)}}}};
            _RenderGraph graph(std::move(blocks), nullptr);
            RenderView view;
            view.viewSize = {2, 2};
            auto readback = _context.createBuffer(16, VK_BUFFER_USAGE_TRANSFER_DST_BIT, BufferMemory::hostReadback);
            // Waits for the device, so the mapped memory can be read directly afterwards.
            _context.submitAndWait([&](VkCommandBuffer commandBuffer) {
                auto& image = graph.execute(commandBuffer, view, SimulationParameters());
                // Has to be recorded before the copy, which requires a transfer layout and takes
                // it from image.layout.
                transitionImageLayout(commandBuffer, image, ImageUsage::transferSource);
                VkBufferImageCopy region = {};
                region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
                region.imageExtent = {2, 2, 1};
                vkCmdCopyImageToBuffer(commandBuffer, image.image, image.layout, readback.buffer, 1, &region);
            });
            // 2 x 2 pixels with 4 bytes each give the 16 bytes of the buffer; they are copied out
            // before the buffer and its mapping are destroyed.
            std::array<uint8_t, 16> pixels;
            std::memcpy(pixels.data(), readback.mapped, pixels.size());
            _context.destroyBuffer(readback);
            _context.finishOffscreenFrame();
            // Bytes 0 to 2 are red, green and blue of the first pixel; the whole picture has one
            // colour, so one pixel is enough.
            return {pixels[0], pixels[1], pixels[2]};
        }
    };

    // One step of tolerance absorbs rounding: 0.676 x 255 is 172.4 and is stored as 172, while the
    // expected value is 173.
    bool near(std::array<int, 3> const& actual, std::array<int, 3> const& expected)
    {
        for (int i = 0; i < 3; ++i) {
            if (std::abs(actual[i] - expected[i]) > 1) {
                return false;
            }
        }
        return true;
    }

    std::string describe(std::array<int, 3> const& color)
    {
        return std::to_string(color[0]) + "," + std::to_string(color[1]) + "," + std::to_string(color[2]);
    }
}

TEST(RayTracingShadersTests, preludeCompilesToValidSpirvForEveryWorkgroupShape)
{
    for (auto localSize : {IntVector2D{64, 1}, IntVector2D{8, 8}, IntVector2D{16, 4}}) {
        auto spirv = compileGlslToSpirv(VK_SHADER_STAGE_COMPUTE_BIT, assemble("void main()\n{\n}\n", localSize));
        // An empty string means valid; otherwise the failed comparison prints the validator's
        // message.
        EXPECT_EQ("", validateSpirvForVulkan13(spirv)) << localSize.x << "x" << localSize.y;
    }
}

TEST(RayTracingShadersTests, compilationFailuresCarryTheLogAndTheSource)
{
    auto source = assemble("void main()\n{\n    undefinedFunction();\n}\n", {8, 8});
    try {
        compileGlslToSpirv(VK_SHADER_STAGE_COMPUTE_BIT, source);
        // Reached only if the compiler accepts the call to the undeclared function; without it the
        // test would pass silently.
        FAIL() << "compiled";
    } catch (std::runtime_error const& error) {
        std::string message = error.what();
        EXPECT_TRUE(message.starts_with("Shader compilation failed:")) << message;
        EXPECT_NE(std::string::npos, message.find("undefinedFunction"));
        // This line comes from the generated header, not from the body, so finding it shows that
        // the message holds the assembled source and not just the compiler log.
        EXPECT_NE(std::string::npos, message.find("const int MaxSourceLights = 40;"));
    }
}

TEST(RayTracingShadersTests, presentProgramFitsThePushConstantsAndBuildsOnTheDevice)
{
    initLavapipeContext();
    EXPECT_TRUE(std::string_view(RayTracingPresentVS).starts_with("\n#version 450"));
    EXPECT_TRUE(std::string_view(RayTracingPresentFS).starts_with("\n#version 450"));
    auto converted = convertToVulkanGlsl({RayTracingPresentVS, RayTracingPresentFS});
    // 128 bytes is the push constant size that Vulkan guarantees on every device; a larger block
    // could fail on some of them.
    EXPECT_LE(converted.pushConstantSize, 128u);
    EXPECT_EQ(1u, converted.samplerBindings.count("inputTexture1"));
    EXPECT_NO_THROW(_Shader::create(RayTracingPresentVS, RayTracingPresentFS));
}

TEST_F(RayTracingMergeTests, tissueVisibilitySwitchesBetweenRasterizedObjectsAndAttackEvents)
{
    Input none{{0, 0, 0}, 0.0f};
    Input attack{{0.2f, 0.4f, 0.6f}};
    Input redObject{{0.1f, 0, 0}};
    struct Case
    {
        char const* name;
        std::array<Input, 4> inputs;
        float objectGain;
        float tissueVisibility;
        // Result plus 0.5, times 255: an untouched channel gives 128, attack red 0.2 gives 179 and
        // ray-traced 0.3 gives 204. Attack blue reaches 1.1 and is clamped to 255.
        std::array<int, 3> expected;
    };
    // Zoomed out: objects 0.2 red shine with 0.88 x 1.2 and are scaled back by 1 / 1.2: 0.176 + 0.5.
    std::vector<Case> cases = {
        {"zoomed out shows the objects, not the attacks", {{none, attack, redObject, none}}, 2.0f, 0.0f, {173, 128, 128}},
        {"close up shows the attacks, not the objects", {{none, attack, redObject, none}}, 1.3f, 1.0f, {179, 230, 255}},
        {"ray-traced light passes", {{Input{{0.3f, 0.3f, 0.3f}, 0.0f}, none, none, none}}, 2.0f, 1.0f, {204, 204, 204}},
    };
    for (auto const& c : cases) {
        auto color = merge(c.inputs, c.objectGain, c.tissueVisibility);
        EXPECT_TRUE(near(color, c.expected)) << c.name << ": " << describe(color);
    }
}

TEST_F(RayTracingMergeTests, negativeRayTracedColoursDarkenTheGround)
{
    // Alpha 0 makes this input absent, whereas a black input with the default alpha would count as
    // an opaque surface.
    Input none{{0, 0, 0}, 0.0f};
    Input ground{{0.5f, 0.5f, 0.5f}};
    // The two calls differ only in the ray-traced colour, so any difference between the results
    // comes from its sign being kept.
    auto lit = merge({{Input{{0, 0, 0}, 0.0f}, none, none, ground}}, 1.3f, 1.0f);
    auto absorbed = merge({{Input{{-0.2f, -0.2f, -0.2f}, 0.0f}, none, none, ground}}, 1.3f, 1.0f);
    EXPECT_TRUE(near(lit, {128, 128, 128})) << describe(lit);
    for (int i = 0; i < 3; ++i) {
        // A merge that clamped at zero would give 128 here as well; staying below 120 needs a
        // merge result under about -0.03.
        EXPECT_LT(absorbed[i], 120) << describe(absorbed);
    }
}

/*
 * Builds shader programs from GLSL texts and checks them by the pixels they draw, the push
 * constant bytes they hold, the pipelines they cache and the errors they raise. The drawing tests
 * set uniforms and textures on the shader first, then call the fixture's draw, which binds it,
 * renders offscreen and reads the image back. Comparisons are exact to the byte, so inputs are
 * chosen that survive the conversion to 8 bits.
 */
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <cstring>

#include "LavapipeContext.h"
#include "Rendering/Impl/BarrierBatch.h"
#include "Rendering/Impl/Shader.h"

namespace
{
    // Needs no vertex buffer: indices 0, 1 and 2 give the clip positions (-1, -1), (3, -1) and
    // (-1, 3), one triangle that covers the whole viewport.
    constexpr auto FullScreenVertex = R"(
#version 450
void main()
{
    vec2 pos = vec2((gl_VertexIndex << 1) & 2, gl_VertexIndex & 2);
    gl_Position = vec4(pos * 2.0 - 1.0, 0.0, 1.0);
}
)";

    constexpr auto ColorFragment = R"(
#version 450
uniform vec3 color;
uniform float alpha;
out vec4 result;
void main() { result = vec4(color, alpha); }
)";

    // gl_FragCoord lies at pixel centres, so with a width of 4 the first pixel reads at 0.5 / 4 =
    // 0.125, the centre of the first texel. With equal sizes each pixel thus gets its own texel
    // unblended.
    constexpr auto TextureFragment = R"(
#version 450
uniform vec2 size;
uniform sampler2D picture;
uniform sampler2D unset;
out vec4 result;
void main() { result = texture(picture, gl_FragCoord.xy / size) + texture(unset, vec2(0.5)); }
)";

    class ShaderTests : public testing::Test
    {
    protected:
        VulkanContext& _context = initLavapipeContext();

        // Draws one full-screen triangle with the program into an RGBA8 image and returns its pixels, rows from the top.
        std::vector<uint8_t> draw(Shader const& shader, IntVector2D const& size, std::function<void(VkCommandBuffer)> const& before = {})
        {
            auto target = _context.createImage(size, VK_FORMAT_R8G8B8A8_UNORM, VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT, 1);
            // Widened before multiplying, so that the product is not computed in int.
            auto numBytes = static_cast<uint64_t>(size.x) * size.y * 4;
            auto readback = _context.createBuffer(numBytes, VK_BUFFER_USAGE_TRANSFER_DST_BIT, BufferMemory::hostReadback);
            _context.submitAndWait([&](VkCommandBuffer commandBuffer) {
                // Runs ahead of vkCmdBeginRendering, where copies and layout transitions may still
                // be recorded.
                if (before) {
                    before(commandBuffer);
                }
                transitionImageLayout(commandBuffer, target, ImageUsage::colorAttachment);
                auto attachment = makeVk<VkRenderingAttachmentInfo>(VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO);
                attachment.imageView = target.view;
                attachment.imageLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
                attachment.loadOp = VK_ATTACHMENT_LOAD_OP_CLEAR;
                attachment.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
                auto rendering = makeVk<VkRenderingInfo>(VK_STRUCTURE_TYPE_RENDERING_INFO);
                rendering.renderArea = {{0, 0}, {static_cast<uint32_t>(size.x), static_cast<uint32_t>(size.y)}};
                rendering.layerCount = 1;
                rendering.colorAttachmentCount = 1;
                rendering.pColorAttachments = &attachment;
                vkCmdBeginRendering(commandBuffer, &rendering);
                // A positive height puts clip y = -1 at the top, which makes the first row read
                // back the top row.
                VkViewport viewport = {0, 0, static_cast<float>(size.x), static_cast<float>(size.y), 0, 1};
                vkCmdSetViewport(commandBuffer, 0, 1, &viewport);
                vkCmdSetScissor(commandBuffer, 0, 1, &rendering.renderArea);
                // With dynamic rendering the pipeline's colour format has to equal that of the
                // attachment, here the target's RGBA8.
                shader->bind(commandBuffer, PipelineKey{.topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST, .colorFormat = VK_FORMAT_R8G8B8A8_UNORM});
                vkCmdDraw(commandBuffer, 3, 1, 0, 0);
                vkCmdEndRendering(commandBuffer);
                transitionImageLayout(commandBuffer, target, ImageUsage::transferSource);
                // The row length left at zero means tightly packed rows, which is what numBytes
                // counts on.
                VkBufferImageCopy region = {};
                region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
                region.imageExtent = {static_cast<uint32_t>(size.x), static_cast<uint32_t>(size.y), 1};
                vkCmdCopyImageToBuffer(commandBuffer, target.image, target.layout, readback.buffer, 1, &region);
            });
            std::vector<uint8_t> result(numBytes);
            // The submit has been waited for, so the copy is complete; the bytes must be taken
            // before the buffer is destroyed.
            std::memcpy(result.data(), readback.mapped, numBytes);
            _context.destroyImage(target);
            _context.destroyBuffer(readback);
            return result;
        }
    };

    // Writes a fragment shader with the given number of float uniforms and adds them all up, for 2
    // as u0 + u1, so that each one is used.
    std::string floatUniforms(int count)
    {
        std::string result = "#version 450\n";
        for (int i = 0; i < count; ++i) {
            result += "uniform float u" + std::to_string(i) + ";\n";
        }
        result += "out vec4 result;\nvoid main() { result = vec4(";
        for (int i = 0; i < count; ++i) {
            result += (i > 0 ? " + u" : "u") + std::to_string(i);
        }
        return result + "); }\n";
    }
}

TEST_F(ShaderTests, fullScreenProgramDrawsItsUniformColourExactly)
{
    auto shader = _Shader::create(FullScreenVertex, ColorFragment);
    EXPECT_EQ(2u, shader->getNumModules());
    // The vertex stage bit 1 plus the fragment stage bit 16.
    EXPECT_EQ(17u, shader->getStageFlags());
    shader->setVec3("color", {1.0f, 0.0f, 1.0f});
    shader->setFloat("alpha", 1.0f);
    // A name the program does not declare is ignored rather than raising an error.
    shader->setFloat("notDeclared", 0.5f);

    auto pixels = draw(shader, {5, 3});
    for (size_t i = 0; i < pixels.size(); i += 4) {
        ASSERT_EQ((std::vector<uint8_t>{255, 0, 255, 255}), std::vector<uint8_t>(pixels.begin() + i, pixels.begin() + i + 4)) << i / 4;
    }
    EXPECT_EQ(1u, shader->getNumPipelines());
}

TEST_F(ShaderTests, sampledTextureIsDrawnPixelForPixelAndUnsetSamplersShowTheBlackDummy)
{
    IntVector2D size{4, 3};
    std::vector<uint8_t> pixels(4 * 3 * 4);
    for (size_t i = 0; i < pixels.size(); ++i) {
        // 37 is odd, so the 48 bytes all differ and a swapped row, column or channel would show.
        pixels[i] = static_cast<uint8_t>((i * 37) % 256);
    }
    auto texture = _context.createSampledImage(pixels.data(), size);
    auto shader = _Shader::create(FullScreenVertex, TextureFragment);
    shader->setVec2("size", {4.0f, 3.0f});
    shader->setTexture("picture", texture);

    // The unset sampler reads the opaque black dummy, which adds nothing but alpha 1.
    auto expected = pixels;
    // The dummy's alpha of 1 is added to the picture's own and the sum is clamped to 255.
    for (size_t i = 3; i < expected.size(); i += 4) {
        expected[i] = 255;
    }
    EXPECT_EQ(expected, draw(shader, size));
    _context.destroyImage(texture);
}

TEST_F(ShaderTests, pushConstantsUpToTheDeviceLimitAreAccepted)
{
    auto limit = _context.getDeviceProperties().limits.maxPushConstantsSize;
    // A float takes 4 bytes: a limit of 128 bytes would admit 32 of them, and the 33rd must be
    // refused.
    auto numFloats = static_cast<int>(limit / 4);
    EXPECT_NO_THROW(_Shader::create(FullScreenVertex, floatUniforms(numFloats)));
    try {
        _Shader::create(FullScreenVertex, floatUniforms(numFloats + 1));
        // Reached only if nothing was thrown; FAIL returns from the test and does not throw, so
        // the catch cannot hide it.
        FAIL();
    } catch (std::runtime_error const& e) {
        EXPECT_STREQ("The uniforms of a shader exceed the push constant size of the graphics device.", e.what());
    }
}

TEST_F(ShaderTests, uniformsAreStoredByDeclaredOffsetAndWideValuesAreClipped)
{
    auto shader = _Shader::create(
        FullScreenVertex, "#version 450\nuniform bool flag;\nuniform float last;\nout vec4 r;\nvoid main() { r = vec4(flag ? last : 0.0); }\n");
    shader->setBool("flag", true);
    // Only the first component fits: the float sits at offset 4 of 8 bytes, and all 12 bytes of
    // the vector would run past the end.
    shader->setVec3("last", {2.0f, 3.0f, 4.0f});
    auto const& data = shader->getPushConstantData();
    ASSERT_EQ(8u, data.size());
    int32_t flag;
    float last;
    // A GLSL bool takes 4 bytes in the block, so true is read back as the integer 1.
    std::memcpy(&flag, data.data(), 4);
    std::memcpy(&last, data.data() + 4, 4);
    EXPECT_EQ(1, flag);
    EXPECT_EQ(2.0f, last);
}

TEST_F(ShaderTests, pipelinesAreCachedPerKeyAndReleasedAfterTheFrame)
{
    auto shader = _Shader::create(FullScreenVertex, ColorFragment);
    PipelineKey windowKey{.topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST, .colorFormat = VK_FORMAT_B8G8R8A8_UNORM};
    PipelineKey offscreenKey = windowKey;
    offscreenKey.colorFormat = VK_FORMAT_R8G8B8A8_UNORM;
    EXPECT_EQ(shader->getPipeline(windowKey), shader->getPipeline(windowKey));
    // A different colour format alone is enough for a pipeline of its own.
    EXPECT_NE(shader->getPipeline(windowKey), shader->getPipeline(offscreenKey));
    EXPECT_EQ(2u, shader->getNumPipelines());

    auto queued = _context.getNumDeferredDestroys();
    shader.reset();
    // Counted against the earlier value because the queue may already hold entries; the shader
    // adds a single one although it holds two pipelines.
    EXPECT_EQ(queued + 1, _context.getNumDeferredDestroys());
    _context.finishOffscreenFrame();
    EXPECT_EQ(0u, _context.getNumDeferredDestroys());
}

TEST_F(ShaderTests, compileErrorsOfAStageNameTheLineOfTheSourceAsWritten)
{
    // The texts begin with a line feed, so the faulty statement is on line 5.
    try {
        // The vertex text is the one that compiles in the other tests, so the error has to come
        // from the fragment stage.
        _Shader::create(FullScreenVertex, "\n#version 450\nout vec4 r;\nvoid main() { r = missing; }\n");
        FAIL();
    } catch (std::runtime_error const& e) {
        EXPECT_THAT(e.what(), testing::HasSubstr("0:5:"));
        EXPECT_THAT(e.what(), testing::HasSubstr("missing"));
    }
}

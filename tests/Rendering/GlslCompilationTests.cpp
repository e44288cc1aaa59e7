/*
 * Runs GLSL text through compileGlslToSpirv and looks at the SPIR-V words or the error message
 * that come back. One test feeds it the output of convertToVulkanGlsl and so shows that the two
 * fit together; the others use hand-written text. Failures arrive as exceptions, which
 * compileError turns into strings.
 */
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include "Rendering/Impl/GlslCompilation.h"
#include "Rendering/Impl/GlslConversion.h"

namespace
{
    // The stage values equal Vulkan's VkShaderStageFlagBits. The magic number is the first word of
    // a SPIR-V module.
    constexpr uint32_t Vertex = 1;
    constexpr uint32_t Fragment = 16;
    constexpr uint32_t Compute = 32;
    constexpr uint32_t SpirvMagic = 0x07230203;

    // Yields an empty string when compilation succeeds, so an unexpected success fails the
    // comparison with the message. Exceptions other than std::runtime_error pass through.
    std::string compileError(uint32_t stage, std::string const& source)
    {
        try {
            compileGlslToSpirv(stage, source);
        } catch (std::runtime_error const& e) {
            return e.what();
        }
        return {};
    }
}

TEST(GlslCompilationTests, convertedProgramCompilesEveryStage)
{
    auto vertex = "#version 450\nuniform vec2 offset;\nlayout(location = 0) in vec2 pos;\nout vec3 color;\n"
                  "void main() { color = vec3(1.0); gl_Position = vec4(pos + offset, 0.0, 1.0); }\n";
    auto fragment = "#version 450\nuniform float alpha;\nuniform sampler2D tex;\nin vec3 color;\nout vec4 result;\n"
                    "void main() { result = vec4(color, alpha) * texture(tex, vec2(0.5)); }\n";
    // Loose value uniforms and outputs without a location are not valid Vulkan GLSL; the
    // conversion supplies the block, the binding and the locations.
    auto converted = convertToVulkanGlsl({vertex, fragment});
    for (auto [stage, source] : {std::pair{Vertex, converted.sources[0]}, std::pair{Fragment, converted.sources[1]}}) {
        auto spirv = compileGlslToSpirv(stage, source);
        ASSERT_FALSE(spirv.empty());
        EXPECT_EQ(SpirvMagic, spirv[0]);
    }
}

TEST(GlslCompilationTests, textWithoutVersionAndComputeWithOwnVersionCompile)
{
    // GLSL without a #version line counts as version 1.10, which has no layout qualifiers, so this
    // needs a newer default version.
    EXPECT_FALSE(compileGlslToSpirv(Fragment, "layout(location = 0) out vec4 c;\nvoid main() { c = vec4(1.0); }\n").empty());
    EXPECT_FALSE(compileGlslToSpirv(
                     Compute,
                     "#version 460\n#extension GL_KHR_shader_subgroup_basic : require\nlayout(local_size_x = 16) in;\n"
                     "layout(set = 0, binding = 0) buffer B { uint v[]; };\nvoid main() { v[gl_GlobalInvocationID.x] = gl_SubgroupSize; }\n")
                     .empty());
}

TEST(GlslCompilationTests, failuresNameTheirCause)
{
    EXPECT_EQ("not implemented", compileError(2, "void main() {}"));
    EXPECT_EQ("not implemented", compileError(4, "void main() {}"));

    auto source = std::string("#version 450\nlayout(location = 0) out vec4 c;\nvoid main() {\n  c = undefinedName;\n}\n");
    auto message = compileError(Fragment, source);
    EXPECT_THAT(message, testing::StartsWith("Shader compilation failed:\n"));
    EXPECT_THAT(message, testing::HasSubstr("0:4:"));
    EXPECT_THAT(message, testing::HasSubstr("undefinedName"));
    EXPECT_THAT(message, testing::EndsWith("\n" + source));

    EXPECT_THAT(
        compileError(Fragment, "#version 450\n#extension GL_GOOGLE_include_directive : require\n#include \"x.glsl\"\nvoid main() {}\n"),
        testing::StartsWith("Shader compilation failed:\n"));
    EXPECT_THAT(
        compileError(Vertex, "#version 450\nout vec3 color;\nvoid main() { color = vec3(0.0); }\n"), testing::StartsWith("Shader compilation failed:\n"));
}

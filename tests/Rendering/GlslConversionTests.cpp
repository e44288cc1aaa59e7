/*
 * Pins down, line by line, how convertToVulkanGlsl rewrites OpenGL-style shader text for Vulkan.
 * Value uniforms of the stages are gathered into one push constant block, samplers get bindings,
 * and variables passed between stages get locations that are matched by name. The tests hand over
 * the stages in pipeline order, because the position in the list decides how a stage's inputs and
 * outputs are treated. Results are compared as exact text, so the number of lines and the empty
 * lines left behind are part of what is fixed here.
 */
#include <gtest/gtest.h>

#include "Rendering/Impl/GlslConversion.h"

namespace
{
    // Expects text that ends in a newline, as the converted sources do. The final newline opens no
    // further entry: a, newline, b, newline gives two lines.
    std::vector<std::string> lines(std::string const& text)
    {
        std::vector<std::string> result;
        size_t start = 0;
        while (start < text.size()) {
            auto end = text.find('\n', start);
            result.emplace_back(text.substr(start, end - start));
            start = end + 1;
        }
        return result;
    }
}

TEST(GlslConversionTests, pushConstantOffsetsFollowTypeAlignment)
{
    struct Case
    {
        std::string source;
        std::vector<uint32_t> offsets;
        uint32_t size;
    };
    // A vec3 is aligned to 16 bytes but fills 12, so in the first case the float behind it fits at
    // 16 + 12 = 28. In the second, the vec2 needs a multiple of 8 and moves from 12 to 16. A bool
    // takes 4 bytes. The size is the end of the last member, without rounding up: 24 stays 24.
    std::vector<Case> cases = {
        {"uniform float a;\nuniform vec3 b;\nuniform float c;\n", {0, 16, 28}, 32},
        {"uniform vec2 a;\nuniform float b;\nuniform vec2 c;\n", {0, 8, 16}, 24},
        {"uniform bool a;\nuniform int b;\n", {0, 4}, 8},
        {"uniform float a;\nuniform vec4 b;\n", {0, 16}, 32},
        {"uniform ivec3 a;\nuniform ivec2 b;\n", {0, 16}, 24},
    };
    for (auto const& c : cases) {
        auto result = convertToVulkanGlsl({"#version 450\n", c.source});
        // The assertion keeps the loop below from indexing past the uniforms when one was not
        // recognised.
        ASSERT_EQ(c.offsets.size(), result.uniforms.size()) << c.source;
        for (size_t i = 0; i < c.offsets.size(); ++i) {
            EXPECT_EQ(c.offsets[i], result.uniforms[i].offset) << c.source;
        }
        EXPECT_EQ(c.size, result.pushConstantSize) << c.source;
    }
}

TEST(GlslConversionTests, blockFollowsEveryVersionLineAndUniformsAreSharedAcrossStages)
{
    // b is a vec3 here and a vec2 in the fragment stage. There is one entry per name, and the
    // first declaration decides its type.
    auto vertex = "#version 460\nuniform float a;\nuniform vec3 b;\nvoid main() {}\n";
    auto fragment = "#version 450\nuniform vec2 b;\nuniform float c;\nuniform sampler2D tex;\nvoid main() {}\n";
    auto result = convertToVulkanGlsl({vertex, fragment});

    // Both stages get the same block, including uniforms they do not declare themselves, so one
    // set of push constants serves them both.
    std::string block = "layout(push_constant) uniform PushConstants { layout(offset = 0) float a; layout(offset = 16) vec3 b; "
                        "layout(offset = 28) float c; };";
    EXPECT_EQ("#version 450\n" + block + "\n\n\nvoid main() {}\n\n", result.sources[0]);
    EXPECT_EQ("#version 450\n" + block + "\n\n\nlayout(set = 0, binding = 0) uniform sampler2D tex;\nvoid main() {}\n\n", result.sources[1]);
    EXPECT_EQ(32u, result.pushConstantSize);
    EXPECT_EQ("vec3", result.uniforms[1].type);
}

// Only int and bool uniforms become constants, in every stage that declares them, and leave the block.
TEST(GlslConversionTests, namedIntAndBoolUniformsBecomeConstantsOutsideTheBlock)
{
    auto vertex = "#version 450\nuniform int mode;\nuniform float a;\nvoid main() {}\n";
    auto fragment = "#version 450\nuniform int mode;\nuniform bool on;\nuniform float scale;\nuniform int free;\nvoid main() {}\n";
    // scale is a float, so its entry has no effect and it stays in the block. free is an int but
    // has no entry, so it stays as well. For a bool, the value 1 is written as true.
    auto result = convertToVulkanGlsl({vertex, fragment}, {{"mode", 3}, {"on", 1}, {"scale", 2}});

    std::string block = "layout(push_constant) uniform PushConstants { layout(offset = 0) float a; layout(offset = 4) float scale; "
                        "layout(offset = 8) int free; };";
    // The constant takes the place of the uniform line, so the lines behind it do not move.
    EXPECT_EQ("#version 450\n" + block + "\nconst int mode = 3;\n\nvoid main() {}\n\n", result.sources[0]);
    EXPECT_EQ("#version 450\n" + block + "\nconst int mode = 3;\nconst bool on = true;\n\n\nvoid main() {}\n\n", result.sources[1]);
    EXPECT_EQ(12u, result.pushConstantSize);
}

TEST(GlslConversionTests, withoutValueUniformsTheVersionLineGetsAnEmptyLineAndStagesWithoutVersionNoBlock)
{
    // The first stage declares no uniform but still gets the block with a from the second. The
    // second has no #version line behind which a block could go, so its uniform just disappears.
    auto result = convertToVulkanGlsl({"#version 450\nvoid main() {}", "uniform float a;\nvoid main() {}"});
    EXPECT_EQ("#version 450\nlayout(push_constant) uniform PushConstants { layout(offset = 0) float a; };\nvoid main() {}\n", result.sources[0]);
    EXPECT_EQ("\nvoid main() {}\n", result.sources[1]);

    // The empty line stands where the block would be, which keeps line numbers the same with and
    // without uniforms.
    auto withoutUniforms = convertToVulkanGlsl({"#version 450\nvoid main() {}", "#version 450\nvoid main() {}"});
    EXPECT_EQ("#version 450\n\nvoid main() {}\n", withoutUniforms.sources[0]);
    EXPECT_EQ(0u, withoutUniforms.pushConstantSize);
}

TEST(GlslConversionTests, samplersGetBindingsInOrderOfFirstAppearance)
{
    // zeta comes before alpha, so numbering by name would give other bindings. The second
    // declaration of alpha reuses binding 1, and the comment behind it is dropped.
    auto result = convertToVulkanGlsl({"uniform sampler2D zeta;\nuniform sampler2D alpha;", "uniform sampler2D alpha;  // comment\nuniform sampler2D beta;"});
    EXPECT_EQ((std::map<std::string, uint32_t>{{"zeta", 0}, {"alpha", 1}, {"beta", 2}}), result.samplerBindings);
    EXPECT_EQ("layout(set = 0, binding = 1) uniform sampler2D alpha;\nlayout(set = 0, binding = 2) uniform sampler2D beta;\n", result.sources[1]);
    EXPECT_TRUE(result.uniforms.empty());
}

TEST(GlslConversionTests, interfaceVariablesShareLocationsByNameAndFragmentOutputsCountFromZero)
{
    // Vertex inputs keep their text. Those with an explicit location are recorded, while aPos has
    // none and is left out of the set.
    auto vertex = "layout(location = 0) in vec2 pos;\nlayout (location = 2) in int state;\nin vec2 aPos;\nout vec3 color;\nflat out int kind;";
    // The brackets of geometry inputs do not count as part of the name: color[] finds location 0
    // of color. New outputs continue the numbering at 2 and 3.
    auto geometry = "in vec3 color[];\nflat in int kind[];\nout vec3 fragColor; // keep\nout float alpha;";
    // The inputs stand in the opposite order to the geometry outputs, so matching by position
    // would swap them. Outputs start again at 0 because they name colour attachments.
    auto fragment = "in float alpha;\nin vec3 fragColor;\nout vec4 result;\nout vec4 second;";
    auto result = convertToVulkanGlsl({vertex, geometry, fragment});

    EXPECT_EQ((std::set<uint32_t>{0, 2}), result.vertexInputLocations);
    EXPECT_EQ(
        (std::vector<std::string>{
            "layout(location = 0) in vec2 pos;",
            "layout (location = 2) in int state;",
            "in vec2 aPos;",
            "layout(location = 0) out vec3 color;",
            "layout(location = 1) flat out int kind;"}),
        lines(result.sources[0]));
    EXPECT_EQ(
        (std::vector<std::string>{
            "layout(location = 0) in vec3 color[];",
            "layout(location = 1) flat in int kind[];",
            "layout(location = 2) out vec3 fragColor; // keep",
            "layout(location = 3) out float alpha;"}),
        lines(result.sources[1]));
    EXPECT_EQ(
        (std::vector<std::string>{
            "layout(location = 3) in float alpha;",
            "layout(location = 2) in vec3 fragColor;",
            "layout(location = 0) out vec4 result;",
            "layout(location = 1) out vec4 second;"}),
        lines(result.sources[2]));
}

TEST(GlslConversionTests, linesOutsideThePatternsStayUnchanged)
{
    // Arrays, initial values, existing layouts, commented-out lines, several names in one
    // declaration and qualifiers without a variable are passed through.
    std::vector<std::string> unchanged = {
        "uniform float x[4];",
        "uniform float x = 1.0;",
        "layout(binding = 0) uniform sampler2D t;",
        "//uniform float lightAngle;",
        "in vec2 a, b;",
        "layout(location = 0) out vec4 c;",
        "layout (lines) in;",
    };
    for (auto const& line : unchanged) {
        // The line goes into the last stage, where a plain input or output would receive a
        // location.
        auto result = convertToVulkanGlsl({"void main() {}", line});
        EXPECT_EQ(line + "\n", result.sources[1]);
        EXPECT_TRUE(result.uniforms.empty()) << line;
        EXPECT_TRUE(result.samplerBindings.empty()) << line;
    }
}

TEST(GlslConversionTests, lineSplittingKeepsLineCountAndDropsCarriageReturns)
{
    // The newline at the end of the first text opens one more, empty line, which explains the
    // second line break in the result. Empty text has no lines at all.
    auto result = convertToVulkanGlsl({"a\r\nb\n", "", "c"});
    EXPECT_EQ("a\nb\n\n", result.sources[0]);
    EXPECT_EQ("", result.sources[1]);
    EXPECT_EQ("c\n", result.sources[2]);
}

TEST(GlslConversionTests, oversizedVertexInputLocationThrows)
{
    // The number exceeds even 64 bits, so parsing has to report it rather than wrap around to a
    // small location.
    EXPECT_THROW(convertToVulkanGlsl({"layout(location = 99999999999999999999) in vec2 p;", "void main() {}"}), std::out_of_range);
}

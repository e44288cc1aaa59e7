#include <gtest/gtest.h>

#include "LavapipeContext.h"
#include "Rendering/Interface/GeometryShaders.h"
#include "Rendering/Interface/GlslConversion.h"

namespace
{
    class GeometryShadersTests : public testing::Test
    {
    protected:
        VulkanContext& _context = initLavapipeContext();
    };

    std::vector<std::string_view> stagesOf(ShaderSource const& source)
    {
        if (source.geometry.empty()) {
            return {source.vertex, source.fragment};
        }
        return {source.vertex, source.geometry, source.fragment};
    }
}

// The vertex stage may only read locations that the buffer's vertex layout supplies: 4 attributes for objects,
// fluid particles, connection arrows and attack events, 11 for locations, 1 for selections, 3 for detonations.
TEST_F(GeometryShadersTests, everyProgramCompilesWithinThePushConstantLimitAndReadsOnlyItsLayout)
{
    std::map<std::string, uint32_t> const numLayoutAttributes = {
        {"Line", 4},
        {"Triangle", 4},
        {"NonFluidObject", 4},
        {"FluidParticle", 4},
        {"Location", 11},
        {"SelectedObject", 1},
        {"SelectedConnection", 4},
        {"CellTypeOverlay", 4},
        {"AttackEvent", 4},
        {"DetonationEvent", 3},
    };
    auto programs = GeometryShaders::getAll();
    EXPECT_EQ(numLayoutAttributes.size(), programs.size());
    for (auto const& [name, source] : programs) {
        for (auto const& stage : stagesOf(source)) {
            EXPECT_TRUE(stage.starts_with("\n#version 450")) << name;
        }
        auto converted = convertToVulkanGlsl(stagesOf(source));
        EXPECT_LE(converted.pushConstantSize, 128u) << name;
        ASSERT_FALSE(converted.vertexInputLocations.empty()) << name;
        EXPECT_LT(*converted.vertexInputLocations.rbegin(), numLayoutAttributes.at(name)) << name;
        try {
            auto shader = _Shader::create(source.vertex, source.fragment, source.geometry);
            EXPECT_EQ(source.geometry.empty() ? 2u : 3u, shader->getNumModules()) << name;
        } catch (std::exception const& e) {
            ADD_FAILURE() << name << ": " << e.what();
        }
    }
}

/*
 * Checks the shader programs that draw the world, first as text and then in action. The
 * fixture-based test takes the programs through the GLSL conversion and into shader modules
 * without drawing anything. The validation test uploads a tiny hand-made world, builds render
 * steps from the same programs plus a rounding pass, and renders a picture while the Vulkan
 * validation layer collects messages. The two start the process-wide context differently: the
 * fixture does it in a member initializer, while the validation test is a plain TEST, so nothing
 * has started the context before its first statement.
 */
#include <gtest/gtest.h>

#include <imgui.h>

#include "LavapipeContext.h"
#include "Rendering/Impl/CellTypeOverlayRenderStep.h"
#include "Rendering/Impl/DetonationEventRenderStep.h"
#include "Rendering/Impl/FullscreenShaders.h"
#include "Rendering/Impl/GeometryRenderSteps.h"
#include "Rendering/Impl/GeometryShaders.h"
#include "Rendering/Impl/GlslConversion.h"
#include "Rendering/Impl/PostProcessingRenderStep.h"
#include "StepPictures.h"
#include "ValidationLayerRun.h"

namespace
{
    // The initializer runs before the test body, so shader modules can be created there right
    // away. A context that is already running is reused.
    class GeometryShadersTests : public testing::Test
    {
    protected:
        VulkanContext& _context = initLavapipeContext();
    };

    // Gives the stages in pipeline order and leaves out an empty geometry stage. The views own no
    // text, so the source must outlive them.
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
    // A program whose name is absent here makes at() below throw and ends the test; an entry
    // without a program shows up in the size comparison.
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
            // The text opens with a line break, so #version stands on its second line and the
            // conversion has to find it there.
            EXPECT_TRUE(stage.starts_with("\n#version 450")) << name;
        }
        auto converted = convertToVulkanGlsl(stagesOf(source));
        // 128 bytes is the push constant size that Vulkan guarantees on every device; a larger
        // block could be refused by some drivers.
        EXPECT_LE(converted.pushConstantSize, 128u) << name;
        // An assertion rather than an expectation, because rbegin() of an empty set must not be
        // dereferenced. The set is ordered, so rbegin() is the highest location, and locations
        // count from 0: 4 attributes allow 0 to 3.
        ASSERT_FALSE(converted.vertexInputLocations.empty()) << name;
        EXPECT_LT(*converted.vertexInputLocations.rbegin(), numLayoutAttributes.at(name)) << name;
        // Catching inside the loop reports the broken program by name and lets the remaining ones
        // be checked as well.
        try {
            auto shader = _Shader::create(source.vertex, source.fragment, source.geometry);
            EXPECT_EQ(source.geometry.empty() ? 2u : 3u, shader->getNumModules()) << name;
        } catch (std::exception const& e) {
            ADD_FAILURE() << name << ": " << e.what();
        }
    }
}

namespace
{
    template <typename T>
    void uploadElements(VulkanGeometryBuffers const& buffers, GeometryBufferType type, std::vector<T> const& elements)
    {
        // The size is in bytes: two uint32_t indices give 8. T has to be the element type that
        // belongs to the buffer type, since nothing here checks it.
        buffers->upload(type, elements.data(), elements.size() * sizeof(T));
    }

    // Two connected cells and a solid with a line and a triangle, a fluid and an energy particle, one location,
    // one selection with its connection arrow, one attack and one detonation, all inside a view of 64 x 64
    // pixels at zoom 30.
    VulkanGeometryBuffers createWorldGeometry()
    {
        auto result = _VulkanGeometryBuffers::create();
        NumRenderObjects counts;
        // The counts are vertices or indices, not drawn things: the one arrow and the one attack
        // take two vertices each. They have to agree with the lists uploaded below.
        counts.objects = 3;
        counts.fluidParticles = 2;
        counts.locations = 1;
        counts.lineIndices = 2;
        counts.triangleIndices = 3;
        counts.selectedObjects = 1;
        counts.connectionArrows = 2;
        counts.attackEvents = 2;
        counts.detonationEvents = 1;
        result->ensureCapacity(counts, {});
        // The value after the colour is packed from several fields: (3 << 8) | 4 = 772 and (3 <<
        // 8) | 9 = 777 for the cells. The solid has 0 in bits 8 to 15 and a set bit 16, which
        // gives 65536.
        uploadElements(
            result,
            GeometryBufferType_Objects,
            std::vector<ObjectVertexData>{
                {{0.5f, 0.5f, 0.1f}, {1.0f, 0.0f, 0.0f}, (3 << 8) | 4, 1.0f, 0, 0, 0},
                {{1.5f, 0.5f, 0.2f}, {0.0f, 1.0f, 0.0f}, (3 << 8) | 9, 0.0f, 0, 0, 0},
                {{1.0f, 1.5f, 0.3f}, {0.0f, 0.0f, 1.0f}, (0 << 8) | (1 << 16), 0.0f, 0, 0, 0}});
        // Indices refer to positions in the object list above: 0 and 1 join the two cells, and the
        // triangle adds the solid at 2.
        uploadElements(result, GeometryBufferType_LineIndices, std::vector<uint32_t>{0, 1});
        uploadElements(result, GeometryBufferType_TriangleIndices, std::vector<uint32_t>{0, 1, 2});
        // The third position component tells the kinds apart: 1 for the fluid, 0 for the energy
        // particle.
        uploadElements(
            result,
            GeometryBufferType_FluidParticles,
            std::vector<FluidParticleVertexData>{
                {{0.8f, 1.2f, 1.0f}, {0.2f, 0.4f, 0.8f}, 0.5f, {0.0f, 0.0f}}, {{1.2f, 0.8f, 0.0f}, {0.5f, 0.5f, 0.7f}, 0.0f, {0.3f, -0.2f}}});
        LocationVertexData location = {{1.0f, 1.0f}, {0.3f, 0.3f, 0.9f}, 0, 0.6f, 0.0f, 0.2f, 0.5f, 4, 1.5f, 2.3f, 1};
        uploadElements(result, GeometryBufferType_Locations, std::vector{location});
        uploadElements(result, GeometryBufferType_SelectedObjects, std::vector{SelectedObjectVertexData{{0.5f, 0.5f}}});
        uploadElements(
            result,
            GeometryBufferType_ConnectionArrows,
            std::vector<ConnectionArrowVertexData>{{{0.5f, 0.5f}, {1.0f, 1.0f, 1.0f}, 0.5f, -1.0f}, {{1.5f, 0.5f}, {1.0f, 1.0f, 1.0f}, 0.5f, -1.0f}});
        uploadElements(
            result,
            GeometryBufferType_AttackEvents,
            std::vector<AttackEventVertexData>{{{0.5f, 0.5f}, {1.0f, 0.5f, 0.2f}, 1.0f, 0.3f}, {{1.5f, 0.5f}, {1.0f, 0.5f, 0.2f}, 1.0f, 0.3f}});
        uploadElements(result, GeometryBufferType_DetonationEvents, std::vector<DetonationEventVertexData>{{5, {1.0f, 1.0f}, 0.3f, 0}});
        return result;
    }

    // Without a second argument the target index is 0. Passing std::nullopt leaves it empty, as is
    // done for the object, rounding and detonation steps.
    RenderStepDescription describeOnTarget(ShaderSource const& source, std::optional<int> targetIndex = 0)
    {
        RenderStepDescription result;
        result.shaderSource = source;
        result.targetIndex = targetIndex;
        return result;
    }
}

// Every world-drawing program and the rounded-bodies pass drawn once, with the validation layer watching.
TEST(GeometryShadersValidationTests, everyWorldStepDrawsWithoutValidationMessage)
{
    // A returned reason skips the test, so it does not count as passed without the layer having
    // watched.
    if (auto reason = startContextUnderValidationLayer()) {
        GTEST_SKIP() << *reason;
    }
    // The atlas owns the font that the overlay step receives as a pointer. Declared outside the
    // block, it outlives the steps.
    ImFontAtlas fontAtlas;
    auto font = fontAtlas.AddFontDefault();
    fontAtlas.Build();
    {
        // The enclosing block ends the lifetime of the steps and the picture before the context is
        // shut down behind it.
        auto objects = describeOnTarget(GeometryShaders::NonFluidObject, std::nullopt);
        objects.uniforms = {{"solidBrightness", 1.0f}, {"cellBrightness", 1.0f}, {"sizeScale", 1.0f}, {"brightness", 1.0f}, {"solidDetailVisibility", 1.0f}};
        auto backgroundParticles = describeOnTarget(GeometryShaders::FluidParticle);
        backgroundParticles.uniforms = {{"onBackground", 1}};
        auto rounding = describeOnTarget(FullscreenShaders::RoundedBodies, std::nullopt);
        rounding.uniforms = {{"effectStrength", 1.0f}, {"warpStrength", 0.5f}, {"warpFrequency", 3.5f}, {"grainStrength", 0.2f}, {"grainFrequency", 25.0f}};
        std::vector<RenderStep> steps = {
            _NonFluidObjectRenderStep::create(objects),
            _LineRenderStep::create(describeOnTarget(GeometryShaders::Line)),
            _TriangleRenderStep::create(describeOnTarget(GeometryShaders::Triangle)),
            _FluidParticleRenderStep::create(describeOnTarget(GeometryShaders::FluidParticle), Selection_Fluids),
            _FluidParticleRenderStep::create(backgroundParticles, Selection_EnergyParticlesAndGlowCores),
            _LocationRenderStep::create(describeOnTarget(GeometryShaders::Location)),
            _SelectedObjectRenderStep::create(describeOnTarget(GeometryShaders::SelectedObject)),
            _SelectedConnectionRenderStep::create(describeOnTarget(GeometryShaders::SelectedConnection)),
            _AttackEventRenderStep::create(describeOnTarget(GeometryShaders::AttackEvent)),
            _CellTypeOverlayRenderStep::create(describeOnTarget(GeometryShaders::CellTypeOverlay), font),
            _PostProcessingRenderStep::create(rounding),
        };
        auto flash = _DetonationEventRenderStep::create(describeOnTarget(GeometryShaders::DetonationEvent, std::nullopt));
        auto view = viewAtZoom({64, 64}, 30.0f);
        view.cellInfoOverlay = true;
        auto picture = renderStepPicture({{RenderSequence{steps}}, {RenderSequence{{flash}}}}, createWorldGeometry(), view);
        // Shows merely that something was drawn; the main expectation is the absence of validation
        // messages, examined after the block.
        EXPECT_FALSE(picture.isAllBlack());
    }
    expectNoValidationMessageAndShutDown();
}

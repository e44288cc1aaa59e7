/*
 * Draws single geometry render steps into tiny pictures on Lavapipe and compares the bytes read
 * back with values worked out by hand. Each test gets its own geometry buffers; their capacity is
 * set and vertices are uploaded first, then a step is built from a description and rendered
 * against a view. Where only placement, clearing and blending matter, a pair of minimal shaders is
 * used so that one object gives exactly one pixel. One case inspects push constants instead of
 * pixels and needs a simulation facade installed while it renders.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "Engine/Impl/SimulationFacadeImpl.h"
#include "LavapipeContext.h"
#include "Rendering/Impl/FullscreenShaders.h"
#include "Rendering/Impl/GeometryRenderSteps.h"
#include "Rendering/Impl/GeometryShaders.h"
#include "Rendering/Impl/GlslConversion.h"
#include "Rendering/Impl/PostProcessingRenderStep.h"
#include "Rendering/Impl/RenderGraph.h"
#include "StepPictures.h"

namespace
{
    // One-pixel sprites at the world position of each object; world y grows downwards on the screen.
    constexpr auto PointVS = R"(
#version 450
uniform vec2 rectUpperLeft;
uniform float zoom;
uniform vec2 viewportSize;
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aColor;
out vec3 color;
void main()
{
    vec2 screen = (aPos.xy - rectUpperLeft) * zoom / viewportSize;
    gl_Position = vec4(screen.x * 2.0 - 1.0, 1.0 - screen.y * 2.0, 0.0, 1.0);
    gl_PointSize = 1.0;
    color = aColor;
}
)";

    constexpr auto PointFS = R"(
#version 450
in vec3 color;
out vec4 FragColor;
void main() { FragColor = vec4(color, 1.0); }
)";

    class GeometryRenderStepsTests : public testing::Test
    {
    protected:
        // Must stay above _buffers: members are initialised in declaration order, so the context
        // is set up before the buffers are created.
        VulkanContext& _context = initLavapipeContext();
        VulkanGeometryBuffers _buffers = _VulkanGeometryBuffers::create();

        std::vector<uint8_t> render(RenderStep const& step, RenderView const& view)
        {
            // The graph holds one sequence with one step. The result is raw bytes, four per pixel,
            // with the bottom row first.
            return renderStepPicture({{RenderSequence{{step}}}}, _buffers, view).pixels;
        }

        RenderStep createObjectStep(float clearAlpha)
        {
            RenderStepDescription description;
            description.shaderSource.vertex = PointVS;
            description.shaderSource.fragment = PointFS;
            description.clearAlpha = clearAlpha;
            return _NonFluidObjectRenderStep::create(description);
        }

        // One red object at the world position (2.5, 0.5).
        void uploadRedObject()
        {
            // Zero initialisation leaves green and blue at 0, which the checks on the green
            // channel rely on.
            ObjectVertexData object = {};
            object.pos[0] = 2.5f;
            object.pos[1] = 0.5f;
            object.color[0] = 1.0f;
            NumRenderObjects counts;
            counts.objects = 1;
            // The capacity has to cover the object before its bytes are uploaded. Rendering is
            // given no count of its own, so this is also where the number of objects is stated.
            _buffers->ensureCapacity(counts, {});
            _buffers->upload(GeometryBufferType_Objects, &object, sizeof(object));
        }
    };

    RenderView viewOf(IntVector2D const& size)
    {
        // Zoom and rectUpperLeft keep their defaults. The predictions hold for zoom 1 and an
        // origin of 0, where one world unit is one pixel and (2.5, 0.5) is the centre of column 2
        // in the top row.
        RenderView result;
        result.viewSize = size;
        result.rectLowerRight = {static_cast<float>(size.x), static_cast<float>(size.y)};
        return result;
    }
}

TEST_F(GeometryRenderStepsTests, objectSpriteLandsOnItsPredictedPixelWithTheTopRowStoredLast)
{
    uploadRedObject();

    auto pixels = render(createObjectStep(1.0f), viewOf({8, 4}));
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 8; ++column) {
            // For the sprite the byte offset is (3 * 8 + 2) * 4 = 104.
            auto pixel = &pixels[(row * 8 + column) * 4];
            auto isSprite = column == 2 && row == 3;  // world row 0 is the picture's top, stored as the last row
            EXPECT_EQ(isSprite ? 255 : 0, pixel[0]) << row << "," << column;
            EXPECT_EQ(0, pixel[1]);
            // Alpha is 255 everywhere: the empty pixels take it from the clear alpha of 1, the
            // sprite from the fragment shader.
            EXPECT_EQ(255, pixel[3]);
        }
    }
}

TEST_F(GeometryRenderStepsTests, withoutObjectsTheOwnTargetIsStillClearedToTheClearAlpha)
{
    _buffers->ensureCapacity({}, {});
    auto pixels = render(createObjectStep(0.5f), viewOf({2, 2}));
    for (size_t i = 0; i < pixels.size(); i += 4) {
        // 0.5 * 255 = 127.5 is stored as 128. The extra parentheses keep the macro from splitting
        // the braced list at its commas.
        EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 128}), std::vector<uint8_t>(pixels.begin() + i, pixels.begin() + i + 4));
    }
}

TEST_F(GeometryRenderStepsTests, selectedConnectionsRecordNothingBelowTheZoomThreshold)
{
    RenderStepDescription description;
    description.shaderSource.vertex = PointVS;
    description.shaderSource.fragment = PointFS;
    auto step = _SelectedConnectionRenderStep::create(description);
    RenderStepContext context;  // no command buffer and no target: recording anything would crash
    // Exactly the threshold, so this also pins down that 25 itself still counts as too small.
    context.view.zoom = 25.0f;
    EXPECT_NO_THROW(step->recordDrawing(context));
}

// With a target index the step neither clears nor gets a target of its own: the sprite lands on the picture of
// the step before it.
TEST_F(GeometryRenderStepsTests, withTargetIndexTheStepDrawsOverThePreviousPicture)
{
    uploadRedObject();

    RenderStepDescription background;
    background.shaderSource = FullscreenShaders::Background;
    background.setUniform("background", FloatColorRGB{0.0f, 0.0f, 1.0f});
    auto backgroundStep = _PostProcessingRenderStep::create(background);
    backgroundStep->getShader()->setBool("borderlessRendering", true);
    RenderStepDescription sprites;
    sprites.shaderSource.vertex = PointVS;
    sprites.shaderSource.fragment = PointFS;
    sprites.targetIndex = 0;

    auto picture = renderStepPicture({{RenderSequence{{backgroundStep, _NonFluidObjectRenderStep::create(sprites)}}}}, _buffers, viewOf({8, 4}));
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 8; ++column) {
            auto pixel = picture.at(column, row);
            // Here rows are counted from the top, so the sprite is in row 0 and not in row 3 as in
            // the raw bytes.
            auto isSprite = column == 2 && row == 0;
            EXPECT_EQ(isSprite ? 255 : 0, pixel[0]) << column << "," << row;
            // Blue stays at 255 under the sprite too, although its own blue is 0: the sprite is
            // blended into the picture and does not replace the pixel.
            EXPECT_EQ(255, pixel[2]) << column << "," << row;
        }
    }
}

// The attack animation runs on the time step modulo 65536, so that it stays exact as a float.
TEST_F(GeometryRenderStepsTests, attackStepPassesTheTimeStepModulo65536)
{
    auto facade = std::make_shared<_SimulationFacadeImpl>();
    facade->newSimulation(70000, {8, 8}, SimulationParameters());
    SimulationFacade::setInstance(facade);
    _buffers->ensureCapacity({}, {});
    RenderStepDescription description;
    description.shaderSource = GeometryShaders::AttackEvent;
    auto step = _AttackEventRenderStep::create(description);
    render(step, viewOf({4, 4}));
    // The facade stays installed until the step has rendered, and is withdrawn before it is closed
    // so that later tests do not find a closed simulation.
    SimulationFacade::setInstance(nullptr);
    facade->closeSimulation();

    auto const& source = GeometryShaders::AttackEvent;
    // Converting the same three stages again yields the layout of the push constants, from which
    // the byte offset of the uniform is taken.
    auto uniforms = convertToVulkanGlsl({source.vertex, source.geometry, source.fragment}).uniforms;
    auto timestep = std::find_if(uniforms.begin(), uniforms.end(), [](auto const& uniform) { return uniform.name == "timestep"; });
    ASSERT_NE(uniforms.end(), timestep);
    float value;
    std::memcpy(&value, step->getShader()->getPushConstantData().data() + timestep->offset, sizeof(value));
    // 70000 - 65536 = 4464.
    EXPECT_EQ(4464.0f, value);
}

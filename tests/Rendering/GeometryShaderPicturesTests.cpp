/*
 * Renders the geometry shader programs through their own render steps from a handful of synthetic
 * vertices and checks chosen pixels for light or darkness. A test registers vertices with the
 * fixture, which only notes their counts and defers the uploads; drawing then reserves capacity,
 * runs the uploads and renders one step. Positions are picked so that world coordinate times zoom
 * gives a known pixel, counted from the top. Tests that loop over several cases share one fixture
 * and therefore reset its counts and uploads before each case.
 */
#include <gtest/gtest.h>

#include <functional>

#include "LavapipeContext.h"
#include "Rendering/Impl/GeometryRenderSteps.h"
#include "Rendering/Impl/GeometryShaders.h"
#include "StepPictures.h"

namespace
{
    // The object kind is a number stored from bit 8 upwards, and bit 16 is a separate flag, so the
    // two can be combined with a bitwise or: an isolated cell is 768 + 65536 = 66304. A state of 0
    // is a solid.
    constexpr int32_t StateSolid = 0 << 8;
    constexpr int32_t StateFluid = 1 << 8;
    constexpr int32_t StateFreeCell = 2 << 8;
    constexpr int32_t StateCell = 3 << 8;
    constexpr int32_t StateIsolatedOrTail = 1 << 16;

    ObjectVertexData objectAt(float x, float y, int32_t state, FloatColorRGB const& color = {1.0f, 0.0f, 0.0f})
    {
        ObjectVertexData result = {};
        result.pos[0] = x;
        result.pos[1] = y;
        result.pos[2] = 0.2f;
        result.color[0] = color.r;
        result.color[1] = color.g;
        result.color[2] = color.b;
        result.state = state;
        return result;
    }

    // Energy and fluid particles differ here in pos[2] alone; both are magenta.
    FluidParticleVertexData particleAt(float x, float y, bool energy)
    {
        FluidParticleVertexData result = {};
        result.pos[0] = x;
        result.pos[1] = y;
        result.pos[2] = energy ? 0.0f : 1.0f;
        result.color[0] = 1.0f;
        result.color[2] = 1.0f;
        return result;
    }

    RenderStepDescription describe(ShaderSource const& source, UniformMap const& uniforms = {})
    {
        RenderStepDescription result;
        result.shaderSource = source;
        result.uniforms = uniforms;
        return result;
    }

    // Shared by the object, line and triangle programs. A test that varies one value works on its
    // own copy.
    UniformMap const ObjectUniforms =
        {{"solidBrightness", 1.0f}, {"cellBrightness", 1.0f}, {"sizeScale", 1.0f}, {"brightness", 1.0f}, {"solidDetailVisibility", 1.0f}};

    // Collects the vertices of a case and draws them with one step. The members are public because
    // the set-up lambdas reach them through a reference to this class, which protected access
    // would not permit from a derived test class.
    class GeometryShaderPicturesTests : public testing::Test
    {
    public:
        VulkanContext& _context = initLavapipeContext();
        VulkanGeometryBuffers _buffers = _VulkanGeometryBuffers::create();
        NumRenderObjects _counts;
        std::vector<std::function<void()>> _uploads;

        // The pointer to member selects which count the elements belong to. A second call for the
        // same count overwrites it, but the earlier upload stays queued.
        template <typename T>
        void add(GeometryBufferType type, uint64_t NumRenderObjects::*count, std::vector<T> const& elements)
        {
            _counts.*count = elements.size();
            // The elements are captured by value because callers pass temporaries that are gone by
            // the time draw runs the upload.
            _uploads.push_back([this, type, elements] { _buffers->upload(type, elements.data(), elements.size() * sizeof(T)); });
        }

        StepPicture draw(RenderStep const& step, RenderView const& view)
        {
            // All counts must be known before this call, and the uploads must follow it, since
            // they write into the buffers sized here. This is why add does not upload at once.
            _buffers->ensureCapacity(_counts, {});
            for (auto const& upload : _uploads) {
                upload();
            }
            return renderStepPicture({{RenderSequence{{step}}}}, _buffers, view);
        }
    };
}

// Each program drawn by its step from synthetic vertices: at zoom 10 a world position p lies at the pixel 10 p,
// counted from the top of the picture.
TEST_F(GeometryShaderPicturesTests, eachProgramDrawsItsGeometryAtThePredictedPixelsOnly)
{
    // Both pixels are (column, row) from the top of a 32 x 32 picture.
    struct Case
    {
        std::string name;
        std::function<RenderStep(GeometryShaderPicturesTests&)> setUp;
        IntVector2D litPixel;
        IntVector2D darkPixel;
    };
    std::vector<Case> const cases = {
        {"isolated cell sprite",
         [](auto& test) {
             // (1.05, 0.85) * 10 = (10.5, 8.5), the centre of pixel (10, 8). The state marks the
             // cell as isolated.
             test.add(GeometryBufferType_Objects, &NumRenderObjects::objects, std::vector{objectAt(1.05f, 0.85f, StateCell | StateIsolatedOrTail)});
             return _NonFluidObjectRenderStep::create(describe(GeometryShaders::NonFluidObject, ObjectUniforms));
         },
         {10, 8},
         {10, 26}},
        {"connection line",
         [](auto& test) {
             test.add(GeometryBufferType_Objects, &NumRenderObjects::objects, std::vector{objectAt(0.5f, 1.05f, StateCell), objectAt(2.5f, 1.05f, StateCell)});
             // The indices refer to the uploaded objects. The line runs from (5, 10.5) to (25,
             // 10.5), so the lit pixel lies halfway along it and the dark one ten rows below.
             test.add(GeometryBufferType_LineIndices, &NumRenderObjects::lineIndices, std::vector<uint32_t>{0, 1});
             return _LineRenderStep::create(describe(GeometryShaders::Line, ObjectUniforms));
         },
         {15, 10},
         {15, 20}},
        {"triangle",
         [](auto& test) {
             test.add(
                 GeometryBufferType_Objects,
                 &NumRenderObjects::objects,
                 std::vector{objectAt(0.5f, 0.5f, StateCell), objectAt(2.5f, 0.5f, StateCell), objectAt(0.5f, 2.5f, StateCell)});
             // The corners fall on (5, 5), (25, 5) and (5, 25). Pixel (8, 8) is inside, as 8.5 +
             // 8.5 = 17 is below the 30 of the slanted edge; (28, 28) is far beyond it.
             test.add(GeometryBufferType_TriangleIndices, &NumRenderObjects::triangleIndices, std::vector<uint32_t>{0, 1, 2});
             return _TriangleRenderStep::create(describe(GeometryShaders::Triangle, ObjectUniforms));
         },
         {8, 8},
         {28, 28}},
        {"fluid core",
         [](auto& test) {
             test.add(GeometryBufferType_FluidParticles, &NumRenderObjects::fluidParticles, std::vector{particleAt(1.05f, 0.85f, false)});
             return _FluidParticleRenderStep::create(describe(GeometryShaders::FluidParticle, {{"onBackground", 0}}), Selection_Fluids);
         },
         {10, 8},
         {10, 24}},
        {"circular location",
         [](auto& test) {
             LocationVertexData location = {};
             location.pos[0] = 1.6f;
             location.pos[1] = 1.0f;
             location.color[1] = 1.0f;
             // A radius of 5 pixels around (16, 10): row 12 is inside and row 18 outside. In a
             // picture turned upside down the centre would be at row 22 and the dark pixel would
             // be lit.
             location.dimension1 = 0.5f;
             location.opacity = 1.0f;
             location.colored = 1;
             test.add(GeometryBufferType_Locations, &NumRenderObjects::locations, std::vector{location});
             auto step = _LocationRenderStep::create(describe(GeometryShaders::Location));
             // Locations are drawn inside the world only, so the shader needs its size; 3.2 units
             // at zoom 10 fill the 32 pixels exactly.
             step->getShader()->setVec2("worldSize", {3.2f, 3.2f});
             return step;
         },
         {16, 12},
         {16, 18}},
        {"selection ring",
         [](auto& test) {
             // The centre falls on (16, 10). The lit pixel is 2.5 pixels above it, on the ring,
             // because the centre itself stays empty at this zoom.
             test.add(GeometryBufferType_SelectedObjects, &NumRenderObjects::selectedObjects, std::vector{SelectedObjectVertexData{{1.6f, 1.0f}}});
             return _SelectedObjectRenderStep::create(describe(GeometryShaders::SelectedObject));
         },
         {16, 7},
         {16, 20}},
    };
    for (auto const& testCase : cases) {
        // The reset must come before setUp, which registers the vertices of the new case.
        // Otherwise counts and uploads of the previous case would still be in effect.
        _counts = {};
        _uploads.clear();
        auto step = testCase.setUp(*this);
        auto picture = draw(step, viewAtZoom({32, 32}, 10.0f));
        EXPECT_FALSE(picture.isBlack(testCase.litPixel.x, testCase.litPixel.y)) << testCase.name;
        EXPECT_TRUE(picture.isBlack(testCase.darkPixel.x, testCase.darkPixel.y)) << testCase.name;
    }
}

// Connected objects show as sprites from screen zoom 5 on, isolated objects and chain tails always; fluids
// never, and connected solids only as far as their detail visibility allows.
TEST_F(GeometryShaderPicturesTests, objectSpritesFollowTheDetailZoomAndTheObjectKind)
{
    struct Case
    {
        float screenZoom;
        int32_t state;
        float solidDetailVisibility;
        bool drawn;
    };
    // The pair 4.9 and 5.0 shows that the threshold is inclusive. The last three rows show that
    // the detail visibility decides for a connected solid, while an isolated one is drawn even at
    // 0.
    std::vector<Case> const cases = {
        {4.9f, StateCell | StateIsolatedOrTail, 1.0f, true},
        {4.9f, StateCell, 1.0f, false},
        {5.0f, StateCell, 1.0f, true},
        {5.0f, StateFreeCell, 1.0f, true},
        {10.0f, StateFluid | StateIsolatedOrTail, 1.0f, false},
        {10.0f, StateSolid, 0.0f, false},
        {10.0f, StateSolid, 1.0f, true},
        {10.0f, StateSolid | StateIsolatedOrTail, 0.0f, true},
    };
    for (auto const& testCase : cases) {
        _counts = {};
        _uploads.clear();
        // The sprite sits on pixel (8, 4) from the top; the view is rendered at render scale 2, so the zoom doubles.
        auto zoom = testCase.screenZoom * 2.0f;
        // Dividing by the zoom keeps the sprite on the same pixel in each case: at zoom 9.8 as at
        // zoom 20, 8.5 / zoom * zoom is 8.5.
        add(GeometryBufferType_Objects, &NumRenderObjects::objects, std::vector{objectAt(8.5f / zoom, 4.5f / zoom, testCase.state)});
        auto uniforms = ObjectUniforms;
        uniforms["solidDetailVisibility"] = testCase.solidDetailVisibility;
        auto picture = draw(_NonFluidObjectRenderStep::create(describe(GeometryShaders::NonFluidObject, uniforms)), viewAtZoom({16, 16}, zoom, 2.0f));
        EXPECT_EQ(testCase.drawn, !picture.isBlack(8, 4)) << testCase.screenZoom << " " << testCase.state;
        // Ten rows below the sprite nothing may be drawn, whether or not the sprite itself is.
        EXPECT_TRUE(picture.isBlack(8, 14)) << testCase.screenZoom << " " << testCase.state;
    }
}

// The engine writes the energy particles first; each selection draws its own range of the vertices.
TEST_F(GeometryShaderPicturesTests, particleSelectionChoosesFluidsOrEnergyParticles)
{
    struct Case
    {
        FluidParticleSelection selection;
        bool fluidDrawn;
        bool energyDrawn;
    };
    std::vector<Case> const cases = {
        {Selection_Fluids, true, false}, {Selection_EnergyParticles, false, true}, {Selection_EnergyParticlesAndGlowCores, false, true}};
    for (auto const& testCase : cases) {
        _counts = {};
        _uploads.clear();
        // The order matters: the energy particle has to be vertex 0 and the fluid vertex 1. At
        // zoom 10 they fall on columns 12 and 4 of row 4.
        add(GeometryBufferType_FluidParticles, &NumRenderObjects::fluidParticles, std::vector{particleAt(1.25f, 0.45f, true), particleAt(0.45f, 0.45f, false)});
        // The count set by add is the total of 2; this one gives the length of the leading energy
        // range. It has to be set before draw hands the counts to the buffers.
        _counts.energyParticles = 1;
        auto step = _FluidParticleRenderStep::create(describe(GeometryShaders::FluidParticle, {{"onBackground", 0}}), testCase.selection);
        auto picture = draw(step, viewAtZoom({16, 8}, 10.0f));
        EXPECT_EQ(testCase.fluidDrawn, !picture.isBlack(4, 4)) << testCase.selection;
        EXPECT_EQ(testCase.energyDrawn, !picture.isBlack(12, 4)) << testCase.selection;
    }
}

// At zoom 20 the core half-width is 1.5 pixels and the soft edge another 1.5: a connection of zero length is a
// round dot of radius 3 around its end.
TEST_F(GeometryShaderPicturesTests, connectionOfZeroLengthDrawsARoundDot)
{
    add(GeometryBufferType_Objects, &NumRenderObjects::objects, std::vector{objectAt(0.8f, 0.8f, StateCell, {1.0f, 1.0f, 1.0f})});
    // Both ends refer to object 0, which gives the connection no direction to derive its width
    // from.
    add(GeometryBufferType_LineIndices, &NumRenderObjects::lineIndices, std::vector<uint32_t>{0, 0});
    auto picture = draw(_LineRenderStep::create(describe(GeometryShaders::Line, ObjectUniforms)), viewAtZoom({32, 32}, 20.0f));

    for (int row = 0; row < 32; ++row) {
        for (int column = 0; column < 32; ++column) {
            // Measured from the pixel's centre to (16, 16), which is 0.8 * 20 and the corner
            // shared by the four middle pixels. Each of those is 0.71 away and so falls under the
            // first check.
            auto distance = std::hypot(column + 0.5f - 16.0f, row + 0.5f - 16.0f);
            if (distance < 1.0f) {
                EXPECT_GT(picture.at(column, row)[0], 150) << column << "," << row;
            }
            // The range from 1 to 3.5 is left unchecked because the edge fades there; half a pixel
            // is allowed beyond the radius of 3.
            if (distance > 3.5f) {
                EXPECT_TRUE(picture.isBlack(column, row)) << column << "," << row;
            }
        }
    }
}

TEST_F(GeometryShaderPicturesTests, attackLineOfAVictimWithoutIntensityDrawsNothing)
{
    // The run with intensity 1 proves that the same set-up does draw something, so that the black
    // picture at 0 is caused by the intensity and not by a line outside the view.
    for (auto intensity : {0.0f, 1.0f}) {
        _counts = {};
        _uploads.clear();
        AttackEventVertexData attacker = {{0.2f, 0.2f}, {1.0f, 0.5f, 0.0f}, intensity, 0.1f};
        // Attacker and victim are consecutive vertices. At zoom 40 they lie at (8, 8) and (56, 8),
        // well inside the 64 x 16 picture.
        AttackEventVertexData victim = {{1.4f, 0.2f}, {1.0f, 0.5f, 0.0f}, intensity, 0.1f};
        add(GeometryBufferType_AttackEvents, &NumRenderObjects::attackEvents, std::vector{attacker, victim});
        auto picture = draw(_AttackEventRenderStep::create(describe(GeometryShaders::AttackEvent)), viewAtZoom({64, 16}, 40.0f));
        EXPECT_EQ(intensity > 0.0f, !picture.isAllBlack()) << intensity;
    }
}

// Above screen zoom 25 the shortened connection is drawn between its two objects.
TEST_F(GeometryShaderPicturesTests, selectedConnectionIsDrawnBetweenItsObjects)
{
    ConnectionArrowVertexData first = {{0.5f, 0.3f}, {1.0f, 1.0f, 1.0f}, 0.0f, 0.0f};
    ConnectionArrowVertexData second = {{2.0f, 0.3f}, {1.0f, 1.0f, 1.0f}, 0.0f, 0.0f};
    // The two vertices form one connection, from (13, 7.8) to (52, 7.8) in pixels at zoom 26.
    add(GeometryBufferType_ConnectionArrows, &NumRenderObjects::connectionArrows, std::vector{first, second});
    auto picture = draw(_SelectedConnectionRenderStep::create(describe(GeometryShaders::SelectedConnection)), viewAtZoom({64, 16}, 26.0f));
    EXPECT_FALSE(picture.isBlack(32, 7));
    EXPECT_TRUE(picture.isBlack(32, 14));
    // The gap is 0.28 * 26 = 7.28 pixels, and this pixel's centre is only 1.5 pixels to the right
    // of the first object.
    EXPECT_TRUE(picture.isBlack(14, 7));  // within 0.28 zoom of the first object
}

// The particle step makes "radius" the zoom although the render scale times the usual radius factor (6) is
// larger: at zoom 2 a background ball is 30 pixels wide, not 90.
TEST_F(GeometryShaderPicturesTests, fluidParticleRadiusIsTheZoomWhateverTheRenderScale)
{
    // 32 * 2 = 64, so the ball is centred in the picture.
    add(GeometryBufferType_FluidParticles, &NumRenderObjects::fluidParticles, std::vector{particleAt(32.0f, 32.0f, false)});
    auto step = _FluidParticleRenderStep::create(describe(GeometryShaders::FluidParticle, {{"onBackground", 1}}), Selection_Fluids);
    auto picture = draw(step, viewAtZoom({128, 128}, 2.0f));
    EXPECT_FALSE(picture.isBlack(64, 64));
    EXPECT_FALSE(picture.isBlack(64 + 10, 64));
    // 20.5 pixels from the centre is outside the half-width of 15 but would be inside one of 45,
    // so this check tells the two radii apart.
    EXPECT_TRUE(picture.isBlack(64 + 20, 64));
}

// Zoomed out a selection is a Gaussian spot that covers its centre; zoomed in it is a ring with an empty centre.
TEST_F(GeometryShaderPicturesTests, selectionIsASpotWhenZoomedOutAndARingWhenZoomedIn)
{
    struct Case
    {
        float zoom;
        bool centreDrawn;
        bool ringDrawn;
    };
    std::vector<Case> const cases = {{3.0f, true, true}, {10.0f, false, true}};
    for (auto const& testCase : cases) {
        _counts = {};
        _uploads.clear();
        // The object is placed at the centre of pixel (16, 16) for either zoom, since 16.5 / zoom
        // * zoom is 16.5.
        add(GeometryBufferType_SelectedObjects,
            &NumRenderObjects::selectedObjects,
            std::vector{SelectedObjectVertexData{{16.5f / testCase.zoom, 16.5f / testCase.zoom}}});
        auto picture = draw(_SelectedObjectRenderStep::create(describe(GeometryShaders::SelectedObject)), viewAtZoom({32, 32}, testCase.zoom));
        EXPECT_EQ(testCase.centreDrawn, !picture.isBlack(16, 16)) << testCase.zoom;
        // Two pixels right of the centre both shapes are visible: the spot still reaches there at
        // zoom 3, and the ring passes through at zoom 10.
        EXPECT_EQ(testCase.ringDrawn, !picture.isBlack(18, 16)) << testCase.zoom;
        EXPECT_TRUE(picture.isBlack(16, 26)) << testCase.zoom;
    }
}

// The view starts one world unit left of the world (8 x 4 units at zoom 10). A rectangle of 1 x 0.6 units with a
// fade-out of 0.2 reaches 0.7 units sideways; a circle on the world's left edge is cut there.
TEST_F(GeometryShaderPicturesTests, locationsDrawTheirShapeWithItsFadeOutInsideTheWorldOnly)
{
    // The values follow the member order: position, colour, shape (1 for a rectangle, 0 for a
    // circle), two dimensions, fade-out, opacity, force field type with its parameters, and the
    // coloured flag.
    LocationVertexData rectangle = {{4.0f, 1.6f}, {0.0f, 1.0f, 0.0f}, 1, 1.0f, 0.6f, 0.2f, 1.0f, 0, 0.0f, 0.0f, 1};
    LocationVertexData circle = {{0.0f, 1.6f}, {0.0f, 1.0f, 0.0f}, 0, 0.5f, 0.0f, 0.0f, 1.0f, 0, 0.0f, 0.0f, 1};
    add(GeometryBufferType_Locations, &NumRenderObjects::locations, std::vector{rectangle, circle});
    auto step = _LocationRenderStep::create(describe(GeometryShaders::Location));
    step->getShader()->setVec2("worldSize", {8.0f, 4.0f});
    auto view = viewAtZoom({64, 32}, 10.0f);
    // Both corners move together: 5.4 - (-1) = 6.4 units are still 64 pixels at zoom 10.
    view.rectUpperLeft = {-1.0f, 0.0f};
    view.rectLowerRight = {5.4f, 3.2f};
    auto picture = draw(step, view);

    // World x = 4 gives (4 + 1) * 10 = column 50, and the world's left edge is at column 10. Row
    // 16 is y = 1.6, the centre line of both shapes.
    auto column = [](float worldX) { return static_cast<int>((worldX + 1.0f) * 10.0f); };
    EXPECT_FALSE(picture.isBlack(column(4.0f), 16));
    EXPECT_FALSE(picture.isBlack(column(4.6f), 16));  // within the fade-out
    // The rectangle ends at 4 + 0.5 + 0.2 = 4.7 including its fade-out.
    EXPECT_TRUE(picture.isBlack(column(4.8f), 16));
    EXPECT_FALSE(picture.isBlack(column(0.2f), 16));
    EXPECT_TRUE(picture.isBlack(column(-0.2f), 16));  // inside the circle, outside the world
}

// An uncoloured location darkens the background through its alpha by its force field. Above the circle's centre
// lies the world's "up" (smaller y), where a linear field of angle 0 points.
TEST_F(GeometryShaderPicturesTests, uncolouredLocationsDarkenAlongTheirForceField)
{
    // Names the part of the circle where the highest alpha is expected.
    enum class Darker
    {
        nowhere,
        centre,
        rim,
        top,
        bottom
    };
    struct Case
    {
        int fieldType;
        float parameter1;
        Darker darker;
    };
    // For type 1 the sign of the parameter swaps rim and centre; for type 3 turning the angle by
    // 180 degrees swaps top and bottom.
    std::vector<Case> const cases = {
        {0, 0.0f, Darker::nowhere}, {1, 1.0f, Darker::rim}, {1, -1.0f, Darker::centre}, {3, 0.0f, Darker::top}, {3, 180.0f, Darker::bottom}};
    for (auto const& testCase : cases) {
        _counts = {};
        _uploads.clear();
        LocationVertexData location = {{1.6f, 1.6f}, {1.0f, 1.0f, 1.0f}, 0, 1.2f, 0.0f, 0.0f, 1.0f, testCase.fieldType, testCase.parameter1, 0.0f, 0};
        add(GeometryBufferType_Locations, &NumRenderObjects::locations, std::vector{location});
        auto step = _LocationRenderStep::create(describe(GeometryShaders::Location));
        step->getShader()->setVec2("worldSize", {3.2f, 3.2f});
        auto picture = draw(step, viewAtZoom({32, 32}, 10.0f));

        // The circle is centred at (16, 16) with a radius of 12 pixels. Rows 6 and 25 are both 9.5
        // pixels from the centre, so top and bottom are compared at equal distance.
        auto centre = picture.at(16, 16)[3];
        auto top = picture.at(16, 6)[3];
        auto bottom = picture.at(16, 25)[3];
        // The location adds no colour of its own. This check looks at the colour channels only, as
        // it must hold even where alpha is above 0.
        EXPECT_TRUE(picture.isAllBlack()) << testCase.fieldType;
        switch (testCase.darker) {
        case Darker::nowhere:
            // Alpha cannot be negative, so a sum of 0 means that each of the three samples is 0.
            EXPECT_EQ(0, centre + top + bottom);
            break;
        case Darker::centre:
            // The margin of 10 out of 255 demands a visible difference and not one from rounding.
            // The top sample stands for the rim.
            EXPECT_GT(centre, top + 10) << testCase.parameter1;
            break;
        case Darker::rim:
            EXPECT_GT(top, centre + 10) << testCase.parameter1;
            break;
        case Darker::top:
            EXPECT_GT(top, bottom + 10) << testCase.parameter1;
            break;
        case Darker::bottom:
            EXPECT_GT(bottom, top + 10) << testCase.parameter1;
            break;
        }
    }
}

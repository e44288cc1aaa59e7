/*
 * Builds contents through the creation service in several materials and shapes and checks what
 * comes back: how many objects there are, where they lie, how they are connected, and whether they
 * land in _objects or _energies. Small inputs can be counted by hand, and degenerate ones must
 * give an empty content instead of an error. The helpers reduce a content to values that do not
 * depend on object order, such as the multiset of connection counts. isConsistent covers the
 * reference and angle rules that these counts cannot show, and no content is shared between tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "Base/Math.h"
#include "Data/DescriptionServices/DescCreationService.h"
#include "Data/DescriptionServices/DescEditService.h"

#include "ContentInvariants.h"

namespace
{
    // The tests that use these defaults read _objects and expect connections, so the default
    // material has to be one that yields connectable objects.
    DescCreationService::CreationParameters solidParameters()
    {
        return DescCreationService::CreationParameters{};
    }

    // Each numeric field gets a different value, so a value that ends up in the wrong field of the
    // description is noticed.
    DescCreationService::CreationParameters parametersOf(CreationMaterial material)
    {
        auto result = solidParameters();
        result._material = material;
        result._color = 3;
        result._energy = 42;
        result._glow = 0.7f;
        result._stiffness = 0.4f;
        result._isStatic = true;
        return result;
    }

    // Holds one entry per object, so comparing two multisets checks the number of objects as well
    // as their connections, whatever order the shape was built in.
    std::multiset<size_t> connectionCounts(ContentDesc const& content)
    {
        std::multiset<size_t> result;
        for (auto const& object : content._objects) {
            result.insert(object._connections.size());
        }
        return result;
    }

    // The tolerance applies to each coordinate separately. Failures do not stop the calling test.
    void expectNear(RealVector2D const& actual, RealVector2D const& expected)
    {
        EXPECT_NEAR(actual.x, expected.x, 1e-4f);
        EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    }

    // Compares each pair once with the plain distance, without wrapping at a world border. The
    // effort is quadratic, which suits the short paths used here.
    float minimalDistance(ContentDesc const& content)
    {
        // With fewer than two objects this start value is returned, and then a lower bound on the
        // distance holds trivially.
        auto result = std::numeric_limits<float>::max();
        for (size_t i = 0; i < content._objects.size(); ++i) {
            for (size_t j = i + 1; j < content._objects.size(); ++j) {
                result = std::min(result, Math::length(content._objects[i]._pos - content._objects[j]._pos));
            }
        }
        return result;
    }
}

class DescCreationServiceTests : public ::testing::Test
{
protected:
    DescCreationService& _service = DescCreationService::get();
};

TEST_F(DescCreationServiceTests, createObjectFillsTheKindOfEveryMaterial)
{
    auto solid = _service.createObject(parametersOf(CreationMaterial_Solid), {5, 6});
    // The assertion stops the test here if nothing was created, because the next line takes a
    // reference to the first element.
    ASSERT_EQ(1, solid._objects.size());
    auto const& object = solid._objects[0];
    EXPECT_EQ(ObjectType_Solid, object.getObjectType());
    EXPECT_EQ(42, object.getSolidRef()._energy);
    EXPECT_EQ((RealVector2D{5, 6}), object._pos);
    EXPECT_EQ(3, object._color);
    EXPECT_EQ(0.4f, object._stiffness);
    EXPECT_TRUE(object._isStatic);

    auto const fluid = _service.createObject(parametersOf(CreationMaterial_Fluid), {5, 6});
    // Comparing the whole struct also requires the fields not named here to keep their defaults.
    EXPECT_EQ((FluidDesc{._energy = 42, ._glow = 0.7f}), fluid._objects.at(0).getFluidRef());

    auto const freeCell = _service.createObject(parametersOf(CreationMaterial_FreeCell), {5, 6});
    EXPECT_EQ((FreeCellDesc{._energy = 42, ._age = 0}), freeCell._objects.at(0).getFreeCellRef());

    // Energy particles are no objects: they go to _energies, and the object list must stay empty.
    auto const energy = _service.createObject(parametersOf(CreationMaterial_EnergyParticle), {5, 6});
    EXPECT_TRUE(energy._objects.empty());
    ASSERT_EQ(1, energy._energies.size());
    EXPECT_EQ(42, energy._energies[0]._energy);
    EXPECT_EQ(3, energy._energies[0]._color);
}

// Runs a table of shapes through the same checks. The contents are built while the table is
// filled, so an exception from one shape ends the test before any case is compared.
TEST_F(DescCreationServiceTests, shapesHaveTheirCountsAndStraightNeighbourConnections)
{
    struct Case
    {
        char const* name;
        ContentDesc content;
        size_t numObjects;
        // An empty set means that the connection counts are not checked for this case, not that
        // the objects have no connections.
        std::multiset<size_t> connectionCounts;
    };
    auto const parameters = solidParameters();
    // In the 3 x 2 rectangle the four corners have 2 neighbours and the two middle objects 3. In
    // the hexagon of 2 layers the centre has 6, and each rim object has 3: the centre and two rim
    // neighbours. Three layers hold 1 + 6 + 12 = 19 objects, and so does the disc of radius 2 with
    // its rings at 0, 1 and 2.
    std::vector<Case> const cases{
        {"rectangle 3 x 2", _service.createRectangle(parameters, {50, 50}, {3, 2}, 1), 6, {2, 2, 2, 2, 3, 3}},
        {"rectangle 3 x 0", _service.createRectangle(parameters, {50, 50}, {3, 0}, 1), 0, {}},
        {"hexagon 1", _service.createHexagon(parameters, {50, 50}, 1, 1), 1, {0}},
        {"hexagon 2", _service.createHexagon(parameters, {50, 50}, 2, 1), 7, {3, 3, 3, 3, 3, 3, 6}},
        {"hexagon 3", _service.createHexagon(parameters, {50, 50}, 3, 2), 19, {}},
        {"hexagon 0", _service.createHexagon(parameters, {50, 50}, 0, 1), 0, {}},
        {"disc 0 ... 2", _service.createDisc(parameters, {50, 50}, 2, 0, 1), 19, {}},
        {"ring 0.3 ... 0.3", _service.createDisc(parameters, {50, 50}, 0.3f, 0.3f, 1), 0, {}},
        {"disc with inner radius above outer", _service.createDisc(parameters, {50, 50}, 1, 2, 1), 0, {}},
        {"disc with distance 0", _service.createDisc(parameters, {50, 50}, 2, 0, 0), 0, {}},
        {"line of one point", _service.createLine(parameters, {{0, 0}}, 1), 0, {}},
        {"line of distance 0", _service.createLine(parameters, {{0, 0}, {10, 0}}, 0), 0, {}},
        {"curve of distance 0", _service.createCurve(parameters, {{0, 0}, {5, 5}, {10, 0}}, 0), 0, {}},
        {"polygon of two vertices", _service.createPolygon(parameters, {{0, 0}, {10, 0}}, 1), 0, {}},
        {"freehand without points", _service.createFreehand(parameters, {}, 1, {1000, 1000}), 0, {}},
    };
    for (auto const& [name, content, numObjects, expectedConnectionCounts] : cases) {
        EXPECT_EQ(numObjects, content._objects.size()) << name;
        if (!expectedConnectionCounts.empty()) {
            EXPECT_EQ(expectedConnectionCounts, connectionCounts(content)) << name;
        }
        // An empty content has no meaningful centre. Each case with objects is built around (50,
        // 50), so a new case with objects must be centred there too.
        if (numObjects > 0) {
            expectNear(DescEditService::get().getCenter(content), {50, 50});
        }
        EXPECT_TRUE(isConsistent(content)) << name;
    }
}

TEST_F(DescCreationServiceTests, rectangleConnectsOnlyAlongRowsAndColumns)
{
    auto const content = _service.createRectangle(solidParameters(), {0, 0}, {3, 2}, 1);

    // A diagonal neighbour would be about 1.41 away, so a distance of 1 on each connection rules
    // diagonals out.
    for (auto const& object : content._objects) {
        for (auto const& connection : object._connections) {
            EXPECT_NEAR(1.0f, connection._distance, 1e-5f);
        }
    }
    // Three columns at distance 1 span -1 to 1 and two rows span -0.5 to 0.5 around the centre.
    // The first object is the corner with the smallest coordinates and the last one the opposite
    // corner.
    expectNear(content._objects.front()._pos, {-1, -0.5f});
    expectNear(content._objects.back()._pos, {1, 0.5f});
}

// Pins the order of the objects as well as their places. Index 0 is the centre, 1 to 6 form the
// ring of radius 1 in steps of 360 / 6 = 60 degrees, and 7 to 18 the ring of radius 2 in steps of
// 30 degrees. Since y grows downwards, (0, -1) lies above the centre.
TEST_F(DescCreationServiceTests, discRingsStartStraightAboveTheCentre)
{
    auto const content = _service.createDisc(solidParameters(), {0, 0}, 2, 0, 1);

    ASSERT_EQ(19, content._objects.size());
    expectNear(content._objects[0]._pos, {0, 0});
    expectNear(content._objects[1]._pos, {0, -1});
    expectNear(content._objects[2]._pos, Math::unitVectorOfAngle(60));
    expectNear(content._objects[7]._pos, {0, -2});
    expectNear(content._objects[8]._pos, Math::unitVectorOfAngle(30) * 2);
}

// Stacked objects could not be held apart by the physics, and connecting them would take quadratic time.
TEST_F(DescCreationServiceTests, pathsThatRunOverThemselvesStackNoObjects)
{
    // Fifty vertices that alternate between x = 0 and x = 10 give 49 segments and a path length of
    // 490. Placing an object at each unit of it would give 491 objects on only 11 distinct places.
    std::vector<RealVector2D> retracing;
    for (int pass = 0; pass < 50; ++pass) {
        retracing.push_back({pass % 2 == 0 ? 0.0f : 10.0f, 0});
    }
    auto const line = _service.createLine(solidParameters(), retracing, 1);
    EXPECT_EQ(11, line._objects.size());
    EXPECT_GT(minimalDistance(line), 0.5f);
    EXPECT_TRUE(isConsistent(line));

    // The control points run to and fro on one line, so the curve covers the same stretch
    // repeatedly. The bound is again half the spacing.
    auto const curve = _service.createCurve(solidParameters(), {{0, 0}, {10, 0}, {0, 0}, {10, 0}, {0, 0}}, 0.5f);
    EXPECT_GT(minimalDistance(curve), 0.25f);
    EXPECT_TRUE(isConsistent(curve));
}

// Spacing is measured along the path, not as the straight distance between neighbours.
TEST_F(DescCreationServiceTests, lineSpacingRunsAroundCorners)
{
    auto const straight = _service.createLine(solidParameters(), {{0, 0}, {10, 0}}, 1);
    ASSERT_EQ(11, straight._objects.size());
    for (size_t index = 0; index < 11; ++index) {
        expectNear(straight._objects[index]._pos, {static_cast<float>(index), 0});
    }
    EXPECT_TRUE(isConsistent(straight));

    // The path is 3 long, so objects lie at lengths 0, 1, 2 and 3. Length 2 is 0.5 beyond the
    // corner at 1.5, which gives (1.5, 0.5). The corner itself gets no object.
    auto const corner = _service.createLine(solidParameters(), {{0, 0}, {1.5f, 0}, {1.5f, 1.5f}}, 1);
    ASSERT_EQ(4, corner._objects.size());
    expectNear(corner._objects[1]._pos, {1, 0});
    expectNear(corner._objects[2]._pos, {1.5f, 0.5f});
    expectNear(corner._objects[3]._pos, {1.5f, 1.5f});
}

TEST_F(DescCreationServiceTests, bezierCurveHasAtLeastSeventeenPointsOnTheControlPolygon)
{
    // A single control point is returned as it is, without being repeated seventeen times.
    EXPECT_EQ(std::vector<RealVector2D>({{3, 4}}), _service.calcBezierCurve({{3, 4}}, 1));

    // Seventeen points make 16 equal steps of the curve parameter. On a straight piece of length 2
    // each step is 2 / 16 = 1 / 8, although the requested distance is 1.
    auto const points = _service.calcBezierCurve({{0, 0}, {2, 0}}, 1);
    ASSERT_EQ(17, points.size());
    for (size_t index = 0; index < points.size(); ++index) {
        expectNear(points[index], {static_cast<float>(index) / 8, 0});
    }

    // The curve is longer than its chord of 10, so a spacing of 1 gives more than 10 objects.
    // Where it bends, the straight distance is slightly below the spacing along it, hence the
    // bound of 0.9.
    auto const curve = _service.createCurve(solidParameters(), {{0, 0}, {5, 5}, {10, 0}}, 1);
    EXPECT_GT(curve._objects.size(), 10);
    EXPECT_GT(minimalDistance(curve), 0.9f);
    EXPECT_TRUE(isConsistent(curve));
}

// The rows are sqrt(3) / 2 = 0.866 apart and each second one is shifted by 0.5. Row 0 runs from 0
// to 9, because the point at x = 10 on the far edge is left out. In the next row the slanted edge
// lies at 10 - 0.866 = 9.134, so 8.5 is the last point inside.
TEST_F(DescCreationServiceTests, polygonIsFilledByTheEvenOddRule)
{
    auto const content = _service.createPolygon(solidParameters(), {{0, 0}, {10, 0}, {0, 10}}, 1);

    std::vector<float> firstRow;
    std::vector<float> secondRow;
    for (auto const& object : content._objects) {
        // The first row starts exactly at the y of the vertices, so an exact comparison works. The
        // second row is derived from a root and needs a tolerance.
        if (object._pos.y == 0) {
            firstRow.emplace_back(object._pos.x);
        } else if (std::abs(object._pos.y - 0.8660254f) < 1e-4f) {
            secondRow.emplace_back(object._pos.x);
        }
    }
    EXPECT_EQ(std::vector<float>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), firstRow);
    ASSERT_EQ(9, secondRow.size());
    EXPECT_FLOAT_EQ(0.5f, secondRow.front());
    EXPECT_FLOAT_EQ(8.5f, secondRow.back());
    EXPECT_TRUE(isConsistent(content));
}

TEST_F(DescCreationServiceTests, pencilDotLiesOnTheCommonLattice)
{
    // A dot of size 1 stays exactly at the requested position and is not moved to the lattice.
    auto const single = _service.createPencilDot(solidParameters(), {10.7f, 5.2f}, 1);
    ASSERT_EQ(1, single._objects.size());
    EXPECT_EQ((RealVector2D{10.7f, 5.2f}), single._objects[0]._pos);

    auto const dot = _service.createPencilDot(solidParameters(), {10.7f, 5.2f}, 2);
    // Grouping by y and sorting by x makes the comparison independent of the order in which the
    // dot was filled.
    std::map<float, std::vector<float>> rows;
    for (auto const& object : dot._objects) {
        rows[object._pos.y].emplace_back(object._pos.x);
        EXPECT_TRUE(object._connections.empty());
    }
    for (auto& [y, xs] : rows) {
        std::sort(xs.begin(), xs.end());
    }
    // The position (10.7, 5.2) falls to the lattice point (10, 5), and the points within distance
    // 2 of it are taken, the bound included. In row 4 the offset 1.5 fits, since 1.5² + 1² = 3.25
    // is at most 4. In row 3 only x = 10 fits. That makes 1 + 4 + 5 + 4 + 1 = 15 points.
    std::map<float, std::vector<float>> const expected{
        {3, {10}}, {4, {8.5f, 9.5f, 10.5f, 11.5f}}, {5, {8, 9, 10, 11, 12}}, {6, {8.5f, 9.5f, 10.5f, 11.5f}}, {7, {10}}};
    EXPECT_EQ(expected, rows);

    auto const energyDot = _service.createPencilDot(parametersOf(CreationMaterial_EnergyParticle), {10.7f, 5.2f}, 2);
    EXPECT_EQ(15, energyDot._energies.size());
    EXPECT_TRUE(energyDot._objects.empty());
}

TEST_F(DescCreationServiceTests, freehandPlacesDotsAlongThePathWithoutOverlap)
{
    // The last point is repeated, as when the pointer rests. It must add no second dot at x = 15.
    auto const stroke = _service.createFreehand(solidParameters(), {{10, 10}, {15, 10}, {15, 10}}, 1, {1000, 1000});

    ASSERT_EQ(6, stroke._objects.size());
    for (size_t index = 0; index < stroke._objects.size(); ++index) {
        expectNear(stroke._objects[index]._pos, {10.0f + static_cast<float>(index), 10});
    }
    // The two ends of the stroke have one neighbour and the four inner dots two.
    EXPECT_EQ((std::multiset<size_t>{1, 1, 2, 2, 2, 2}), connectionCounts(stroke));
    EXPECT_TRUE(isConsistent(stroke));

    auto const fluidStroke = _service.createFreehand(parametersOf(CreationMaterial_Fluid), {{10, 10}, {15, 10}}, 1, {1000, 1000});
    // Six zeros state both that the fluid stroke has the same six dots and that none of them is
    // connected.
    EXPECT_EQ((std::multiset<size_t>{0, 0, 0, 0, 0, 0}), connectionCounts(fluidStroke));
}

// The seven places of a two-layer hexagon are filled with particles, and the centre is computed
// from these particles alone.
TEST_F(DescCreationServiceTests, energyParticleShapesHoldParticlesOnly)
{
    auto const content = _service.createHexagon(parametersOf(CreationMaterial_EnergyParticle), {50, 50}, 2, 1);

    EXPECT_TRUE(content._objects.empty());
    EXPECT_EQ(7, content._energies.size());
    expectNear(DescEditService::get().getCenter(content), {50, 50});
}

TEST_F(DescCreationServiceTests, patternFromImageTakesThePaletteColourOfNearestHueAndSaturation)
{
    ColorVector<FloatColorRGB> palette;
    // Each entry gets a saturated green first, so that no default value can compete with the
    // entries set below.
    for (auto& color : palette.values) {
        color = {0.2f, 0.8f, 0.2f};
    }
    palette.values[4] = {1, 0, 0};
    // Entries 6 and 7 are both grey, so hue and saturation cannot tell them apart. The grey pixel
    // is expected to take 6.
    palette.values[6] = {0.5f, 0.5f, 0.5f};
    palette.values[7] = {0.9f, 0.9f, 0.9f};

    // Three bytes form a pixel: red, black, nearly black and mid grey. The black and the nearly
    // black pixel yield no object, so two objects remain, in pixel order.
    PictureData picture{.size = {2, 2}, .pixels = {255, 0, 0, 0, 0, 0, 5, 5, 5, 128, 128, 128}};
    auto const content = _service.createPatternFromImage(picture, {100, 100}, palette);

    ASSERT_EQ(2, content._objects.size());
    EXPECT_EQ(4, content._objects[0]._color);
    EXPECT_EQ(6, content._objects[1]._color);
    // The two pixels are diagonal neighbours, yet their objects differ by 1.5 in x, not by a whole
    // step.
    EXPECT_FLOAT_EQ(1.5f, content._objects[1]._pos.x - content._objects[0]._pos.x);
    expectNear(DescEditService::get().getCenter(content), {100, 100});

    PictureData black{.size = {2, 2}, .pixels = std::vector<uint8_t>(12, 0)};
    EXPECT_TRUE(_service.createPatternFromImage(black, {100, 100}, palette)._objects.empty());

    // Nine bytes cover only three of the four pixels. The missing data must raise an exception and
    // not be read past the end.
    PictureData truncated{.size = {2, 2}, .pixels = std::vector<uint8_t>(9, 200)};
    EXPECT_THROW(_service.createPatternFromImage(truncated, {100, 100}, palette), std::out_of_range);
}

/*
 * Puts small worlds on the device, extracts their geometry for a view and compares the vertices,
 * indices and counts with values worked out by hand. A test fills a ContentDesc, sets parameters
 * where it needs them, calls write() and, in some cases, changes the device data by a kernel or a
 * selection before extract() returns the buffers. Lines and triangles are indices into the object
 * vertices. The vertices are traced back to their objects by position, so the objects of a world
 * need positions of their own.
 */
#include <algorithm>
#include <cmath>
#include <map>

#include <gtest/gtest.h>

#include "Engine/Impl/SelectionKernelsService.h"
#include "GeometryTestWorld.h"

namespace
{
    // Launched as one block with one thread, which walks the whole array by itself; more threads
    // would repeat the same writes.
    __global__ void cudaSetActivityGlow(SimulationData data, uint8_t value)
    {
        for (int i = 0; i < data.entities.objects.getNumEntries(); ++i) {
            // An entry can be null, and cell data may be touched only once the type is known to be
            // a cell, hence the order of the two conditions.
            if (auto object = data.entities.objects.at(i); object && object->type == ObjectType_Cell) {
                object->getCell().activityGlow = value;
            }
        }
    }

    // Marks just the one object, unlike the selection service, which marks connected objects as
    // well. This allows a chain with a single marked member.
    __global__ void cudaMarkSelected(SimulationData data, uint64_t id)
    {
        for (int i = 0; i < data.entities.objects.getNumEntries(); ++i) {
            if (auto object = data.entities.objects.at(i); object && object->id == id) {
                object->selected = 1;
            }
        }
    }

    // With the raw energy at 0, the usable energy passed in is the one energy value that a test
    // has to reckon with.
    CellDesc createCellOfType(CellTypeDesc cellType, float usableEnergy)
    {
        CellDesc result;
        result._cellType = std::move(cellType);
        result._usableEnergy = usableEnergy;
        result._rawEnergy = 0;
        return result;
    }

    // Compares positions for exact equality, which works as long as the extraction passes them on
    // unchanged: vertices moved by borderless rendering or by the rounding of corners would not be
    // found. An object without a vertex is missing from the result, which the test of the view
    // relies on. Of several vertices at one position the first is kept.
    std::map<uint64_t, ObjectVertexData> verticesByPosition(HostGeometryBuffers const& buffers, ContentDesc const& world)
    {
        std::map<uint64_t, ObjectVertexData> result;
        for (auto const& vertex : buffers.read<ObjectVertexData>(GeometryBufferType_Objects)) {
            for (auto const& object : world._objects) {
                if (object._pos.x == vertex.pos[0] && object._pos.y == vertex.pos[1]) {
                    result.emplace(object._id, vertex);
                }
            }
        }
        return result;
    }
}

// Colour 0 is shown in its customization colour (1, 0.5, 0), whose bytes are (255, 128, 1) as each
// channel becomes round(c x 255 + 0.5); colour 1 is shown by energy (grey 0x7F).
class GeometryExtractionTests : public GeometryTestWorld
{
protected:
    // Gives the two colours different ways of colouring, so that a test chooses one by the colour
    // of its object. The changes are made in a copy and take effect through setParameters.
    void SetUp() override
    {
        GeometryTestWorld::SetUp();
        auto parameters = _parameters;
        parameters.customizationColors.baseValue.values[0] = {1.0f, 0.5f, 0.0f};
        parameters.objectColoring.baseValue.values[0] = 1;
        parameters.objectColoring.baseValue.values[1] = 0;
        setParameters(parameters);
    }

    // The ids are fixed, so a world can take one such call; a second would repeat creature 500 and
    // genome 600. The id 500 also decides the depth of the cells, which the first test checks.
    void addCreatureCells(ContentDesc& world, std::vector<ObjectDesc> const& cells)
    {
        CreatureDesc creature;
        creature._id = 500;
        creature._lineageId = 3;
        GenomeDesc genome;
        genome._id = 600;
        world.addCreature(cells, creature, genome);
    }
};

TEST_F(GeometryExtractionTests, everyObjectKindGivesOneVertexWithItsStateAndLitColour)
{
    ContentDesc world;
    world._objects = {
        createObject(1, {10, 10}, SolidDesc{150}),
        createObject(2, {20, 10}, FluidDesc{150, 0.5f}),
        createObject(3, {30, 10}, FreeCellDesc{150, 0}),
        createObject(4, {40, 10}, SolidDesc{150}, 1),
    };
    // The cell needs 175 to reach the brightness 0.5 that the other kinds have at 150.
    addCreatureCells(world, {createObject(5, {50, 10}, createCellOfType(AttackerDesc(), 175))});
    write(world);

    auto buffers = extract();

    ASSERT_EQ(5u, buffers->getNumRenderObjects().objects);
    auto vertices = verticesByPosition(*buffers, world);
    ASSERT_EQ(5u, vertices.size());
    struct Expected
    {
        uint64_t id;
        int32_t state;
        float color[3];
    };
    // Each channel is its byte divided by 255 and scaled by the brightness, plus a tenth of the
    // brightness. For 0.5 this gives 0.55, about 0.301 and about 0.052.
    auto const customized = [](float brightness) {
        return std::array<float, 3>{brightness + brightness / 10, brightness * 128 / 255 + brightness / 10, brightness / 255 + brightness / 10};
    };
    // The same formula for the grey byte 127 at brightness 0.5: about 0.249 + 0.05 = 0.299 in all
    // three channels.
    float const grey = 0.5f * 127 / 255 + 0.05f;
    // The state holds the object type from bit 8 upwards and the cell type below it, together with
    // flags. Nothing is connected in this world, so all five carry the flag for few connections.
    std::vector<Expected> const expected = {
        {1, (ObjectType_Solid << 8) | ObjectVertexState_FewConnections, {customized(0.5f)[0], customized(0.5f)[1], customized(0.5f)[2]}},
        {2, (ObjectType_Fluid << 8) | ObjectVertexState_FewConnections, {customized(0.5f)[0], customized(0.5f)[1], customized(0.5f)[2]}},
        {3, (ObjectType_FreeCell << 8) | ObjectVertexState_FewConnections, {customized(0.5f)[0], customized(0.5f)[1], customized(0.5f)[2]}},
        {4, (ObjectType_Solid << 8) | ObjectVertexState_FewConnections, {grey, grey, grey}},
        {5, (ObjectType_Cell << 8) | CellType_Attacker | ObjectVertexState_FewConnections, {customized(0.5f)[0], customized(0.5f)[1], customized(0.5f)[2]}},
    };
    for (auto const& [id, state, color] : expected) {
        auto const& vertex = vertices.at(id);
        EXPECT_EQ(state, vertex.state) << "object " << id;
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_NEAR(color[channel], vertex.color[channel], 1e-5f) << "object " << id << ", channel " << channel;
        }
        EXPECT_GE(vertex.pos[2], 0.0f);
        // Objects outside a creature lie between 0 and 0.05. A cell has the depth of its creature
        // added, which is below 0.5, so its limit is 0.55.
        EXPECT_LE(vertex.pos[2], id == 5 ? 0.05f + 0.5f : 0.05f) << "object " << id;
        EXPECT_EQ(0u, vertex.food);
    }
    // Creature 500 gives 500 / 2000 = 0.25 as the least depth of its cell.
    EXPECT_GE(vertices.at(5).pos[2], 500 % 1000 / 2000.0f) << "a creature's cells lie at the depth of their creature";

    auto particles = buffers->read<FluidParticleVertexData>(GeometryBufferType_FluidParticles);
    // Of the five objects the fluid alone gives a particle in addition to its object vertex. It
    // lies at depth 1 and takes its glow from the description.
    ASSERT_EQ(1u, particles.size());
    EXPECT_EQ(1.0f, particles[0].pos[2]);
    EXPECT_EQ(0.5f, particles[0].glow);
    // (150 + 5) / 200 = 0.775 in the red channel, whose colour byte is the full 255.
    EXPECT_NEAR((150.0f + 5) / 200, particles[0].color[0], 1e-5f);
}

TEST_F(GeometryExtractionTests, energyParticlesAreFluidParticleVerticesAtDepthZero)
{
    ContentDesc world;
    EnergyDesc energy;
    energy._id = 7;
    energy._pos = {30, 40};
    energy._vel = {0.5f, -0.25f};
    energy._energy = 35;
    world._energies = {energy};
    write(world);

    auto particles = extract()->read<FluidParticleVertexData>(GeometryBufferType_FluidParticles);

    ASSERT_EQ(1u, particles.size());
    auto const& vertex = particles[0];
    EXPECT_EQ(30.0f, vertex.pos[0]);
    EXPECT_EQ(40.0f, vertex.pos[1]);
    EXPECT_EQ(0.0f, vertex.pos[2]);
    // 35 / 350 + 0.1 = 0.2, which is the blue channel; red and green get a quarter of it, 0.05.
    auto brightness = 35.0f / 350 + 0.1f;
    EXPECT_NEAR(0.25f * brightness, vertex.color[0], 1e-6f);
    EXPECT_NEAR(0.25f * brightness, vertex.color[1], 1e-6f);
    EXPECT_NEAR(brightness, vertex.color[2], 1e-6f);
    EXPECT_EQ(0.0f, vertex.glow);
    EXPECT_EQ(0.5f, vertex.vel[0]);
    EXPECT_EQ(-0.25f, vertex.vel[1]);
}

// The renderer draws fluids and energy particles as separate layers from one buffer: the energy particles must
// be its first vertices, however the objects and particles lie in memory.
TEST_F(GeometryExtractionTests, energyParticlesComeBeforeTheFluidsInTheFluidParticleVertices)
{
    ContentDesc world;
    for (int i = 0; i < 40; ++i) {
        world._objects.push_back(createObject(i + 1, {5.0f + static_cast<float>(i % 8) * 10, 5.0f + static_cast<float>(i / 8) * 10}, FluidDesc{100, 0}));
    }
    // A solid among them gives an object vertex but no particle, so the total below stays at 40
    // fluids + 25 energy particles = 65.
    world._objects.push_back(createObject(100, {70, 70}, SolidDesc{100}));
    for (int i = 0; i < 25; ++i) {
        EnergyDesc energy;
        energy._id = 200 + i;
        energy._pos = {7.0f + static_cast<float>(i % 5) * 15, 3.0f + static_cast<float>(i / 5) * 15};
        energy._energy = 10;
        world._energies.push_back(energy);
    }
    write(world);

    auto buffers = extract();

    auto counts = buffers->getNumRenderObjects();
    EXPECT_EQ(65u, counts.fluidParticles);
    ASSERT_EQ(25u, counts.energyParticles);
    auto particles = buffers->read<FluidParticleVertexData>(GeometryBufferType_FluidParticles);
    ASSERT_EQ(65u, particles.size());
    for (size_t i = 0; i < particles.size(); ++i) {
        // The depth tells the two kinds apart: energy particles lie at 0 and fluids at 1, so the
        // change has to come exactly at vertex 25.
        EXPECT_EQ(i < 25 ? 0.0f : 1.0f, particles[i].pos[2]) << "vertex " << i;
    }
}

// A triangle 1-2-3, a chain 4-5-6 and a connection 7-8 across the left/right border.
TEST_F(GeometryExtractionTests, connectionsBecomeLinesAndClosedTrianglesOnce)
{
    ContentDesc world;
    world._objects = {
        createObject(1, {20, 20}, SolidDesc{100}),
        createObject(2, {21, 20}, SolidDesc{100}),
        createObject(3, {20.5f, 20.8f}, SolidDesc{100}),
        createObject(4, {40, 40}, SolidDesc{100}),
        createObject(5, {41, 40}, SolidDesc{100}),
        createObject(6, {42, 40}, SolidDesc{100}),
        createObject(7, {0.5f, 60}, SolidDesc{100}),
        createObject(8, {99.5f, 60}, SolidDesc{100}),
    };
    for (auto [a, b] : std::vector<std::pair<uint64_t, uint64_t>>{{1, 2}, {2, 3}, {3, 1}, {4, 5}, {5, 6}, {7, 8}}) {
        world.addConnection(a, b);
    }
    write(world);

    auto buffers = extract();

    auto vertices = buffers->read<ObjectVertexData>(GeometryBufferType_Objects);
    // at() throws for an index beyond the vertices, so a wrong index fails the test and does not
    // read foreign memory.
    auto positionOf = [&](uint32_t index) { return RealVector2D{vertices.at(index).pos[0], vertices.at(index).pos[1]}; };
    auto idAt = [&](uint32_t index) {
        for (auto const& object : world._objects) {
            if (object._pos == positionOf(index)) {
                return object._id;
            }
        }
        // No object has the id 0, so a position that fits none shows up as a wrong pair.
        return uint64_t{0};
    };
    auto lines = buffers->read<uint32_t>(GeometryBufferType_LineIndices);
    std::set<std::pair<uint64_t, uint64_t>> drawnLines;
    for (size_t i = 0; i + 1 < lines.size(); i += 2) {
        // The pair goes in as it is drawn, so the comparison also demands that a line starts at
        // the smaller id: the connection added as 3, 1 is expected as 1, 3.
        drawnLines.insert({idAt(lines[i]), idAt(lines[i + 1])});
    }
    std::set<std::pair<uint64_t, uint64_t>> const expectedLines = {{1, 2}, {1, 3}, {2, 3}, {4, 5}, {5, 6}};
    // The set would swallow a line drawn twice, so the indices are counted too: 5 lines with 2
    // each. The connection 7-8 gives none, as its line would run across the whole world.
    EXPECT_EQ(10u, lines.size());
    EXPECT_EQ(expectedLines, drawnLines);

    auto triangles = buffers->read<uint32_t>(GeometryBufferType_TriangleIndices);
    // One triangle, although it could be found from any of its three corners; it starts at the
    // corner with the smallest id.
    ASSERT_EQ(3u, triangles.size());
    EXPECT_EQ(1u, idAt(triangles[0]));
    std::set<uint64_t> corners = {idAt(triangles[0]), idAt(triangles[1]), idAt(triangles[2])};
    EXPECT_EQ((std::set<uint64_t>{1, 2, 3}), corners);

    auto state = verticesByPosition(*buffers, world);
    // Object 5 has two connections and loses the flag; object 4 at the end of the chain has one
    // and keeps it.
    EXPECT_EQ(0, state.at(5).state & ObjectVertexState_FewConnections);
    EXPECT_NE(0, state.at(4).state & ObjectVertexState_FewConnections);
}

// A pair 1-2 where 1 lies in the selected area (mark 1) and 2 is marked through the connection (2).
TEST_F(GeometryExtractionTests, selectionMarksGiveSelectedVerticesAndConnectionArrows)
{
    ContentDesc world;
    world._objects = {createObject(1, {20, 20}, SolidDesc{100}), createObject(2, {21, 20}, SolidDesc{100}), createObject(3, {60, 60}, SolidDesc{100})};
    world.addConnection(1, 2);
    EnergyDesc energy;
    energy._id = 9;
    energy._pos = {20, 21};
    energy._energy = 10;
    world._energies = {energy};
    write(world);
    // The area covers x from 19.5 to 20.5 and y from 19.5 to 21.5: object 1 and the energy
    // particle at (20, 21) lie in it, object 2 at x = 21 does not.
    SelectionKernelsService::get().setSelectionInArea(_settings, _data, {{19.5f, 19.5f}, {20.5f, 21.5f}});
    synchronize();

    auto buffers = extract();

    auto selected = buffers->read<SelectedObjectVertexData>(GeometryBufferType_SelectedObjects);
    std::set<std::pair<float, float>> positions;
    for (auto const& vertex : selected) {
        positions.insert({vertex.pos[0], vertex.pos[1]});
    }
    // Object 2 is marked merely through its connection and gives no selected vertex, but the arrow
    // to it is drawn below.
    EXPECT_EQ((std::set<std::pair<float, float>>{{20, 20}, {20, 21}}), positions);

    auto arrows = buffers->read<ConnectionArrowVertexData>(GeometryBufferType_ConnectionArrows);
    // One arrow takes two vertices, its start at object 1 and its end at object 2.
    ASSERT_EQ(2u, arrows.size());
    EXPECT_EQ(20.0f, arrows[0].pos[0]);
    EXPECT_EQ(21.0f, arrows[1].pos[0]);
    EXPECT_NEAR(1.0f, arrows[0].color[0], 1e-6f);
    EXPECT_EQ(0.0f, arrows[0].connectionWeightToObject1);
}

// Chain 1-2-3 with only 2 marked: its arrow to 3 is drawn, the one to the unmarked 1 with the smaller id not.
TEST_F(GeometryExtractionTests, connectionArrowsStartAtTheMarkedEndWithTheSmallerId)
{
    ContentDesc world;
    world._objects = {createObject(1, {20, 20}, SolidDesc{100}), createObject(2, {21, 20}, SolidDesc{100}), createObject(3, {22, 20}, SolidDesc{100})};
    world.addConnection(1, 2);
    world.addConnection(2, 3);
    write(world);
    // Done by a kernel, because the selection service would mark 1 and 3 through their connections
    // too.
    launchAndWait(cudaMarkSelected, 1, 1, _data, uint64_t{2});

    auto arrows = extract()->read<ConnectionArrowVertexData>(GeometryBufferType_ConnectionArrows);

    // Two vertices are one arrow, from 2 at x = 21 to 3 at x = 22.
    ASSERT_EQ(2u, arrows.size());
    EXPECT_EQ(21.0f, arrows[0].pos[0]);
    EXPECT_EQ(22.0f, arrows[1].pos[0]);
}

TEST_F(GeometryExtractionTests, attackAndDetonationEventsOfCellsAreExtracted)
{
    auto attacked = createCellOfType(BaseDesc(), 100);
    attacked._event = CellEvent_Attacked;
    attacked._eventCounter = 5;
    attacked._eventPos = {28, 30};
    auto detonating = createCellOfType(DetonatorDesc(), 100);
    detonating._event = CellEvent_Detonating;
    detonating._eventCounter = 20;
    auto idle = createCellOfType(DetonatorDesc(), 100);
    ContentDesc world;
    // The detonating cell has colour 2, which selects its blast radius below. The third cell is a
    // detonator without an event and must not appear in the results.
    addCreatureCells(world, {createObject(1, {30, 30}, attacked), createObject(2, {60, 30}, detonating, 2), createObject(3, {70, 30}, idle)});
    auto parameters = _parameters;
    // Set for colour 2 alone, so that a radius read for another colour would not match 7.5.
    parameters.detonatorBlastRadius.baseValue.values[2] = 7.5f;
    setParameters(parameters);
    write(world);

    auto buffers = extract();

    auto attacks = buffers->read<AttackEventVertexData>(GeometryBufferType_AttackEvents);
    // One attack gives two vertices that share a seed: the first at the position of the event, x =
    // 28, and the second at the attacked cell, x = 30.
    ASSERT_EQ(2u, attacks.size());
    EXPECT_EQ(28.0f, attacks[0].pos[0]);
    EXPECT_EQ(30.0f, attacks[1].pos[0]);
    EXPECT_NEAR(0.5f, attacks[0].intensity, 1e-6f);
    EXPECT_EQ(attacks[0].seed, attacks[1].seed);

    auto detonations = buffers->downloadDetonationEvents();
    ASSERT_EQ(1u, detonations.size());
    EXPECT_EQ(2u, detonations[0].id);
    EXPECT_EQ(60.0f, detonations[0].pos[0]);
    EXPECT_EQ(7.5f, detonations[0].radius);
}

TEST_F(GeometryExtractionTests, layersSourcesAndSpawningPointsGiveTheirLocationVertices)
{
    auto parameters = _parameters;
    parameters.numLayers = 2;
    parameters.backgroundColor.layerValues[0] = {{0.2f, 0.3f, 0.4f}, true};
    parameters.layerPosition.layerValues[0] = {30, 20};
    // The second layer has neither a background colour nor a force field and gives no vertices;
    // the same goes for the second source, whose centre is not shown.
    parameters.backgroundColor.layerValues[1].enabled = false;
    parameters.forceFieldType.layerValues[1] = {0, false};
    parameters.numSources = 2;
    parameters.showRadiationCenter.sourceValues[0] = true;
    parameters.sourcePosition.sourceValues[0] = {70, 50};
    parameters.showRadiationCenter.sourceValues[1] = false;
    setParameters(parameters);
    ContentDesc world;
    SpawningPointDesc point;
    point._id = 3;
    point._pos = {10, 10};
    point._radius = 4;
    world._spawningPoints = {point};
    write(world);

    auto locations = extract()->read<LocationVertexData>(GeometryBufferType_Locations);

    // The layer comes first with 9 vertices, itself and its 8 periodic copies, then the source
    // with 5 and the spawning point with 5. They therefore start at 0, 9 and 14.
    ASSERT_EQ(9u + 5 + 5, locations.size());
    // The copies run from one world size to the left and above, so the unshifted layer is in the
    // middle, at index 4.
    EXPECT_EQ(30.0f - WorldWidth, locations[0].pos[0]);
    EXPECT_EQ(20.0f - WorldHeight, locations[0].pos[1]);
    EXPECT_EQ(30.0f, locations[4].pos[0]);
    EXPECT_EQ(20.0f, locations[4].pos[1]);
    EXPECT_EQ(0.2f, locations[4].color[0]);
    EXPECT_EQ(1, locations[4].colored);
    EXPECT_EQ(70.0f, locations[9].pos[0]);
    // For sources the unshifted vertex comes first and the copy one world width to the right
    // follows it.
    EXPECT_EQ(70.0f + WorldWidth, locations[10].pos[0]);
    EXPECT_EQ(10.0f, locations[14].pos[0]);
    EXPECT_EQ(4.0f, locations[14].dimension1);
    EXPECT_EQ(2.0f, locations[14].fadeoutRadius);
}

TEST_F(GeometryExtractionTests, emptyWorldGivesNoVerticesButLocations)
{
    auto buffers = extract();
    // Compares the whole set of counts at once, so that a vertex of any kind in an empty world
    // would be noticed.
    EXPECT_EQ(NumRenderObjects{}, buffers->getNumRenderObjects());
}

// View [20, 40] x [20, 40] with the minimal margin of 10.
TEST_F(GeometryExtractionTests, onlyObjectsInTheViewAndItsMarginAreExtracted)
{
    struct Case
    {
        RealVector2D pos;
        bool extracted;
    };
    // The margin widens the view to 10 to 50 on both axes, and the limits belong to it: 10 and 50
    // are in, 9.9 and 50.1 are out.
    std::vector<Case> const cases = {
        {{10, 30}, true},
        {{50, 30}, true},
        {{30, 10}, true},
        {{30, 50}, true},
        {{9.9f, 30}, false},
        {{50.1f, 30}, false},
        {{30, 52}, false},
        {{80, 70}, false},
    };
    ContentDesc world;
    uint64_t id = 1;
    for (auto const& testCase : cases) {
        world._objects.emplace_back(createObject(id++, testCase.pos, SolidDesc{100}));
    }
    write(world);

    auto buffers = extract({{20, 20}, {40, 40}, {}});

    auto vertices = verticesByPosition(*buffers, world);
    for (size_t i = 0; i < cases.size(); ++i) {
        // The ids were given from 1 in the order of the cases, so case i has the id i + 1.
        EXPECT_EQ(cases[i].extracted, vertices.contains(i + 1)) << "object at " << cases[i].pos.x << ", " << cases[i].pos.y;
    }
    // Rules out vertices at positions that fit none of the objects, which the lookup by position
    // would drop.
    EXPECT_EQ(4u, buffers->getNumRenderObjects().objects);
}

TEST_F(GeometryExtractionTests, borderlessRenderingMovesPositionsIntoTheViewWindowAndBack)
{
    auto parameters = _parameters;
    parameters.borderlessRendering.baseValue = true;
    setParameters(parameters);
    ContentDesc world;
    world._objects = {createObject(1, {5, 40}, SolidDesc{100}), createObject(2, {90, 40}, SolidDesc{100})};
    write(world);

    // View [80, 120] x [0, 80]: offset 80 - (100 - 40) / 2 = 50, so x = 5 is drawn at 105.
    auto buffers = extract({{80, 0}, {120, 80}, {}});

    // The window is one world wide, from 50 to 150: x = 90 already lies in it and stays, x = 5 is
    // moved by 100.
    std::set<float> xs;
    for (auto const& vertex : buffers->read<ObjectVertexData>(GeometryBufferType_Objects)) {
        xs.insert(vertex.pos[0]);
    }
    EXPECT_EQ((std::set<float>{90, 105}), xs);
    // Read after the extraction, to see that the world itself has its old positions again: 5 and
    // not 105.
    auto content = readAll();
    std::set<float> worldXs;
    for (auto const& object : content._objects) {
        worldXs.insert(object._pos.x);
    }
    EXPECT_EQ((std::set<float>{5, 90}), worldXs);
}

TEST_F(GeometryExtractionTests, hostCopyAndImportedMemoryGiveIdenticalBuffers)
{
    ContentDesc world;
    world._objects = {
        createObject(1, {20, 20}, SolidDesc{100}),
        createObject(2, {21, 20}, SolidDesc{100}),
        createObject(3, {20.5f, 20.8f}, SolidDesc{100}),
        createObject(4, {50, 50}, FluidDesc{50, 0.1f}),
        createObject(5, {60, 50}, FreeCellDesc{80, 0}),
    };
    world.addConnection(1, 2);
    world.addConnection(2, 3);
    world.addConnection(3, 1);
    EnergyDesc energy;
    energy._id = 6;
    energy._pos = {70, 70};
    energy._energy = 20;
    world._energies = {energy};
    SpawningPointDesc point;
    point._id = 7;
    point._pos = {10, 60};
    world._spawningPoints = {point};
    write(world);
    // The radius of 0.3 reaches object 1 alone, and the neighbours are marked through their
    // connections. This puts something into the buffers for selected objects and arrows, so that
    // these are compared as well.
    SelectionKernelsService::get().setSelection(_settings, _data, {{20, 20}, 0.3f});
    synchronize();
    GeometryView view{{0, 0}, {100, 80}, {{0, 0}, 10, 10, 8}};

    // Both extractions read the same unchanged world; the flag decides whether the results are
    // copied through the host or written into imported memory.
    auto hostCopy = extract(view, false);
    auto imported = extract(view, true);

    EXPECT_EQ(hostCopy->getNumRenderObjects(), imported->getNumRenderObjects());
    // Without a known count, two equally empty results would pass the comparison.
    EXPECT_EQ(3u, hostCopy->getNumRenderObjects().triangleIndices);
    for (GeometryBufferType type = 0; type < GeometryBufferType_Count; ++type) {
        // Compared byte by byte, so the order of the vertices and indices has to agree too.
        EXPECT_EQ(hostCopy->readBytes(type), imported->readBytes(type)) << "buffer type " << type;
    }
}

// A resting cell approaches activity 0 with time constant 30: after 30 steps 100 becomes round(100 / e).
TEST_F(GeometryExtractionTests, glowsAdvanceOnlyWhenTheTimestepHasChanged)
{
    ContentDesc world;
    addCreatureCells(world, {createObject(1, {30, 30}, createCellOfType(BaseDesc(), 100))});
    write(world);
    launchAndWait(cudaSetActivityGlow, 1, 1, _data, uint8_t{100});
    // Each call runs a whole extraction, and it is the extraction that lets the glow fade. Two
    // calls in a row thus show whether a second frame of the same timestep changes it again.
    auto activity = [&] { return extract()->read<ObjectVertexData>(GeometryBufferType_Objects).at(0).activity; };

    EXPECT_EQ(100.0f / 255, activity());
    EXPECT_EQ(100.0f / 255, activity());

    // The timestep is written straight to the device, so that 30 steps pass for the glow without
    // the world being simulated.
    writeDeviceValue(_data.timestep, uint64_t{30});
    EXPECT_EQ(37.0f / 255, activity());
    EXPECT_EQ(37.0f / 255, activity());
}

// World 100 x 80, view [0, 50] x [0, 80], grid of 20 x 8 nodes of size 10 from (-50, 0): x from -50 to 140.
TEST_F(GeometryExtractionTests, shadowGridCountsPeriodicCopiesButNotTheDrawnOnes)
{
    struct Case
    {
        RealVector2D pos;
        uint32_t numFluidsSum;
    };
    // A fluid lying wholly on the grid adds 1024, spread over the nodes around it. At x = -55,
    // halfway between -60 and the first column at -50, half of it falls on the grid; the same
    // happens at x = 145 beyond the last column at 140. The two halves of 512 make up the 1024 of
    // the third case.
    std::vector<Case> const cases = {
        {{25, 25}, 1024},  // drawn itself; its copy at x = 125 lies on the grid
        {{75, 25}, 2048},  // outside the view: itself and its copy at x = -25
        {{45, 25}, 1024},  // drawn; its copies at x = -55 and x = 145 each reach only one column of nodes
    };
    for (auto const& testCase : cases) {
        // The fluid of the previous case would otherwise be counted along.
        clear();
        ContentDesc world;
        world._objects = {createObject(1, testCase.pos, FluidDesc{100, 0})};
        write(world);

        auto buffers = extract({{0, 0}, {50, 80}, {{-50, 0}, 10, 20, 8}});

        auto nodes = buffers->read<ShadowGridNodeData>(GeometryBufferType_ShadowGrid);
        // 20 x 8 nodes.
        ASSERT_EQ(160u, nodes.size());
        uint32_t numFluidsSum = 0;
        uint32_t otherSums = 0;
        for (auto const& node : nodes) {
            numFluidsSum += node.numFluids;
            // A fluid must leave the shares of tissue and solids untouched.
            otherSums += node.tissueArea + node.solidArea + node.tissueHueArea[0];
        }
        EXPECT_EQ(testCase.numFluidsSum, numFluidsSum) << "fluid at " << testCase.pos.x << ", " << testCase.pos.y;
        EXPECT_EQ(0u, otherSums);
    }
}

// A 3 x 3 lattice of solids at (20 + i, 20 + j), each square split by the diagonal from (i, j) to
// (i + 1, j + 1). Corner (0, 0) closes 90 degrees and sits between two straight edges, so it is rounded off
// towards the inside; the inner object keeps its place.
TEST_F(GeometryExtractionTests, singleSolidCornersAreRoundedOffInsideTheirReach)
{
    ContentDesc world;
    // Numbers the lattice row by row from 1: (0, 0) is 1, (2, 0) is 3 and (2, 2) is 9.
    auto idOf = [](int i, int j) { return static_cast<uint64_t>(1 + i + 3 * j); };
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            world._objects.emplace_back(createObject(idOf(i, j), {20.0f + i, 20.0f + j}, SolidDesc{100}));
        }
    }
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            if (i < 2) {
                world.addConnection(idOf(i, j), idOf(i + 1, j));
            }
            if (j < 2) {
                world.addConnection(idOf(i, j), idOf(i, j + 1));
            }
            // The diagonal closes two triangles in each square; without it the squares would have
            // no triangles to draw.
            if (i < 2 && j < 2) {
                world.addConnection(idOf(i, j), idOf(i + 1, j + 1));
            }
        }
    }
    write(world);

    auto buffers = extract();

    auto vertices = buffers->read<ObjectVertexData>(GeometryBufferType_Objects);
    // Also needed by findNear, which dereferences the nearest vertex and must not search an empty
    // list.
    ASSERT_EQ(9u, vertices.size());
    // A rounded corner has left its position in the world, so the exact lookup by position would
    // miss it and the nearest vertex is taken.
    auto findNear = [&](float x, float y) {
        auto nearest = std::min_element(vertices.begin(), vertices.end(), [&](auto const& a, auto const& b) {
            return std::hypot(a.pos[0] - x, a.pos[1] - y) < std::hypot(b.pos[0] - x, b.pos[1] - y);
        });
        return RealVector2D{nearest->pos[0], nearest->pos[1]};
    };
    auto corner = findNear(20, 20);
    EXPECT_GT(corner.x, 20.0f);
    EXPECT_GT(corner.y, 20.0f);
    // The corner may move by at most 0.5, half the distance to its neighbours; the small addition
    // allows for rounding.
    EXPECT_LE(std::hypot(corner.x - 20, corner.y - 20), 0.5f + 1e-5f);
    // The inner object is compared exactly, as it must not be moved at all.
    EXPECT_EQ((RealVector2D{21, 21}), findNear(21, 21));
    // 4 squares with 2 triangles each: moving a corner takes no triangle away.
    EXPECT_EQ(8u * 3, buffers->getNumRenderObjects().triangleIndices);
}

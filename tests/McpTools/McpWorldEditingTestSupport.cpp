/*
 * Implements the shared helpers for tests that edit the world through the tools. Reads go directly
 * to the simulation facade and changes go through tool calls, so a test compares what a tool says
 * with what the engine holds. The static addCreature only fills a description, which the caller
 * still has to hand to the simulation.
 */
#include "McpWorldEditingTestSupport.h"

#include <algorithm>

ContentDesc McpWorldEditingTest::world() const
{
    return _simulationFacade->getSimulationData();
}

SelectionShallowData McpWorldEditingTest::selection() const
{
    // The update has to come first, or the data read next could describe an earlier selection.
    _simulationFacade->updateSelection();
    return _simulationFacade->getSelectionShallowData();
}

// Lets tests write arguments as JSON text. Malformed text or a value that isn't an object makes
// this throw.
boost::json::object McpWorldEditingTest::callJson(std::string const& name, std::string const& arguments)
{
    return callJson(name, boost::json::parse(arguments).as_object());
}

// State is captured anew for each call, so a call that does change something is reported by its
// own text. The world is compared in full, the selection only by its counts.
void McpWorldEditingTest::expectRefusedWithoutChange(std::vector<RefusedCall> const& calls)
{
    for (auto const& call : calls) {
        auto worldBefore = world();
        auto selectionBefore = selection();
        EXPECT_EQ(call.message, callError(call.tool, boost::json::parse(call.arguments).as_object())) << call;
        EXPECT_EQ(worldBefore, world()) << call;
        auto selectionAfter = selection();
        EXPECT_EQ(selectionBefore.numObjects, selectionAfter.numObjects) << call;
        EXPECT_EQ(selectionBefore.numParticles, selectionAfter.numParticles) << call;
        EXPECT_EQ(selectionBefore.numSpawningPoints, selectionAfter.numSpawningPoints) << call;
    }
}

void McpWorldEditingTest::createRectangle(int columns, int rows, RealVector2D const& center)
{
    callText("create_rectangle", {{"horizontal_objects", columns}, {"vertical_objects", rows}, {"center_x", center.x}, {"center_y", center.y}});
}

std::vector<uint64_t> McpWorldEditingTest::addCreature(ContentDesc& content, std::vector<RealVector2D> const& positions)
{
    GenomeDesc genome;
    genome._genes.emplace_back(GeneDesc());
    // One node per cell.
    genome._genes[0]._nodes.resize(positions.size());
    CreatureDesc creature;
    creature._genomeId = genome._id;
    creature._numCells = static_cast<int32_t>(positions.size());
    std::vector<ObjectDesc> cells;
    std::vector<uint64_t> result;
    for (auto const& position : positions) {
        ObjectDesc object;
        CellDesc cell;
        cell._creatureId = creature._id;
        object._type = cell;
        object._pos = position;
        result.emplace_back(object._id);
        cells.emplace_back(object);
    }
    content.addCreature(cells, creature, genome);
    // Links neighbours in the given order into an open chain: three positions give two
    // connections, one or none gives no connection. The ids can be used here because the cells are
    // already in the content.
    for (size_t i = 1; i < result.size(); ++i) {
        content.addConnection(result[i - 1], result[i]);
    }
    return result;
}

std::vector<ObjectDesc> McpWorldEditingTest::objectsFromLeft() const
{
    auto objects = world()._objects;
    // The y coordinate breaks ties, so objects in the same column have a defined order.
    std::sort(
        objects.begin(), objects.end(), [](auto const& a, auto const& b) { return a._pos.x < b._pos.x || (a._pos.x == b._pos.x && a._pos.y < b._pos.y); });
    return objects;
}

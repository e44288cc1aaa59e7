#include "McpWorldEditingTestSupport.h"

ContentDesc McpWorldEditingTest::world() const
{
    return _simulationFacade->getSimulationData();
}

SelectionShallowData McpWorldEditingTest::selection() const
{
    _simulationFacade->updateSelection();
    return _simulationFacade->getSelectionShallowData();
}

boost::json::object McpWorldEditingTest::callJson(std::string const& name, boost::json::object const& arguments)
{
    return boost::json::parse(callText(name, arguments)).as_object();
}

boost::json::object McpWorldEditingTest::callJson(std::string const& name, std::string const& arguments)
{
    return callJson(name, boost::json::parse(arguments).as_object());
}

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
    callText(
        "create_rectangle",
        {{"horizontal_objects", columns}, {"vertical_objects", rows}, {"center_x", center.x}, {"center_y", center.y}});
}

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Data/DescriptionServices/DescCreationService.h"
#include "McpTools/Interface/McpToolContext.h"
#include "Network/McpTool.h"

// The creator tools of "World editing": single objects, shapes, strokes and patterns from pictures, built as
// descriptions and added to the world as the new selection. All synchronous; main thread only, no lock.
class McpCreatorTools
{
public:
    using CreationParameters = DescCreationService::CreationParameters;

    // Larger commands would stall the engine for too long and may exhaust its arrays.
    static auto constexpr MaxObjectsPerCommand = 1000000;

    static McpCreatorTools& get();

    std::vector<McpTool> getTools(McpToolContext& context);

    McpToolResult createObject(boost::json::object const& arguments);
    McpToolResult createRectangle(boost::json::object const& arguments);
    McpToolResult createHexagon(boost::json::object const& arguments);
    McpToolResult createDisc(boost::json::object const& arguments);
    McpToolResult drawFreehand(boost::json::object const& arguments);
    McpToolResult createLine(boost::json::object const& arguments);
    McpToolResult createCurve(boost::json::object const& arguments);
    McpToolResult createPolygon(boost::json::object const& arguments);
    McpToolResult createPatternFromImage(boost::json::object const& arguments);

private:
    McpCreatorTools() = default;

    static CreationParameters readCreationParameters(boost::json::object const& arguments);
    RealVector2D readCenter(boost::json::object const& arguments) const;
    // The estimate is a float so that huge requests cannot overflow. The remedy names the arguments of the
    // tool that lower the count.
    static void checkObjectCount(double estimate, std::string_view remedy);
    McpToolResult addContent(ContentDesc const& content, CreationParameters const& parameters, std::string const& description, std::string_view remedy);
    // Objects along the points under the key, with the distance of the arguments between them.
    using CreateAlongPoints =
        ContentDesc (DescCreationService::*)(CreationParameters const& parameters, std::vector<RealVector2D> const& points, float distance) const;
    McpToolResult addAlongPoints(
        boost::json::object const& arguments,
        std::string const& pointsKey,
        size_t maxPoints,
        CreateAlongPoints create,
        std::string const& description);

    McpToolContext* _context = nullptr;
};

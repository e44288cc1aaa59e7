#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Data/DescriptionServices/DescCreationService.h"
#include "McpTools/Interface/McpToolContext.h"
#include "Network/McpTool.h"

// The creator tools of "World editing": single objects, shapes, strokes and patterns from pictures, built as
// descriptions and added to the world as the new selection, which is the host's long work. Main thread only, no lock.
class McpCreatorTools
{
public:
    using CreationParameters = DescCreationService::CreationParameters;

    // Larger commands would stall the engine for too long and may exhaust its arrays.
    static auto constexpr MaxObjectsPerCommand = 1000000;

    static McpCreatorTools& get();

    std::vector<McpTool> getTools(McpToolContext& context);

    void createObject(boost::json::object const& arguments, McpToolCompletion const& onDone);
    void createRectangle(boost::json::object const& arguments, McpToolCompletion const& onDone);
    void createHexagon(boost::json::object const& arguments, McpToolCompletion const& onDone);
    void createDisc(boost::json::object const& arguments, McpToolCompletion const& onDone);
    void drawFreehand(boost::json::object const& arguments, McpToolCompletion const& onDone);
    void createLine(boost::json::object const& arguments, McpToolCompletion const& onDone);
    void createCurve(boost::json::object const& arguments, McpToolCompletion const& onDone);
    void createPolygon(boost::json::object const& arguments, McpToolCompletion const& onDone);
    void createPatternFromImage(boost::json::object const& arguments, McpToolCompletion const& onDone);

private:
    McpCreatorTools() = default;

    static CreationParameters readCreationParameters(boost::json::object const& arguments);
    RealVector2D readCenter(boost::json::object const& arguments) const;
    // The estimate is a float so that huge requests cannot overflow. The remedy names the arguments of the
    // tool that lower the count.
    static void checkObjectCount(double estimate, std::string_view remedy);
    using CreateContent = std::function<ContentDesc()>;
    // Builds and adds the content as the host's long work and answers with what was created.
    void addContent(
        std::string const& toolName,
        CreateContent create,
        CreationParameters const& parameters,
        std::string const& description,
        std::string_view remedy,
        McpToolCompletion const& onDone);
    // Objects along the points under the key, with the distance of the arguments between them.
    using CreateAlongPoints =
        ContentDesc (DescCreationService::*)(CreationParameters const& parameters, std::vector<RealVector2D> const& points, float distance) const;
    void addAlongPoints(
        std::string const& toolName,
        boost::json::object const& arguments,
        std::string const& pointsKey,
        size_t maxPoints,
        CreateAlongPoints create,
        std::string const& description,
        McpToolCompletion const& onDone);

    McpToolContext* _context = nullptr;
};

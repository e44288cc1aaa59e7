#pragma once

#include <string>

#include "McpToolsTestSupport.h"
#include "Network/McpArguments.h"

struct RefusedCall
{
    std::string tool;
    std::string arguments;  // JSON text
    std::string message;
};

inline std::ostream& operator<<(std::ostream& stream, RefusedCall const& call)
{
    return stream << call.tool << " " << call.arguments;
}

// The MCP session over a paused 100 x 80 world, with read-backs of the world through the facade.
class McpWorldEditingTest : public McpSessionTest
{
protected:
    ContentDesc world() const;
    // Re-derived from the current world.
    SelectionShallowData selection() const;
    using McpSessionTest::callJson;
    boost::json::object callJson(std::string const& name, std::string const& arguments);

    // Each call must fail with its message and leave the world and the selection as they were.
    void expectRefusedWithoutChange(std::vector<RefusedCall> const& calls);

    // A solid rectangle of columns x rows objects one unit apart, centred at the position; it is selected.
    void createRectangle(int columns, int rows, RealVector2D const& center);

    // Adds a creature of connected base cells at the positions with a genome of one gene; returns the cell ids.
    static std::vector<uint64_t> addCreature(ContentDesc& content, std::vector<RealVector2D> const& positions);

    // Objects sorted by x, then y.
    std::vector<ObjectDesc> objectsFromLeft() const;
};

/*
 * Holds the constant table behind the dock's tool buttons and finds a tool's label in it. Both
 * functions return references into that table, so nothing is copied and callers must not expect a
 * label of their own.
 */
#include "EditToolTable.h"

#include "EditorIcons.h"
#include "EditorState.h"

namespace
{
    // The position decides the place in the dock, not the number: tool 10 stands second. The first
    // group must keep an entry, since the label lookup falls back to it.
    std::vector<std::vector<EditToolEntry>> const EditToolTable = {
        {
            {EditTool_Select, EditorIcons::VectorSquare, "Select and move"},
            {EditTool_Force, EditorIcons::Wind, "Apply forces"},
            {EditTool_Scissors, EditorIcons::Scissors, "Scissors: cut connections"},
            {EditTool_Freehand, EditorIcons::Pencil, "Draw freehand"},
        },
        {
            {EditTool_SingleObject, EditorIcons::DotInRing, "Single object"},
            {EditTool_Rectangle, EditorIcons::Grid, "Rectangular object network"},
            {EditTool_Hexagon, EditorIcons::Hexagon, "Hexagonal object network"},
            {EditTool_Disc, EditorIcons::Disc, "Disc-shaped object network"},
            {EditTool_Line, EditorIcons::Line, "Object network along a line"},
            {EditTool_Curve, EditorIcons::BezierCurve, "Object network along a Bezier curve"},
            {EditTool_Polygon, EditorIcons::Polygon, "Polygon-shaped object network"},
        },
    };
}

std::vector<std::vector<EditToolEntry>> const& getEditToolTable()
{
    return EditToolTable;
}

std::string const& getEditToolLabel(int toolId)
{
    for (auto const& group : EditToolTable) {
        for (auto const& entry : group) {
            if (entry.toolId == toolId) {
                return entry.label;
            }
        }
    }
    // A stored number such as 42 ends here and yields "Select and move", which matches the tool
    // that receives the mouse then.
    return EditToolTable.front().front().label;
}

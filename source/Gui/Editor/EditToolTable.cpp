#include "EditToolTable.h"

#include "EditorState.h"

namespace
{
    std::vector<std::vector<EditToolEntry>> const EditToolTable = {
        {
            {EditTool_Select, "G", "Select and move"},
            {EditTool_Force, "e", "Apply forces"},
            {EditTool_Scissors, "H", "Scissors: cut connections"},
            {EditTool_Freehand, "I", "Draw freehand"},
        },
        {
            {EditTool_SingleObject, "J", "Single object"},
            {EditTool_Rectangle, "K", "Rectangular object network"},
            {EditTool_Hexagon, "L", "Hexagonal object network"},
            {EditTool_Disc, "M", "Disc-shaped object network"},
            {EditTool_Line, "N", "Object network along a line"},
            {EditTool_Curve, "O", "Object network along a Bezier curve"},
            {EditTool_Polygon, "P", "Polygon-shaped object network"},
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
    return EditToolTable.front().front().label;
}

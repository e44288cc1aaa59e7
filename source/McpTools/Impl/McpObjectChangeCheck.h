#pragma once

#include "Data/DescriptionServices/EntityDesc.h"

// What change_object refuses of an object read over the one in the world, with the field's path in the
// message, before anything is written back.
namespace McpObjectChangeCheck
{
    // The engine keeps a cell only together with its creature, and a creature counts its cells: a cell stays a
    // cell, since the world written back would hold a creature with one cell fewer than it counts.
    void checkObjectType(ObjectEntityDesc const& original, ObjectEntityDesc const& changed);

    // The engine takes over no connections from a changed object, so a list that differs from the one in the
    // world would be dropped in silence; a faulty connection is named with its fault, any other change with
    // the tools that make and cut connections.
    void checkConnections(ObjectDesc const& original, ObjectDesc const& changed);

    // A cell stays with its creature and a creature with its genome: the world is written back with only
    // these, so another id would name a creature or genome that the change does not hold. A seed's spawning
    // point must exist.
    void checkReferences(ObjectEntityDesc const& original, ObjectEntityDesc const& changed);

    // A creature's count of cells is that of its cells in the world, which the change does not alter.
    void checkCellCount(ObjectEntityDesc const& original, ObjectEntityDesc const& changed);
}

#pragma once

#include "Gui/Core/AreaInstance.h"

// What the inspector offers the editor's selection popup: inspection windows for the selected entities.
class _InspectorArea
{
public:
    static constexpr char const* AreaName = "inspector";

    virtual ~_InspectorArea() = default;

    virtual bool canInspectObjects() const = 0;
    virtual bool canInspectCreatures() const = 0;
    virtual bool canInspectSpawningPoints() const = 0;
    virtual void inspectSelectedObjects() = 0;
    virtual void inspectSelectedGenomes() = 0;
    virtual void inspectSelectedCreatures() = 0;
    virtual void inspectSelectedSpawningPoints() = 0;
};
using InspectorArea = AreaInstance<_InspectorArea>;

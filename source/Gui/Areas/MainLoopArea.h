#pragma once

#include "Gui/Core/AreaInstance.h"

// What the main loop offers the areas below it: whether the interface is operating, and the program's end.
class _MainLoopArea
{
public:
    static constexpr char const* AreaName = "main loop";

    virtual ~_MainLoopArea() = default;

    virtual bool isOperating() const = 0;
    // From any state: the program saves on exit when that is switched on and then ends.
    virtual void onExit() = 0;
};
using MainLoopArea = AreaInstance<_MainLoopArea>;

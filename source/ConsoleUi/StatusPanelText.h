#pragma once

#include <string>
#include <vector>

#include "ConsoleUi/ConsoleStatus.h"

// The two renderings of a ConsoleStatus: the live panel of two boxes and the plain one-line fallback.
namespace ConsoleText
{
    // Colours are on and the console has at least 78 columns and 8 rows.
    bool isLivePanelPossible();

    // A "time" box (with progress and remaining time when a target is set) beside a "world" box:
    // 68 x 5 without a target, 77 x 7 with one.
    std::vector<std::string> renderStatusPanel(ConsoleStatus const& status);

    // "Time step: 1,200 / 5,000   TPS: 812.5   Cells: ..." without colour sequences.
    std::string renderStatusLine(ConsoleStatus const& status);
}

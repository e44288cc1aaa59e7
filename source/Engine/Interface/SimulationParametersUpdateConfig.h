#pragma once

// Which parameters a newly set record replaces: with AllExceptChangingPositions a moving layer or source keeps
// the position it has reached.
using SimulationParametersUpdateConfig = int;
enum SimulationParametersUpdateConfig_
{
    SimulationParametersUpdateConfig_AllExceptChangingPositions = 0,
    SimulationParametersUpdateConfig_All = 1,
};

#pragma once

struct ActiveSimulatorCountsTO
{
    int activeSimulators = 0;   // simulators running in the last 25 minutes
    int lastDaySimulators = 0;  // different addresses that ran the program in the last 24 hours
};

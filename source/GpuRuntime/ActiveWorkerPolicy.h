#pragma once

#include "HostLoad.h"

// How many of a pool's workers take part in its launches. Where the host has more runnable threads than
// cores, the scheduler preempts a worker in the middle of a block now and then, and the launch waits a
// scheduler slice for that block while the other workers idle; the pool then runs only as many workers as
// find a free core. It keeps at least two workers, so that one preempted worker never holds up a launch
// alone, and at least half the cores: on a host loaded through and through, more workers win a larger
// share of the cores, which outweighs the waits.
class ActiveWorkerPolicy
{
public:
    explicit ActiveWorkerPolicy(int numWorkers);

    // ownRunnableThreads: the pool's workers that run or spin, which the load counts too.
    int update(HostLoadDesc const& load, int ownRunnableThreads);

    // At most this many workers (at least one) whatever the load, below the minimum too: the caller leaves the
    // other cores to a neighbour it knows of, e.g. a renderer on the CPU. The number of workers lifts it.
    void setLimit(int numWorkers);
    int getLimit() const { return _limit; }

private:
    int _numWorkers;
    int _limit;
    double _otherRunnableThreads = 0;  // smoothed over the last few samples
};

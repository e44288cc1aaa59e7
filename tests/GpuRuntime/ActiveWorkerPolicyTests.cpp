/*
 * Feeds made-up host loads into ActiveWorkerPolicy and checks how many workers it keeps active.
 * Each test builds a fresh policy, because update() carries earlier samples over into its answer.
 * Lasting loads are repeated until the answer settles, while the second test looks at the way
 * there and back.
 */
#include <gtest/gtest.h>

#include "GpuRuntime/ActiveWorkerPolicy.h"

namespace
{
    struct LoadCase
    {
        char const* what;
        int numWorkers;
        int numCores;
        int numRunnableThreads;
        int ownRunnableThreads;
        int expectedActive;
    };

    int activeAfterLastingLoad(LoadCase const& loadCase)
    {
        ActiveWorkerPolicy policy(loadCase.numWorkers);
        int numActive = 0;
        // Repetition lets the smoothed load settle; a single sample would give an answer part of
        // the way.
        for (int sample = 0; sample < 50; ++sample) {
            numActive = policy.update({loadCase.numCores, loadCase.numRunnableThreads}, loadCase.ownRunnableThreads);
        }
        return numActive;
    }
}

TEST(ActiveWorkerPolicyTest, lastingLoadsLeaveEveryRunnableThreadACoreWithinTheMinimum)
{
    // Threads that are not the pool's own take cores away: 18 runnable less 15 own leaves 3, so 15
    // - 3 = 12 workers stay. With 23 runnable, 15 - 8 = 7 would fall below half of 15 cores
    // rounded up, so 8 stay.
    LoadCase const cases[] = {
        {"quiet host", 15, 15, 15, 15, 15},
        {"three busy threads", 15, 15, 18, 15, 12},
        {"eight busy threads: half the cores", 15, 15, 23, 15, 8},
        {"host loaded through and through: half the cores", 15, 15, 45, 15, 8},
        {"a pool of half the cores under load keeps all", 8, 15, 16, 8, 8},
        {"fewer workers than free cores", 4, 15, 6, 4, 4},
        {"two cores: still two workers", 6, 2, 20, 6, 2},
        {"a single worker", 1, 15, 40, 1, 1},
        {"own threads counted above the load", 15, 15, 10, 15, 15},
    };
    for (auto const& loadCase : cases) {
        EXPECT_EQ(loadCase.expectedActive, activeAfterLastingLoad(loadCase)) << loadCase.what;
    }
}

TEST(ActiveWorkerPolicyTest, followsALoadThatComesAndGoesWithinAFewSamples)
{
    ActiveWorkerPolicy policy(15);
    // 16 foreign threads would justify the minimum of 8, but one sample only moves the answer from
    // 15 to 11.
    EXPECT_EQ(11, policy.update({15, 31}, 15)) << "one sample of a burst";
    int numActive = 0;
    for (int sample = 0; sample < 10; ++sample) {
        numActive = policy.update({15, 31}, 15);
    }
    EXPECT_EQ(8, numActive);
    for (int sample = 0; sample < 15; ++sample) {
        numActive = policy.update({15, 15}, 15);
    }
    EXPECT_EQ(15, numActive);
}

TEST(ActiveWorkerPolicyTest, aLimitCapsTheWorkersBelowTheLoadsChoiceAndItsMinimum)
{
    struct LimitCase
    {
        char const* what;
        int limit;
        int numRunnableThreads;
        int expectedActive;
    };
    // With 20 runnable threads the load allows 15 - 5 = 10, which is under the limit of 12 and
    // therefore wins.
    LimitCase const cases[] = {
        {"quiet host", 8, 15, 8},
        {"below the minimum of half the cores", 3, 45, 3},
        {"the load chooses fewer", 12, 20, 10},
        {"at least one worker", 0, 15, 1},
        {"no more than the pool has", 40, 15, 15},
    };
    for (auto const& limitCase : cases) {
        ActiveWorkerPolicy policy(15);
        policy.setLimit(limitCase.limit);
        int numActive = 0;
        for (int sample = 0; sample < 50; ++sample) {
            numActive = policy.update({15, limitCase.numRunnableThreads}, 15);
        }
        EXPECT_EQ(limitCase.expectedActive, numActive) << limitCase.what;
    }
}

/*
 * Measures on the steady clock how long FrameRateLimiter::limit holds a call back.
 */
#include <chrono>

#include <gtest/gtest.h>

#include "Gui/App/FrameRateLimiter.h"

TEST(FrameRateLimiterTests, firstFrameIsNotDelayedAndEveryLaterOneLastsItsShare)
{
    FrameRateLimiter limiter;
    auto start = std::chrono::steady_clock::now();
    limiter.limit(40);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
    for (auto fps : {40, 30}) {
        auto frameStart = std::chrono::steady_clock::now();
        limiter.limit(fps);
        // At 40 frames per second the bound is 1000 / 40 - 1 = 24 ms, at 30 it is 33 - 1 = 32 ms.
        EXPECT_GE(std::chrono::steady_clock::now() - frameStart, std::chrono::milliseconds(1000 / fps - 1)) << fps;
    }
}

TEST(FrameRateLimiterTests, frameRateBelowOneCountsAsOne)
{
    FrameRateLimiter limiter;
    // The first call is not delayed, so only the second is timed.
    limiter.limit(0);
    auto start = std::chrono::steady_clock::now();
    limiter.limit(-5);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(999));
}

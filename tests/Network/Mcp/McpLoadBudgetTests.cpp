/*
 * Checks how McpLoadBudget::fit scales a wanted budget to the available memory. The wanted
 * budget's own need, from getMemoryBytes, is the unit of the cases, so they hold whatever a call
 * or a connection is reckoned to cost.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Network/McpLoadBudget.h"

// The endpoint's bounds take at most half of the memory available at its start; beyond that all of them shrink in
// the same proportion, none below one.
TEST(McpLoadBudgetTests, theBoundsShrinkInProportionWhereTheyWouldTakeMoreThanHalfOfTheAvailableMemory)
{
    size_t constexpr MiB = 1024 * 1024;
    McpLoadBudget const wanted{
        .maxCalls = 128, .threadsBeyondTheCalls = 32, .maxConnections = 1024, .maxWaitingAnswerBytes = 512 * MiB, .maxRequestBytes = 256 * MiB};
    auto const wantedBytes = wanted.getMemoryBytes();
    struct Case
    {
        std::string name;
        std::optional<uint64_t> availableBytes;
        // The factor by which each bound has to shrink. With a fifth of the need available, half
        // of that is a tenth, hence 0.1.
        double expectedShare;
    };
    std::vector<Case> const cases = {
        {"unknown", std::nullopt, 1.0},
        {"plenty", 100 * wantedBytes, 1.0},
        {"exactly twice", 2 * wantedBytes, 1.0},
        {"as much", wantedBytes, 0.5},
        {"a fifth", wantedBytes / 5, 0.1},
    };
    for (auto const& testCase : cases) {
        auto const fitted = McpLoadBudget::fit(wanted, testCase.availableBytes);
        auto expect = [&](size_t wantedValue, size_t fittedValue) {
            // Bounds are whole numbers, so one unit of difference is allowed: 128 calls at 0.1 are
            // 12.8, and 12 or 13 passes.
            EXPECT_NEAR(static_cast<double>(wantedValue) * testCase.expectedShare, static_cast<double>(fittedValue), 1.0) << testCase.name;
        };
        expect(wanted.maxCalls, fitted.maxCalls);
        expect(wanted.threadsBeyondTheCalls, fitted.threadsBeyondTheCalls);
        expect(wanted.maxConnections, fitted.maxConnections);
        expect(wanted.maxWaitingAnswerBytes, fitted.maxWaitingAnswerBytes);
        expect(wanted.maxRequestBytes, fitted.maxRequestBytes);
        if (testCase.availableBytes) {
            EXPECT_LE(fitted.getMemoryBytes(), *testCase.availableBytes / 2 + 5) << testCase.name;
        }
    }

    // Zero bytes available is not the same as an unknown amount: std::nullopt leaves the budget
    // whole, while 0 shrinks each bound to its floor of one.
    auto const least = McpLoadBudget::fit(wanted, 0);
    EXPECT_EQ(1, least.maxCalls);
    EXPECT_EQ(1, least.threadsBeyondTheCalls);
    EXPECT_EQ(1, least.maxConnections);
    EXPECT_EQ(1, least.maxWaitingAnswerBytes);
    EXPECT_EQ(1, least.maxRequestBytes);
}

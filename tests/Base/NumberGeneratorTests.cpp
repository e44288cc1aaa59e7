/*
 * Tests the process-wide number generator: counters that hand out object ids and sequence numbers,
 * random draws that repeat with a fixed period, and a seed that can be set through the
 * environment. Counter tests call setIds first, because the counters keep their values between
 * tests. Draw tests do not know the current position in the sequence and therefore check only
 * properties that hold from any starting point.
 */
#include <cmath>
#include <cstdlib>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Base/NumberGenerator.h"

namespace
{
    // The number of draws after which the sequence has to repeat; it must match the generator's
    // own period.
    constexpr int TableSize = 1323781;
}

// The counters are process-wide: each test sets them to known values first.
class NumberGeneratorTests : public ::testing::Test
{
protected:
    NumberGenerator& generator = NumberGenerator::get();
};

TEST_F(NumberGeneratorTests, idsCountUpFromSetValues)
{
    generator.setIds({0, 0});
    EXPECT_EQ(0u, generator.createObjectId());
    EXPECT_EQ(1u, generator.createObjectId());
    EXPECT_EQ(0u, generator.createSequenceNumber());
    EXPECT_EQ(1u, generator.createSequenceNumber());

    // setIds names the next value to hand out, not the last one used: after 100 the next id is 100
    // itself.
    generator.setIds({100, 7});
    EXPECT_EQ(100u, generator.createObjectId());
    EXPECT_EQ(7u, generator.createSequenceNumber());
}

TEST_F(NumberGeneratorTests, adaptOnlyRaisesCounters)
{
    generator.setIds({10, 10});
    generator.adaptMaxObjectId(4);
    generator.adaptMaxSequenceNumber(4);
    // The argument counts as already used. 4 changes nothing, but 10 equals the next value and
    // moves the counter to 11.
    generator.adaptMaxObjectId(10);
    generator.adaptMaxSequenceNumber(10);
    EXPECT_EQ(11u, generator.createObjectId());
    EXPECT_EQ(12u, generator.createObjectId());
    EXPECT_EQ(11u, generator.createSequenceNumber());

    // The two counters are raised independently: 50 lifts the object ids to 51, while 3 is too low
    // to affect the sequence numbers.
    generator.adaptMaxIds({50, 3});
    EXPECT_EQ(51u, generator.createObjectId());
    EXPECT_EQ(12u, generator.createSequenceNumber());

    // Lineage numbers compare as unsigned.
    generator.setIds({0, 5});
    // Read as a signed number this would be negative and lose against 5, leaving the counter
    // unchanged.
    generator.adaptMaxSequenceNumber(0x80000000u);
    EXPECT_EQ(0x80000001u, generator.createSequenceNumber());
}

TEST_F(NumberGeneratorTests, concurrentIdCreationNeverRepeats)
{
    generator.setIds({0, 0});
    constexpr int Threads = 8;
    constexpr int IdsPerThread = 10000;
    // One list per thread, created up front, so that the threads need no lock to store their ids.
    std::vector<std::vector<uint64_t>> ids(Threads);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < IdsPerThread; ++i) {
                ids[t].push_back(generator.createObjectId());
                // Half of an id already handed out is below the counter, so this must never change
                // it. It makes raising and creating compete for the same counter.
                generator.adaptMaxObjectId(ids[t].back() / 2);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    std::set<uint64_t> unique;
    for (auto const& list : ids) {
        unique.insert(list.begin(), list.end());
    }
    EXPECT_EQ(static_cast<size_t>(Threads * IdsPerThread), unique.size());
    // The 80000 ids were 0 to 79999 without a gap, so the next one is 80000.
    EXPECT_EQ(static_cast<uint64_t>(Threads * IdsPerThread), generator.createObjectId());
}

TEST_F(NumberGeneratorTests, drawsRepeatWithTablePeriodAndStayBelow2To31)
{
    constexpr int Overlap = 20;
    std::vector<uint32_t> values;
    values.reserve(TableSize + Overlap);
    for (int i = 0; i < TableSize + Overlap; ++i) {
        // The largest possible bound leaves the drawn values as unchanged as it can, so the period
        // and the upper limit become visible.
        values.push_back(generator.getRandomInt(0xffffffffu));
    }
    for (int i = 0; i < Overlap; ++i) {
        // Compares 20 draws with those exactly one period later, which works from any starting
        // position as long as each draw advances the sequence by one.
        EXPECT_EQ(values[i], values[TableSize + i]) << i;
    }
    for (auto value : values) {
        ASSERT_LT(value, 0x80000000u);
    }
    // Draws may repeat by chance, so a few duplicates among 1000 are allowed.
    std::set<uint32_t> distinct(values.begin(), values.begin() + 1000);
    EXPECT_GT(distinct.size(), 990u);
}

TEST_F(NumberGeneratorTests, degenerateRangesGiveTheirOnlyValue)
{
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(0u, generator.getRandomInt(1));
        EXPECT_EQ(5, generator.getRandomIntInRange(5, 5));
        EXPECT_EQ(2.0, generator.getRandomReal(2.0, 2.0));
        // Reals are drawn in steps of 0.001, so a range of 0.0009 has room for its lower end only.
        EXPECT_EQ(0.0, generator.getRandomReal(0.0, 0.0009));
        EXPECT_EQ(1.5f, generator.getRandomFloat(1.5f, 1.5f));
    }
    // Outside what callers pass, but must not crash.
    generator.getRandomInt(0);
    generator.getRandomReal(1.0, 0.998);
}

TEST_F(NumberGeneratorTests, drawsStayInTheirRanges)
{
    std::set<int> thousandths;
    for (int i = 0; i < 200000; ++i) {
        auto real = generator.getRandomReal(0.0, 1.0);
        ASSERT_GE(real, 0.0);
        ASSERT_LE(real, 1.0);
        auto scaled = real * 1000;
        // The value must be a whole number of thousandths; the tolerance covers only the
        // floating-point error.
        ASSERT_NEAR(scaled, std::round(scaled), 1e-6);
        thousandths.insert(static_cast<int>(std::round(scaled)));

        auto ranged = generator.getRandomIntInRange(-3, 3);
        ASSERT_GE(ranged, -3);
        ASSERT_LE(ranged, 3);
        ASSERT_LT(generator.getRandomInt(7), 7u);

        auto flt = generator.getRandomFloat(-2.0f, -1.0f);
        ASSERT_GE(flt, -2.0f);
        ASSERT_LE(flt, -1.0f);

        auto unit = generator.getRandomUnitReal();
        ASSERT_GE(unit, 0.0);
        ASSERT_LE(unit, 1.0);
    }
    // 0.000 to 1.000 in thousandths are 1001 values, so both ends must occur. 200000 draws give
    // each about 200 chances.
    EXPECT_EQ(1001u, thousandths.size());
}

TEST(NumberGeneratorSeedTests, seedOverrideTakesOnlyWholeNumbersThatFitInto32Bits)
{
    struct Case
    {
        char const* text;
        std::optional<uint32_t> expected;
    };
    // 4294967295 is the largest 32-bit value and is accepted, the next number no longer fits. A
    // sign or trailing letters reject the whole text instead of using the part that is a number.
    for (auto const& [text, expected] : {
             Case{"0", 0u},
             Case{"7", 7u},
             Case{"4294967295", 4294967295u},
             Case{"4294967296", std::nullopt},
             Case{"-1", std::nullopt},
             Case{"12abc", std::nullopt},
             Case{"", std::nullopt},
         }) {
        setenv("KIVO_RANDOM_SEED", text, 1);
        EXPECT_EQ(expected, NumberGenerator::getSeedOverride()) << "'" << text << "'";
    }
    // Checks the case without the variable and also keeps the last text from affecting later tests
    // in this process.
    unsetenv("KIVO_RANDOM_SEED");
    EXPECT_EQ(std::nullopt, NumberGenerator::getSeedOverride());
}

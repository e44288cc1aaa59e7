#include <gtest/gtest.h>

#include "Base/AvailableMemory.h"

#include "AddressSpaceCap.h"

TEST(AvailableMemoryTests, readsTheAvailableFigureOfMeminfoInBytesAndNothingFromOtherText)
{
    EXPECT_EQ(2048ull * 1024, parseAvailableMemory("MemTotal:       9000 kB\nMemFree:         100 kB\nMemAvailable:    2048 kB\n"));
    EXPECT_EQ(std::nullopt, parseAvailableMemory("MemTotal:       9000 kB\nMemFree:         100 kB\n"));
    EXPECT_EQ(std::nullopt, parseAvailableMemory("XMemAvailable:    2048 kB\n"));
    EXPECT_EQ(std::nullopt, parseAvailableMemory("MemAvailable:    lots\n"));
    EXPECT_EQ(std::nullopt, parseAvailableMemory("MemAvailable:    2048 MB\n"));
    EXPECT_TRUE(readAvailableMemory().has_value()) << "this system tells";
}

TEST(AvailableMemoryTests, readsWhatTheProcessMapsFromItsStatus)
{
    EXPECT_EQ(4096ull * 1024, parseMappedMemory("Name:\tkivo\nVmPeak:\t  9000 kB\nVmSize:\t    4096 kB\nVmRSS:\t 100 kB\n"));
    EXPECT_EQ(std::nullopt, parseMappedMemory("Name:\tkivo\nVmRSS:\t 100 kB\n"));
}

// The limit less what the group uses, of which the file pages that it would give back do not count; none without a limit.
TEST(AvailableMemoryTests, aCgroupLeavesItsLimitLessWhatItHoldsForGood)
{
    EXPECT_EQ(600u, parseCgroupRoom("1000\n", "500\n", "anon 300\ninactive_file 100\nactive_file 50\n", "inactive_file"));
    EXPECT_EQ(500u, parseCgroupRoom("1000\n", "500\n", "", "inactive_file"));
    EXPECT_EQ(1100u, parseCgroupRoom("2000\n", "1000\n", "cache 900\ntotal_inactive_file 100\n", "total_inactive_file"));
    EXPECT_EQ(0u, parseCgroupRoom("1000\n", "1500\n", "", "inactive_file"));
    EXPECT_EQ(std::nullopt, parseCgroupRoom("max\n", "500\n", "", "inactive_file"));
}

// The free memory of a process whose address space is capped is at most what the cap leaves.
TEST(AvailableMemoryTests, anAddressSpaceCapBoundsTheFreeMemory)
{
    constexpr uint64_t Headroom = uint64_t(64) << 20;
    AddressSpaceCap cap(Headroom);
    auto const available = readAvailableMemory();
    ASSERT_TRUE(available.has_value());
    EXPECT_LE(*available, Headroom);
    EXPECT_GT(*available, Headroom / 2);
}

#include <new>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Network/NetworkResourceTreeTO.h"
#include "Network/ResourceTreeRowMemory.h"

// Rows built by one thread and freed by another give their blocks back to the system, all but the block of a row
// that is kept alone.
TEST(ResourceTreeRowMemoryTest, blocksAreHandedBackWithTheirLastRowOnAnyThread)
{
    auto rawTO = std::make_shared<_NetworkResourceRawTO>();
    rawTO->resourceName = "folder/world";
    auto numBlocksBefore = ResourceTreeRowMemory::getNumBlocks();
    std::vector<NetworkResourceTreeTO> rows;
    std::thread([&] {
        for (int row = 0; row < 20'000; ++row) {
            rows.emplace_back(_NetworkResourceTreeTO::createFolder(rawTO, {0, 6}, nullptr, NetworkResourceType_Simulation));
        }
    }).join();
    auto numRowBlocks = ResourceTreeRowMemory::getNumBlocks() - numBlocksBefore;
    EXPECT_GE(numRowBlocks, 20'000 * sizeof(_NetworkResourceTreeTO) / ResourceTreeRowMemory::BlockBytes);

    auto kept = rows[10'000];
    rows.clear();
    EXPECT_EQ(numBlocksBefore + 1, ResourceTreeRowMemory::getNumBlocks()) << "a row kept alone keeps its own block";
    EXPECT_EQ("folder", kept->getFolder().getName());
    kept.reset();
    EXPECT_EQ(numBlocksBefore, ResourceTreeRowMemory::getNumBlocks());

    EXPECT_THROW(ResourceTreeRowMemory::allocate(ResourceTreeRowMemory::MaxAllocationBytes + 1), std::bad_alloc);
}

/*
 * Checks that a cache for three entries drops the one inserted first, even if its value was
 * replaced since.
 */
#include <string>

#include <gtest/gtest.h>

#include "Network/Cache.h"

TEST(CacheTest, replacingAValueKeepsItsAgeAndLookupsDoNotRefreshIt)
{
    Cache<std::string, std::string, 3> cache;
    cache.insert("a", "1");
    cache.insert("b", "2");
    cache.insert("c", "3");
    cache.insert("a", "1 again");
    EXPECT_EQ("1 again", cache.find("a"));

    cache.insert("d", "4");

    EXPECT_EQ(std::nullopt, cache.find("a"));
    EXPECT_EQ("2", cache.find("b"));
    EXPECT_EQ("3", cache.find("c"));
    EXPECT_EQ("4", cache.find("d"));

    // Looking up b above did not renew it, so b goes next.
    cache.insert("e", "5");
    EXPECT_EQ(std::nullopt, cache.find("b"));
    EXPECT_EQ("5", cache.find("e"));
}

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "Base/VersionCheckService.h"

namespace
{
    VersionCheckService& service = VersionCheckService::get();
}

TEST(VersionCheckServiceTests, validForms)
{
    struct Case
    {
        std::string version;
        bool valid;
    };
    for (auto const& [version, valid] : {
             Case{"5.0.0", true},
             Case{"5.0.0-beta.10", true},
             Case{"12.3.4-alpha.0", true},
             Case{"5.0", false},
             Case{"5.0.0-beta", false},
             Case{"5.0.0-rc.1", false},
             Case{"5.0.0-Beta.1", false},
             Case{"5..0", false},
             Case{"5.0.0.1", false},
             Case{"", false},
             Case{"a.b.c", false},
             Case{"5.0.99999999999", false},
             // A number is the whole part: no sign, no white space, nothing after the digits.
             Case{"5.0.0-beta.10junk", false},
             Case{" 5.0.0-beta.10", false},
             Case{"+5.0.0-beta.10", false},
             Case{"5.-0.0", false},
             Case{"5.0.0-beta. 10", false},
             Case{std::string("5.0.0-beta.10\0", 14), false},
             Case{"05.0.0", true},
         }) {
        EXPECT_EQ(valid, service.isVersionValid(version)) << version;
    }
}

TEST(VersionCheckServiceTests, parseVersion)
{
    struct Case
    {
        const char* version;
        VersionInfo expected;
    };
    for (auto const& [version, expected] : {
             Case{"5.1.7-alpha.3", {5, 1, 7, VersionKind::Alpha, 3}},
             Case{"5.0.0-beta.10", {5, 0, 0, VersionKind::Beta, 10}},
             Case{"5.2", {5, 2, 0, VersionKind::Release, std::nullopt}},
             Case{"4.9.9", {4, 9, 9, VersionKind::Release, std::nullopt}},
             Case{"5.2.3.4", {5, 2, 0, VersionKind::Release, std::nullopt}},
             Case{"", {0, 0, 0, VersionKind::Release, std::nullopt}},
         }) {
        EXPECT_EQ(expected, service.parseVersion(version)) << version;
    }
}

TEST(VersionCheckServiceTests, parseVersionThrowsOnMalformedText)
{
    EXPECT_THROW(service.parseVersion("x.1.0"), std::invalid_argument);
    EXPECT_THROW(service.parseVersion("5junk.1.0"), std::invalid_argument);
    EXPECT_THROW(service.parseVersion("5.0.0-beta.10junk"), std::invalid_argument);
    EXPECT_THROW(service.parseVersion("5.99999999999.0"), std::out_of_range);
    EXPECT_THROW(service.parseVersion("5"), std::out_of_range);
    try {
        service.parseVersion("5.0.0-rc.1");
        FAIL();
    } catch (std::runtime_error const& error) {
        EXPECT_STREQ("Unexpected version number.", error.what());
    }
}

TEST(VersionCheckServiceTests, outdatedAndNewerComparedWithProgramVersion)
{
    struct Case
    {
        const char* version;
        bool outdated;
        bool newer;
    };
    for (auto const& [version, outdated, newer] : {
             Case{"4.9.9", true, false},
             Case{"", true, false},
             Case{"5.0.0-alpha.1", false, false},
             Case{"5.0.0-alpha.99", false, false},
             Case{"5.0.0-beta.10", false, false},
             Case{"5.0.0-beta.9", false, false},
             Case{"5.0.0-beta.11", false, true},
             // Major, minor and patch come before the pre-release number.
             Case{"5.0.1-beta.10", false, true},
             Case{"5.0.1-alpha.1", false, true},
             Case{"5.1.0-beta.1", false, true},
             Case{"5.99.99-beta.1", false, true},
             Case{"5.3.0-beta.9", false, true},
             Case{"5.0.1", false, true},
             Case{"5.0.0", false, true},
             Case{"6.0.0-alpha.1", false, true},
             Case{"6.0.0", false, true},
         }) {
        EXPECT_EQ(outdated, service.isVersionOutdated(version)) << version;
        EXPECT_EQ(newer, service.isVersionNewer(version)) << version;
    }
}

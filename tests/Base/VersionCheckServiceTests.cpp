/*
 * Pins how version texts are judged, read and compared, through one service object that the three
 * tests share. The strict check takes three numbers with an optional alpha or beta number, while
 * the parser also takes some shorter or longer texts and gives no value for what it can't read.
 * The comparison test hands the parser's answer straight to the outdated and newer checks.
 */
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
        // A std::string, not a character pointer, so that the row with an embedded zero keeps its
        // 14th character; a pointer would end the text after the 13 characters of 5.0.0-beta.10,
        // which is valid.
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
        ReadVersion expected;
    };
    for (auto const& [version, expected] : {
             Case{"5.1.7-alpha.3", VersionInfo{5, 1, 7, VersionKind::Alpha, 3}},
             Case{"5.0.0-beta.10", VersionInfo{5, 0, 0, VersionKind::Beta, 10}},
             Case{"5.2", VersionInfo{5, 2, 0, VersionKind::Release, std::nullopt}},
             Case{"4.9.9", VersionInfo{4, 9, 9, VersionKind::Release, std::nullopt}},
             Case{"5.2.3.4", VersionInfo{5, 2, 0, VersionKind::Release, std::nullopt}},
             Case{"", VersionInfo{0, 0, 0, VersionKind::Release, std::nullopt}},
             // Unknown versions: texts that carry no version this program can compare.
             Case{"5", std::nullopt},
             Case{"x", std::nullopt},
             Case{"-", std::nullopt},
             Case{"x.1.0", std::nullopt},
             Case{"5junk.1.0", std::nullopt},
             Case{"5.0.x", std::nullopt},
             Case{"5.0.0-beta.10junk", std::nullopt},
             Case{"5.0.0-beta.", std::nullopt},
             Case{"5.0.0-gamma.1", std::nullopt},
             Case{"5.0.0-rc.1", std::nullopt},
             Case{"5.99999999999.0", std::nullopt},
             Case{"99999999999.0.0", std::nullopt},
             Case{"5.0.0-beta.99999999999", std::nullopt},
         }) {
        EXPECT_EQ(expected, service.parseVersion(version)) << version;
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
    // The rows depend on the program's own version: 5.0.0-beta.10 is not newer but beta.11 is, so
    // they have to move with it. Lower pre-releases of the same 5.0.0 do not count as outdated.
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
             Case{"5", false, false},
             Case{"5.0.0-gamma.1", false, false},
             Case{"99999999999.0.0", false, false},
         }) {
        // An unknown version arrives here as an empty optional and has to be false for both
        // checks, whereas the empty text is 0.0.0 and therefore outdated.
        auto const read = service.parseVersion(version);
        EXPECT_EQ(outdated, service.isVersionOutdated(read)) << version;
        EXPECT_EQ(newer, service.isVersionNewer(read)) << version;
    }
}

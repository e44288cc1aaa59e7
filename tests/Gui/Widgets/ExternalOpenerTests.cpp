#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Gui/Widgets/KivoGui.h"

TEST(ExternalOpenerTests, onlyWebLinksAreHandedOn)
{
    struct Case
    {
        std::string link;
        bool handedOn;
    };
    for (auto const& [link, handedOn] : {
             Case{"https://example.org/page?x=1", true},
             Case{"HTTP://example.org", true},
             Case{"file:///etc/passwd", false},
             Case{"javascript:alert(1)", false},
             Case{"--help", false},
             Case{"-d https://example.org", false},
             Case{"https://example.org/\nsecond line", false},
             Case{"", false},
         }) {
        EXPECT_EQ(handedOn, getExternalLinkTarget(link).has_value()) << link;
    }
}

TEST(ExternalOpenerTests, onlyExistingPathsAreHandedOnInAbsoluteForm)
{
    auto const folder = std::filesystem::temp_directory_path() / "kivo-external-opener-test";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "-looks-like-an-option") << "x";

    auto const previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    auto const optionLike = getExternalPathTarget("-looks-like-an-option");
    auto const missing = getExternalPathTarget("missing-file");
    auto const empty = getExternalPathTarget("");
    std::filesystem::current_path(previous);

    ASSERT_TRUE(optionLike.has_value());
    EXPECT_EQ((folder / "-looks-like-an-option").string(), *optionLike) << "a relative name is made absolute";
    EXPECT_FALSE(missing.has_value());
    EXPECT_FALSE(empty.has_value());
    std::filesystem::remove_all(folder);
}

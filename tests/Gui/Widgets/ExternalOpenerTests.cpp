/*
 * Checks which links and paths are accepted for an external program and what is reported when that
 * program fails. The two target functions return an empty optional for a refusal; openExternalLink
 * starts xdg-open from the search path in the background, and its failures are collected later
 * through takeExternalOpenFailures. The tests change the working folder, PATH and the SIGPIPE
 * action of the whole process and put them back, so they must not run in parallel threads.
 */
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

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
    // The temporary stream is closed at the end of this statement, so the file exists before it is
    // looked up. Made absolute, its name starts with a slash and no longer with a dash.
    std::ofstream(folder / "-looks-like-an-option") << "x";

    auto const previous = std::filesystem::current_path();
    // Relative names are resolved against the working folder. It is switched back before the
    // assertions, as a failed ASSERT would leave the test early.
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

// xdg-open ends with 3 when no program for the link is installed; without xdg-open nothing can be started. kivo
// ignores SIGPIPE, which exec would pass on: the handler here ends with 5 instead when it was started so.
TEST(ExternalOpenerTests, aHandlerThatCannotOpenTheLinkLeavesATextForThePerson)
{
    // The process id keeps test runs that happen at the same time apart.
    auto const folder = std::filesystem::temp_directory_path() / ("kivo-external-opener-handler-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "with-failing-handler");
    std::filesystem::create_directories(folder / "without-handler");
    auto const script = folder / "with-failing-handler" / "xdg-open";
    // Shell built-ins only: the search path holds nothing else.
    std::ofstream(script) << "#!/bin/sh\nwhile read -r name value; do [ \"$name\" = SigIgn: ] && mask=$value; done < /proc/$$/status\n"
                             "[ $((0x$mask & 0x1000)) -eq 0 ] || exit 5\nexit 3\n";
    // Sets up the condition the script looks for: in SigIgn, signal n has bit n - 1, so SIGPIPE,
    // number 13, is 0x1000.
    auto const previousBrokenPipeAction = std::signal(SIGPIPE, SIG_IGN);
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    // Copied into a string, because setenv may invalidate the pointer from getenv.
    std::string const previousPath = std::getenv("PATH");
    auto const link = std::string("https://kivo.example/privacy.html");

    struct Case
    {
        std::string pathFolder;
        std::string reason;
    };
    for (auto const& [pathFolder, reason] :
         {Case{"with-failing-handler", "no program to open it was found"},
          Case{"without-handler", "xdg-open, which hands it to the desktop's default program, is not installed"}}) {
        // The search path holds this one folder, so either the script above is found or no
        // xdg-open at all.
        setenv("PATH", (folder / pathFolder).c_str(), 1);
        openExternalLink(link);
        std::vector<std::string> failures;
        // The opener runs in the background; a busy machine may take long to start the handler.
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (failures.empty() && std::chrono::steady_clock::now() < deadline) {
            failures = takeExternalOpenFailures();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Restored only after the wait, since the background work may still need the changed path,
        // but before the assertion that can end the test.
        setenv("PATH", previousPath.c_str(), 1);
        ASSERT_EQ(1u, failures.size()) << pathFolder;
        EXPECT_NE(std::string::npos, failures.front().find("'" + link + "' could not be opened: " + reason)) << failures.front();
    }
    std::signal(SIGPIPE, previousBrokenPipeAction);
    std::filesystem::remove_all(folder);
}

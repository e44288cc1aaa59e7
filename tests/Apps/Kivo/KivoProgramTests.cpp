/*
 * Checks the command line of kivo and the help text for a failed start. A parameterised test feeds
 * argument lists to KivoArguments::parse and compares flags and error; further tests call
 * KivoProgram::run with arguments it refuses, which makes it return before any start, and look at
 * the exit code and both output streams. The hint is checked for the paths and words it must
 * contain and for those it must not.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Apps/Kivo/KivoArguments.h"
#include "Apps/Kivo/KivoProgram.h"
#include "Base/Resources.h"
#include "Base/SettingsFile.h"
#include "TestCaseName.h"

namespace
{
    // The arguments are those after the program name. Help and error have defaults, so that a case
    // names them only when it expects them.
    struct ArgumentsCase
    {
        std::vector<char const*> arguments;
        bool debug;
        bool noInterop;
        bool help = false;
        std::string error = {};
    };

    class KivoArgumentsTests : public testing::TestWithParam<ArgumentsCase>
    {};
}

TEST_P(KivoArgumentsTests, matchesEachOptionExactlyAtAnyPosition)
{
    auto arguments = GetParam().arguments;
    // The parser gets a list as main does, with the program name in front.
    arguments.insert(arguments.begin(), "kivo");
    auto parsed = KivoArguments::parse(static_cast<int>(arguments.size()), arguments.data());
    EXPECT_EQ(GetParam().debug, parsed.debug);
    EXPECT_EQ(GetParam().noInterop, parsed.noInterop);
    EXPECT_EQ(GetParam().help, parsed.help);
    EXPECT_EQ(GetParam().error, parsed.error);
}

TEST(KivoArgumentsUsageTests, namesEveryOption)
{
    auto usage = KivoArguments::getUsage();
    // The space after each name belongs to the search: without it, "-d" would also be found inside
    // a longer option.
    for (auto option : {"-d ", "--no-interop ", "-h, --help "}) {
        EXPECT_NE(std::string::npos, usage.find(option)) << option;
    }
}

// An error does not stop the parsing: "-d other --no-interop" sets both flags and reports 'other'.
// Of several wrong arguments the first is reported, as '--helpme' before 'help'. Options must
// match whole, so "-dx", "-D" and "--no-interop=1" set nothing.
INSTANTIATE_TEST_SUITE_P(
    Options,
    KivoArgumentsTests,
    testing::Values(
        ArgumentsCase{{}, false, false},
        ArgumentsCase{{"-d"}, true, false},
        ArgumentsCase{{"--no-interop"}, false, true},
        ArgumentsCase{{"--no-interop", "-d"}, true, true},
        ArgumentsCase{{"-d", "--no-interop", "-d"}, true, true},
        ArgumentsCase{{"-h"}, false, false, true},
        ArgumentsCase{{"-d", "--help"}, true, false, true},
        ArgumentsCase{{"-dx"}, false, false, false, "unknown option '-dx'"},
        ArgumentsCase{{"-D"}, false, false, false, "unknown option '-D'"},
        ArgumentsCase{{"--foo", "-d"}, true, false, false, "unknown option '--foo'"},
        ArgumentsCase{{"--no-interop=1", "d"}, false, false, false, "unknown option '--no-interop=1'"},
        ArgumentsCase{{"--helpme", "help"}, false, false, false, "unknown option '--helpme'"},
        ArgumentsCase{{"mysave.sim"}, false, false, false, "unexpected argument 'mysave.sim': kivo opens simulation files from its menu"},
        ArgumentsCase{{"-d", "other", "--no-interop"}, true, true, false, "unexpected argument 'other': kivo opens simulation files from its menu"}),
    [](auto const& info) {
        // The first argument replaces "none", the later ones are appended after a space. gtest
        // needs unique names without spaces or dashes, so the joined text goes through
        // TestCaseName together with the index.
        std::string arguments = "none";
        for (size_t i = 0; i < info.param.arguments.size(); ++i) {
            arguments = (i == 0 ? "" : arguments + " ") + info.param.arguments[i];
        }
        return TestCaseName::numbered(info.index, arguments);
    });

TEST(KivoProgramTests, refusesAnArgumentItDoesNotTakeWithTheUsageOnStandardErrorAndExitCode2)
{
    for (auto argument : {"--foo", "mysave.sim"}) {
        std::vector<char const*> arguments = {"kivo", argument};
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        auto exitCode = KivoProgram::run(static_cast<int>(arguments.size()), arguments.data());
        auto standardOutput = testing::internal::GetCapturedStdout();
        auto standardError = testing::internal::GetCapturedStderr();
        EXPECT_EQ(2, exitCode) << argument;
        EXPECT_EQ("", standardOutput) << argument;
        // Position 0 means that the message comes first on standard error; the usage may follow
        // anywhere.
        EXPECT_EQ(0u, standardError.find(std::string("kivo: ") + (argument[0] == '-' ? "unknown option '" : "unexpected argument '") + argument + "'"))
            << standardError;
        EXPECT_NE(std::string::npos, standardError.find(KivoArguments::getUsage())) << argument;
    }
}

TEST(KivoProgramTests, troubleshootingHintNamesWhatCanBeWrongOnThisMachineAndEndsWithTwoLineFeeds)
{
    auto hint = KivoProgram::getTroubleshootingHint();
    EXPECT_EQ(0u, hint.find("Please make sure that:\n\n1) "));
    auto workingFolder = std::filesystem::current_path();
    // The two files to attach lie in different folders: log.txt in the user data folder, trace.txt
    // in the folder the program was started from.
    for (auto const& expected :
         {std::string("\"resources\" lies beside the program"),
          SettingsFile::getFolder().string(),
          std::string("lavapipe"),
          Resources::getUserDataFolder().string(),
          " where " + (Resources::getUserDataFolder() / "log.txt").string() + " and " + (workingFolder / "trace.txt").string() + " are attached.\n\n"}) {
        EXPECT_NE(std::string::npos, hint.find(expected)) << expected;
    }
    for (auto absent : {"NVIDIA", "CUDA", "Windows", "kivo.exe", "github"}) {
        EXPECT_EQ(std::string::npos, hint.find(absent)) << absent;
    }
    // Exactly two line feeds: the last two characters are line feeds and the one before them is
    // not.
    EXPECT_EQ("\n\n", hint.substr(hint.size() - 2));
    EXPECT_NE('\n', hint[hint.size() - 3]);
}

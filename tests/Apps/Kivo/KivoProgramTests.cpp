#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Apps/Kivo/KivoArguments.h"
#include "Apps/Kivo/KivoProgram.h"
#include "TestCaseName.h"

namespace
{
    struct ArgumentsCase
    {
        std::vector<char const*> arguments;
        bool debug;
        bool noInterop;
    };

    class KivoArgumentsTests : public testing::TestWithParam<ArgumentsCase>
    {};
}

TEST_P(KivoArgumentsTests, matchesEachOptionExactlyAtAnyPosition)
{
    auto arguments = GetParam().arguments;
    arguments.insert(arguments.begin(), "kivo");
    auto parsed = KivoArguments::parse(static_cast<int>(arguments.size()), arguments.data());
    EXPECT_EQ(GetParam().debug, parsed.debug);
    EXPECT_EQ(GetParam().noInterop, parsed.noInterop);
}

INSTANTIATE_TEST_SUITE_P(
    Options,
    KivoArgumentsTests,
    testing::Values(
        ArgumentsCase{{}, false, false},
        ArgumentsCase{{"-d"}, true, false},
        ArgumentsCase{{"-dx"}, false, false},
        ArgumentsCase{{"-D"}, false, false},
        ArgumentsCase{{"--no-interop"}, false, true},
        ArgumentsCase{{"--no-interop", "-d"}, true, true},
        ArgumentsCase{{"-d", "other", "--no-interop", "-d"}, true, true},
        ArgumentsCase{{"--no-interop=1", "d"}, false, false}),
    [](auto const& info) {
        std::string arguments = "none";
        for (size_t i = 0; i < info.param.arguments.size(); ++i) {
            arguments = (i == 0 ? "" : arguments + " ") + info.param.arguments[i];
        }
        return TestCaseName::numbered(info.index, arguments);
    });

TEST(KivoProgramTests, troubleshootingHintNamesTheLogAndTraceFilesAndEndsWithTwoLineFeeds)
{
    auto const& hint = KivoProgram::getTroubleshootingHint();
    EXPECT_EQ(0u, hint.find("Please make sure that:\n\n1) "));
    auto lastParagraph = hint.substr(hint.rfind("\n\n", hint.size() - 3) + 2);
    EXPECT_NE(std::string::npos, lastParagraph.find(" where log.txt and trace.txt are attached.\n\n"));
    EXPECT_EQ("\n\n", hint.substr(hint.size() - 2));
    EXPECT_NE('\n', hint[hint.size() - 3]);
}

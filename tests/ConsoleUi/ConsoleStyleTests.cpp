/*
 * Checks how the console style decides on colours, which escape sequences it hands out, and how it
 * measures windows, blends colours and counts visible characters. The decision is process-wide
 * state set by ConsoleStyle::init, so the tests arrange the environment variables and stdout
 * first, call init directly or through ScopedColors, and then query the style. Stdout is swapped
 * at descriptor level for a pseudo-terminal, a temporary file or /dev/null. The scope guards put
 * the descriptor and the variables back and leave the style plain for the next test.
 */
#include <fcntl.h>

#include <gtest/gtest.h>

#include "ConsoleTestSupport.h"
#include "ConsoleUi/ConsoleStyle.h"
#include "TestCaseName.h"

namespace
{
    enum class Output
    {
        Terminal,
        File
    };

    // One row of the decision table. For the two variables, nullopt means unset, while an empty
    // string means set but empty, and the table relies on that difference.
    struct ColorDecisionCase
    {
        char const* name;
        bool plain;
        std::optional<std::string> noColor;
        std::optional<std::string> cliColorForce;
        Output output;
        bool expectColored;
    };

    std::string const Escape = "\x1b";
}

class ConsoleStyleColorDecisionTests : public testing::TestWithParam<ColorDecisionCase>
{
protected:
    // The decision outlives the test body, so it is put back to plain here; otherwise a coloured
    // case would leak into later tests.
    void TearDown() override { ConsoleStyle::init(true); }
};

TEST_P(ConsoleStyleColorDecisionTests, colorsFollowPlainEnvironmentAndTerminal)
{
    auto const& testCase = GetParam();
    PseudoTerminal terminal;
    // mkstemp replaces the trailing X characters in place, so the name has to be a writable array
    // and not a pointer to a literal.
    char fileName[] = "/tmp/kivo-console-style-XXXXXX";
    int file = mkstemp(fileName);
    ASSERT_GE(file, 0);
    // The open descriptor keeps the file usable after its name is gone, so nothing is left in /tmp
    // however the test ends.
    unlink(fileName);
    {
        // Variables and stdout must both be in place before init runs. The block ends before the
        // expectation, so isColored is asked when stdout and the environment are already restored
        // and has to report the decision made inside init.
        ScopedColorEnvironment environment(testCase.noColor, testCase.cliColorForce);
        ScopedFileDescriptorRedirect redirect(STDOUT_FILENO, testCase.output == Output::Terminal ? terminal.slave() : file);
        ConsoleStyle::init(testCase.plain);
    }
    close(file);
    EXPECT_EQ(testCase.expectColored, ConsoleStyle::isColored());
}

// The rows fix the precedence: plain wins over CLICOLOR_FORCE, NO_COLOR wins over it too even when
// empty, and a forced decision ignores whether stdout is a terminal. The value "0" still forces,
// so being set is what counts there.
INSTANTIATE_TEST_SUITE_P(
    Table,
    ConsoleStyleColorDecisionTests,
    testing::Values(
        ColorDecisionCase{"terminal", false, std::nullopt, std::nullopt, Output::Terminal, true},
        ColorDecisionCase{"file", false, std::nullopt, std::nullopt, Output::File, false},
        ColorDecisionCase{"plainOnTerminal", true, std::nullopt, std::nullopt, Output::Terminal, false},
        ColorDecisionCase{"plainBeatsForce", true, std::nullopt, "1", Output::Terminal, false},
        ColorDecisionCase{"emptyNoColorOnTerminal", false, "", std::nullopt, Output::Terminal, false},
        ColorDecisionCase{"emptyNoColorBeatsForce", false, "", "1", Output::File, false},
        ColorDecisionCase{"forceIntoFile", false, std::nullopt, "1", Output::File, true},
        ColorDecisionCase{"forceZeroStillForces", false, std::nullopt, "0", Output::File, true}),
    TestCaseName::ByName());

TEST(ConsoleStyleTests, forcedColorsWriteSequencesIntoRedirectedFile)
{
    char fileName[] = "/tmp/kivo-console-style-XXXXXX";
    int file = mkstemp(fileName);
    ASSERT_GE(file, 0);
    {
        ScopedColors colors(true);
        ScopedFileDescriptorRedirect redirect(STDOUT_FILENO, file);
        std::cout << ConsoleStyle::reset() << std::flush;
    }
    char buffer[16] = {};
    // Writing moved the file offset that the duplicated descriptors share, so a plain read would
    // start behind the text; pread reads from offset 0.
    auto length = pread(file, buffer, sizeof(buffer), 0);
    close(file);
    unlink(fileName);
    // pread returns -1 on failure. Raising that to 0 gives an empty string and an ordinary
    // mismatch instead of a huge length for the string constructor.
    EXPECT_EQ(Escape + "[0m", std::string(buffer, std::max<ssize_t>(length, 0)));
}

TEST(ConsoleStyleTests, sequencesWhenColored)
{
    ScopedColors colors(true);
    EXPECT_EQ(Escape + "[38;2;0;7;255m", ConsoleStyle::foreground({0, 7, 255}));
    EXPECT_EQ(Escape + "[0m", ConsoleStyle::reset());
    EXPECT_EQ(Escape + "[?25l", ConsoleStyle::hideCursor());
    EXPECT_EQ(Escape + "[?25h", ConsoleStyle::showCursor());
    // A count of zero or less must not be written as a parameter, because terminals treat 0 as 1
    // here and would go up a line. A carriage return gives the same column without leaving the
    // row.
    EXPECT_EQ(Escape + "[3F", ConsoleStyle::moveUp(3));
    EXPECT_EQ("\r", ConsoleStyle::moveUp(0));
    EXPECT_EQ("\r", ConsoleStyle::moveUp(-2));
    EXPECT_EQ(Escape + "[5F" + Escape + "[0J", ConsoleStyle::moveUpAndClear(5));
    EXPECT_EQ("\r" + Escape + "[0J", ConsoleStyle::moveUpAndClear(0));
    EXPECT_EQ(Escape + "[1E", ConsoleStyle::nextLine());
    EXPECT_EQ(Escape + "[0K", ConsoleStyle::clearLine());
    EXPECT_EQ(Escape + "[2J" + Escape + "[3J" + Escape + "[H", ConsoleStyle::clearScreen());
    // 4 bytes for clearing the screen, 4 for the scrollback and 3 for homing the cursor make 11.
    EXPECT_EQ(11u, ConsoleStyle::clearScreen().size());
}

TEST(ConsoleStyleTests, everySequenceIsEmptyWithoutColors)
{
    ScopedColors colors(false);
    // Even moveUp(0), a bare carriage return with colours, has to vanish here.
    for (auto const& sequence :
         {ConsoleStyle::foreground({1, 2, 3}),
          ConsoleStyle::reset(),
          ConsoleStyle::hideCursor(),
          ConsoleStyle::showCursor(),
          ConsoleStyle::moveUp(2),
          ConsoleStyle::moveUp(0),
          ConsoleStyle::moveUpAndClear(2),
          ConsoleStyle::nextLine(),
          ConsoleStyle::clearLine(),
          ConsoleStyle::clearScreen()}) {
        EXPECT_EQ("", sequence);
    }
}

TEST(ConsoleStyleTests, windowSizeOfTerminalIsClamped)
{
    struct SizeCase
    {
        int columns;
        int rows;
        int expectedWidth;
        int expectedHeight;
    };
    // Width is held between 40 and 200, so 30 becomes 40 and 250 becomes 200. Height passes
    // through unchanged, even at a single row.
    for (auto const& size : {SizeCase{30, 1, 40, 1}, SizeCase{250, 60, 200, 60}, SizeCase{100, 30, 100, 30}, SizeCase{40, 8, 40, 8}}) {
        PseudoTerminal terminal(size.columns, size.rows);
        // Declared after the terminal so that it is destroyed first: stdout is restored before the
        // slave descriptor closes.
        ScopedFileDescriptorRedirect redirect(STDOUT_FILENO, terminal.slave());
        EXPECT_EQ(size.expectedWidth, ConsoleStyle::getWidth()) << size.columns;
        EXPECT_EQ(size.expectedHeight, ConsoleStyle::getHeight()) << size.rows;
    }
}

TEST(ConsoleStyleTests, windowSizeWithoutTerminalIs80By25)
{
    int devNull = open("/dev/null", O_WRONLY);
    ASSERT_GE(devNull, 0);
    {
        ScopedFileDescriptorRedirect redirect(STDOUT_FILENO, devNull);
        EXPECT_EQ(80, ConsoleStyle::getWidth());
        EXPECT_EQ(25, ConsoleStyle::getHeight());
    }
    close(devNull);
}

TEST(ConsoleStyleTests, interpolateColorBlendsExtrapolatesAndClamps)
{
    ConsoleColor const blue{60, 105, 255};
    ConsoleColor const magenta{235, 75, 235};
    // Blending is plain arithmetic, so the result has to be the same with colours on and off.
    for (bool colored : {true, false}) {
        ScopedColors colors(colored);
        // Red is 60 + 175 * 0.5 = 147.5, and the fraction is dropped to give 147.
        EXPECT_EQ((ConsoleColor{147, 90, 245}), ConsoleStyle::interpolateColor(blue, magenta, 0.5f));
        // Fractions outside 0 to 1 extrapolate, and each channel is then clamped: red 60 + 175 * 2
        // = 410 becomes 255, while green 105 - 30 * 2 = 45 stays. At -1 red would be -115 and
        // becomes 0.
        EXPECT_EQ((ConsoleColor{255, 45, 215}), ConsoleStyle::interpolateColor(blue, magenta, 2.0f));
        EXPECT_EQ((ConsoleColor{0, 135, 255}), ConsoleStyle::interpolateColor(blue, magenta, -1.0f));
        EXPECT_EQ(blue, ConsoleStyle::interpolateColor(blue, magenta, 0.0f));
        EXPECT_EQ(magenta, ConsoleStyle::interpolateColor(blue, magenta, 1.0f));
    }
}

TEST(ConsoleStyleTests, visibleLengthCountsCodePointsOutsideEscapes)
{
    struct LengthCase
    {
        std::string text;
        int expected;
    };
    // The two block characters take six bytes but count as 2, and control characters such as tab
    // count as one each. A sequence that never reaches its final letter swallows the rest of the
    // text, giving 0, while in the last row the letter l ends the sequence and only x is counted.
    for (auto const& [text, expected] : std::vector<LengthCase>{
             {"", 0},
             {"abc", 3},
             {Escape + "[38;2;1;2;3m" + "ab" + Escape + "[0m", 2},
             {"█─", 2},
             {"ä\t\r\n", 4},
             {Escape + "[12", 0},
             {Escape + "[?25lx", 1},
         }) {
        EXPECT_EQ(expected, ConsoleStyle::visibleLength(text)) << text;
    }
}

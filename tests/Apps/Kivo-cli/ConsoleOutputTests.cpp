/*
 * Checks the exact text that ConsoleOutput writes, with and without colours, and on which stream.
 * The fixture captures both standard streams, and a test sets the colour mode for a scope, prints,
 * and takes what was captured. Taking also empties the capture, so each expectation covers just
 * the output since the last one. The interrupt test needs no fixture: it forks a child that a
 * signal may end and reads its output through a pipe.
 */
#include <chrono>
#include <csignal>
#include <thread>

#include <sys/wait.h>

#include <gtest/gtest.h>

#include "Apps/Kivo-cli/ConsoleOutput.h"
#include "ConsoleUi/CloseSignals.h"
#include "ConsoleUi/ConsoleStyle.h"
#include "ConsoleUi/ConsoleTestSupport.h"
#include "ConsoleUi/ConsoleText.h"

namespace
{
    // The expected colours as plain values: changing a colour that ConsoleOutput prints means
    // changing it here too.
    ConsoleColor const CheckMarkColor{120, 220, 130};
    ConsoleColor const LabelColor{135, 145, 165};
    ConsoleColor const ValueColor{225, 230, 240};
    ConsoleColor const ErrorColor{255, 95, 95};
}

class ConsoleOutputTests : public testing::Test
{
protected:
    StreamCapture _output;
    StreamCapture _errors{std::cerr};
};

TEST_F(ConsoleOutputTests, plainItemIsLabelColonValueAndExtraInParentheses)
{
    ScopedColors colors(false);
    // An empty extra leaves out the parentheses together with the blank before them.
    ConsoleOutput::printItem("device", "Some GPU", "");
    EXPECT_EQ("device: Some GPU\n", _output.take());
    ConsoleOutput::printItem("device", "Some GPU", "12 ms");
    EXPECT_EQ("device: Some GPU (12 ms)\n", _output.take());
}

TEST_F(ConsoleOutputTests, coloredItemAlignsValueInLabelColumn)
{
    ScopedColors colors(true);
    auto prefix = "  " + ConsoleText::colorize("✔", CheckMarkColor) + " ";
    ConsoleOutput::printItem("device", "Some GPU", "12 ms");
    // The label column is 10 characters wide: "device" has 6 and gets 4 blanks, while "input file"
    // and "population" fill it and get none. The padding stands outside the colour sequences.
    EXPECT_EQ(
        prefix + ConsoleText::colorize("device", LabelColor) + "    " + ConsoleText::colorize("Some GPU", ValueColor) + "  "
            + ConsoleText::colorize("12 ms", LabelColor) + "\n",
        _output.take());
    ConsoleOutput::printItem("input file", "a.sim", "");
    EXPECT_EQ(prefix + ConsoleText::colorize("input file", LabelColor) + ConsoleText::colorize("a.sim", ValueColor) + "\n", _output.take());
    ConsoleOutput::printItem("population", "5", "");
    EXPECT_EQ(prefix + ConsoleText::colorize("population", LabelColor) + ConsoleText::colorize("5", ValueColor) + "\n", _output.take());
}

TEST_F(ConsoleOutputTests, hintsErrorsAndPlainTextArePrecededByAnEmptyLineAndErrorsGoToStandardError)
{
    for (bool colored : {false, true}) {
        ScopedColors colors(colored);
        ConsoleOutput::printInfo("hint");
        // colorize runs under the same colour mode as the printing code, so one expectation serves
        // both rounds.
        EXPECT_EQ("\n  " + ConsoleText::colorize("hint", LabelColor) + "\n", _output.take());
        ConsoleOutput::printError("failed");
        EXPECT_EQ("\n  " + ConsoleText::colorize("failed", ErrorColor) + "\n", _errors.take()) << "errors go to standard error";
        EXPECT_EQ("", _output.take());
        ConsoleOutput::printPlain("report");
        EXPECT_EQ("\nreport\n", _output.take());
        ConsoleOutput::printNewline();
        EXPECT_EQ("\n", _output.take());
    }
}

TEST_F(ConsoleOutputTests, bannerCarriesVersionSubtitle)
{
    std::string const subtitle = "kivo environment  ·  v5.0.0-beta.10  ·  command line";
    {
        // Three modes are told apart: a terminal without colours gets a one-line banner, plain
        // output gets none, and colours get the drawn one. The braces end each mode before the
        // next begins.
        ScopedUncoloredTerminal terminal;
        ConsoleOutput::printBanner();
        EXPECT_EQ("\nKIVO - " + subtitle + "\n\n", _output.take());
    }
    {
        ScopedColors plain(false);
        ConsoleOutput::printBanner();
        EXPECT_EQ("", _output.take()) << "plain output is lines only";
    }
    ScopedColors colors(true);
    ConsoleOutput::printBanner();
    std::string expected = "\n";
    for (auto const& line : ConsoleText::renderBanner(subtitle)) {
        expected += line + "\n";
    }
    EXPECT_EQ(expected + "\n", _output.take());
}

TEST_F(ConsoleOutputTests, clearScreenWritesSequenceOnlyWithColors)
{
    {
        ScopedColors colors(false);
        ConsoleOutput::clearScreen();
        EXPECT_EQ("", _output.take());
    }
    ScopedColors colors(true);
    ConsoleOutput::clearScreen();
    EXPECT_EQ(ConsoleStyle::clearScreen(), _output.take());
}

// The first signal only stops the run; a later one ends the process and gives the cursor back on the way.
TEST(ConsoleOutputInterruptTests, theSignalThatEndsTheProcessShowsTheCursorOnlyWithColors)
{
    for (bool colored : {false, true}) {
        int pipeEnds[2];
        ASSERT_EQ(0, pipe(pipeEnds));
        // Text still buffered here would be copied into the child by the fork and could be written
        // twice.
        std::cout.flush();
        pid_t pid = fork();
        if (pid == 0) {
            ScopedColors colors(colored);
            dup2(pipeEnds[1], STDOUT_FILENO);
            CloseSignals::install(ConsoleOutput::showCursorBeforeEnding);
            raise(SIGINT);
            // The bar marks the border between the two signals: output of the first would stand
            // before it. Exit code 3 reports a failed step, which the parent sees as an end
            // without a signal.
            if (write(STDOUT_FILENO, "|", 1) != 1 || CloseSignals::getReceived() != SIGINT) {
                _exit(3);
            }
            // Later than the copies of the first request.
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            raise(SIGINT);
            // Reached only if the second signal did not end the process; the parent's check for an
            // end by signal then fails.
            _exit(0);
        }
        // While the parent keeps its writing end open, the read loop below would never see the end
        // of the output.
        close(pipeEnds[1]);
        int status = 0;
        // Waiting before reading cannot block the child, as its few bytes fit into the pipe.
        waitpid(pid, &status, 0);
        std::string written;
        char buffer[64];
        ssize_t length;
        while ((length = read(pipeEnds[0], buffer, sizeof(buffer))) > 0) {
            written.append(buffer, length);
        }
        close(pipeEnds[0]);

        ASSERT_TRUE(WIFSIGNALED(status)) << colored;
        EXPECT_EQ(SIGINT, WTERMSIG(status));
        // The sequence ESC [?25h makes a terminal show its cursor; without colours nothing may
        // follow the bar.
        EXPECT_EQ(colored ? std::string("|\x1b[?25h") : std::string("|"), written);
    }
}

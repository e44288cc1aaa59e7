#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>
#include <unistd.h>

#include "ConsoleUi/CloseSignals.h"

// The signal state belongs to the process, so each case runs in a child process of its own (a death test)
// and says on standard error how far it came.
namespace
{
    class CloseSignalsTests : public testing::TestWithParam<int>
    {
    protected:
        void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    };

    void say(char const* text)
    {
        std::fputs(text, stderr);
        std::fflush(stderr);
    }

    void sayLastWords()
    {
        char const text[] = "last words\n";
        [[maybe_unused]] auto written = write(STDERR_FILENO, text, sizeof(text) - 1);
    }
}

TEST_P(CloseSignalsTests, theFirstSignalIsReportedOnceByNameAndTheSecondEndsTheProcessWithIt)
{
    auto signalNumber = GetParam();
    EXPECT_EXIT(
        {
            CloseSignals::install(sayLastWords);
            if (CloseSignals::takeReceived() || CloseSignals::getReceived()) {
                _exit(2);
            }
            raise(signalNumber);
            auto received = CloseSignals::takeReceived();
            if (received != signalNumber || CloseSignals::takeReceived() || CloseSignals::getReceived() != signalNumber) {
                _exit(3);
            }
            say(("first " + CloseSignals::getName(signalNumber) + " noted\n").c_str());
            raise(signalNumber);
            _exit(4);
        },
        testing::KilledBySignal(signalNumber),
        "first " + CloseSignals::getName(signalNumber) + " noted\nlast words");
}

INSTANTIATE_TEST_SUITE_P(CloseSignals, CloseSignalsTests, testing::Values(SIGTERM, SIGINT, SIGHUP));

TEST(CloseSignalHandlingTests, aCtrlCThatConsoleModeCaughtCountsAsTheFirstCloseSignal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            CloseSignals::install();
            CloseSignals::noteReceived(SIGINT);
            if (CloseSignals::takeReceived() != SIGINT) {
                _exit(3);
            }
            say("Ctrl+C noted\n");
            raise(SIGTERM);
            _exit(4);
        },
        testing::KilledBySignal(SIGTERM),
        "Ctrl\\+C noted");
}

TEST(CloseSignalHandlingTests, anIgnoredSignalStaysIgnoredAndRemoveGivesTheOthersBack)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::signal(SIGHUP, SIG_IGN);
            CloseSignals::install();
            raise(SIGHUP);
            if (CloseSignals::takeReceived()) {
                _exit(3);
            }
            CloseSignals::remove();
            if (std::signal(SIGHUP, SIG_DFL) != SIG_IGN) {
                _exit(4);
            }
            say("SIGHUP ignored\n");
            raise(SIGTERM);
            _exit(5);
        },
        testing::KilledBySignal(SIGTERM),
        "SIGHUP ignored");
}

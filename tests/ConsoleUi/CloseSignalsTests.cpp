#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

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

// Copies of one request come microseconds apart (timeout signals the program and then its process group); the one
// after a second and a half is a new request.
TEST_P(CloseSignalsTests, theFirstSignalIsReportedOnceByNameThoseRightAfterItAreTheSameRequestAndALaterOneEndsTheProcess)
{
    auto signalNumber = GetParam();
    EXPECT_EXIT(
        {
            CloseSignals::install(sayLastWords);
            if (CloseSignals::takeReceived() || CloseSignals::getReceived()) {
                _exit(2);
            }
            raise(signalNumber);
            for (int copy : {signalNumber, SIGTERM, SIGINT, SIGHUP}) {
                raise(copy);
            }
            auto received = CloseSignals::takeReceived();
            if (received != signalNumber || CloseSignals::takeReceived() || CloseSignals::getReceived() != signalNumber) {
                _exit(3);
            }
            say(("first " + CloseSignals::getName(signalNumber) + " noted\n").c_str());
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            raise(signalNumber);
            _exit(4);
        },
        testing::KilledBySignal(signalNumber),
        "first " + CloseSignals::getName(signalNumber) + " noted\nlast words");
}

INSTANTIATE_TEST_SUITE_P(CloseSignals, CloseSignalsTests, testing::Values(SIGTERM, SIGINT, SIGHUP));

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

/*
 * Checks key polling, the terminal's key mode and the close signals against pseudo-terminals
 * instead of a real console. Tests that only poll keys redirect stdin within the test process;
 * those that raise signals, exit or need a session of their own do it in a forked child. The child
 * reports through its exit code or the signal that ended it, and the parent often looks at the
 * terminal afterwards, because its settings belong to the terminal and outlive the child.
 */
#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>

#include <gtest/gtest.h>

#include "ConsoleTestSupport.h"
#include "ConsoleUi/CloseSignals.h"
#include "ConsoleUi/ConsoleInput.h"
#include "ConsoleUi/TerminalKeyMode.h"

namespace
{
    // Asks for echo and line mode together, so true means that both are back and false that at
    // least one is off. The zeroed settings make a failed tcgetattr answer false too.
    bool isEchoOn(int terminal)
    {
        termios settings{};
        tcgetattr(terminal, &settings);
        return (settings.c_lflag & ECHO) != 0 && (settings.c_lflag & ICANON) != 0;
    }

    // Runs `child` in a forked process and returns its wait status; a stopped child is killed and reported as stopped.
    template <typename Function>
    int runInChild(Function const& child)
    {
        // Text still buffered here would be copied into the child, and a child that ends through
        // std::exit would print it a second time.
        std::cout.flush();
        pid_t pid = fork();
        if (pid == 0) {
            // Skips exit handlers and static destructors, so the child can't run on into the rest
            // of the test program.
            _exit(child());
        }
        int status = 0;
        // WUNTRACED makes the wait return for a stopped child as well; a background job stopped
        // for touching the terminal would otherwise block the test forever.
        waitpid(pid, &status, WUNTRACED);
        if (WIFSTOPPED(status)) {
            kill(pid, SIGKILL);
            // The second wait reaps the killed child into a status of its own, so the caller still
            // gets the stopped one and its WIFEXITED check fails.
            int killedStatus = 0;
            waitpid(pid, &killedStatus, 0);
        }
        return status;
    }

    // Makes the pseudo-terminal the controlling terminal of a new session led by the calling (forked) process.
    void takeAsControllingTerminal(PseudoTerminal const& terminal)
    {
        // A terminal can only be taken by a session leader that has none yet. setsid gives that
        // state, but it fails for a process group leader, which a freshly forked child is not.
        setsid();
        ioctl(terminal.slave(), TIOCSCTTY, 0);
        dup2(terminal.slave(), STDIN_FILENO);
    }
}

// stdin is a pseudo-terminal whose master side plays the keyboard.
class ConsoleInputKeyTests : public testing::Test
{
protected:
    // Key mode is entered only after stdin has become the pseudo-terminal, since it is stdin's
    // terminal that it changes.
    ConsoleInputKeyTests()
        : _stdinRedirect(STDIN_FILENO, _terminal.slave())
    {
        TerminalKeyMode::enter();
    }
    // Runs before the members are destroyed, so stdin is still the pseudo-terminal when the key
    // mode is left.
    ~ConsoleInputKeyTests() override { TerminalKeyMode::leave(); }

    // Has to stay declared before the redirect, whose initializer already uses its slave side.
    PseudoTerminal _terminal;
    ScopedFileDescriptorRedirect _stdinRedirect;
};

TEST_F(ConsoleInputKeyTests, pollKeyGivesOnlyASingleWaitingCode)
{
    struct KeyCase
    {
        std::string typed;
        std::optional<int> expected;
    };
    // More than one waiting byte gives no key at all: the arrow sequence is three bytes and the
    // umlaut two in UTF-8, while a lone escape byte is the key 27.
    for (auto const& [typed, expected] : std::vector<KeyCase>{
             {"", std::nullopt},
             {"Q", 81},
             {"q", 113},
             {"\x1b", 27},
             {"qQ", std::nullopt},
             {"qq", std::nullopt},
             {"\x1b[A", std::nullopt},
             {"ä", std::nullopt},
         }) {
        if (!typed.empty()) {
            _terminal.type(typed);
        }
        EXPECT_EQ(expected, ConsoleInput::pollKey()) << typed;
        // The second poll shows that the first one also took the codes it rejected; a rest of "qQ"
        // would turn up here as a key.
        EXPECT_EQ(std::nullopt, ConsoleInput::pollKey()) << "codes left over after " << typed;
    }
}

TEST_F(ConsoleInputKeyTests, keysAreNotEchoedWhileInstalledAndEchoReturnsAfterRemove)
{
    EXPECT_FALSE(isEchoOn(_terminal.slave()));
    _terminal.type("q");
    ConsoleInput::pollKey();
    int pendingOnMaster = 0;
    // An echoed key would come back to the master side, where it would count as one waiting byte.
    ioctl(_terminal.master(), FIONREAD, &pendingOnMaster);
    EXPECT_EQ(0, pendingOnMaster);

    // The fixture's destructor leaves the key mode once more, so a second call has to do no harm.
    TerminalKeyMode::leave();
    EXPECT_TRUE(isEchoOn(_terminal.slave()));
}

TEST(ConsoleInputTests, pollKeyReadsNothingWhenStdinIsNoTerminal)
{
    int pipeEnds[2];
    ASSERT_EQ(0, pipe(pipeEnds));
    ASSERT_EQ(1, write(pipeEnds[1], "q", 1));
    {
        ScopedFileDescriptorRedirect redirect(STDIN_FILENO, pipeEnds[0]);
        EXPECT_EQ(std::nullopt, ConsoleInput::pollKey());
        char byte = 0;
        // The byte must still be in the pipe, untouched by the poll.
        EXPECT_EQ(1, read(pipeEnds[0], &byte, 1));
    }
    close(pipeEnds[0]);
    close(pipeEnds[1]);
}

// In key mode the terminal still turns Ctrl+C into SIGINT, a close signal like any other.
TEST(ConsoleInputTests, ctrlCTypedOnTheControllingTerminalInKeyModeIsACloseSignal)
{
    PseudoTerminal terminal;
    int ready[2];
    ASSERT_EQ(0, pipe(ready));
    // Waits for the child's ready byte before typing, because a Ctrl+C that came before the
    // handlers were installed would simply end the child.
    std::thread keyboard([&] {
        char byte = 0;
        if (read(ready[0], &byte, 1) == 1) {
            terminal.type("\x03");
        }
    });
    auto status = runInChild([&] {
        takeAsControllingTerminal(terminal);
        CloseSignals::install();
        TerminalKeyMode::enter();
        if (write(ready[1], "r", 1) != 1) {
            return 3;
        }
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!CloseSignals::getReceived() && std::chrono::steady_clock::now() < deadline) {
            // Were Ctrl+C passed on as an ordinary key, this poll would consume it, and the loop
            // would run to its deadline and return 1.
            ConsoleInput::pollKey();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return CloseSignals::getReceived() == SIGINT ? 0 : 1;
    });
    keyboard.join();
    close(ready[0]);
    close(ready[1]);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
}

// Ctrl+C is a way to stop the program only where the terminal sends it there: to the foreground job of a controlling
// terminal, whatever the standard streams are, and only while SIGINT is taken.
TEST(ConsoleInputTests, ctrlCIsTakenOnlyByTheForegroundJobOfTheControllingTerminal)
{
    std::vector<std::string> const allSignals = {"SIGTERM", "SIGINT", "SIGHUP"};
    struct Case
    {
        std::string name;
        bool hasControllingTerminal;
        bool isBackgroundJob;
        bool isInterruptIgnored;
        bool expected;
        std::vector<std::string> takenNames;
    };
    std::vector<Case> const cases = {
        {"foreground job", true, false, false, true, allSignals},
        {"foreground job with SIGINT ignored", true, false, true, false, {"SIGTERM", "SIGHUP"}},
        {"background job", true, true, false, false, allSignals},
        {"no controlling terminal", false, false, false, false, allSignals},
    };
    for (auto const& testCase : cases) {
        PseudoTerminal terminal;
        auto status = runInChild([&] {
            if (testCase.hasControllingTerminal) {
                takeAsControllingTerminal(terminal);
            } else {
                // A new session starts without a controlling terminal, which is all that this case
                // needs.
                setsid();
            }
            // With stdin on /dev/null, a right answer can't come from looking at stdin.
            dup2(open("/dev/null", O_RDONLY), STDIN_FILENO);
            if (testCase.isBackgroundJob) {
                // A process group of its own beside the terminal's foreground job, as a shell starts a job with &.
                auto const job = fork();
                // The session leader stays alive as the terminal's foreground group and passes on
                // the exit code of the job, or 5 if the job did not exit normally.
                if (job != 0) {
                    int jobStatus = 0;
                    waitpid(job, &jobStatus, 0);
                    return WIFEXITED(jobStatus) ? WEXITSTATUS(jobStatus) : 5;
                }
                setpgid(0, 0);
            }
            if (testCase.isInterruptIgnored) {
                // Has to come before install, which leaves a signal alone that it finds ignored.
                std::signal(SIGINT, SIG_IGN);
            }
            CloseSignals::install();
            if (CloseSignals::getTakenNames() != testCase.takenNames) {
                return 2;
            }
            return CloseSignals::isCtrlCTaken() == testCase.expected ? 0 : 3;
        });
        ASSERT_TRUE(WIFEXITED(status)) << testCase.name;
        EXPECT_EQ(0, WEXITSTATUS(status)) << testCase.name << ": 2 for other taken signals, 3 for the other answer";
    }
}

TEST(ConsoleInputTests, terminalIsRestoredWhenTerminatedBySignal)
{
    PseudoTerminal terminal;
    ASSERT_TRUE(isEchoOn(terminal.slave()));
    auto status = runInChild([&] {
        dup2(terminal.slave(), STDIN_FILENO);
        TerminalKeyMode::enter();
        // No close handler is installed here, so the key mode itself has to restore the terminal
        // and still let the signal end the process; returning 0 would fail the WIFSIGNALED check.
        raise(SIGTERM);
        return 0;
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(SIGTERM, WTERMSIG(status));
    EXPECT_TRUE(isEchoOn(terminal.slave()));
}

// kivo-cli stops on the first close signal and ends on the second: the first already gives the terminal back.
TEST(ConsoleInputTests, theFirstCloseSignalRestoresTheTerminalAndReachesTheCloseHandler)
{
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        PseudoTerminal terminal;
        auto status = runInChild([&] {
            dup2(terminal.slave(), STDIN_FILENO);
            CloseSignals::install();
            TerminalKeyMode::enter();
            // Without this check, a key mode that was never entered would pass the last one.
            if (isEchoOn(STDIN_FILENO)) {
                return 2;
            }
            // raise returns only after the handler has run, so the checks below need no waiting.
            raise(signalNumber);
            if (CloseSignals::getReceived() != signalNumber) {
                return 3;
            }
            return isEchoOn(STDIN_FILENO) ? 0 : 4;
        });
        ASSERT_TRUE(WIFEXITED(status)) << signalNumber;
        EXPECT_EQ(0, WEXITSTATUS(status)) << signalNumber;
        EXPECT_TRUE(isEchoOn(terminal.slave())) << signalNumber;
    }
}

TEST(ConsoleInputTests, anIgnoredSignalKeepsTheKeyMode)
{
    PseudoTerminal terminal;
    auto status = runInChild([&] {
        dup2(terminal.slave(), STDIN_FILENO);
        std::signal(SIGINT, SIG_IGN);
        TerminalKeyMode::enter();
        raise(SIGINT);
        auto const keysStillRead = !isEchoOn(STDIN_FILENO);
        TerminalKeyMode::leave();
        // std::signal returns the handler before the call, which shows that entering and leaving
        // left SIGINT ignored.
        return keysStillRead && std::signal(SIGINT, SIG_DFL) == SIG_IGN ? 0 : 1;
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
}

TEST(ConsoleInputTests, terminalIsRestoredAtExit)
{
    PseudoTerminal terminal;
    auto status = runInChild([&] {
        dup2(terminal.slave(), STDIN_FILENO);
        TerminalKeyMode::enter();
        std::exit(0);
        // Not reached, but it gives the lambda the int result that runInChild passes to _exit.
        return 1;
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_TRUE(isEchoOn(terminal.slave()));
}

TEST(ConsoleInputTests, backgroundJobNeitherConfiguresNorReadsTheTerminal)
{
    PseudoTerminal terminal;
    auto status = runInChild([&] {
        takeAsControllingTerminal(terminal);
        // The outer child holds the terminal in the foreground while the inner one moves to a
        // group of its own. The inner result is 0 for no key and 1 for a key; a job that was
        // stopped for touching the terminal becomes 2.
        auto backgroundStatus = runInChild([&] {
            setpgid(0, 0);
            TerminalKeyMode::enter();
            terminal.type("q");
            auto key = ConsoleInput::pollKey();
            TerminalKeyMode::leave();
            return key ? 1 : 0;
        });
        return WIFEXITED(backgroundStatus) ? WEXITSTATUS(backgroundStatus) : 2;
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
    EXPECT_TRUE(isEchoOn(terminal.slave()));
}

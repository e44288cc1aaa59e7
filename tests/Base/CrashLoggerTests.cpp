/*
 * Checks that a crashing process leaves one readable report in its log and still dies of the
 * expected signal. Most crashes happen in a separate helper program, started by fork and exec in a
 * temporary folder, because they would otherwise end the test runner. The wait status then tells
 * how the helper died, and the log.txt in that folder tells what it reported. The last test starts
 * no helper: it installs the logger in the test process itself and compares the handlers before,
 * during and after its life.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <exception>
#include <regex>
#include <thread>

#include <gtest/gtest.h>

#include "Base/CrashLogger.h"
#include "TemporaryFolder.h"
#include "TestCaseName.h"

namespace
{
    // A helper that still runs after this long hangs: it is killed, which the status then shows as SIGKILL.
    constexpr auto HelperDeadline = std::chrono::seconds(60);

    // Runs the helper in the folder with stderr silenced and without core dumps; returns the wait status.
    int runCrashHelper(std::string const& mode, std::filesystem::path const& folder)
    {
        auto child = fork();
        if (child == 0) {
            // The log is looked for in this folder, so the helper must not start anywhere else.
            // The child leaves through _exit on failure, which skips the exit handlers and buffers
            // it copied from the test runner. The codes 126 and 127 are normal exits, so the
            // callers' WIFSIGNALED checks fail on them.
            if (chdir(folder.c_str()) != 0) {
                _exit(126);
            }
            rlimit noCoreDumps{0, 0};
            setrlimit(RLIMIT_CORE, &noCoreDumps);
            auto devNull = open("/dev/null", O_WRONLY);
            dup2(devNull, STDERR_FILENO);
            // Returns only if the helper could not be started. The list of arguments is variadic,
            // so its end has to be a null of pointer type.
            execl(KIVO_CRASH_HELPER, KIVO_CRASH_HELPER, mode.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        auto const deadline = std::chrono::steady_clock::now() + HelperDeadline;
        // With WNOHANG the call gives 0 while the helper runs, so the loop ends when it has died
        // or when waiting fails.
        while (waitpid(child, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(child, SIGKILL);
                // Collects the killed helper, so that no zombie stays behind and the status holds
                // SIGKILL instead of its initial 0.
                waitpid(child, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return status;
    }

    size_t countOccurrences(std::string const& text, std::string const& part)
    {
        size_t count = 0;
        for (auto pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + 1)) {
            ++count;
        }
        return count;
    }

    // One way to die, named by the argument of the helper, with what the wait status and the log
    // must show for it.
    struct CrashCase
    {
        char const* mode;
        int signal;              // that ended the helper
        char const* reason;      // regular expression for the text after "KIVO crashed: "
        char const* stackFrame;  // a function of the helper that the call stack must name
    };

    // GoogleTest finds this by argument-dependent lookup and prints the mode instead of the raw
    // bytes of the struct.
    void PrintTo(CrashCase const& crashCase, std::ostream* stream)
    {
        *stream << crashCase.mode;
    }
}

class CrashLoggerTests : public ::testing::TestWithParam<CrashCase>
{};

TEST_P(CrashLoggerTests, writesOneReportWithCauseAndSymbolisedStack)
{
    auto const& crashCase = GetParam();
    TemporaryFolder folder;
    auto status = runCrashHelper(crashCase.mode, folder.path());
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << status;
    EXPECT_EQ(crashCase.signal, WTERMSIG(status));

    auto log = readFile(folder.path() / "log.txt");
    // Holds for "two-threads" as well: two threads fault there, yet the log may tell of one crash
    // only.
    EXPECT_EQ(1u, countOccurrences(log, "KIVO crashed: ")) << log;
    // The reason goes into the pattern unescaped, so the cases escape their own parentheses and
    // plus signs. The line break at the end keeps further text from following the reason
    // unnoticed.
    std::regex reasonLine(std::string(R"(\d{4}-\d{2}-\d{2} \d{2}-\d{2}-\d{2}: KIVO crashed: )") + crashCase.reason + "\n");
    EXPECT_TRUE(std::regex_search(log, reasonLine)) << log;

    auto callstack = log.find(": Callstack:\n#0 ");
    ASSERT_NE(std::string::npos, callstack) << log;
    // The search starts at the call stack, so a name that stands earlier in the log does not
    // count.
    EXPECT_NE(std::string::npos, log.find(crashCase.stackFrame, callstack)) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Crashes,
    CrashLoggerTests,
    ::testing::Values(
        CrashCase{"segv", SIGSEGV, R"(unhandled signal SIGSEGV \(segmentation fault\) at KivoCrashHelper\+0x[0-9A-F]+)", "writeThroughNullPointer"},
        CrashCase{"fpe", SIGFPE, R"(unhandled signal SIGFPE \(integer division by zero\) at KivoCrashHelper\+0x[0-9A-F]+)", "divideByZero"},
        CrashCase{"overflow", SIGSEGV, R"(unhandled signal SIGSEGV \(segmentation fault\) at KivoCrashHelper\+0x[0-9A-F]+)", "recurseUntilStackOverflow"},
        CrashCase{"exception", SIGABRT, "uncaught exception: broken on purpose", "terminateInHandlerOfKivoException"},
        CrashCase{"integer", SIGABRT, "uncaught exception of unknown type", "terminateInHandlerOfInteger"},
        CrashCase{"terminate", SIGABRT, R"(std::terminate\(\) was called)", "main"},
        CrashCase{"abort", SIGABRT, R"(abort\(\) was called)", "main"},
        CrashCase{"two-threads", SIGSEGV, R"(unhandled signal SIGSEGV \(segmentation fault\) at KivoCrashHelper\+0x[0-9A-F]+)", "writeThroughNullPointer"}),
    [](auto const& info) { return TestCaseName::fromText(info.param.mode); });

// A crash while the allocator is locked (e.g. a stack overflow inside malloc) must still end the process:
// the handler allocates nothing, gives up on the symbolised stack and writes the module offsets itself.
TEST(CrashLoggerAllocatorTests, crashWithBlockedAllocatorEndsWithARawStack)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the helper cannot replace the allocator of AddressSanitizer";
#endif
    TemporaryFolder folder;
    auto status = runCrashHelper("allocator-blocked", folder.path());
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << status;
    EXPECT_EQ(SIGSEGV, WTERMSIG(status));

    auto log = readFile(folder.path() / "log.txt");
    EXPECT_EQ(1u, countOccurrences(log, "KIVO crashed: unhandled signal SIGSEGV (segmentation fault) at KivoCrashHelper+0x")) << log;
    // Frame 0 has to be a bare module offset and a frame 1 has to follow, so a stack cut off after
    // its first line fails.
    EXPECT_TRUE(std::regex_search(log, std::regex(R"(: Callstack:\n#0 KivoCrashHelper\+0x[0-9A-F]+\n#1 )"))) << log;
}

TEST(CrashLoggerRestoreTests, destructionRestoresPreviousHandlers)
{
    auto terminateBefore = std::get_terminate();
    struct sigaction segvBefore
    {
    }, abortBefore{};
    sigaction(SIGSEGV, nullptr, &segvBefore);
    sigaction(SIGABRT, nullptr, &abortBefore);
    {
        // The block ends the logger's life before the handlers are read again below.
        _CrashLogger crashLogger;
        struct sigaction installed
        {};
        sigaction(SIGSEGV, nullptr, &installed);
        EXPECT_NE(segvBefore.sa_sigaction, installed.sa_sigaction);
        EXPECT_NE(terminateBefore, std::get_terminate());
    }
    struct sigaction segvAfter
    {
    }, abortAfter{};
    sigaction(SIGSEGV, nullptr, &segvAfter);
    sigaction(SIGABRT, nullptr, &abortAfter);
    EXPECT_EQ(terminateBefore, std::get_terminate());
    EXPECT_EQ(segvBefore.sa_sigaction, segvAfter.sa_sigaction);
    EXPECT_EQ(abortBefore.sa_sigaction, abortAfter.sa_sigaction);
}

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <ext/stdio_sync_filebuf.h>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ConsoleUi/ConsoleStream.h"
#include "LogRecorder.h"

namespace
{
    // SIGPIPE ignored as in the programs, for one test.
    class ScopedBrokenPipeIgnored
    {
    public:
        ScopedBrokenPipeIgnored() { _previous = std::signal(SIGPIPE, SIG_IGN); }
        ~ScopedBrokenPipeIgnored() { std::signal(SIGPIPE, _previous); }

        ScopedBrokenPipeIgnored(ScopedBrokenPipeIgnored const&) = delete;
        ScopedBrokenPipeIgnored& operator=(ScopedBrokenPipeIgnored const&) = delete;

    private:
        void (*_previous)(int) = SIG_DFL;
    };

    // A console whose reader can leave: the stream writes to `descriptor`, `leave` ends the other side.
    struct Console
    {
        int descriptor = -1;
        int readerSide = -1;

        std::string read() const
        {
            std::string result;
            char buffer[4096];
            ssize_t count = 0;
            while ((count = ::read(readerSide, buffer, sizeof(buffer))) > 0) {
                result.append(buffer, static_cast<size_t>(count));
            }
            return result;
        }
        void leave()
        {
            ::close(readerSide);
            readerSide = -1;
        }
        ~Console()
        {
            ::close(descriptor);
            if (readerSide >= 0) {
                ::close(readerSide);
            }
        }
    };

    void openPipe(Console& console)
    {
        int ends[2];
        ASSERT_EQ(0, pipe2(ends, O_NONBLOCK));
        console.readerSide = ends[0];
        console.descriptor = ends[1];
        ASSERT_EQ(0, fcntl(console.descriptor, F_SETFL, 0));
    }

    // The terminal's side that a window or an ssh session holds; when it closes, the terminal has hung up.
    void openTerminal(Console& console)
    {
        ASSERT_EQ(0, openpty(&console.readerSide, &console.descriptor, nullptr, nullptr, nullptr));
        fcntl(console.readerSide, F_SETFL, O_NONBLOCK);
    }
}

// A pipe whose reader ended (head, a pager that was quit) refuses with EPIPE, a terminal that hung up with EIO: the
// process goes on, the log says once which stream went away and why, the lines it could not take go to the log
// without their colours, and what is only for the eye goes nowhere. The stream writes through a C stream as std::cout
// does: line buffered on a terminal, where a text that ends a line is sent within the write itself.
TEST(ConsoleStreamTests, aConsoleWhoseReaderLeftTakesNothingMoreAndItsLinesGoToTheLog)
{
    struct Case
    {
        std::string name;
        std::function<void(Console&)> open;
        std::string reason;
        std::string firstDrawAfterLeaving;
    };
    std::vector<Case> const cases = {
        {"pipe", openPipe, "(its reader ended)", "\x1b[2Kstatus 2\r"},
        {"terminal", openTerminal, "(its terminal hung up)", "\x1b[2Kstatus 2\r"},
        {"terminal, a line's end first", openTerminal, "(its terminal hung up)", "\n"},
    };
    ScopedBrokenPipeIgnored brokenPipeIgnored;
    for (auto const& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        Console console;
        testCase.open(console);
        std::unique_ptr<std::FILE, decltype(&std::fclose)> file(fdopen(dup(console.descriptor), "w"), &std::fclose);
        ASSERT_NE(nullptr, file);
        __gnu_cxx::stdio_sync_filebuf<char> buffer(file.get());
        std::ostream stream(&buffer);
        ConsoleStream consoleStream(stream, "standard output");
        LogRecorder log;

        consoleStream.print("input: world.sim\n");
        consoleStream.draw("status\r");
        EXPECT_NE(std::string::npos, console.read().find("input: world.sim")) << "a console that is read gets everything";
        EXPECT_FALSE(consoleStream.hasGone());
        EXPECT_TRUE(log.getMessages().empty());

        console.leave();
        consoleStream.draw(testCase.firstDrawAfterLeaving);
        consoleStream.print("\r      \r\x1b[38;2;135;145;165msimulated: 300 time steps\x1b[0m\x1b[0K\n");
        consoleStream.draw("\n");
        consoleStream.print("\n  \x1b[38;2;255;95;95mCould not write to output files.\x1b[0m\n");
        consoleStream.print("\n");

        EXPECT_TRUE(consoleStream.hasGone());
        auto const expected = std::vector<std::string>{
            "The console's standard output went away " + testCase.reason + ": the program goes on, and what it would print there goes to this log.",
            "simulated: 300 time steps",
            "Could not write to output files.",
        };
        // The log's first message of a process names its time zone.
        auto messages = log.getMessages();
        auto const notice = std::find(messages.begin(), messages.end(), expected.front());
        EXPECT_EQ(expected, std::vector<std::string>(notice, messages.end())) << "among: " << messages.size() << " messages";
    }
}

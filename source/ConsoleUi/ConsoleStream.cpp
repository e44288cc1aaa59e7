#include "ConsoleStream.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <utility>

#include <ext/stdio_sync_filebuf.h>
#include <fcntl.h>
#include <unistd.h>

#include "Base/FileSystemErrorText.h"
#include "Base/LoggingService.h"
#include "ConsoleUi/ConsoleStyle.h"

namespace
{
    // What the log keeps of console text: no colours, no carriage returns that rewrite a line in place, no
    // spacing around it.
    std::string toLogText(std::string_view text)
    {
        std::string result;
        for (char c : ConsoleStyle::withoutSequences(text)) {
            if (c != '\r') {
                result += c;
            }
        }
        auto const first = result.find_first_not_of(" \t\n");
        if (first == std::string::npos) {
            return {};
        }
        return result.substr(first, result.find_last_not_of(" \t\n") - first + 1);
    }

    // std::cout and std::cerr write through stdout and stderr, and on a terminal those are line buffered: a text
    // that ends a line is sent within fwrite, which counts it as written even when that send fails and empties
    // its buffer either way, so the stream stays good and only the C stream's error flag tells.
    bool hasRefused(std::ostream const& stream)
    {
        if (!stream) {
            return true;
        }
        auto cStreamBuffer = dynamic_cast<__gnu_cxx::stdio_sync_filebuf<char>*>(stream.rdbuf());
        return cStreamBuffer && std::ferror(cStreamBuffer->file());
    }

    // A pipe whose reader ended says EPIPE, a terminal that hung up EIO; the system's texts of these name no console.
    std::string describeLeaving(int errorNumber)
    {
        switch (errorNumber) {
        case 0:
            return "";
        case EPIPE:
            return " (its reader ended)";
        case EIO:
            return " (its terminal hung up)";
        default:
            return " (" + FileSystemErrorText::describe(errorNumber, FileSystemErrorText::FileAccess::Write) + ")";
        }
    }
}

ConsoleStream& ConsoleStream::out()
{
    static ConsoleStream instance(std::cout, "standard output");
    return instance;
}

ConsoleStream& ConsoleStream::error()
{
    static ConsoleStream instance(std::cerr, "standard error");
    return instance;
}

void ConsoleStream::takeOverStandardStreams()
{
    std::signal(SIGPIPE, SIG_IGN);
    // In the order of their numbers, so that each open takes the lowest free one: the closed descriptor itself.
    std::array<std::pair<int, ConsoleStream*>, 3> const descriptors = {{{STDIN_FILENO, nullptr}, {STDOUT_FILENO, &out()}, {STDERR_FILENO, &error()}}};
    for (auto [descriptor, stream] : descriptors) {
        if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) {
            continue;
        }
        auto const placeholder = open("/dev/null", stream ? O_WRONLY : O_RDONLY);
        if (placeholder >= 0 && placeholder != descriptor) {
            dup2(placeholder, descriptor);
            close(placeholder);
        }
        if (stream) {
            stream->_closedAtStart = true;
        }
    }
}

ConsoleStream::ConsoleStream(std::ostream& stream, std::string name)
    : _stream(stream)
    , _name(std::move(name))
{}

void ConsoleStream::print(std::string_view text)
{
    if (send(text)) {
        return;
    }
    if (auto logText = toLogText(text); !logText.empty()) {
        LoggingService::get()->log(LogPriority::Important, logText);
    }
}

void ConsoleStream::draw(std::string_view text)
{
    send(text);
}

bool ConsoleStream::hasGone() const
{
    return _gone;
}

bool ConsoleStream::send(std::string_view text)
{
    if (_closedAtStart.exchange(false)) {
        noteGone("was closed when the program started");
    }
    if (_gone) {
        return false;
    }
    errno = 0;
    _stream.write(text.data(), static_cast<std::streamsize>(text.size()));
    _stream.flush();
    if (!hasRefused(_stream)) {
        return true;
    }
    noteGone("went away" + describeLeaving(errno));
    return false;
}

void ConsoleStream::noteGone(std::string const& how)
{
    _gone = true;
    LoggingService::get()->log(
        LogPriority::Important, "The console's " + _name + " " + how + ": the program goes on, and what it would print there goes to this log.");
}

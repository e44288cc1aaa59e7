#pragma once

#include <atomic>
#include <iosfwd>
#include <string>
#include <string_view>

// The console may go away while a program runs: the reader of a pipe ends (head, a pager that is quit, a log
// collector that restarts), a terminal hangs up, stderr is closed. That is no request to stop, so SIGPIPE is
// ignored and every console write of the programs goes through here: from the first write that the stream
// refuses, nothing more is written to it, the log says once that it went away, and the lines that it could
// not take go to the log instead. The programs write to the console from their main thread.
class ConsoleStream
{
public:
    // The process's stdout and stderr, through std::cout and std::cerr.
    static ConsoleStream& out();
    static ConsoleStream& error();

    // First in each program's main, before any file is opened or thread started. SIGPIPE is ignored, so that a
    // write to a reader that has gone fails with EPIPE instead of ending the process; children started later must
    // get the default action back. A standard descriptor that was closed at the start (<&-, 2>&-) gets /dev/null,
    // so that no file the program opens takes its number and receives console text or is read as keys; a closed
    // stdout or stderr counts as gone.
    static void takeOverStandardStreams();

    // `name` says in the log which stream went away ("standard output").
    ConsoleStream(std::ostream& stream, std::string name);

    ConsoleStream(ConsoleStream const&) = delete;
    ConsoleStream& operator=(ConsoleStream const&) = delete;

    // Text that tells something (a result, an error, a message above the status): on the stream while it
    // takes it, else in the log, without its colours and the sequences that place it.
    void print(std::string_view text);
    // What is only for the eye or in the log already (a status panel, the cursor, a cleared screen, an empty
    // line, the log itself): dropped once the stream has gone.
    void draw(std::string_view text);

    bool hasGone() const;

private:
    // False when the stream refused the text: then it has gone.
    bool send(std::string_view text);
    void noteGone(std::string const& how);

    std::ostream& _stream;
    std::string const _name;
    std::atomic<bool> _gone = false;
    // Told in the log at the first write, once the log file is there.
    std::atomic<bool> _closedAtStart = false;
};

#pragma once

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "ConsoleUi/ConsoleStyle.h"

// Sets or removes the colour variables for one test and puts the previous values back afterwards.
class ScopedColorEnvironment
{
public:
    ScopedColorEnvironment(std::optional<std::string> const& noColor, std::optional<std::string> const& cliColorForce)
        : _savedNoColor(read("NO_COLOR"))
        , _savedCliColorForce(read("CLICOLOR_FORCE"))
    {
        assign("NO_COLOR", noColor);
        assign("CLICOLOR_FORCE", cliColorForce);
    }
    ~ScopedColorEnvironment()
    {
        assign("NO_COLOR", _savedNoColor);
        assign("CLICOLOR_FORCE", _savedCliColorForce);
    }

private:
    static std::optional<std::string> read(char const* name)
    {
        auto value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    static void assign(char const* name, std::optional<std::string> const& value)
    {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

    std::optional<std::string> _savedNoColor;
    std::optional<std::string> _savedCliColorForce;
};

// Switches the process-wide colour decision for one test: colours on through CLICOLOR_FORCE, off through plain.
class ScopedColors
{
public:
    explicit ScopedColors(bool colored)
        : _environment(std::nullopt, colored ? std::optional<std::string>("1") : std::nullopt)
    {
        ConsoleStyle::init(!colored);
    }
    ~ScopedColors() { ConsoleStyle::init(true); }

private:
    ScopedColorEnvironment _environment;
};

// A pseudo-terminal pair; the slave side stands in for the user's console.
class PseudoTerminal
{
public:
    explicit PseudoTerminal(int columns = 80, int rows = 25)
    {
        winsize size{};
        size.ws_col = static_cast<unsigned short>(columns);
        size.ws_row = static_cast<unsigned short>(rows);
        if (openpty(&_master, &_slave, nullptr, nullptr, &size) != 0) {
            throw std::runtime_error("openpty failed");
        }
    }
    ~PseudoTerminal()
    {
        close(_master);
        close(_slave);
    }
    PseudoTerminal(PseudoTerminal const&) = delete;
    PseudoTerminal& operator=(PseudoTerminal const&) = delete;

    int master() const { return _master; }
    int slave() const { return _slave; }

    void type(std::string const& keys) const
    {
        if (write(_master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
            throw std::runtime_error("writing to the pseudo-terminal failed");
        }
        // Let the line discipline hand the bytes to the slave side.
        tcdrain(_master);
        usleep(20000);
    }

private:
    int _master = -1;
    int _slave = -1;
};

// Points a standard file descriptor at another file for one scope.
class ScopedFileDescriptorRedirect
{
public:
    ScopedFileDescriptorRedirect(int standardDescriptor, int target)
        : _standardDescriptor(standardDescriptor)
    {
        std::cout.flush();
        std::fflush(nullptr);
        _saved = dup(standardDescriptor);
        dup2(target, standardDescriptor);
    }
    ~ScopedFileDescriptorRedirect()
    {
        std::cout.flush();
        std::fflush(nullptr);
        dup2(_saved, _standardDescriptor);
        close(_saved);
    }
    ScopedFileDescriptorRedirect(ScopedFileDescriptorRedirect const&) = delete;
    ScopedFileDescriptorRedirect& operator=(ScopedFileDescriptorRedirect const&) = delete;

private:
    int _standardDescriptor;
    int _saved = -1;
};

// Colours off on a terminal (NO_COLOR): the console still shows the live status line, written over with
// carriage returns. stdout is a pseudo-terminal while the style is decided.
class ScopedUncoloredTerminal
{
public:
    ScopedUncoloredTerminal()
    {
        ScopedFileDescriptorRedirect redirect(STDOUT_FILENO, _terminal.slave());
        ConsoleStyle::init(false);
    }
    ~ScopedUncoloredTerminal() { ConsoleStyle::init(true); }

private:
    ScopedColorEnvironment _environment{"", std::nullopt};
    PseudoTerminal _terminal;
};

// Collects what is written to a standard stream (std::cout unless given).
class StreamCapture
{
public:
    explicit StreamCapture(std::ostream& stream = std::cout)
        : _stream(stream)
        , _saved(stream.rdbuf(_buffer.rdbuf()))
    {}
    ~StreamCapture() { _stream.rdbuf(_saved); }
    StreamCapture(StreamCapture const&) = delete;
    StreamCapture& operator=(StreamCapture const&) = delete;

    // The text written since the last take.
    std::string take()
    {
        auto result = _buffer.str();
        _buffer.str({});
        return result;
    }

private:
    std::ostream& _stream;
    std::ostringstream _buffer;
    std::streambuf* _saved;
};

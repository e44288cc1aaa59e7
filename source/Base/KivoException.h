#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

// The program's exception: the message plus the call stack of the place that built it. Copies keep the
// stack of the origin, so an error stored on one thread and rethrown on another still shows where it began.
class KivoException : public std::runtime_error
{
public:
    explicit KivoException(std::string const& message);

    std::string const& getCallstack() const { return _callstack; }

private:
    std::string _callstack;
};

// Thrown when the GPU runtime cannot allocate device memory, and by the engine's edits that found no memory for
// their content, of the host or of the device.
class CudaMemoryAllocationException : public KivoException
{
public:
    using KivoException::KivoException;
};

// Thrown where a file could not be saved; the message names the file and the reason, so that no caller names the
// file again.
class FileNotSavedException : public KivoException
{
public:
    using KivoException::KivoException;
};

// Whether the failure is a lack of memory, of the host (std::bad_alloc) or of the device.
bool isMemoryShortage(std::exception_ptr const& failure);

// Thrown by the start-up checks of the graphical program (e.g. a missing resources folder).
class InitialCheckException : public KivoException
{
public:
    using KivoException::KivoException;
};

// Thrown where work that cannot go without a thread of its own got none from the system; the subject names the
// thread ("the engine").
class NoThreadException : public KivoException
{
public:
    NoThreadException(std::string const& message, std::string subject)
        : KivoException(message)
        , _subject(std::move(subject))
    {}

    std::string const& getSubject() const { return _subject; }

private:
    std::string _subject;
};

#define CHECK(expression) \
    do { \
        if (!static_cast<bool>(expression)) { \
            throw KivoException("CHECK failed with expression: " #expression); \
        } \
    } while (false)

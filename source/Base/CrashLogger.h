#pragma once

#include <filesystem>
#include <memory>

#include "Resources.h"

// While an instance exists, a dying process (uncaught exception, std::terminate, abort, or a fault signal:
// SIGSEGV, SIGBUS, SIGFPE, SIGILL) writes "KIVO crashed: <cause>" and the failing thread's call stack to
// the log file (the file logger's) and stderr before it ends with the signal's default action. The handlers allocate nothing and
// take no lock; the symbolised stack comes from a report thread of the logger, waited for at most 10 seconds
// (after that the stack is written as module offsets), and at most one report is written per process.
// The creating thread gets an alternate signal stack, so that a stack overflow can be reported too.
// Destroying the instance restores the handlers installed before. Create it after the file logger so that
// the log file exists.
class _CrashLogger
{
public:
    explicit _CrashLogger(std::filesystem::path const& logFilePath = Resources::LogFilename);
    ~_CrashLogger();

    _CrashLogger(_CrashLogger const&) = delete;
    _CrashLogger& operator=(_CrashLogger const&) = delete;
};
using CrashLogger = std::shared_ptr<_CrashLogger>;

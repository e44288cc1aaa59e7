#pragma once

#include <memory>

// While an instance exists, a dying process (uncaught exception, std::terminate, abort, or a fault signal:
// SIGSEGV, SIGBUS, SIGFPE, SIGILL) logs "KIVO crashed: <cause>" and the failing thread's call stack before it
// ends. The report is written by a thread of its own, every wait on the way is bounded by 10 seconds, and at
// most one report is written per process. Destroying the instance restores the handlers installed before.
// Create it after the file logger so that the report reaches "log.txt".
class _CrashLogger
{
public:
    _CrashLogger();
    ~_CrashLogger();

    _CrashLogger(_CrashLogger const&) = delete;
    _CrashLogger& operator=(_CrashLogger const&) = delete;
};
using CrashLogger = std::shared_ptr<_CrashLogger>;

#include "CrashLogger.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <semaphore.h>
#include <signal.h>
#include <ucontext.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

#include "Callstack.h"
#include "LoggingService.h"
#include "StringHelper.h"

namespace
{
    constexpr int MaxFrames = 64;
    constexpr int ReportTimeoutSeconds = 10;
    constexpr std::array FaultSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};

    // Built on the failing thread. When the wait for the report thread expires, the failing thread goes on
    // without freeing it, so the report thread may still read it.
    struct CrashInfo
    {
        std::string reason;
        std::array<void*, MaxFrames> frames{};
        int frameCount = 0;
        sem_t done{};
    };

    std::terminate_handler previousTerminateHandler = nullptr;
    struct sigaction previousAbortAction {};
    std::array<struct sigaction, FaultSignals.size()> previousFaultActions{};
    stack_t previousAlternateStack{};

    // A stack overflow leaves no stack for the handler: it runs on this one instead.
    alignas(16) std::array<char, 64 * 1024> alternateStack;

    std::atomic<bool> reported = false;
    std::recursive_timed_mutex reportMutex;

    std::string lastPathComponent(std::string const& path)
    {
        auto pos = path.find_last_of('/');
        return pos == std::string::npos ? path : path.substr(pos + 1);
    }

    std::string describeLocation(void* address)
    {
        Dl_info info{};
        if (dladdr(address, &info) != 0 && info.dli_fname != nullptr && info.dli_fbase != nullptr) {
            auto offset = reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(info.dli_fbase);
            return lastPathComponent(info.dli_fname) + "+" + StringHelper::formatHex(offset);
        }
        return StringHelper::formatHex(reinterpret_cast<uintptr_t>(address));
    }

    std::string describeSignal(int signal, siginfo_t const* info)
    {
        switch (signal) {
        case SIGSEGV:
            return "SIGSEGV (segmentation fault)";
        case SIGBUS:
            return "SIGBUS (bus error)";
        case SIGILL:
            return "SIGILL (illegal instruction)";
        case SIGFPE:
            return info && info->si_code == FPE_INTDIV ? "SIGFPE (integer division by zero)" : "SIGFPE (arithmetic error)";
        default:
            return "signal " + std::to_string(signal);
        }
    }

    void logCrashReport(CrashInfo* crashInfo)
    {
        auto reason = crashInfo->reason;
        auto locked = reportMutex.try_lock_for(std::chrono::seconds(ReportTimeoutSeconds));
        try {
            if (locked && !reported.exchange(true)) {
                LoggingService::get()->log(LogPriority::Important, "KIVO crashed: " + reason);
                auto callstack = formatCallstackFrames(crashInfo->frames.data(), crashInfo->frameCount);
                LoggingService::get()->log(LogPriority::Important, "Callstack:\n" + callstack);
            }
        } catch (...) {
        }
        if (locked) {
            reportMutex.unlock();
        }
        sem_post(&crashInfo->done);
    }

    // Waits at most 10 seconds: a report that blocks (e.g. on a mutex the failing thread holds) only delays
    // the end of the process.
    void runCrashReportThread(CrashInfo* crashInfo)
    {
        try {
            std::thread(logCrashReport, crashInfo).detach();
        } catch (...) {
            delete crashInfo;
            return;
        }
        timespec deadline{};
        clock_gettime(CLOCK_REALTIME, &deadline);
        deadline.tv_sec += ReportTimeoutSeconds;
        int result;
        do {
            result = sem_timedwait(&crashInfo->done, &deadline);
        } while (result != 0 && errno == EINTR);
        if (result == 0) {
            sem_destroy(&crashInfo->done);
            delete crashInfo;
        }
    }

    // A return address may lie past the end of its function (after a call that does not return): one byte
    // back is inside the call instruction, so its symbol and line are those of the caller.
    void* toCallSite(void* returnAddress)
    {
        return static_cast<char*>(returnAddress) - 1;
    }

    CrashInfo* createCrashInfo(std::string const& reason)
    {
        auto crashInfo = new CrashInfo{reason};
        sem_init(&crashInfo->done, 0, 0);
        return crashInfo;
    }

    // The reported stack starts inside the handler itself.
    void writeCrashReportFromHere(std::string const& reason)
    {
        auto crashInfo = createCrashInfo(reason);
        crashInfo->frameCount = backtrace(crashInfo->frames.data(), MaxFrames);
        for (int i = 0; i < crashInfo->frameCount; ++i) {
            crashInfo->frames[i] = toCallSite(crashInfo->frames[i]);
        }
        runCrashReportThread(crashInfo);
    }

    void onTerminate()
    {
        std::string reason = "std::terminate() was called";
        if (auto exception = std::current_exception()) {
            try {
                std::rethrow_exception(exception);
            } catch (std::exception const& e) {
                reason = std::string("uncaught exception: ") + e.what();
            } catch (...) {
                reason = "uncaught exception of unknown type";
            }
        }
        writeCrashReportFromHere(reason);
        if (previousTerminateHandler) {
            previousTerminateHandler();
        }
        std::abort();
    }

    // Returning lets abort() end the process.
    void onAbortSignal(int, siginfo_t*, void*)
    {
        writeCrashReportFromHere("abort() was called");
    }

    void onFaultSignal(int signal, siginfo_t* info, void* context)
    {
        auto programCounter = reinterpret_cast<void*>(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
        auto crashInfo = createCrashInfo("unhandled signal " + describeSignal(signal, info) + " at " + describeLocation(programCounter));

        // The unwinder passes through the signal frame: drop the handler's own frames so that the stack
        // starts at the faulting instruction (an exact address; the frames below it are return addresses).
        std::array<void*, MaxFrames> frames;
        auto count = backtrace(frames.data(), MaxFrames);
        int first = 0;
        while (first < count && frames[first] != programCounter) {
            ++first;
        }
        if (first == count) {
            crashInfo->frames[0] = programCounter;
            crashInfo->frameCount = 1;
        } else {
            crashInfo->frames[crashInfo->frameCount++] = programCounter;
            for (int i = first + 1; i < count; ++i) {
                crashInfo->frames[crashInfo->frameCount++] = toCallSite(frames[i]);
            }
        }
        runCrashReportThread(crashInfo);

        // Hand the signal to the handling in force before: after returning, the default action ends the
        // process (a fault re-raises itself anyway when the instruction is executed again).
        for (size_t i = 0; i < FaultSignals.size(); ++i) {
            if (FaultSignals[i] == signal) {
                sigaction(signal, &previousFaultActions[i], nullptr);
            }
        }
        raise(signal);
    }

    void installHandler(int signal, void (*handler)(int, siginfo_t*, void*), struct sigaction* previous)
    {
        struct sigaction action {};
        action.sa_sigaction = handler;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, previous);
    }
}

_CrashLogger::_CrashLogger()
{
    // The first backtrace loads the unwinder library, which must not happen inside a signal handler.
    std::array<void*, 1> frame;
    backtrace(frame.data(), 1);

    stack_t stack{};
    stack.ss_sp = alternateStack.data();
    stack.ss_size = alternateStack.size();
    sigaltstack(&stack, &previousAlternateStack);

    previousTerminateHandler = std::set_terminate(onTerminate);
    installHandler(SIGABRT, onAbortSignal, &previousAbortAction);
    for (size_t i = 0; i < FaultSignals.size(); ++i) {
        installHandler(FaultSignals[i], onFaultSignal, &previousFaultActions[i]);
    }
}

_CrashLogger::~_CrashLogger()
{
    for (size_t i = 0; i < FaultSignals.size(); ++i) {
        sigaction(FaultSignals[i], &previousFaultActions[i], nullptr);
    }
    sigaction(SIGABRT, &previousAbortAction, nullptr);
    std::set_terminate(previousTerminateHandler);
    sigaltstack(&previousAlternateStack, nullptr);
}

#include "CrashLogger.h"

#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <string>

#include "Callstack.h"
#include "CrashReportText.h"
#include "DefaultSignalAction.h"
#include "DescriptorWriting.h"
#include "LoggingService.h"
#include "Resources.h"

// The fault and abort handlers may interrupt any code, also malloc or a thread holding the logging lock. So
// they only call async-signal-safe functions on static buffers: the cause is formatted by hand and written
// with write() to the log file and stderr. Symbol names need an allocating library, so the symbolised stack
// is made by a report thread started beforehand; the handler waits for it at most 10 seconds and writes the
// raw module offsets itself when it does not answer (e.g. when the crash left the allocator locked).
namespace
{
    constexpr int MaxFrames = 64;
    constexpr int ReportTimeoutMs = 10000;
    constexpr int OtherReportPollMs = 20;
    constexpr std::array FaultSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
    constexpr char RequestReport = 'r';
    constexpr char RequestQuit = 'q';

    // Modules loaded when the logger was created; the handler cannot ask the loader (it takes a lock).
    struct ModuleRange
    {
        uintptr_t base = 0;
        uintptr_t begin = 0;
        uintptr_t end = 0;
        char name[64] = {};
    };
    constexpr int MaxModules = 256;
    std::array<ModuleRange, MaxModules> modules;
    int numModules = 0;

    // Written by the one thread that reports, read by the report thread after the request byte.
    std::array<void*, MaxFrames> crashFrames{};
    int numCrashFrames = 0;
    CrashReportText reasonText;
    CrashReportText outputText;

    std::atomic<bool> reportStarted = false;
    std::atomic<bool> reportFinished = false;
    int logFile = -1;
    int64_t utcOffsetSeconds = 0;
    int requestPipe[2] = {-1, -1};
    int donePipe[2] = {-1, -1};
    // A plain thread handle: a std::thread still joinable at exit (the logger never destroyed) would terminate.
    pthread_t reportThread{};
    bool reportThreadRunning = false;

    std::terminate_handler previousTerminateHandler = nullptr;
    struct sigaction previousAbortAction
    {};
    std::array<struct sigaction, FaultSignals.size()> previousFaultActions{};
    stack_t previousAlternateStack{};

    // A stack overflow leaves no stack for the handler: it runs on this one instead.
    alignas(16) std::array<char, 64 * 1024> alternateStack;

    char const* lastPathComponent(char const* path)
    {
        auto slash = std::strrchr(path, '/');
        return slash ? slash + 1 : path;
    }

    int addModule(dl_phdr_info* info, size_t, void*)
    {
        if (numModules == MaxModules) {
            return 1;
        }
        auto& module = modules[numModules];
        module.base = info->dlpi_addr;
        module.begin = UINTPTR_MAX;
        module.end = 0;
        for (int i = 0; i < info->dlpi_phnum; ++i) {
            auto const& header = info->dlpi_phdr[i];
            if (header.p_type == PT_LOAD) {
                module.begin = std::min<uintptr_t>(module.begin, info->dlpi_addr + header.p_vaddr);
                module.end = std::max<uintptr_t>(module.end, info->dlpi_addr + header.p_vaddr + header.p_memsz);
            }
        }
        char const* name = info->dlpi_name && info->dlpi_name[0] ? info->dlpi_name : nullptr;
        if (!name) {
            // The main program has no name in the list.
            static char executable[4096];
            auto length = readlink("/proc/self/exe", executable, sizeof(executable) - 1);
            executable[length > 0 ? length : 0] = 0;
            name = executable;
        }
        auto const shortName = lastPathComponent(name);
        auto const nameLength = std::min(std::strlen(shortName), sizeof(module.name) - 1);
        std::memcpy(module.name, shortName, nameLength);
        module.name[nameLength] = 0;
        if (module.begin < module.end) {
            ++numModules;
        }
        return 0;
    }

    void appendLocation(CrashReportText& text, void* address)
    {
        auto const value = reinterpret_cast<uintptr_t>(address);
        for (int i = 0; i < numModules; ++i) {
            if (value >= modules[i].begin && value < modules[i].end) {
                text.append(modules[i].name);
                text.append("+");
                text.appendHex(value - modules[i].base);
                return;
            }
        }
        text.appendHex(value);
    }

    void writeToLogAndStderr(CrashReportText const& text)
    {
        if (logFile >= 0) {
            writeAllToDescriptor(logFile, text.data(), text.length());
        }
        writeAllToDescriptor(STDERR_FILENO, text.data(), text.length());
    }

    void beginLogLine(CrashReportText& text)
    {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        appendLocalTimestamp(text, now.tv_sec, utcOffsetSeconds);
        text.append(": ");
    }

    void writeRawCallstack()
    {
        outputText.clear();
        beginLogLine(outputText);
        outputText.append("Callstack:\n");
        for (int i = 0; i < numCrashFrames; ++i) {
            outputText.append("#");
            outputText.appendDecimal(static_cast<uint64_t>(i));
            outputText.append(" ");
            appendLocation(outputText, crashFrames[i]);
            outputText.append("\n");
        }
        writeToLogAndStderr(outputText);
    }

    bool isReportThread()
    {
        return reportThreadRunning && pthread_equal(pthread_self(), reportThread) != 0;
    }

    bool requestSymbolisedCallstack()
    {
        if (!reportThreadRunning || isReportThread()) {
            return false;
        }
        writeAllToDescriptor(requestPipe[1], &RequestReport, 1);
        pollfd done{.fd = donePipe[0], .events = POLLIN, .revents = 0};
        timespec start{};
        clock_gettime(CLOCK_MONOTONIC, &start);
        while (true) {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            auto const elapsedMs = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
            if (elapsedMs >= ReportTimeoutMs) {
                return false;
            }
            auto const result = poll(&done, 1, static_cast<int>(ReportTimeoutMs - elapsedMs));
            if (result > 0) {
                return true;
            }
            if (result == 0 || errno != EINTR) {
                return false;
            }
        }
    }

    // Another thread reports: wait until it ends the process, or go on after the timeout.
    void waitForOtherReport()
    {
        timespec const pause{0, OtherReportPollMs * 1000000L};
        for (int waitedMs = 0; !reportFinished && waitedMs < ReportTimeoutMs + 1000; waitedMs += OtherReportPollMs) {
            nanosleep(&pause, nullptr);
        }
    }

    // Writes the report for the cause in reasonText and the stack in crashFrames; only the first caller of
    // the process reports.
    void reportCrash()
    {
        outputText.clear();
        beginLogLine(outputText);
        outputText.append("KIVO crashed: ");
        outputText.append(reasonText.data(), reasonText.length());
        outputText.append("\n");
        writeToLogAndStderr(outputText);
        if (!requestSymbolisedCallstack()) {
            writeRawCallstack();
        }
        reportFinished = true;
    }

    void* runReportThread(void*)
    {
        while (true) {
            char request = 0;
            auto const received = read(requestPipe[0], &request, 1);
            if (received < 0 && errno == EINTR) {
                continue;
            }
            if (received <= 0 || request == RequestQuit) {
                return nullptr;
            }
            try {
                auto callstack = formatCallstackFrames(crashFrames.data(), numCrashFrames);
                LoggingService::get()->log(LogPriority::Important, "Callstack:\n" + callstack);
                writeAllToDescriptor(donePipe[1], &RequestReport, 1);
            } catch (...) {
            }
        }
    }

    // A return address may lie past the end of its function (after a call that does not return): one byte
    // back is inside the call instruction, so its symbol and line are those of the caller.
    void* toCallSite(void* returnAddress)
    {
        return static_cast<char*>(returnAddress) - 1;
    }

    void captureFramesFromHere()
    {
        numCrashFrames = backtrace(crashFrames.data(), MaxFrames);
        for (int i = 0; i < numCrashFrames; ++i) {
            crashFrames[i] = toCallSite(crashFrames[i]);
        }
    }

    // The unwinder passes through the signal frame: the handler's own frames are dropped so that the stack
    // starts at the faulting instruction (an exact address; the frames below it are return addresses).
    void captureFramesFromFault(void* programCounter)
    {
        std::array<void*, MaxFrames> frames;
        auto const count = backtrace(frames.data(), MaxFrames);
        int first = 0;
        while (first < count && frames[first] != programCounter) {
            ++first;
        }
        numCrashFrames = 0;
        crashFrames[numCrashFrames++] = programCounter;
        for (int i = first + 1; i < count; ++i) {
            crashFrames[numCrashFrames++] = toCallSite(frames[i]);
        }
    }

    void appendSignalDescription(CrashReportText& text, int signal, siginfo_t const* info)
    {
        switch (signal) {
        case SIGSEGV:
            text.append("SIGSEGV (segmentation fault)");
            break;
        case SIGBUS:
            text.append("SIGBUS (bus error)");
            break;
        case SIGILL:
            text.append("SIGILL (illegal instruction)");
            break;
        case SIGFPE:
            text.append(info && info->si_code == FPE_INTDIV ? "SIGFPE (integer division by zero)" : "SIGFPE (arithmetic error)");
            break;
        default:
            text.append("signal ");
            text.appendDecimal(static_cast<uint64_t>(signal));
        }
    }

    void onTerminate()
    {
        if (!reportStarted.exchange(true)) {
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
            reasonText.clear();
            reasonText.append(reason.c_str(), reason.size());
            captureFramesFromHere();
            reportCrash();
        } else {
            waitForOtherReport();
        }
        if (previousTerminateHandler) {
            previousTerminateHandler();
        }
        std::abort();
    }

    // Returning lets abort() end the process.
    void onAbortSignal(int, siginfo_t*, void*)
    {
        if (reportStarted.exchange(true)) {
            waitForOtherReport();
            return;
        }
        reasonText.clear();
        reasonText.append("abort() was called");
        captureFramesFromHere();
        reportCrash();
    }

    void onFaultSignal(int signal, siginfo_t* info, void* context)
    {
        if (!reportStarted.exchange(true)) {
            auto programCounter = reinterpret_cast<void*>(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
            reasonText.clear();
            reasonText.append("unhandled signal ");
            appendSignalDescription(reasonText, signal, info);
            reasonText.append(" at ");
            appendLocation(reasonText, programCounter);
            captureFramesFromFault(programCounter);
            reportCrash();
        } else {
            waitForOtherReport();
        }

        // A fault would also re-raise itself when the instruction runs again.
        DefaultSignalAction::raiseWithDefault(signal);
    }

    void installHandler(int signal, void (*handler)(int, siginfo_t*, void*), struct sigaction* previous)
    {
        struct sigaction action
        {};
        action.sa_sigaction = handler;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, previous);
    }

    int64_t findUtcOffsetSeconds()
    {
        auto const now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        return local.tm_gmtoff;
    }

    void startReportThread()
    {
        if (pipe2(requestPipe, O_CLOEXEC) != 0) {
            return;
        }
        if (pipe2(donePipe, O_CLOEXEC) != 0) {
            close(requestPipe[0]);
            close(requestPipe[1]);
            requestPipe[0] = requestPipe[1] = -1;
            return;
        }
        reportThreadRunning = pthread_create(&reportThread, nullptr, runReportThread, nullptr) == 0;
    }

    void stopReportThread()
    {
        if (reportThreadRunning) {
            writeAllToDescriptor(requestPipe[1], &RequestQuit, 1);
            pthread_join(reportThread, nullptr);
            reportThreadRunning = false;
        }
        for (auto* pipeEnds : {requestPipe, donePipe}) {
            for (int i = 0; i < 2; ++i) {
                if (pipeEnds[i] >= 0) {
                    close(pipeEnds[i]);
                    pipeEnds[i] = -1;
                }
            }
        }
    }
}

_CrashLogger::_CrashLogger(std::filesystem::path const& logFilePath)
{
    // The first backtrace loads the unwinder library, which must not happen inside a signal handler.
    std::array<void*, 1> frame;
    backtrace(frame.data(), 1);

    numModules = 0;
    dl_iterate_phdr(addModule, nullptr);
    utcOffsetSeconds = findUtcOffsetSeconds();
    logFile = open(logFilePath.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    startReportThread();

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
    stopReportThread();
    if (logFile >= 0) {
        close(logFile);
        logFile = -1;
    }
}

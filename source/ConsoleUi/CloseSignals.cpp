#include "CloseSignals.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <ctime>

#include <fcntl.h>
#include <unistd.h>

#include "Base/DefaultSignalAction.h"

namespace
{
    constexpr std::array Signals = {SIGTERM, SIGINT, SIGHUP};
    constexpr std::array<char const*, Signals.size()> SignalNames = {"SIGTERM", "SIGINT", "SIGHUP"};

    // About a second: far more than the microseconds between the copies of one request, far less than a person
    // waits before insisting.
    constexpr int64_t SameRequestNs = 1'000'000'000;

    // The only state shared with the handler, which may run on any thread of the process.
    std::atomic<int> receivedSignal = 0;
    static_assert(std::atomic<int>::is_always_lock_free);
    // When the first close signal came on the monotonic clock; 0 until the handler that took it has noted it.
    std::atomic<int64_t> firstReceivedNs = 0;
    static_assert(std::atomic<int64_t>::is_always_lock_free);

    std::atomic<CloseSignals::LastAction> lastAction = nullptr;
    static_assert(std::atomic<CloseSignals::LastAction>::is_always_lock_free);

    bool reported = false;
    std::array<bool, Signals.size()> taken{};
    std::array<struct sigaction, Signals.size()> previousActions{};

    // clock_gettime is async-signal-safe; the monotonic clock does not jump when the wall clock is set.
    int64_t readMonotonicNs()
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    }

    // Only async-signal-safe calls; a signal later than the same request ends the process with its default action.
    void onCloseSignal(int signalNumber)
    {
        auto const nowNs = readMonotonicNs();
        int none = 0;
        if (receivedSignal.compare_exchange_strong(none, signalNumber)) {
            firstReceivedNs.store(nowNs);
            return;
        }
        // No time yet: the handler of the first runs on another thread right now, so this signal came with it.
        auto const firstNs = firstReceivedNs.load();
        if (firstNs == 0 || nowNs - firstNs < SameRequestNs) {
            return;
        }
        if (auto action = lastAction.load()) {
            action();
        }
        DefaultSignalAction::raiseWithDefault(signalNumber);
    }
}

// A signal ignored when the program started stays ignored, as whoever started it asked (nohup, a background job of a
// script, which ignores SIGINT).
void CloseSignals::install(LastAction beforeEnding)
{
    lastAction.store(beforeEnding);
    struct sigaction action
    {};
    action.sa_handler = onCloseSignal;
    // Other threads (engine, persister, driver) may be the ones interrupted: their system calls go on.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < Signals.size(); ++i) {
        if (taken[i] || sigaction(Signals[i], nullptr, &previousActions[i]) != 0 || previousActions[i].sa_handler == SIG_IGN) {
            continue;
        }
        taken[i] = sigaction(Signals[i], &action, nullptr) == 0;
    }
}

void CloseSignals::remove()
{
    for (size_t i = 0; i < Signals.size(); ++i) {
        if (taken[i]) {
            sigaction(Signals[i], &previousActions[i], nullptr);
            taken[i] = false;
        }
    }
}

std::optional<int> CloseSignals::takeReceived()
{
    auto signalNumber = receivedSignal.load();
    if (signalNumber == 0 || reported) {
        return std::nullopt;
    }
    reported = true;
    return signalNumber;
}

std::optional<int> CloseSignals::getReceived()
{
    auto signalNumber = receivedSignal.load();
    return signalNumber == 0 ? std::nullopt : std::optional<int>(signalNumber);
}

std::string CloseSignals::getName(int signalNumber)
{
    for (size_t i = 0; i < Signals.size(); ++i) {
        if (Signals[i] == signalNumber) {
            return SignalNames[i];
        }
    }
    return "signal " + std::to_string(signalNumber);
}

std::vector<std::string> CloseSignals::getTakenNames()
{
    std::vector<std::string> result;
    for (size_t i = 0; i < Signals.size(); ++i) {
        if (taken[i]) {
            result.emplace_back(SignalNames[i]);
        }
    }
    return result;
}

bool CloseSignals::isCtrlCTaken()
{
    auto const interrupt = std::find(Signals.begin(), Signals.end(), SIGINT) - Signals.begin();
    if (!taken[interrupt]) {
        return false;
    }
    // /dev/tty is the controlling terminal also when all three standard streams are redirected.
    auto const terminal = ::open("/dev/tty", O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (terminal < 0) {
        return false;
    }
    auto const foregroundGroup = ::tcgetpgrp(terminal);
    ::close(terminal);
    return foregroundGroup == ::getpgrp();
}

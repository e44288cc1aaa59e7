#include "TerminalKeyMode.h"

#include <array>
#include <csignal>
#include <cstdlib>

#include <termios.h>
#include <unistd.h>

namespace
{
    // Read by the signal handlers, hence plain data set before the handlers are installed.
    termios savedSettings{};
    volatile sig_atomic_t active = 0;

    constexpr std::array<int, 4> RestoringSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
    std::array<struct sigaction, RestoringSignals.size()> previousActions{};

    bool atExitRegistered = false;

    // With SIGTTOU blocked the settings can be restored also after the process was moved to the background,
    // where tcsetattr would otherwise stop it.
    void restoreSettings()
    {
        if (active) {
            sigset_t blocked, previous;
            sigemptyset(&blocked);
            sigaddset(&blocked, SIGTTOU);
            sigprocmask(SIG_BLOCK, &blocked, &previous);
            tcsetattr(STDIN_FILENO, TCSANOW, &savedSettings);
            sigprocmask(SIG_SETMASK, &previous, nullptr);
            active = 0;
        }
    }

    void restorePreviousActions()
    {
        for (size_t i = 0; i < RestoringSignals.size(); ++i) {
            sigaction(RestoringSignals[i], &previousActions[i], nullptr);
        }
    }

    // Restores the terminal and lets the previous handling of the signal run once this handler returns (the signal
    // is blocked while its handler runs, so the raised one stays pending until then).
    void restoreAndPassOn(int signalNumber)
    {
        restoreSettings();
        restorePreviousActions();
        raise(signalNumber);
    }
}

void TerminalKeyMode::enter()
{
    if (active || !isForegroundTerminal() || tcgetattr(STDIN_FILENO, &savedSettings) != 0) {
        return;
    }
    termios keySettings = savedSettings;
    keySettings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    keySettings.c_cc[VMIN] = 0;
    keySettings.c_cc[VTIME] = 0;

    struct sigaction restoring
    {};
    restoring.sa_handler = restoreAndPassOn;
    // A signal that comes while the program writes to a full terminal must not fail that write: the stream
    // would drop all later output, the closing messages among them.
    restoring.sa_flags = SA_RESTART;
    sigemptyset(&restoring.sa_mask);
    for (int signalNumber : RestoringSignals) {
        sigaddset(&restoring.sa_mask, signalNumber);
    }

    // All previous actions are saved before the first handler is in place: a signal in between restores them all.
    for (size_t i = 0; i < RestoringSignals.size(); ++i) {
        sigaction(RestoringSignals[i], nullptr, &previousActions[i]);
    }
    for (size_t i = 0; i < RestoringSignals.size(); ++i) {
        // An ignored signal (a job started with its SIGINT ignored) stays ignored and leaves the keys as they are.
        if (previousActions[i].sa_handler != SIG_IGN) {
            sigaction(RestoringSignals[i], &restoring, nullptr);
        }
    }
    if (!atExitRegistered) {
        std::atexit(restoreSettings);
        atExitRegistered = true;
    }

    active = 1;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &keySettings) != 0) {
        active = 0;
        restorePreviousActions();
    }
}

void TerminalKeyMode::leave()
{
    if (!active) {
        return;
    }
    restoreSettings();
    restorePreviousActions();
}

bool TerminalKeyMode::isForegroundTerminal()
{
    if (isatty(STDIN_FILENO) != 1) {
        return false;
    }
    auto foregroundGroup = tcgetpgrp(STDIN_FILENO);
    return foregroundGroup == -1 || foregroundGroup == getpgrp();
}

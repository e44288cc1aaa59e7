/*
 * Resets the signal's action before raising it, or the old handler would run again.
 */
#include "DefaultSignalAction.h"

#include <csignal>

void DefaultSignalAction::raiseWithDefault(int signalNumber)
{
    struct sigaction defaultAction
    {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    sigaction(signalNumber, &defaultAction, nullptr);
    raise(signalNumber);
}

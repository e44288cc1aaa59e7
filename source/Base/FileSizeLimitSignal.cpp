/*
 * Sets the action of SIGXFSZ to ignore through sigaction.
 */
#include "FileSizeLimitSignal.h"

#include <csignal>

void FileSizeLimitSignal::ignore()
{
    struct sigaction ignored
    {};
    ignored.sa_handler = SIG_IGN;
    sigemptyset(&ignored.sa_mask);
    sigaction(SIGXFSZ, &ignored, nullptr);
}

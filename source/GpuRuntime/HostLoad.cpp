/*
 * Takes one sample of the host's load from /proc/loadavg and the online core count, and gives
 * nothing when a step fails.
 */
#include "HostLoad.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

std::optional<HostLoadDesc> readHostLoad()
{
    // "0.52 0.58 0.59 3/417 12345": the fourth field is runnable / all threads.
    auto const file = open("/proc/loadavg", O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        return std::nullopt;
    }
    // read adds no terminator, so one byte is held back for the zero that sscanf needs.
    char text[128];
    auto const length = read(file, text, sizeof(text) - 1);
    close(file);
    if (length <= 0) {
        return std::nullopt;
    }
    text[length] = '\0';
    int numRunnable = 0;
    if (std::sscanf(text, "%*f %*f %*f %d/", &numRunnable) != 1) {
        return std::nullopt;
    }
    auto const numCores = sysconf(_SC_NPROCESSORS_ONLN);
    if (numCores < 1 || numRunnable < 0) {
        return std::nullopt;
    }
    return HostLoadDesc{static_cast<int>(numCores), numRunnable};
}

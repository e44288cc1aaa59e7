/*
 * Raises the process's descriptor limit through the rlimit calls and counts its open descriptors
 * from the /proc listing.
 */
#include "OpenFiles.h"

#include <sys/resource.h>

#include <filesystem>
#include <system_error>

size_t OpenFiles::raiseLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return 0;
    }
    if (limit.rlim_cur < limit.rlim_max) {
        // Changed in a copy, so that a refused setrlimit still reports the old limit, which
        // remains in force.
        auto raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) {
            limit = raised;
        }
    }
    return limit.rlim_cur == RLIM_INFINITY ? static_cast<size_t>(-1) : static_cast<size_t>(limit.rlim_cur);
}

// The listing itself holds one descriptor while it runs.
size_t OpenFiles::countOpen()
{
    std::error_code error;
    size_t count = 0;
    for (std::filesystem::directory_iterator entry("/proc/self/fd", error), end; !error && entry != end; entry.increment(error)) {
        ++count;
    }
    // An unreadable listing counts as 0 and must not wrap below it.
    return count > 0 ? count - 1 : 0;
}

#include "RendererStartTrial.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Base/AvailableMemory.h"
#include "Base/DescriptorWriting.h"
#include "Base/KivoException.h"
#include "Base/StringHelper.h"
#include "Base/WorkerThread.h"

namespace
{
    enum class Outcome : char
    {
        Started = 'S',  // followed by the address space that the start took, in bytes
        NoMemory = 'M',
        Failed = 'F',  // followed by the start's words
    };

    size_t constexpr MaxReportBytes = 4096;

    // Read into a buffer of its own: where memory is short, a string may find none.
    std::optional<uint64_t> readMappedMemory()
    {
        char status[MaxReportBytes * 2];
        auto const fd = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            return std::nullopt;
        }
        size_t length = 0;
        for (ssize_t numRead; length < sizeof(status) && (numRead = read(fd, status + length, sizeof(status) - length)) != 0;) {
            if (numRead < 0) {
                if (errno == EINTR) {
                    continue;
                }
                break;
            }
            length += static_cast<size_t>(numRead);
        }
        close(fd);
        return parseMappedMemory(std::string_view(status, length));
    }

    // The threads of the copy beside the one that forked it, which are the start's; none where they cannot be read.
    std::optional<uint64_t> countOtherThreads()
    {
        auto* tasks = opendir("/proc/self/task");
        if (!tasks) {
            return std::nullopt;
        }
        uint64_t result = 0;
        while (auto const* entry = readdir(tasks)) {
            if (entry->d_name[0] != '.') {
                ++result;
            }
        }
        closedir(tasks);
        return result > 0 ? result - 1 : 0;
    }

    // The stack of a thread started without a stack size of its own, which lavapipe's threads are.
    uint64_t getDefaultStackBytes()
    {
        pthread_attr_t attributes;
        size_t result = 0;
        if (pthread_getattr_default_np(&attributes) == 0) {
            pthread_attr_getstacksize(&attributes, &result);
            pthread_attr_destroy(&attributes);
        }
        return result;
    }

    // The writable private mappings of the given size without a file, as the stacks of such threads are; none
    // where the list cannot be read.
    uint64_t countStackMappings(uint64_t stackBytes)
    {
        auto const fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            return 0;
        }
        uint64_t result = 0;
        char buffer[MaxReportBytes];
        size_t kept = 0;
        for (;;) {
            auto const numRead = read(fd, buffer + kept, sizeof(buffer) - kept);
            if (numRead < 0 && errno == EINTR) {
                continue;
            }
            if (numRead <= 0) {
                break;
            }
            std::string_view text(buffer, kept + static_cast<size_t>(numRead));
            for (auto lineEnd = text.find('\n'); lineEnd != std::string_view::npos; lineEnd = text.find('\n')) {
                auto const line = text.substr(0, lineEnd);
                text.remove_prefix(lineEnd + 1);
                if (line.empty()) {
                    continue;
                }
                uint64_t start = 0;
                uint64_t end = 0;
                auto const startEnd = std::from_chars(line.data(), line.data() + line.size(), start, 16).ptr;
                auto const endEnd = std::from_chars(startEnd + 1, line.data() + line.size(), end, 16).ptr;
                auto const rest = std::string_view(endEnd, line.data() + line.size() - endEnd);
                // "rw-p 00000000 00:00 0" and no path
                if (end - start == stackBytes && rest.starts_with(" rw-p ") && rest.find('/') == std::string_view::npos
                    && rest.find('[') == std::string_view::npos) {
                    ++result;
                }
            }
            // A line too long for the buffer names a file: it is no stack and is left out.
            kept = text.size() < sizeof(buffer) ? text.size() : 0;
            std::memmove(buffer, text.data(), kept);
        }
        close(fd);
        return result;
    }

    // A thread of the copy may have taken a stack that a thread of this process left in the copy, which this
    // process still uses: such a thread counts with a stack of its own. None where the copy cannot read its size.
    std::optional<uint64_t> calcTaken(std::optional<uint64_t> mappedBefore, uint64_t stackBytes, uint64_t stacksBefore)
    {
        auto const mappedAfter = readMappedMemory();
        auto const threads = countOtherThreads();
        if (!mappedBefore || !mappedAfter || !threads) {
            return std::nullopt;
        }
        auto const grown = *mappedAfter > *mappedBefore ? *mappedAfter - *mappedBefore : 0;
        auto const stacksAfter = countStackMappings(stackBytes);
        auto const newStacks = stacksAfter > stacksBefore ? stacksAfter - stacksBefore : 0;
        auto const reusedStacks = *threads > newStacks ? *threads - newStacks : 0;
        return grown + reusedStacks * (stackBytes + WorkerThread::GuardBytes);
    }

    // Runs in the copy, whose words go into a buffer of its own.
    [[noreturn]] void startInCopy(std::function<void()> const& start, int reportFd)
    {
        char report[MaxReportBytes];
        size_t length = 1;
        auto const stackBytes = getDefaultStackBytes();
        auto const stacksBefore = countStackMappings(stackBytes);
        auto const mappedBefore = readMappedMemory();
        try {
            start();
            // A start whose size cannot be read is not known to fit.
            if (auto const taken = calcTaken(mappedBefore, stackBytes, stacksBefore)) {
                report[0] = static_cast<char>(Outcome::Started);
                length = static_cast<size_t>(std::to_chars(report + 1, report + sizeof(report), *taken).ptr - report);
            } else {
                report[0] = static_cast<char>(Outcome::NoMemory);
            }
        } catch (std::bad_alloc const&) {
            report[0] = static_cast<char>(Outcome::NoMemory);
        } catch (std::exception const& exception) {
            report[0] = static_cast<char>(Outcome::Failed);
            length += std::min(std::strlen(exception.what()), sizeof(report) - 1);
            std::memcpy(report + 1, exception.what(), length - 1);
        } catch (...) {
            report[0] = static_cast<char>(Outcome::Failed);
        }
        writeAllToDescriptor(reportFd, report, length);
        _exit(0);
    }

    // Everything the copy wrote until it ended; none where it did not end in time (it is ended then).
    std::optional<std::string> readReport(int fd, pid_t copy)
    {
        std::optional<std::string> result = std::string();
        auto const deadline = std::chrono::steady_clock::now() + RendererStartTrial::Timeout;
        char buffer[MaxReportBytes];
        for (;;) {
            auto const remaining = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd entry{fd, POLLIN, 0};
            auto const ready = remaining.count() > 0 ? poll(&entry, 1, static_cast<int>(remaining.count())) : 0;
            if (ready < 0 && errno == EINTR) {
                continue;
            }
            if (ready <= 0) {
                kill(copy, SIGKILL);
                result.reset();
                break;
            }
            auto const numRead = read(fd, buffer, sizeof(buffer));
            if (numRead < 0 && errno == EINTR) {
                continue;
            }
            if (numRead <= 0) {
                break;
            }
            result->append(buffer, static_cast<size_t>(numRead));
        }
        while (waitpid(copy, nullptr, 0) < 0 && errno == EINTR) {
        }
        return result;
    }

    std::string describeFree(std::optional<uint64_t> const& availableMemory)
    {
        return availableMemory ? StringHelper::formatByteSize(*availableMemory) : std::string("too little");
    }

    [[noreturn]] void throwUntried(int error)
    {
        throw KivoException(std::string("The renderer could not start: its start could not be tried (") + std::strerror(error) + ").");
    }
}

void RendererStartTrial::run(std::function<void()> const& start)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return;
    }
    auto const availableMemory = readAvailableMemory();
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        throwUntried(errno);
    }
    auto const copy = fork();
    if (copy == 0) {
        close(fds[0]);
        startInCopy(start, fds[1]);
    }
    auto const forkError = errno;
    close(fds[1]);
    if (copy < 0) {
        close(fds[0]);
        throwUntried(forkError);
    }
    auto const report = readReport(fds[0], copy);
    close(fds[0]);
    if (!report) {
        throw KivoException("The renderer could not start: a trial of its start did not end within " + std::to_string(Timeout.count()) + " s.");
    }
    auto const outcome = report->empty() ? Outcome::NoMemory : static_cast<Outcome>(report->front());
    // A copy that ended without a word ran out of memory where the driver does not check for it.
    if (outcome == Outcome::NoMemory) {
        throw KivoException("The renderer could not start: it needs more memory than the " + describeFree(availableMemory) + " that are free.");
    }
    if (outcome == Outcome::Failed) {
        throw std::runtime_error(report->size() > 1 ? report->substr(1) : std::string("The renderer could not start."));
    }
    uint64_t taken = 0;
    std::from_chars(report->data() + 1, report->data() + report->size(), taken);
    auto const need = taken + HeadroomBytes;
    if (availableMemory && need > *availableMemory) {
        throw KivoException(
            "The renderer could not start: it needs about " + StringHelper::formatByteSize(need) + " of memory, but only " + describeFree(availableMemory)
            + " are free.");
    }
}

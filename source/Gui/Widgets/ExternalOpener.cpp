#include <csignal>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "Base/LoggingService.h"
#include "Base/WorkerThread.h"

#include "KivoGui.h"

extern char** environ;

namespace
{
    bool startsWithIgnoringCase(std::string const& text, std::string const& prefix)
    {
        return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
               });
    }

    bool hasControlCharacter(std::string const& text)
    {
        return std::any_of(text.begin(), text.end(), [](char c) { return std::iscntrl(static_cast<unsigned char>(c)); });
    }

    // A waiter spawns and waits, nothing deeper.
    size_t constexpr WaiterStackBytes = 256 * 1024;

    // Filled by the waiters of the handler, emptied by the main thread.
    std::mutex failuresMutex;
    std::vector<std::string> failures;

    void addFailure(std::string const& target, std::string const& reason)
    {
        auto text = "'" + target + "' could not be opened: " + reason + ". You can copy the address into a web browser or file manager yourself.";
        LoggingService::get()->log(LogPriority::Important, text);
        std::lock_guard lock(failuresMutex);
        failures.emplace_back(std::move(text));
    }

    // kivo ignores SIGPIPE, and an ignored signal stays ignored across exec: the handler and the programs it
    // starts get the default action back, as any program expects.
    class DefaultBrokenPipeAttributes
    {
    public:
        DefaultBrokenPipeAttributes()
        {
            posix_spawnattr_init(&_attributes);
            sigset_t signals;
            sigemptyset(&signals);
            sigaddset(&signals, SIGPIPE);
            posix_spawnattr_setsigdefault(&_attributes, &signals);
            posix_spawnattr_setflags(&_attributes, POSIX_SPAWN_SETSIGDEF);
        }
        ~DefaultBrokenPipeAttributes() { posix_spawnattr_destroy(&_attributes); }

        DefaultBrokenPipeAttributes(DefaultBrokenPipeAttributes const&) = delete;
        DefaultBrokenPipeAttributes& operator=(DefaultBrokenPipeAttributes const&) = delete;

        posix_spawnattr_t const* get() const { return &_attributes; }

    private:
        posix_spawnattr_t _attributes;
    };

    // An argument vector, never a shell: the link cannot change what is run. The frame does not wait for
    // the handler; a detached waiter reaps it when it ends and records a failure. xdg-open ends with 3 when
    // no program for the link is installed (no web browser, for example).
    void runDefaultHandler(std::string target)
    {
        std::string program = "xdg-open";
        char* arguments[] = {program.data(), target.data(), nullptr};
        pid_t processId = 0;
        DefaultBrokenPipeAttributes attributes;
        if (posix_spawnp(&processId, program.c_str(), nullptr, attributes.get(), arguments, environ) != 0) {
            addFailure(target, "xdg-open, which hands it to the desktop's default program, is not installed");
            return;
        }
        int status = 0;
        if (waitpid(processId, &status, 0) != processId || !WIFEXITED(status)) {
            addFailure(target, "xdg-open did not end normally");
        } else if (WEXITSTATUS(status) == 3) {
            addFailure(target, "no program to open it was found");
        } else if (WEXITSTATUS(status) != 0) {
            addFailure(target, "xdg-open ended with code " + std::to_string(WEXITSTATUS(status)));
        }
    }

    // The handler starts on its waiter, so that a handler is never left without one to reap it.
    void startDefaultHandler(std::string const& target)
    {
        if (!WorkerThread::startDetached([target] { runDefaultHandler(target); }, WaiterStackBytes)) {
            addFailure(target, WorkerThread::describeNoThread("starting xdg-open"));
        }
    }

    void logRefused(std::string const& what)
    {
        std::string message = "not opened: ";
        message += what;
        LoggingService::get()->log(LogPriority::Important, message);
    }
}

std::optional<std::string> getExternalLinkTarget(std::string const& link)
{
    auto const isWebLink = startsWithIgnoringCase(link, "http://") || startsWithIgnoringCase(link, "https://");
    if (!isWebLink || hasControlCharacter(link)) {
        return std::nullopt;
    }
    return link;
}

std::optional<std::string> getExternalPathTarget(std::filesystem::path const& path)
{
    std::error_code error;
    if (path.empty() || !std::filesystem::exists(path, error)) {
        return std::nullopt;
    }
    auto const absolutePath = std::filesystem::absolute(path, error);
    if (error || hasControlCharacter(absolutePath.string())) {
        return std::nullopt;
    }
    return absolutePath.string();
}

void openExternalLink(std::string const& link)
{
    if (auto const target = getExternalLinkTarget(link)) {
        startDefaultHandler(*target);
    } else {
        logRefused(std::string("'").append(link).append("' is not an http or https link"));
    }
}

void openExternalPath(std::filesystem::path const& path)
{
    if (auto const target = getExternalPathTarget(path)) {
        startDefaultHandler(*target);
    } else {
        logRefused(std::string("'").append(path.string()).append("' does not exist"));
    }
}

std::vector<std::string> takeExternalOpenFailures()
{
    std::lock_guard lock(failuresMutex);
    return std::exchange(failures, {});
}

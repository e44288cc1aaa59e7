#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <system_error>
#include <thread>

#include "Base/LoggingService.h"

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

    // An argument vector, never a shell: the link cannot change what is run. The frame does not wait for
    // the handler; a detached waiter reaps it when it ends.
    void startDefaultHandler(std::string target)
    {
        std::string program = "xdg-open";
        char* arguments[] = {program.data(), target.data(), nullptr};
        pid_t processId = 0;
        if (posix_spawnp(&processId, program.c_str(), nullptr, nullptr, arguments, environ) == 0) {
            std::thread([processId] { waitpid(processId, nullptr, 0); }).detach();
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

#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <thread>

#include "KivoGui.h"

extern char** environ;

namespace
{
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
}

void openExternalLink(std::string const& link)
{
    startDefaultHandler(link);
}

void openExternalPath(std::filesystem::path const& path)
{
    startDefaultHandler(path.string());
}

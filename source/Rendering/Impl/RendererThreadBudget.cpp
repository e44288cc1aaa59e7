#include "RendererThreadBudget.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "Base/KivoException.h"
#include "Base/WorkerThread.h"

namespace
{
    auto constexpr ThreadCountVariable = "LP_NUM_THREADS";

    // The user's own setting, read before this program first sets the variable.
    std::optional<int> const& getUsersThreadCount()
    {
        static std::optional<int> const count = []() -> std::optional<int> {
            auto const* text = std::getenv(ThreadCountVariable);
            return text ? std::optional<int>(std::max(0, std::atoi(text))) : std::nullopt;
        }();
        return count;
    }

    // Starts up to the given number of threads with the stack that the driver's threads get, all waiting until
    // the count is done, so that each one takes its place as the driver's would.
    int countStartableThreads(int wanted)
    {
        std::mutex mutex;
        std::condition_variable released;
        auto done = false;
        std::list<WorkerThread> threads;
        for (int index = 0; index < wanted; ++index) {
            auto& thread = threads.emplace_back();
            if (!thread.start([&] {
                    std::unique_lock lock(mutex);
                    released.wait(lock, [&] { return done; });
                })) {
                threads.pop_back();
                break;
            }
        }
        auto const started = static_cast<int>(threads.size());
        {
            std::lock_guard lock(mutex);
            done = true;
        }
        released.notify_all();
        for (auto& thread : threads) {
            thread.join();
        }
        return started;
    }
}

void RendererThreadBudget::fit()
{
    auto const cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    auto const wantedWorkers = getUsersThreadCount().value_or(cores);
    // The renderer keeps its threads for good: it takes at most half of those to be had, and the rest of the
    // program, the MCP server's threads of a burst among them, keeps the other half.
    auto const wantedThreads = 2 * (2 * wantedWorkers + ThreadsBesideTheWorkers);
    auto const startable = countStartableThreads(wantedThreads);
    auto workers = std::clamp((startable / 2 - ThreadsBesideTheWorkers) / 2, 0, wantedWorkers);
    // Where half is too little, one worker of each kind still renders if that leaves a few threads to the program.
    if (workers == 0 && wantedWorkers > 0 && startable >= 2 + ThreadsBesideTheWorkers + FewestThreadsLeftToTheProgram) {
        workers = 1;
    }
    if ((workers == 0 && wantedWorkers > 0) || startable < 2 * workers + ThreadsBesideTheWorkers) {
        throw NoThreadException("The renderer could not start: " + WorkerThread::describeNoThread("the renderer") + ".", "the renderer");
    }
    setenv(ThreadCountVariable, std::to_string(workers).c_str(), 1);
}

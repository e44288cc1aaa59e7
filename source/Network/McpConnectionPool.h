#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <list>
#include <mutex>

#include "McpAddressSpaceRoom.h"
#include "McpThreadStack.h"

// Serves the requests of the MCP endpoint that have arrived whole on threads of their own, up to a bound; a
// request beyond the bound waits for a thread that becomes free. Those queued ahead are taken first, so that a
// small request, cheap to answer, never waits behind requests of megabytes to read and answer. Threads start
// on demand; those beyond a few end after a while without work, so that the address space of a burst's threads
// is given back. A task that needs a new thread which cannot start, or which the room of the address space
// leaves no place for, is not taken: its caller refuses it. The
// mutex guards the queues, the thread lists and the counters.
class McpConnectionPool
{
public:
    struct Limits
    {
        size_t maxThreads;
        // Threads that wait for work for good; the others end after idleTimeout without work.
        size_t keptThreads = 4;
        std::chrono::milliseconds idleTimeout = std::chrono::seconds(2);
    };

    McpConnectionPool(Limits const& limits, McpAddressSpaceRoom const& room);
    ~McpConnectionPool();

    McpConnectionPool(McpConnectionPool const&) = delete;
    McpConnectionPool& operator=(McpConnectionPool const&) = delete;

    // False, dropping the task, where it needs a new thread that cannot start or the memory to queue it runs short.
    [[nodiscard]] bool enqueue(std::function<void()>& task);
    // Before every task queued by enqueue.
    [[nodiscard]] bool enqueueAhead(std::function<void()>& task);
    // Lets the threads finish the queued tasks, then joins them.
    void shutdown();

    size_t getThreadCount() const;

private:
    using ThreadEntry = std::list<WorkerThread>::iterator;

    bool add(std::function<void()>& task, bool ahead);
    bool startThread();
    void work(ThreadEntry self);
    void joinEnded();

    Limits const _limits;
    McpAddressSpaceRoom const& _room;
    mutable std::mutex _mutex;
    std::condition_variable _condition;
    std::condition_variable _threadEnded;
    std::deque<std::function<void()>> _tasksAhead;
    std::deque<std::function<void()>> _tasks;
    std::list<WorkerThread> _threads;
    std::list<WorkerThread> _endedThreads;  // to be joined; a thread moves itself here as it ends
    size_t _idleThreads = 0;
    bool _shuttingDown = false;
};

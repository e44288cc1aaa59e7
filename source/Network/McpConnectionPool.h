#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <httplib.h>

// Serves the requests of the MCP endpoint that have arrived whole on threads of their own, up to a bound; a
// request beyond the bound waits for a thread that becomes free. Those queued ahead are taken first, so that a
// small request, cheap to answer, never waits behind requests of megabytes to read and answer. Threads start
// on demand and stay until shutdown. The mutex guards the queues, the thread list and the counters.
class McpConnectionPool : public httplib::TaskQueue
{
public:
    explicit McpConnectionPool(size_t maxThreads);
    ~McpConnectionPool() override;

    void enqueue(std::function<void()> task) override;
    // Before every task queued by enqueue.
    void enqueueAhead(std::function<void()> task);
    // Lets the threads finish the queued connections, then joins them.
    void shutdown() override;

private:
    void add(std::function<void()> task, bool ahead);
    void work();

    size_t const _maxThreads;
    std::mutex _mutex;
    std::condition_variable _condition;
    std::deque<std::function<void()>> _tasksAhead;
    std::deque<std::function<void()>> _tasks;
    std::vector<std::thread> _threads;
    size_t _idleThreads = 0;
    bool _shuttingDown = false;
};

#include "McpConnectionPool.h"

#include <new>
#include <utility>

McpConnectionPool::McpConnectionPool(Limits const& limits, McpAddressSpaceRoom const& room)
    : _limits(limits)
    , _room(room)
{}

McpConnectionPool::~McpConnectionPool()
{
    shutdown();
}

bool McpConnectionPool::enqueue(std::function<void()>& task)
{
    return add(task, false);
}

bool McpConnectionPool::enqueueAhead(std::function<void()>& task)
{
    return add(task, true);
}

// The task stays with the caller where it is not taken, so that the caller can still answer its client.
bool McpConnectionPool::add(std::function<void()>& task, bool ahead)
{
    joinEnded();
    {
        std::lock_guard lock(_mutex);
        if (_shuttingDown) {
            return false;
        }
        auto& tasks = ahead ? _tasksAhead : _tasks;
        try {
            tasks.emplace_back();
        } catch (std::bad_alloc const&) {
            return false;
        }
        if (_tasksAhead.size() + _tasks.size() > _idleThreads && _threads.size() < _limits.maxThreads && !startThread()) {
            tasks.pop_back();
            return false;
        }
        tasks.back().swap(task);
    }
    _condition.notify_one();
    return true;
}

// Under the lock, so that a new thread finds its entry in place when it first takes the lock.
bool McpConnectionPool::startThread()
{
    if (_room.isShort()) {
        return false;
    }
    try {
        _threads.emplace_back(McpThreadStack::Bytes);
    } catch (std::bad_alloc const&) {
        return false;
    }
    auto entry = std::prev(_threads.end());
    if (!entry->start([this, entry] { work(entry); })) {
        _threads.erase(entry);
        return false;
    }
    return true;
}

void McpConnectionPool::shutdown()
{
    {
        std::unique_lock lock(_mutex);
        _shuttingDown = true;
        _condition.notify_all();
        _threadEnded.wait(lock, [this] { return _threads.empty(); });
    }
    joinEnded();
}

size_t McpConnectionPool::getThreadCount() const
{
    std::lock_guard lock(_mutex);
    return _threads.size();
}

void McpConnectionPool::joinEnded()
{
    std::list<WorkerThread> ended;
    {
        std::lock_guard lock(_mutex);
        ended.swap(_endedThreads);
    }
    for (auto& thread : ended) {
        thread.join();
    }
}

void McpConnectionPool::work(ThreadEntry self)
{
    std::unique_lock lock(_mutex);
    auto const hasWork = [this] { return !_tasksAhead.empty() || !_tasks.empty() || _shuttingDown; };
    while (true) {
        ++_idleThreads;
        // Beyond the kept threads, one that found no work in time ends; the count is read anew after the wait,
        // so that threads which time out together leave the kept ones.
        while (!_condition.wait_for(lock, _limits.idleTimeout, hasWork) && _threads.size() <= _limits.keptThreads) {
        }
        --_idleThreads;
        auto& tasks = !_tasksAhead.empty() ? _tasksAhead : _tasks;
        if (tasks.empty()) {
            break;
        }
        auto task = std::move(tasks.front());
        tasks.pop_front();
        lock.unlock();
        // A task answers its own failures; one that still throws must not take the thread's ending with it.
        try {
            task();
        } catch (...) {
        }
        task = nullptr;
        lock.lock();
    }
    // The entry moves without a copy, so that ending needs no memory; the thread is joined by the next task or
    // the shutdown.
    _endedThreads.splice(_endedThreads.end(), _threads, self);
    _threadEnded.notify_all();
}

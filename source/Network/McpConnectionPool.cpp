#include "McpConnectionPool.h"

McpConnectionPool::McpConnectionPool(size_t maxThreads)
    : _maxThreads(maxThreads)
{}

McpConnectionPool::~McpConnectionPool()
{
    shutdown();
}

void McpConnectionPool::enqueue(std::function<void()> task)
{
    add(std::move(task), false);
}

void McpConnectionPool::enqueueAhead(std::function<void()> task)
{
    add(std::move(task), true);
}

void McpConnectionPool::add(std::function<void()> task, bool ahead)
{
    {
        std::lock_guard lock(_mutex);
        (ahead ? _tasksAhead : _tasks).emplace_back(std::move(task));
        if (_tasksAhead.size() + _tasks.size() > _idleThreads && _threads.size() < _maxThreads) {
            _threads.emplace_back([this] { work(); });
        }
    }
    _condition.notify_one();
}

void McpConnectionPool::shutdown()
{
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(_mutex);
        _shuttingDown = true;
        threads.swap(_threads);
    }
    _condition.notify_all();
    for (auto& thread : threads) {
        thread.join();
    }
}

void McpConnectionPool::work()
{
    while (true) {
        std::function<void()> task;
        {
            std::unique_lock lock(_mutex);
            ++_idleThreads;
            _condition.wait(lock, [this] { return !_tasksAhead.empty() || !_tasks.empty() || _shuttingDown; });
            --_idleThreads;
            auto& tasks = !_tasksAhead.empty() ? _tasksAhead : _tasks;
            if (tasks.empty()) {
                return;
            }
            task = std::move(tasks.front());
            tasks.pop_front();
        }
        task();
    }
}

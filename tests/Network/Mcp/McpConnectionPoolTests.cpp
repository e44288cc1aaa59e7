#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Network/McpConnectionPool.h"

namespace
{
    using namespace std::chrono_literals;

    McpAddressSpaceRoom const NoReserve(0);

    bool enqueue(McpConnectionPool& pool, std::function<void()> task, bool ahead = false)
    {
        return ahead ? pool.enqueueAhead(task) : pool.enqueue(task);
    }
}

// While every thread is busy, the tasks queued ahead run first, each kind in the order it came.
TEST(McpConnectionPoolTests, tasksQueuedAheadRunBeforeThoseQueuedEarlier)
{
    McpConnectionPool pool(McpConnectionPool::Limits{.maxThreads = 1}, NoReserve);
    std::promise<void> started;
    std::promise<void> release;
    ASSERT_TRUE(enqueue(pool, [&started, released = release.get_future().share()] {
        started.set_value();
        released.wait();
    }));
    started.get_future().wait();

    std::mutex mutex;
    std::vector<std::string> order;
    auto record = [&](std::string name) {
        return [&mutex, &order, name] {
            std::lock_guard lock(mutex);
            order.push_back(name);
        };
    };
    EXPECT_TRUE(enqueue(pool, record("large 1")));
    EXPECT_TRUE(enqueue(pool, record("large 2")));
    EXPECT_TRUE(enqueue(pool, record("small 1"), true));
    EXPECT_TRUE(enqueue(pool, record("large 3")));
    EXPECT_TRUE(enqueue(pool, record("small 2"), true));
    release.set_value();
    pool.shutdown();
    EXPECT_EQ((std::vector<std::string>{"small 1", "small 2", "large 1", "large 2", "large 3"}), order);
}

// A burst starts a thread for each task that waits, and the threads beyond the kept ones end once idle, so that
// the burst's address space is given back; the pool serves as before after it.
TEST(McpConnectionPoolTests, theThreadsOfABurstEndWhenIdleAndThePoolServesAfterIt)
{
    McpConnectionPool pool(McpConnectionPool::Limits{.maxThreads = 16, .keptThreads = 2, .idleTimeout = 100ms}, NoReserve);
    std::promise<void> release;
    auto released = release.get_future().share();
    for (int task = 0; task < 16; ++task) {
        ASSERT_TRUE(enqueue(pool, [released] { released.wait(); }));
    }
    EXPECT_EQ(16, pool.getThreadCount());
    release.set_value();
    for (auto waited = 0ms; pool.getThreadCount() > 2 && waited < 5s; waited += 10ms) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(2, pool.getThreadCount());

    std::promise<void> ran;
    ASSERT_TRUE(enqueue(pool, [&ran] { ran.set_value(); }));
    EXPECT_EQ(std::future_status::ready, ran.get_future().wait_for(5s));
}

// A task is not taken after the shutdown; the caller keeps it to answer its client.
TEST(McpConnectionPoolTests, aTaskThatIsNotTakenStaysWithTheCaller)
{
    McpConnectionPool pool(McpConnectionPool::Limits{.maxThreads = 1}, NoReserve);
    pool.shutdown();
    auto ran = false;
    std::function<void()> task = [&ran] { ran = true; };
    EXPECT_FALSE(pool.enqueue(task));
    ASSERT_TRUE(task);
    task();
    EXPECT_TRUE(ran);
}

#include <future>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Network/McpConnectionPool.h"

// While every thread is busy, the tasks queued ahead run first, each kind in the order it came.
TEST(McpConnectionPoolTests, tasksQueuedAheadRunBeforeThoseQueuedEarlier)
{
    McpConnectionPool pool(1);
    std::promise<void> started;
    std::promise<void> release;
    pool.enqueue([&started, released = release.get_future().share()] {
        started.set_value();
        released.wait();
    });
    started.get_future().wait();

    std::mutex mutex;
    std::vector<std::string> order;
    auto record = [&](std::string name) {
        return [&mutex, &order, name] {
            std::lock_guard lock(mutex);
            order.push_back(name);
        };
    };
    pool.enqueue(record("large 1"));
    pool.enqueue(record("large 2"));
    pool.enqueueAhead(record("small 1"));
    pool.enqueue(record("large 3"));
    pool.enqueueAhead(record("small 2"));
    release.set_value();
    pool.shutdown();
    EXPECT_EQ((std::vector<std::string>{"small 1", "small 2", "large 1", "large 2", "large 3"}), order);
}

#pragma once

#include <pthread.h>

#include <cstddef>
#include <functional>

// A thread of the MCP endpoint. Every thread of the endpoint starts here, so that what one costs is fixed in one
// place and a thread that cannot start is an answer the caller gives its client, never an exception that ends
// the server: on a machine that limits the address space, a burst of clients finds the system out of room for
// stacks. The stack is small and fixed, not the 8 MiB that the limit of the main stack would give each thread:
// the endpoint's threads parse, serialise and wait, none of it deeply recursive. Joined when it goes.
class McpThread
{
public:
    // Its stack and the guard page below it: what a thread takes of the address space beside the allocator's
    // arenas, whose number McpMemoryReturn bounds.
    static size_t constexpr StackBytes = 1024 * 1024;
    static size_t constexpr AddressSpaceBytes = StackBytes + 4096;

    McpThread() = default;
    ~McpThread();

    McpThread(McpThread&& other) noexcept;
    McpThread& operator=(McpThread&& other) noexcept;
    McpThread(McpThread const&) = delete;
    McpThread& operator=(McpThread const&) = delete;

    // Runs the work on a new thread; false, running nothing, where the system gives no thread or no memory for
    // it. A thread still running from an earlier start is joined first.
    [[nodiscard]] bool start(std::function<void()> work) noexcept;
    bool isRunning() const { return _running; }
    void join() noexcept;

private:
    static void* run(void* work) noexcept;

    pthread_t _handle{};
    bool _running = false;
};

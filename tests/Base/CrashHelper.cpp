// Test helper: installs the crash logger and then dies in the way its argument names.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <thread>

#include "Base/CrashLogger.h"
#include "Base/FileLogger.h"
#include "Base/KivoException.h"

// Stands in for the allocator of the process: once blocked, every allocation waits forever, as behind the
// allocator's lock when a thread crashed inside malloc. AddressSanitizer brings an allocator of its own.
#if !defined(__SANITIZE_ADDRESS__)
extern "C" void* __libc_malloc(size_t size);
namespace
{
    std::atomic<bool> allocatorBlocked = false;
}
extern "C" void* malloc(size_t size)
{
    while (allocatorBlocked) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    return __libc_malloc(size);
}
#endif

namespace
{
    // Volatile globals: the compiler cannot see the null pointer and the zero divisor and so keeps the
    // faulting instructions as written.
    int* volatile nullPointer = nullptr;
    volatile int one = 1;
    volatile int zeroDivisor = 0;

    // The sanitizer build would stop these faults before they happen: they are the point here.
    [[gnu::noinline, gnu::no_sanitize("undefined")]] void writeThroughNullPointer()
    {
        *nullPointer = 1;
    }

    [[gnu::noinline, gnu::no_sanitize("undefined")]] int divideByZero()
    {
        return one / zeroDivisor;
    }

    // Ends only by overflowing the stack; the depth check the compiler cannot prove false keeps it from
    // seeing (and warning about) the endless recursion.
    [[gnu::noinline]] int recurseUntilStackOverflow(int depth, int limit)
    {
        volatile char padding[1024];
        padding[0] = static_cast<char>(depth);
        if (depth == limit) {
            return padding[0];
        }
        return recurseUntilStackOverflow(depth + 1, limit) + padding[0];
    }

    [[gnu::noinline]] void terminateInHandlerOfKivoException()
    {
        try {
            throw KivoException("broken on purpose");
        } catch (...) {
            std::terminate();
        }
    }

    [[gnu::noinline]] void terminateInHandlerOfInteger()
    {
        try {
            throw 42;
        } catch (...) {
            std::terminate();
        }
    }

    [[gnu::noinline]] void faultInTwoThreads()
    {
        std::thread first(writeThroughNullPointer);
        std::thread second(writeThroughNullPointer);
        first.join();
        second.join();
    }
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        return 2;
    }
    auto fileLogger = std::make_shared<_FileLogger>();
    auto crashLogger = std::make_shared<_CrashLogger>();
    std::string mode = argv[1];
    if (mode == "segv") {
        writeThroughNullPointer();
    } else if (mode == "fpe") {
        return divideByZero();
    } else if (mode == "overflow") {
        return recurseUntilStackOverflow(0, -1);
    } else if (mode == "exception") {
        terminateInHandlerOfKivoException();
    } else if (mode == "integer") {
        terminateInHandlerOfInteger();
    } else if (mode == "terminate") {
        std::terminate();
    } else if (mode == "abort") {
        std::abort();
    } else if (mode == "two-threads") {
        faultInTwoThreads();
    }
#if !defined(__SANITIZE_ADDRESS__)
    if (mode == "allocator-blocked") {
        allocatorBlocked = true;
        writeThroughNullPointer();
    }
#endif
    return 0;
}

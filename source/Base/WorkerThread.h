#pragma once

#include <pthread.h>

#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <utility>

// A thread of the programs. Every thread starts here, so that a thread that cannot start is an answer its
// caller gives, never an exception that ends the program: on a machine that limits the address space or the
// number of threads, the system may give no thread or no memory for its stack. Joined when it goes.
class WorkerThread
{
public:
    // The stack that the limit of the main stack gives every thread (8 MiB on most systems).
    static size_t constexpr SystemStack = 0;
    // The guard page below every stack: address space that a thread takes beside its stack.
    static size_t constexpr GuardBytes = 4096;

    explicit WorkerThread(size_t stackBytes = SystemStack)
        : _stackBytes(stackBytes)
    {}
    ~WorkerThread();

    WorkerThread(WorkerThread&& other) noexcept;
    WorkerThread& operator=(WorkerThread&& other) noexcept;
    WorkerThread(WorkerThread const&) = delete;
    WorkerThread& operator=(WorkerThread const&) = delete;

    // Runs the work on a new thread; false, running nothing, where the system gives no thread or no memory for
    // it. A thread still running from an earlier start is joined first.
    template <typename Work>
    [[nodiscard]] bool start(Work&& work)
    {
        join();
        auto held = hold(std::forward<Work>(work));
        _running = held && create(_handle, held, _stackBytes, false);
        return _running;
    }

    // For work that must be done and that a thread only takes off the caller's back: where no thread can be had,
    // it runs here before this returns, and the object is joinable as if a thread had run it.
    template <typename Work>
    void startOrRunHere(Work&& work)
    {
        join();
        auto held = hold(std::forward<Work>(work));
        _running = held && create(_handle, held, _stackBytes, false);
        if (!_running) {
            held ? runCatching(*held) : runCatching(work);
            _ranHere = true;
        }
    }

    // For work that nobody waits for; false, running nothing, where no thread could be had.
    template <typename Work>
    [[nodiscard]] static bool startDetached(Work&& work, size_t stackBytes = SystemStack)
    {
        pthread_t handle{};
        auto held = hold(std::forward<Work>(work));
        return held && create(handle, held, stackBytes, true);
    }

    bool joinable() const { return _running || _ranHere; }
    void join() noexcept;

    // What a caller tells when a thread that it needs cannot be had: "the system gave no thread for the engine
    // (not enough memory or address space, or too many threads)".
    static std::string describeNoThread(std::string const& subject);

private:
    struct HeldWork
    {
        virtual ~HeldWork() = default;
        virtual void run() = 0;
    };
    template <typename Work>
    struct HeldWorkOf : HeldWork
    {
        template <typename Given>
        explicit HeldWorkOf(Given&& given)
            : work(std::forward<Given>(given))
        {}
        void run() override { work(); }
        Work work;
    };

    // Empty where there is no memory for it; the work is left untouched with the caller then.
    template <typename Work>
    static std::unique_ptr<HeldWork> hold(Work&& work)
    {
        return std::unique_ptr<HeldWork>(new (std::nothrow) HeldWorkOf<std::decay_t<Work>>(std::forward<Work>(work)));
    }

    // Takes the work only when the thread started.
    static bool create(pthread_t& handle, std::unique_ptr<HeldWork>& work, size_t stackBytes, bool detached) noexcept;
    static void runCatching(HeldWork& work) noexcept;
    template <typename Work>
    static void runCatching(Work& work) noexcept
    {
        HeldWorkOf<Work&> borrowed(work);
        runCatching(static_cast<HeldWork&>(borrowed));
    }
    static void* run(void* work) noexcept;

    size_t _stackBytes;
    pthread_t _handle{};
    bool _running = false;
    bool _ranHere = false;
};

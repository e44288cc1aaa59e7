#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

// The client's withdrawal of one tool call ("notifications/cancelled"). The server makes the token of a call
// current on the thread that runs its handler; whoever carries the call to another thread (the executor onto
// the host's main loop) takes the token along and makes it current there. A tool that works in batches keeps
// the token and looks at it between them. The flag is atomic: the server sets it on another request thread.
// The token also carries the way back for progress reports when the client asked for them; the server sets
// the listener before the handler runs and never changes it afterwards, so reading it needs no lock.
class McpCallCancellation
{
public:
    using ProgressListener = std::function<void(uint64_t done, uint64_t total)>;

    void request() { _requested = true; }
    bool isRequested() const { return _requested; }

    void setProgressListener(ProgressListener listener) { _progressListener = std::move(listener); }
    bool isProgressWanted() const { return static_cast<bool>(_progressListener); }
    void reportProgress(uint64_t done, uint64_t total) const
    {
        if (_progressListener) {
            _progressListener(done, total);
        }
    }

    // The token of the call running on this thread; null outside a call made through the server.
    static std::shared_ptr<McpCallCancellation> current() { return currentToken ? *currentToken : nullptr; }

    // Makes a token current on this thread while it lives.
    class Scope
    {
    public:
        explicit Scope(std::shared_ptr<McpCallCancellation> token)
            : _token(std::move(token))
            , _previous(std::exchange(currentToken, &_token))
        {}
        ~Scope() { currentToken = _previous; }

        Scope(Scope const&) = delete;
        Scope& operator=(Scope const&) = delete;

    private:
        std::shared_ptr<McpCallCancellation> _token;
        std::shared_ptr<McpCallCancellation> const* _previous;
    };

private:
    // A pointer to the innermost scope's token: a thread-local that needs no destructor, for which the C library
    // would allocate on the thread's first call and end the process where that allocation fails.
    static inline constinit thread_local std::shared_ptr<McpCallCancellation> const* currentToken = nullptr;

    std::atomic<bool> _requested = false;
    ProgressListener _progressListener;
};

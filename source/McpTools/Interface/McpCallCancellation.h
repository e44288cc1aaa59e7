#pragma once

#include <atomic>
#include <memory>
#include <utility>

// The client's withdrawal of one tool call ("notifications/cancelled"). The server makes the token of a call
// current on the thread that runs its handler; whoever carries the call to another thread (the executor onto
// the host's main loop) takes the token along and makes it current there. A tool that works in batches keeps
// the token and looks at it between them. The flag is atomic: the server sets it on another request thread.
class McpCallCancellation
{
public:
    void request() { _requested = true; }
    bool isRequested() const { return _requested; }

    // The token of the call running on this thread; null outside a call made through the server.
    static std::shared_ptr<McpCallCancellation> current() { return currentHolder(); }

    // Makes a token current on this thread while it lives.
    class Scope
    {
    public:
        explicit Scope(std::shared_ptr<McpCallCancellation> token)
            : _previous(std::exchange(currentHolder(), std::move(token)))
        {}
        ~Scope() { currentHolder() = std::move(_previous); }

        Scope(Scope const&) = delete;
        Scope& operator=(Scope const&) = delete;

    private:
        std::shared_ptr<McpCallCancellation> _previous;
    };

private:
    static std::shared_ptr<McpCallCancellation>& currentHolder()
    {
        thread_local std::shared_ptr<McpCallCancellation> token;
        return token;
    }

    std::atomic<bool> _requested = false;
};

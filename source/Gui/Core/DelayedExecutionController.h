#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "MainLoopEntity.h"

// Runs queued functions on the main thread in the second processing after they were queued, so that an
// action decided inside a frame takes effect outside it (dialogs closing, blocking jobs after a message).
class DelayedExecutionController : public MainLoopEntity
{
public:
    static DelayedExecutionController& get();

    void executeLater(std::function<void()> const& job);
    // A job that blocks the main loop, after a message that says so: it waits two processings longer, so that the
    // dialog that queued it has gone and the frame showing the message has reached the screen.
    void executeAfterMessage(std::function<void()> const& job);

    void process() override;
    void shutdown() override {}
    void init() override {}

private:
    struct DelayedJob
    {
        std::function<void()> job;
        int32_t remainingProcessCalls = 0;
    };
    std::vector<DelayedJob> _jobs;
};

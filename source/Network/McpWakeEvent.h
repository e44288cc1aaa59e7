#pragma once

// Wakes a thread that waits in poll(): its descriptor becomes readable when another thread calls wake().
class McpWakeEvent
{
public:
    McpWakeEvent();
    ~McpWakeEvent();

    McpWakeEvent(McpWakeEvent const&) = delete;
    McpWakeEvent& operator=(McpWakeEvent const&) = delete;

    int getDescriptor() const;
    void wake() const;
    // Called by the woken thread, so that the next poll waits again.
    void takeWakeUps() const;

private:
    int const _descriptor;
};

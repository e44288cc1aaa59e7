#pragma once

// A window, dialog or controller of the graphical program: initialised once when it is registered (reads its
// settings), processed once per frame and shut down once at the end (writes its settings).
class MainLoopEntity
{
public:
    virtual ~MainLoopEntity() = default;
    virtual void process() = 0;
    virtual void shutdown() = 0;
    virtual void init() = 0;
};

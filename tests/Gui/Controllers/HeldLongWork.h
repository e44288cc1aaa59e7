#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

#include "Engine/Interface/BackgroundFacadeUser.h"

// Holds a thread until the test opens it. The deadline only keeps a broken test from hanging.
class TestGate
{
public:
    void wait()
    {
        std::unique_lock lock(_mutex);
        _opened.wait_for(lock, std::chrono::seconds(60), [this] { return _isOpen; });
    }
    void open()
    {
        {
            std::lock_guard lock(_mutex);
            _isOpen = true;
        }
        _opened.notify_all();
    }

private:
    std::mutex _mutex;
    std::condition_variable _opened;
    bool _isOpen = false;
};

// Stands between the session service and the persister: a world's replacement first stops the persister's
// workers, so a load's long work waits here, before it touches the engine, until the test opens the gate.
class HeldBackgroundUser : public _BackgroundFacadeUser
{
public:
    explicit HeldBackgroundUser(BackgroundFacadeUser persister)
        : _persister(std::move(persister))
    {}

    void shutdown() override
    {
        gate.wait();
        _persister->shutdown();
    }
    void restart() override { _persister->restart(); }

    TestGate gate;

private:
    BackgroundFacadeUser _persister;
};

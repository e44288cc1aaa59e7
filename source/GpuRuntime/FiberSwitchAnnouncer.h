#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

// Tells AddressSanitizer about the switches between a worker's stack and the stack of one of its fibers.
// Unannounced, the sanitizer takes the fiber's frames for frames of the worker's stack: it cannot clear the
// frames that an exception unwinds on a fiber and reports what they leave behind as faults later. Without the
// sanitizer every member is empty, so a switch costs nothing more.
class FiberSwitchAnnouncer
{
public:
#if defined(__SANITIZE_ADDRESS__)
    static constexpr bool Enabled = true;

    void setFiberStack(void const* bottom, size_t sizeBytes)
    {
        _fiberStackBottom = bottom;
        _fiberStackSizeBytes = sizeBytes;
    }

    // On the worker, right before it runs the fiber and right after the fiber gave control back.
    void enterFiber()
    {
        __sanitizer_start_switch_fiber(&_workerFakeStack, _fiberStackBottom, _fiberStackSizeBytes);
    }
    void returnedToWorker()
    {
        __sanitizer_finish_switch_fiber(_workerFakeStack, nullptr, nullptr);
    }

    // On the fiber, right after it got control (the first time too) and right before it gives it back; the
    // worker's stack is learnt on entry, since any thread may resume the fiber.
    void enteredFiber()
    {
        __sanitizer_finish_switch_fiber(_fiberFakeStack, &_workerStackBottom, &_workerStackSizeBytes);
    }
    void leaveFiber()
    {
        __sanitizer_start_switch_fiber(&_fiberFakeStack, _workerStackBottom, _workerStackSizeBytes);
    }
    void leaveFiberForGood()
    {
        __sanitizer_start_switch_fiber(nullptr, _workerStackBottom, _workerStackSizeBytes);
    }

private:
    void const* _fiberStackBottom = nullptr;
    size_t _fiberStackSizeBytes = 0;
    void const* _workerStackBottom = nullptr;
    size_t _workerStackSizeBytes = 0;
    void* _workerFakeStack = nullptr;
    void* _fiberFakeStack = nullptr;
#else
    static constexpr bool Enabled = false;

    void setFiberStack(void*, size_t)
    {}
    void enterFiber()
    {}
    void returnedToWorker()
    {}
    void enteredFiber()
    {}
    void leaveFiber()
    {}
    void leaveFiberForGood()
    {}
#endif
};

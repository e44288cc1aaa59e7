#pragma once

#include "Base.cuh"

// Two lock words taken without waiting, the one at the lower address first; when either is held by someone
// else the locks taken here are released again and the caller gives up.
class SystemDoubleLock
{
public:
    __device__ __inline__ void init(uint32_t* lock1, uint32_t* lock2)
    {
        if (lock1 < lock2) {
            _first = lock1;
            _second = lock2;
        } else {
            _first = lock2;
            _second = lock1;
        }
        _locked = false;
    }

    __device__ __inline__ bool tryLock()
    {
        if (atomicExch(_first, 1u) != 0) {
            return false;
        }
        if (atomicExch(_second, 1u) != 0) {
            __threadfence();
            atomicExch(_first, 0u);
            return false;
        }
        __threadfence();
        _locked = true;
        return true;
    }

    __device__ __inline__ bool isLocked() const { return _locked; }

    __device__ __inline__ void releaseLock()
    {
        if (!_locked) {
            return;
        }
        __threadfence();
        atomicExch(_second, 0u);
        atomicExch(_first, 0u);
        _locked = false;
    }

private:
    uint32_t* _first;
    uint32_t* _second;
    bool _locked;
};

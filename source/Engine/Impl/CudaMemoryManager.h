#pragma once

#include <cstdint>
#include <map>

// Process-wide registry of the engine's device buffers: every allocation with its element count and the
// running total of bytes held. After a GPU error the runtime has been reset and older device addresses are
// void, so releases then only drop the record.
// No lock of its own: only the thread that owns the GPU calls it.
class CudaMemoryManager
{
public:
    static CudaMemoryManager& getInstance();

    template <typename T>
    void acquireMemory(uint64_t count, T*& pointer);

    template <typename T>
    void freeMemory(T*& pointer);

    uint64_t getSizeOfAcquiredMemory() const;

    // Forgets every record without calling the runtime; used after the device was (re)initialised.
    void reset();

private:
    CudaMemoryManager() = default;

    void* allocate(uint64_t bytes);
    void release(void* address);

    uint64_t _totalBytes = 0;
    std::map<void*, uint64_t> _allocations;  // address -> element count
};

template <typename T>
void CudaMemoryManager::acquireMemory(uint64_t count, T*& pointer)
{
    auto address = allocate(count * sizeof(T));
    pointer = static_cast<T*>(address);
    _totalBytes += count * sizeof(T);
    if (address) {
        _allocations.try_emplace(address, count);
    }
}

template <typename T>
void CudaMemoryManager::freeMemory(T*& pointer)
{
    if (!pointer) {
        return;
    }
    auto address = const_cast<void*>(static_cast<void const*>(pointer));
    auto it = _allocations.find(address);
    if (it != _allocations.end()) {
        release(address);
        _totalBytes -= it->second * sizeof(T);
        _allocations.erase(it);
    }
    pointer = nullptr;
}

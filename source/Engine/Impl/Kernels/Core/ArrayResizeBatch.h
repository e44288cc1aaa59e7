#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Engine/Impl/CudaMemoryManager.h"
#include "Engine/Impl/DeviceCopy.h"

// Resizes several device arrays all or none: every new buffer is acquired before any old one is released, so
// an allocation that fails leaves each array with its old buffer and content. A batch that is not committed
// releases what it acquired. Host only; the arrays must outlive the batch.
class ArrayResizeBatch
{
public:
    ArrayResizeBatch() = default;
    ArrayResizeBatch(ArrayResizeBatch&&) = default;
    ArrayResizeBatch(ArrayResizeBatch const&) = delete;
    ArrayResizeBatch& operator=(ArrayResizeBatch const&) = delete;
    ~ArrayResizeBatch()
    {
        for (auto& release : _releases) {
            release();
        }
    }

    // Resizable: an Array or a Heap.
    template <typename Resizable>
    void add(Resizable& resizable, uint64_t newCapacity)
    {
        if (resizable.getCapacity_host() != newCapacity) {
            acquireFor(resizable, newCapacity);
        }
    }

    // The same with every byte of a new buffer set to byteValue, for an array whose entries are read before
    // they are written.
    template <typename Resizable>
    void addFilled(Resizable& resizable, uint64_t newCapacity, int byteValue)
    {
        if (resizable.getCapacity_host() != newCapacity) {
            auto buffer = acquireFor(resizable, newCapacity);
            setDeviceMemory(buffer, byteValue, newCapacity * sizeof(*buffer));
        }
    }

    void commit()
    {
        for (auto& adopt : _adoptions) {
            adopt();
        }
        _adoptions.clear();
        _releases.clear();
    }

private:
    // The host memory of the records comes first, so that a buffer, once acquired, is always released or adopted.
    template <typename Resizable>
    auto acquireFor(Resizable& resizable, uint64_t newCapacity)
    {
        using Buffer = decltype(resizable.acquireBuffer(newCapacity));
        auto buffer = std::make_shared<Buffer>(nullptr);
        _adoptions.emplace_back([&resizable, buffer, newCapacity] { resizable.adoptBuffer(*buffer, newCapacity); });
        _releases.emplace_back([buffer] { CudaMemoryManager::getInstance().freeMemory(*buffer); });
        *buffer = resizable.acquireBuffer(newCapacity);
        return *buffer;
    }

    std::vector<std::function<void()>> _adoptions;
    std::vector<std::function<void()>> _releases;
};

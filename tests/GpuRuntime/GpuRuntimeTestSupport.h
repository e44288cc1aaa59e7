#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GpuRuntime/DevicePrelude.h"
#include "GpuRuntime/GpuRuntime.h"

// A device buffer of n values for one test, zeroed at creation.
template <typename T>
class DeviceBuffer
{
public:
    explicit DeviceBuffer(size_t size)
        : _size(size)
    {
        EXPECT_EQ(GpuSuccess, GpuRuntime::allocate(&_data, sizeof(T) * size));
        EXPECT_EQ(GpuSuccess, GpuRuntime::set(_data, 0, sizeof(T) * size));
    }
    ~DeviceBuffer() { GpuRuntime::free(_data); }
    DeviceBuffer(DeviceBuffer const&) = delete;
    DeviceBuffer& operator=(DeviceBuffer const&) = delete;

    T* get() const { return _data; }

    std::vector<T> download() const
    {
        std::vector<T> result(_size);
        EXPECT_EQ(GpuSuccess, GpuRuntime::copy(result.data(), _data, sizeof(T) * _size, GpuCopyKind::DeviceToHost));
        return result;
    }

    void upload(std::vector<T> const& values)
    {
        EXPECT_EQ(GpuSuccess, GpuRuntime::copy(_data, values.data(), sizeof(T) * values.size(), GpuCopyKind::HostToDevice));
    }

private:
    size_t _size;
    T* _data = nullptr;
};

// Every test starts on a fresh device and must leave it without an error.
class GpuRuntimeTest : public ::testing::Test
{
protected:
    void SetUp() override { GpuRuntime::resetDevice(); }

    void TearDown() override
    {
        EXPECT_EQ(GpuSuccess, GpuRuntime::synchronizeDevice());
        GpuRuntime::resetDevice();
    }

    // Runs the test body with KIVO_GPU_THREADS set; the device is reset so the worker pool follows it.
    template <typename Body>
    void withWorkerThreads(char const* value, Body body)
    {
        auto const previous = std::getenv("KIVO_GPU_THREADS");
        auto const previousValue = previous ? std::string(previous) : std::string();
        setenv("KIVO_GPU_THREADS", value, 1);
        GpuRuntime::resetDevice();
        body();
        if (previous) {
            setenv("KIVO_GPU_THREADS", previousValue.c_str(), 1);
        } else {
            unsetenv("KIVO_GPU_THREADS");
        }
        GpuRuntime::resetDevice();
    }
};

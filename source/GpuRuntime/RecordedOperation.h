#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "GpuRuntime/GpuRuntime.h"
#include "LaunchDesc.h"

// One operation of a stream as data, so a capture can record it and a graph replay it: a launch with its
// arguments copied, or a copy or set with its addresses and sizes.
struct RecordedOperation
{
    enum class Kind
    {
        Launch,
        Copy,
        Set,
        Set2D,
    };

    static RecordedOperation launch(LaunchDesc const& launch);
    static RecordedOperation copy(void* destination, void const* source, size_t sizeBytes);
    static RecordedOperation set(void* destination, int value, size_t sizeBytes);
    static RecordedOperation set2D(void* destination, size_t pitchBytes, int value, size_t widthBytes, size_t height);

    Kind _kind = Kind::Copy;
    LaunchDesc _launch;
    std::shared_ptr<void> _ownedCall;  // shared by a graph and its instances; never changed after capture
    void* _destination = nullptr;
    void const* _source = nullptr;
    size_t _sizeBytes = 0;
    int _value = 0;
    size_t _pitchBytes = 0;
    size_t _height = 0;
};

struct GpuStreamObject
{
    bool _capturing = false;
    bool _captureInvalidated = false;
    GpuCaptureMode _captureMode = GpuCaptureMode::Global;
    std::vector<RecordedOperation> _recorded;
};

struct GpuGraphObject
{
    std::vector<RecordedOperation> _operations;
};

struct GpuGraphExecObject
{
    std::vector<RecordedOperation> _operations;
    // Of its launches: what a replay needs is made before its first operation.
    unsigned int _largestGridSize = 0;
    unsigned int _largestBlockSize = 0;
};

struct GpuExternalMemoryObject
{
    char* _base = nullptr;
    uint64_t _sizeBytes = 0;
};

/*
 * Keeps one byte vector per geometry buffer type and serves both transfer paths from it: interop
 * hands out the vector's address, upload copies into it. Tests read the contents back through
 * read() or readBytes(), which take the number of used elements from the render object counts. A
 * buffer starts empty and needs a resize before it can receive data.
 */
#pragma once

#include <cstring>
#include <stdexcept>
#include <vector>

#include "Engine/Interface/GeometryBuffers.h"

// Geometry buffers in host memory, standing in for the renderer's buffers: with interop the GPU runtime
// imports them by their address, otherwise uploads land in them directly. Counts the handles handed out so
// tests see which buffers were (re-)imported.
class HostGeometryBuffers : public _GeometryBuffers
{
public:
    explicit HostGeometryBuffers(bool interop, bool importable = true)
        : _interop(interop)
        , _importable(importable)
    {}

    bool isInteropEnabled() const override { return _interop; }

    ExternalMemoryHandle getExternalMemoryHandle(GeometryBufferType type) override
    {
        auto& buffer = at(type);
        // Counted even when the handle carries a null address.
        ++numHandleRequests[type];
        return {_importable ? buffer.data() : nullptr, -1, buffer.size(), false};
    }

    void upload(GeometryBufferType type, void const* data, uint64_t numBytes) override
    {
        auto& buffer = at(type);
        // Filling the buffer exactly is allowed; one byte more throws instead of writing past the
        // vector.
        if (numBytes > buffer.size()) {
            throw std::out_of_range("upload exceeds the buffer");
        }
        std::memcpy(buffer.data(), data, numBytes);
    }

    void download(GeometryBufferType type, void* data, uint64_t numBytes) const override
    {
        auto const& buffer = _buffers.at(type);
        if (numBytes > buffer.size()) {
            throw std::out_of_range("download exceeds the buffer");
        }
        std::memcpy(data, buffer.data(), numBytes);
    }

    // Old contents are dropped and zeroed, and growth can move the storage, so an address handed
    // out earlier may no longer be valid.
    void resize(GeometryBufferType type, uint64_t numBytes) override { at(type).assign(numBytes, 0); }

    // The used elements of one buffer.
    template <typename T>
    std::vector<T> read(GeometryBufferType type) const
    {
        // T must have the size of the type's elements, since the byte count below comes from
        // sizeof(T).
        std::vector<T> result(getNumElements(getNumRenderObjects(), type));
        // With no used elements there is nothing to copy, and data() of an empty vector may be
        // null.
        if (!result.empty()) {
            download(type, result.data(), result.size() * sizeof(T));
        }
        return result;
    }

    std::vector<uint8_t> readBytes(GeometryBufferType type) const
    {
        std::vector<uint8_t> result(getNumElements(getNumRenderObjects(), type) * getElementSize(type));
        if (!result.empty()) {
            download(type, result.data(), result.size());
        }
        return result;
    }

    int numHandleRequests[GeometryBufferType_Count] = {};

private:
    std::vector<uint8_t>& at(GeometryBufferType type) { return _buffers.at(type); }

    bool _interop;
    bool _importable;
    // Sized up front because at() throws for an index without an entry.
    std::vector<std::vector<uint8_t>> _buffers = std::vector<std::vector<uint8_t>>(GeometryBufferType_Count);
};

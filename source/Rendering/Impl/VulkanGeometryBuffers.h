#pragma once

#include <array>
#include <memory>

#include "Engine/Interface/GeometryBuffers.h"
#include "Rendering/Interface/VulkanResources.h"

// The geometry buffers on the Vulkan side. Shared: one host-visible buffer per type that the GPU runtime writes
// through its mapped address. Not shared: a device buffer plus a host staging buffer per type, copied over by
// recordPendingUploads before the frame draws. The mode is fixed at creation.
class _VulkanGeometryBuffers : public _GeometryBuffers
{
public:
    static std::shared_ptr<_VulkanGeometryBuffers> create();
    ~_VulkanGeometryBuffers() override;

    bool isInteropEnabled() const override { return _shared; }
    ExternalMemoryHandle getExternalMemoryHandle(GeometryBufferType type) override;
    void upload(GeometryBufferType type, void const* data, uint64_t numBytes) override;
    void download(GeometryBufferType type, void* data, uint64_t numBytes) const override;
    void resize(GeometryBufferType type, uint64_t numBytes) override;

    VkBuffer getBuffer(GeometryBufferType type) const;
    void recordPendingUploads(VkCommandBuffer commandBuffer);
    uint64_t getPendingUploadSize(GeometryBufferType type) const;

private:
    _VulkanGeometryBuffers();

    bool _shared = false;
    std::array<VulkanBuffer, GeometryBufferType_Count> _deviceBuffers;
    std::array<VulkanBuffer, GeometryBufferType_Count> _stagingBuffers;
    std::array<uint64_t, GeometryBufferType_Count> _pendingUploadSizes = {};
};
using VulkanGeometryBuffers = std::shared_ptr<_VulkanGeometryBuffers>;

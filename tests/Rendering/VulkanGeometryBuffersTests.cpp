/*
 * Checks how geometry buffers take data without interop: uploads are staged on the host, a command
 * buffer later copies them into the device buffer, and a download reads them back. Resizing a
 * buffer throws its pending data away and hands the old objects to the context's queue of deferred
 * destroys, which runs when the frame is finished.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Base/GlobalSettings.h"
#include "LavapipeContext.h"
#include "Rendering/Impl/VulkanGeometryBuffers.h"
#include "Rendering/Impl/VulkanStructures.h"

namespace
{
    class VulkanGeometryBuffersTests : public testing::Test
    {
    protected:
        VulkanContext& _context = initLavapipeContext();
    };
}

TEST_F(VulkanGeometryBuffersTests, stagedUploadsCopyTheLargestPendingSizeOnceIntoTheDeviceBuffer)
{
    auto buffers = _VulkanGeometryBuffers::create();
    ASSERT_FALSE(buffers->isInteropEnabled());  // no engine device named at start-up
    // Empty counts still leave the buffer for objects with a capacity of 100000, so it exists
    // before there is anything to hold.
    buffers->ensureCapacity({}, {});
    EXPECT_EQ(100000u, buffers->getCapacity(GeometryBufferType_Objects));
    EXPECT_EQ(nullptr, buffers->getExternalMemoryHandle(GeometryBufferType_Objects).handle);

    std::vector<uint8_t> large(1000, 0x11);
    std::vector<uint8_t> small(400, 0x22);
    // Both uploads start at the first byte of the same staging memory. The second covers bytes 0
    // to 399 and leaves 400 to 999 of the first, so the pending size stays at the larger value,
    // 1000, rather than 400 or 1400.
    buffers->upload(GeometryBufferType_Locations, large.data(), large.size());
    buffers->upload(GeometryBufferType_Locations, small.data(), small.size());
    EXPECT_EQ(1000u, buffers->getPendingUploadSize(GeometryBufferType_Locations));

    auto readback = _context.createBuffer(1000, VK_BUFFER_USAGE_TRANSFER_DST_BIT, BufferMemory::hostReadback);
    _context.submitAndWait([&](VkCommandBuffer commandBuffer) {
        buffers->recordPendingUploads(commandBuffer);
        buffers->recordPendingUploads(commandBuffer);  // nothing pending any more
        // The upload and the readback are copies in one command buffer. Without this barrier the
        // second copy could read the device buffer before the first has written it.
        auto barrier = makeVk<VkMemoryBarrier2>(VK_STRUCTURE_TYPE_MEMORY_BARRIER_2);
        barrier.srcStageMask = VK_PIPELINE_STAGE_2_COPY_BIT;
        barrier.srcAccessMask = VK_ACCESS_2_TRANSFER_WRITE_BIT;
        barrier.dstStageMask = VK_PIPELINE_STAGE_2_COPY_BIT;
        barrier.dstAccessMask = VK_ACCESS_2_TRANSFER_READ_BIT;
        auto dependency = makeVk<VkDependencyInfo>(VK_STRUCTURE_TYPE_DEPENDENCY_INFO);
        dependency.memoryBarrierCount = 1;
        dependency.pMemoryBarriers = &barrier;
        vkCmdPipelineBarrier2(commandBuffer, &dependency);
        VkBufferCopy region = {0, 0, 1000};
        vkCmdCopyBuffer(commandBuffer, buffers->getBuffer(GeometryBufferType_Locations), readback.buffer, 1, &region);
    });
    EXPECT_EQ(0u, buffers->getPendingUploadSize(GeometryBufferType_Locations));
    auto bytes = static_cast<uint8_t const*>(readback.mapped);
    EXPECT_EQ(0x22, bytes[0]);
    EXPECT_EQ(0x22, bytes[399]);
    EXPECT_EQ(0x11, bytes[400]);
    EXPECT_EQ(0x11, bytes[999]);
    _context.destroyBuffer(readback);

    std::vector<uint8_t> downloaded(400);
    buffers->download(GeometryBufferType_Locations, downloaded.data(), downloaded.size());
    EXPECT_EQ(small, downloaded);
}

TEST_F(VulkanGeometryBuffersTests, resizeDropsPendingDataAndRetiresOldBuffersAfterTheFrame)
{
    auto buffers = _VulkanGeometryBuffers::create();
    buffers->resize(GeometryBufferType_Objects, 256);
    uint8_t data[16] = {};
    buffers->upload(GeometryBufferType_Objects, data, sizeof(data));
    // Counted just before the resize, so entries left from earlier work do not disturb the
    // comparison. The resize of a buffer with staged data adds two entries.
    auto queued = _context.getNumDeferredDestroys();
    buffers->resize(GeometryBufferType_Objects, 512);
    EXPECT_EQ(0u, buffers->getPendingUploadSize(GeometryBufferType_Objects));
    EXPECT_EQ(queued + 2, _context.getNumDeferredDestroys());

    // The size alone has to be refused: 4096 exceeds the capacity of 512, and data holds only 16
    // bytes.
    EXPECT_THROW(buffers->upload(GeometryBufferType_Objects, data, 4096), std::runtime_error);
    EXPECT_THROW(buffers->getBuffer(GeometryBufferType_Count), std::out_of_range);

    // Dropping the owner releases the current buffers as well, and finishing the frame then
    // empties the queue.
    buffers.reset();
    _context.finishOffscreenFrame();
    EXPECT_EQ(0u, _context.getNumDeferredDestroys());
}

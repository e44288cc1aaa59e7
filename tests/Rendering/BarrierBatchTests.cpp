/*
 * Records usages of images and buffers in a BarrierBatch and checks the Vulkan barriers it
 * collects, without a device or command buffer. The image and buffer objects carry the tracked
 * state from one add call to the next, so the order of the calls decides which barriers result.
 */
#include <gtest/gtest.h>

#include "Rendering/Impl/BarrierBatch.h"

TEST(BarrierBatchTests, sampledTwiceNeedsOneBarrierFromUndefined)
{
    VulkanImage image;
    BarrierBatch batch;
    // The second call repeats the usage, a read after a read in the same layout, so it adds no
    // barrier.
    batch.addImage(image, ImageUsage::sampled).addImage(image, ImageUsage::sampled);
    ASSERT_EQ(1u, batch.getImageBarriers().size());
    EXPECT_EQ(VK_IMAGE_LAYOUT_UNDEFINED, batch.getImageBarriers()[0].oldLayout);
    EXPECT_EQ(VK_PIPELINE_STAGE_2_FRAGMENT_SHADER_BIT | VK_PIPELINE_STAGE_2_COMPUTE_SHADER_BIT, image.stage);
}

TEST(BarrierBatchTests, colorAttachmentThenSampledMakesTheWriteVisible)
{
    VulkanImage image;
    image.mipLevels = 3;
    BarrierBatch batch;
    batch.addImage(image, ImageUsage::colorAttachment).addImage(image, ImageUsage::sampled);
    ASSERT_EQ(2u, batch.getImageBarriers().size());
    // Entry 0 is the transition into the colour attachment layout; entry 1 depends on the state
    // that it left in the image.
    auto const& barrier = batch.getImageBarriers()[1];
    EXPECT_EQ(VK_PIPELINE_STAGE_2_COLOR_ATTACHMENT_OUTPUT_BIT, barrier.srcStageMask);
    EXPECT_EQ(VK_ACCESS_2_COLOR_ATTACHMENT_WRITE_BIT, barrier.srcAccessMask);
    EXPECT_EQ(VK_PIPELINE_STAGE_2_FRAGMENT_SHADER_BIT | VK_PIPELINE_STAGE_2_COMPUTE_SHADER_BIT, barrier.dstStageMask);
    EXPECT_EQ(VK_ACCESS_2_SHADER_SAMPLED_READ_BIT, barrier.dstAccessMask);
    EXPECT_EQ(VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, barrier.oldLayout);
    EXPECT_EQ(VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, barrier.newLayout);
    EXPECT_EQ(3u, barrier.subresourceRange.levelCount);
}

TEST(BarrierBatchTests, bufferBarriersFollowTheLastWrite)
{
    struct Case
    {
        std::vector<BufferUsage> usages;
        bool barrier;
        // Compared only where a barrier is expected; the 0 in the other rows is never checked.
        VkAccessFlags2 sourceAccess;
    };
    std::vector<Case> cases = {
        {{BufferUsage::accelerationStructureBuild}, false, 0},  // no tracked stage yet
        {{BufferUsage::storageRead, BufferUsage::storageRead}, false, 0},
        {{BufferUsage::storageRead, BufferUsage::storageReadWrite}, true, 0},  // execution dependency only
        {{BufferUsage::storageReadWrite, BufferUsage::storageRead}, true, VK_ACCESS_2_SHADER_STORAGE_WRITE_BIT},
        {{BufferUsage::clear, BufferUsage::storageReadWrite}, true, VK_ACCESS_2_TRANSFER_WRITE_BIT},
    };
    for (auto const& c : cases) {
        // A fresh buffer per case keeps the last usage of one case from causing a barrier in the
        // next.
        VulkanBuffer buffer;
        BarrierBatch batch;
        for (auto usage : c.usages) {
            batch.addBuffer(buffer, usage);
        }
        EXPECT_EQ(c.barrier, batch.hasMemoryBarrier()) << c.usages.size();
        if (c.barrier) {
            EXPECT_EQ(c.sourceAccess, batch.getMemoryBarrier().srcAccessMask);
        }
    }
}

TEST(BarrierBatchTests, usagesOutsideTheTablesAreRejected)
{
    VulkanImage image;
    VulkanBuffer buffer;
    BarrierBatch batch;
    // EXPECT_THROW also accepts types derived from std::runtime_error, but any other exception
    // fails the test.
    EXPECT_THROW(batch.addImage(image, static_cast<ImageUsage>(7)), std::runtime_error);
    EXPECT_THROW(batch.addBuffer(buffer, static_cast<BufferUsage>(6)), std::runtime_error);
}

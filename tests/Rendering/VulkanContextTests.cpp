/*
 * Exercises the Vulkan context on a software device without a window: start-up, buffers and images
 * of the various memory kinds, submissions, deferred destruction, descriptor pools, refused starts
 * and work that never ends in time. The fixture tests share one process-wide context, so they
 * compare against counts and frame numbers taken at run time or empty the queue first. The start
 * tests need a process where nothing has started yet, and therefore skip or run in child
 * processes. Results are read through mapped readback buffers once submitAndWait has returned.
 */
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "AddressSpaceCap.h"
#include "Base/LoggingService.h"
#include "Engine/Interface/GeometryBuffers.h"
#include "LavapipeContext.h"
#include "Rendering/Impl/BarrierBatch.h"
#include "ThreadStartRefusal.h"

namespace
{
    class VulkanContextTests : public testing::Test
    {
    protected:
        // Runs for each test but refers to the one context of the process, so its frame number and
        // its queue of deferred destroys carry over from test to test.
        VulkanContext& _context = initLavapipeContext();
    };

    // The caller owns the returned layout and has to destroy it with the same device. The create
    // info only points at the local binding, which is enough because Vulkan reads it during the
    // call.
    VkDescriptorSetLayout createSamplerSetLayout(VkDevice device)
    {
        VkDescriptorSetLayoutBinding binding = {0, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1, VK_SHADER_STAGE_FRAGMENT_BIT, nullptr};
        auto info = makeVk<VkDescriptorSetLayoutCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO);
        info.bindingCount = 1;
        info.pBindings = &binding;
        VkDescriptorSetLayout layout = VK_NULL_HANDLE;
        checkVkResult(vkCreateDescriptorSetLayout(device, &info, nullptr, &layout), "vkCreateDescriptorSetLayout");
        return layout;
    }
}

TEST(CheckVkResultTests, namesResultAndCall)
{
    EXPECT_NO_THROW(checkVkResult(VK_SUCCESS, "vkCreateBuffer"));
    try {
        checkVkResult(VK_ERROR_OUT_OF_DEVICE_MEMORY, "vkAllocateMemory");
        // FAIL records the failure and returns from the test, so a missing exception does not
        // reach the catch block.
        FAIL();
    } catch (std::runtime_error const& e) {
        EXPECT_STREQ("Vulkan error -2 in vkAllocateMemory.", e.what());
    }
}

// A device list that could not be read says why instead of that no device fits.
TEST(CheckVkResultTests, aDeviceListThatCouldNotBeReadSaysWhy)
{
    EXPECT_NO_THROW(checkDeviceListResult(VK_SUCCESS));
    std::string const prefix = "The graphics devices could not be listed: ";
    // Both memory results share one wording, a failed initialization has its own, and another
    // result such as the lost device falls back to the general form with the number and the call.
    std::vector<std::pair<VkResult, std::string>> const cases = {
        {VK_ERROR_OUT_OF_HOST_MEMORY, prefix + "there was not enough memory for it."},
        {VK_ERROR_OUT_OF_DEVICE_MEMORY, prefix + "there was not enough memory for it."},
        {VK_ERROR_INITIALIZATION_FAILED, prefix + "no graphics driver could be loaded or started; it may lack memory, or the driver may need an update."},
        {VK_ERROR_DEVICE_LOST, prefix + "Vulkan error -4 in vkEnumeratePhysicalDevices."},
    };
    for (auto const& [result, words] : cases) {
        try {
            checkDeviceListResult(result);
            // ADD_FAILURE lets the loop go on with the remaining results, where FAIL would leave
            // the test.
            ADD_FAILURE() << words;
        } catch (std::runtime_error const& e) {
            EXPECT_EQ(words, e.what());
        }
    }
}

TEST_F(VulkanContextTests, offscreenContextOnLavapipeHasNoSurfaceAndNoRayTracing)
{
    EXPECT_TRUE(_context.isInitialized());
    EXPECT_EQ(VK_NULL_HANDLE, _context.getSurface());
    EXPECT_NE(VK_NULL_HANDLE, _context.getSampler());
    EXPECT_GE(_context.getDeviceProperties().apiVersion, VK_API_VERSION_1_3);
    EXPECT_FALSE(_context.isRayTracingSupported());
    EXPECT_EQ(256u, _context.getScratchAlignment());
    EXPECT_FALSE(_context.isInteropSupported());  // no engine device named
    auto log = LoggingService::get()->getMessagesAsText();
    EXPECT_THAT(log, testing::HasSubstr("the Vulkan device differs from the engine's device, rendering data takes the detour over host memory"));
    EXPECT_THAT(log, testing::HasSubstr("hardware ray tracing is not available"));
}

TEST_F(VulkanContextTests, buffersOfEveryMemoryKindAreCreatedAndEmptiedOnDestruction)
{
    for (auto memory : {BufferMemory::deviceLocal, BufferMemory::exportable, BufferMemory::hostVisible, BufferMemory::hostReadback}) {
        auto buffer = _context.createBuffer(1000, VK_BUFFER_USAGE_STORAGE_BUFFER_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT, memory);
        EXPECT_NE(VK_NULL_HANDLE, buffer.buffer);
        EXPECT_EQ(1000u, buffer.size);
        // Vulkan may ask for more memory than the buffer's size, for example to meet an alignment,
        // so only a lower bound holds here.
        EXPECT_GE(buffer.allocationSize, 1000u);
        // Of the four kinds only device-local memory comes without a host pointer; code that
        // writes through mapped must not be given such a buffer.
        EXPECT_EQ(memory != BufferMemory::deviceLocal, buffer.mapped != nullptr);
        if (memory == BufferMemory::exportable) {
            auto external = _context.getExternalMemory(buffer);
            // On this device the exported handle is the host pointer itself. The size that goes
            // with it is that of the whole allocation, which can exceed the 1000 bytes of the
            // buffer.
            EXPECT_EQ(buffer.mapped, external.handle);
            EXPECT_EQ(buffer.allocationSize, external.sizeBytes);
        }
        _context.destroyBuffer(buffer);
        // The record is emptied in place, so its owner is not left with a handle to a destroyed
        // buffer.
        EXPECT_EQ(VK_NULL_HANDLE, buffer.buffer);
        EXPECT_EQ(nullptr, buffer.mapped);
    }
}

TEST_F(VulkanContextTests, imageRoundTripThroughStagingAndReadbackBuffersIsExact)
{
    IntVector2D size{3, 2};
    std::vector<uint8_t> pixels(3 * 2 * 4);
    for (size_t i = 0; i < pixels.size(); ++i) {
        // The 24 bytes all differ, running from 1 to 23 * 11 + 1 = 254 without overflow, so a
        // shifted row or a swapped channel would show in the comparison.
        pixels[i] = static_cast<uint8_t>(i * 11 + 1);
    }
    auto staging = _context.createBuffer(pixels.size(), VK_BUFFER_USAGE_TRANSFER_SRC_BIT, BufferMemory::hostVisible);
    auto readback = _context.createBuffer(pixels.size(), VK_BUFFER_USAGE_TRANSFER_DST_BIT, BufferMemory::hostReadback);
    auto image = _context.createImage(size, VK_FORMAT_R8G8B8A8_UNORM, VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT, 1);
    std::memcpy(staging.mapped, pixels.data(), pixels.size());

    _context.submitAndWait([&](VkCommandBuffer commandBuffer) {
        VkBufferImageCopy region = {};
        region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
        region.imageExtent = {3, 2, 1};
        // The transition also updates image.layout, which the copy commands read, so it has to be
        // recorded before each of them. The second transition additionally orders the copy into
        // the image before the copy out of it.
        transitionImageLayout(commandBuffer, image, ImageUsage::transferDestination);
        vkCmdCopyBufferToImage(commandBuffer, staging.buffer, image.image, image.layout, 1, &region);
        transitionImageLayout(commandBuffer, image, ImageUsage::transferSource);
        vkCmdCopyImageToBuffer(commandBuffer, image.image, image.layout, readback.buffer, 1, &region);
    });
    EXPECT_EQ(0, std::memcmp(pixels.data(), readback.mapped, pixels.size()));

    _context.destroyImage(image);
    _context.destroyBuffer(readback);
    _context.destroyBuffer(staging);
}

TEST_F(VulkanContextTests, failingRecordingSubmitsNothingAndLeavesTheContextUsable)
{
    // The exception has to pass through submitAndWait to the caller. The empty submission that
    // follows shows that the abandoned recording does not block the next one.
    EXPECT_THROW(_context.submitAndWait([](VkCommandBuffer) { throw std::runtime_error("recording failed"); }), std::runtime_error);
    EXPECT_NO_THROW(_context.submitAndWait([](VkCommandBuffer) {}));
}

TEST_F(VulkanContextTests, dummyImageIsCreatedOnceAndSampled)
{
    auto const& first = _context.getDummyImage();
    auto const& second = _context.getDummyImage();
    // The addresses are compared, not the contents: both calls hand out the same record.
    EXPECT_EQ(&first, &second);
    // The image is already in the layout for sampling, so it can be bound without recording a
    // transition first.
    EXPECT_EQ(VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, first.layout);
    EXPECT_EQ((IntVector2D{1, 1}), first.size);
}

TEST_F(VulkanContextTests, deferredDestroysRunOnceTheirFrameHasCompletedInQueueOrder)
{
    std::vector<int> calls;
    auto base = _context.getFrameNumber();
    // A destroy belongs to the frame that is current when it is queued. With base = 10, call 0
    // belongs to frame 10, calls 1 and 2 to frame 11 and call 4 to frame 12.
    _context.destroyLater([&] { calls.push_back(0); });
    _context.endFrame();
    _context.destroyLater([&] {
        calls.push_back(1);
        _context.destroyLater([&] { calls.push_back(3); });  // waits for a later run
    });
    _context.destroyLater([&] { calls.push_back(2); });
    _context.endFrame();
    _context.destroyLater([&] { calls.push_back(4); });

    // Reports frame base as completed, which releases call 0 and nothing of the later frames.
    _context.collectGarbage(base);
    EXPECT_EQ((std::vector<int>{0}), calls);
    // Runs calls 1 and 2. Call 1 queues call 3 during this very run, so the queue has to cope with
    // growing while it is worked off; call 3 lands behind call 4, which gives the order 4, 3
    // below.
    _context.collectGarbage(base + 1);
    EXPECT_EQ((std::vector<int>{0, 1, 2}), calls);
    // Takes the rest whatever frame it belongs to, and leaves the queue empty.
    _context.collectAllGarbage();
    EXPECT_EQ((std::vector<int>{0, 1, 2, 4, 3}), calls);
    EXPECT_EQ(0u, _context.getNumDeferredDestroys());
}

TEST_F(VulkanContextTests, releasedRecordsAreEmptiedAtOnceAndDestroyedAfterTheFrame)
{
    _context.collectAllGarbage();  // what earlier work of this process released
    VulkanBuffer empty;
    // A record without a handle queues nothing, so callers may release a buffer that was never
    // made.
    _context.destroyBufferLater(empty);
    EXPECT_EQ(0u, _context.getNumDeferredDestroys());

    auto buffer = _context.createBuffer(64, VK_BUFFER_USAGE_TRANSFER_DST_BIT, BufferMemory::hostVisible);
    auto image = _context.createImage({4, 4}, VK_FORMAT_R8G8B8A8_UNORM, VK_IMAGE_USAGE_SAMPLED_BIT, 1);
    // The handles move into the queue and the caller's records are emptied immediately, although
    // the objects live on until the frame is over. One buffer and one image make two entries.
    _context.destroyBufferLater(buffer);
    _context.destroyImageLater(image);
    EXPECT_EQ(VK_NULL_HANDLE, buffer.buffer);
    EXPECT_EQ(VK_NULL_HANDLE, image.image);
    EXPECT_EQ(2u, _context.getNumDeferredDestroys());

    auto frame = _context.getFrameNumber();
    // Finishing an offscreen frame advances the frame number by one and runs what that frame had
    // queued, without a separate collectGarbage call.
    _context.finishOffscreenFrame();
    EXPECT_EQ(frame + 1, _context.getFrameNumber());
    EXPECT_EQ(0u, _context.getNumDeferredDestroys());
}

// Lavapipe does not report exhausted pools, so this checks that sets keep coming and that the reset after a
// frame reuses the pools instead of adding new ones.
TEST_F(VulkanContextTests, descriptorSetsOfManyFramesReuseTheResetPools)
{
    auto layout = createSamplerSetLayout(_context.getDevice());
    for (int i = 0; i < 513; ++i) {
        EXPECT_NE(VK_NULL_HANDLE, _context.allocateDescriptorSet(layout));
    }
    auto numPools = _context.getNumDescriptorPools();
    EXPECT_GE(numPools, 1u);
    for (int frame = 0; frame < 3; ++frame) {
        // Reporting the current frame as completed resets the pools, which makes the sets of the
        // round before invalid; none of them is used again. Without the reset, three more rounds
        // of 513 sets would come on top of the first.
        _context.collectGarbage(_context.getFrameNumber());
        for (int i = 0; i < 513; ++i) {
            EXPECT_NE(VK_NULL_HANDLE, _context.allocateDescriptorSet(layout));
        }
    }
    EXPECT_EQ(numPools, _context.getNumDescriptorPools());
    // The layout was made with a plain Vulkan call and is unknown to the context, so the test
    // destroys it itself.
    vkDestroyDescriptorSetLayout(_context.getDevice(), layout, nullptr);
}

TEST(VulkanContextLifecycleTests, shutdownWithoutInitDoesNothingAndDestroyLaterIsDiscarded)
{
    auto& context = VulkanContext::get();
    // With a running context the callback would be queued instead of dropped, and the shutdown
    // would end the context that other tests of this process share.
    if (context.isInitialized()) {
        GTEST_SKIP() << "context already started in this process";
    }
    auto called = false;
    // Without a device the callback is neither run nor kept, so it must not carry work that has to
    // happen in any case.
    context.destroyLater([&] { called = true; });
    context.shutdown();
    context.collectAllGarbage();
    EXPECT_FALSE(called);
    EXPECT_EQ(0u, context.getNumDeferredDestroys());
}

namespace
{
    // The words of a start that failed, or none where it started.
    std::string tryToStart(VulkanContext& context)
    {
        try {
            initLavapipeContext();
        } catch (std::exception const& exception) {
            return exception.what();
        }
        // A start that returns without an exception and yet leaves the context down gets words
        // too, so an empty string stands for a running context.
        return context.isInitialized() ? "" : "not initialized";
    }
}

// Lavapipe starts its threads as the device is made and waits for good at the first picture for those that the
// system did not give. A start that finds too few threads is refused in words and leaves nothing behind, so that
// a start once threads are back makes a context that renders; a start that finds none is refused in words too.
TEST(VulkanContextStartTests, aStartWithoutTheThreadsOfTheRendererIsRefusedInWordsAndALaterStartRenders)
{
    // In this style the child process runs the test binary afresh up to the death test, so it
    // begins without a context, and neither the cap nor the exit touches the parent process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string const refusal = "The renderer could not start: the system gave no thread for the renderer (not enough memory or address space";
    auto const startAgainOnceThreadsAreBack = [&] {
        auto& context = VulkanContext::get();
        std::string words;
        {
            // No room for the stack of a thread.
            AddressSpaceCap cap(1024 * 1024);
            // The cap lives for this block only, so the second start below runs without it.
            words = tryToStart(context);
        }
        // EXPECT_EXIT matches its pattern against what the child writes to stderr, so the words
        // have to go there.
        std::fprintf(stderr, "first start: %s\n", words.c_str());
        // Evaluated before the second start, which would change the answer of isInitialized. Only
        // the beginning is compared, because the message goes on after the constant.
        auto const refusedInWords = words.starts_with(refusal) && !context.isInitialized();
        auto const secondStart = tryToStart(context);
        std::fprintf(stderr, "second start: %s\n", secondStart.c_str());
        auto rendered = false;
        if (secondStart.empty()) {
            auto buffer = context.createBuffer(256, VK_BUFFER_USAGE_TRANSFER_DST_BIT, BufferMemory::hostReadback);
            // The fill repeats the 32-bit word over all 256 bytes, so reading the first word back
            // is enough to show that the device did the work.
            context.submitAndWait([&](VkCommandBuffer commandBuffer) { vkCmdFillBuffer(commandBuffer, buffer.buffer, 0, 256, 0x01020304); });
            rendered = *static_cast<uint32_t const*>(buffer.mapped) == 0x01020304;
            context.destroyBuffer(buffer);
            context.shutdown();
        }
        // EXPECT_EXIT needs the child to end by itself. The code is 0 only if the first start was
        // refused in words and the second one produced the filled buffer.
        std::exit(refusedInWords && rendered ? 0 : 1);
    };
    EXPECT_EXIT(startAgainOnceThreadsAreBack(), ::testing::ExitedWithCode(0), "first start: The renderer could not start");

    // Runs in a child process of its own, as nothing here takes the refusal of threads back; a
    // second start is therefore not tried.
    auto const startWithoutAnyThread = [&] {
        refuseThreadStarts();
        auto& context = VulkanContext::get();
        auto const words = tryToStart(context);
        std::fprintf(stderr, "start: %s\n", words.c_str());
        std::exit(words.starts_with(refusal) && !context.isInitialized() ? 0 : 1);
    };
    EXPECT_EXIT(startWithoutAnyThread(), ::testing::ExitedWithCode(0), "start: The renderer could not start");
}

// Work that the device does not finish, here a wait for an event that only the host sets, is waited for up to the
// deadline: the submission is given up in words and the context refuses in words while the work is under way,
// instead of holding its caller for good; once the work has finished, the context renders again.
TEST_F(VulkanContextTests, workThatTheDeviceDoesNotFinishIsGivenUpInWordsAndTheContextRendersOnceItHasFinished)
{
    auto const device = _context.getDevice();
    auto const eventInfo = makeVk<VkEventCreateInfo>(VK_STRUCTURE_TYPE_EVENT_CREATE_INFO);
    VkEvent event = VK_NULL_HANDLE;
    checkVkResult(vkCreateEvent(device, &eventInfo, nullptr, &event), "vkCreateEvent");
    // Turns an outcome into text so that refusals can be compared word for word; a call that does
    // not throw yields words that match no expectation.
    auto const wordsOf = [](auto const& work) -> std::string {
        try {
            work();
        } catch (std::exception const& exception) {
            return exception.what();
        }
        return "no refusal";
    };
    // Built from the constant, so the expected words follow a change of the deadline.
    auto const timeout = std::to_string(VulkanContext::WorkTimeout.count()) + " s";

    EXPECT_EQ("Rendering was given up: the graphics device did not finish its work within " + timeout + ".", wordsOf([&] {
                  _context.submitAndWait([&](VkCommandBuffer commandBuffer) {
                      auto const dependency = makeVk<VkDependencyInfo>(VK_STRUCTURE_TYPE_DEPENDENCY_INFO);
                      // The event is unset, so the queue stops at this command until vkSetEvent is
                      // called from the host. The submission stays on the queue after
                      // submitAndWait has given up on it.
                      vkCmdWaitEvents2(commandBuffer, 1, &event, &dependency);
                  });
              }));
    EXPECT_TRUE(_context.isStalled());
    auto const refusal = "Rendering is refused: the graphics device did not finish its work within " + timeout
        + " for an earlier request and has not finished it since.";
    // Submitting and waiting are both refused with the same words, which differ from those of the
    // request that ran into the deadline.
    EXPECT_EQ(refusal, wordsOf([&] { _context.submitAndWait([](VkCommandBuffer) {}); }));
    EXPECT_EQ(refusal, wordsOf([&] { _context.waitIdle(); }));
    // Ending a frame must not throw in this state. What the frame released has to stay alive,
    // since the unfinished work may still use it.
    EXPECT_NO_THROW(_context.finishOffscreenFrame()) << "the objects of the frame wait";

    // Setting the event lets the stopped submission run to its end. The queue is waited for
    // directly, because the context's own waitIdle refuses while the work is under way.
    vkSetEvent(device, event);
    vkQueueWaitIdle(_context.getQueue());
    EXPECT_FALSE(_context.isStalled());
    auto buffer = _context.createBuffer(256, VK_BUFFER_USAGE_TRANSFER_DST_BIT, BufferMemory::hostReadback);
    _context.submitAndWait([&](VkCommandBuffer commandBuffer) { vkCmdFillBuffer(commandBuffer, buffer.buffer, 0, 256, 0x05060708); });
    EXPECT_EQ(0x05060708u, *static_cast<uint32_t const*>(buffer.mapped));
    _context.destroyBuffer(buffer);
    // The event may only go once the command buffer that waits for it has finished, which the
    // queue wait above ensures.
    vkDestroyEvent(device, event, nullptr);
}

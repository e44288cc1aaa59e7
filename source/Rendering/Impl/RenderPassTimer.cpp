/*
 * Measures GPU time per named pass with one timestamp query pool. Query 0 marks the frame's start
 * and each recorded pass writes the next query, so a pass costs the difference between its query
 * and the one before. beginFrame first adds the previous frame's results to running totals, then
 * resets the pool for the new frame; getCosts divides those totals by the number of frames read.
 */
#include "Rendering/Impl/RenderPassTimer.h"

#include <algorithm>

#include "Rendering/Impl/VulkanContext.h"

namespace
{
    constexpr uint32_t MaxTimestamps = 256;
}

RenderPassTimer& RenderPassTimer::get()
{
    static RenderPassTimer instance;
    return instance;
}

void RenderPassTimer::enable()
{
    _enabled = true;
}

// The accumulated costs survive; the next beginFrame creates a new pool, and until then endPass
// records nothing.
void RenderPassTimer::release()
{
    if (_pool) {
        vkDestroyQueryPool(VulkanContext::get().getDevice(), _pool, nullptr);
        _pool = VK_NULL_HANDLE;
    }
    _recordedPasses.clear();
}

void RenderPassTimer::beginFrame(VkCommandBuffer commandBuffer)
{
    if (!_pool) {
        auto info = makeVk<VkQueryPoolCreateInfo>(VK_STRUCTURE_TYPE_QUERY_POOL_CREATE_INFO);
        info.queryType = VK_QUERY_TYPE_TIMESTAMP;
        info.queryCount = MaxTimestamps;
        checkVkResult(vkCreateQueryPool(VulkanContext::get().getDevice(), &info, nullptr, &_pool), "vkCreateQueryPool");
    } else {
        // Must come before the reset below, which discards the old timestamps.
        collectPreviousFrame();
    }
    _recordedPasses.clear();
    vkCmdResetQueryPool(commandBuffer, _pool, 0, MaxTimestamps);
    vkCmdWriteTimestamp(commandBuffer, VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT, _pool, 0);
}

void RenderPassTimer::endPass(VkCommandBuffer commandBuffer, std::string const& name)
{
    // Query 0 is taken by the frame's start, so 255 passes fit; later ones in the frame go
    // unrecorded.
    if (!_pool || _recordedPasses.size() + 1 >= MaxTimestamps) {
        return;
    }
    _recordedPasses.push_back(name);
    vkCmdWriteTimestamp(commandBuffer, VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT, _pool, static_cast<uint32_t>(_recordedPasses.size()));
}

void RenderPassTimer::collectPreviousFrame()
{
    if (_recordedPasses.empty()) {
        return;
    }
    std::vector<uint64_t> timestamps(_recordedPasses.size() + 1);
    auto result = vkGetQueryPoolResults(
        VulkanContext::get().getDevice(),
        _pool,
        0,
        static_cast<uint32_t>(timestamps.size()),
        timestamps.size() * sizeof(uint64_t),
        timestamps.data(),
        sizeof(uint64_t),
        VK_QUERY_RESULT_64_BIT);
    // The query does not wait: unfinished results drop the whole frame, and _frames stays as it
    // was so that the averages hold.
    if (result != VK_SUCCESS) {
        return;
    }
    auto period = static_cast<double>(VulkanContext::get().getDeviceProperties().limits.timestampPeriod);
    for (size_t i = 0; i < _recordedPasses.size(); ++i) {
        auto [entry, inserted] = _accumulated.try_emplace(_recordedPasses[i]);
        if (inserted) {
            entry->second.order = _accumulated.size();
        }
        // The period is in nanoseconds per tick: 50000 ticks at 10 ns are 0.5 ms.
        entry->second.milliseconds += static_cast<double>(timestamps[i + 1] - timestamps[i]) * period * 1e-6;
        ++entry->second.executions;
    }
    ++_frames;
}

std::vector<RenderPassCost> RenderPassTimer::getCosts() const
{
    std::vector<std::pair<size_t, RenderPassCost>> ordered;
    auto frames = static_cast<double>(std::max(_frames, 1));
    for (auto const& [name, accumulated] : _accumulated) {
        ordered.push_back({accumulated.order, {name, accumulated.milliseconds / frames, accumulated.executions / frames}});
    }
    // The map iterates by name; sorting by order restores the sequence of first execution.
    std::ranges::sort(ordered, {}, &std::pair<size_t, RenderPassCost>::first);
    std::vector<RenderPassCost> result;
    for (auto& [order, cost] : ordered) {
        result.push_back(std::move(cost));
    }
    return result;
}

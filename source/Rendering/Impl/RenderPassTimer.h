#pragma once

#include <map>
#include <string>
#include <vector>

#include "VulkanStructures.h"

struct RenderPassCost
{
    std::string name;
    double millisecondsPerFrame = 0;
    double executionsPerFrame = 0;
};

// Wall time of every pass of the world's render graph from timestamps on the queue, for benchmarks; off until
// enabled. A frame's results are read when the next frame begins, a frame whose results are not ready is left out.
class RenderPassTimer
{
public:
    static RenderPassTimer& get();

    void enable();
    bool isEnabled() const { return _enabled; }
    void release();

    void beginFrame(VkCommandBuffer commandBuffer);
    void endPass(VkCommandBuffer commandBuffer, std::string const& name);

    // Passes in the order of their first execution.
    std::vector<RenderPassCost> getCosts() const;

private:
    void collectPreviousFrame();

    struct Accumulated
    {
        size_t order = 0;
        double milliseconds = 0;
        int executions = 0;
    };

    bool _enabled = false;
    VkQueryPool _pool = VK_NULL_HANDLE;
    std::vector<std::string> _recordedPasses;
    std::map<std::string, Accumulated> _accumulated;
    int _frames = 0;
};

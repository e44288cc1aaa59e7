#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include <boost/json.hpp>

#include "McpRequestMemory.h"

// Where a request's parsed form and the copies that its call makes of it live. The values come from blocks that
// grow with the request, each counted on the request's charge, and a block that does not fit throws
// std::bad_alloc, so that a request whose parsed form would go beyond the bound is refused while it is parsed.
// Millions of small values then take a few large blocks, which go back to the system when the last value is
// gone, instead of staying in the allocator's arenas of many threads. A value freed early leaves its bytes in
// its block. The storage keeps the charge while any value in it lives. The mutex guards the blocks: a call may
// copy its arguments on another thread.
class McpChargedJsonMemory : public boost::json::memory_resource
{
public:
    explicit McpChargedJsonMemory(std::shared_ptr<McpRequestCharge> charge);
    ~McpChargedJsonMemory() override;

    static boost::json::storage_ptr create(std::shared_ptr<McpRequestCharge> charge);

private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override;
    void do_deallocate(void* pointer, std::size_t bytes, std::size_t alignment) override;
    bool do_is_equal(boost::json::memory_resource const& other) const noexcept override;

    std::shared_ptr<McpRequestCharge> const _charge;
    std::mutex _mutex;
    std::vector<std::unique_ptr<std::byte[]>> _blocks;
    std::byte* _free = nullptr;
    size_t _freeBytes = 0;
    size_t _nextBlockBytes;
};

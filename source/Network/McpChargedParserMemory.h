#pragma once

#include <cstddef>
#include <memory>
#include <mutex>

#include <boost/json.hpp>

#include "McpRequestMemory.h"

// The memory of the parser's stack of values while it parses a request: each allocation is counted on the
// request's charge, up to the most that was live at once, and one that does not fit throws std::bad_alloc, so
// that a request whose parsing would go beyond the bound is refused. The stack grows in blocks of its own,
// which go back to the system as it moves on. The mutex guards the counts.
class McpChargedParserMemory : public boost::json::memory_resource
{
public:
    explicit McpChargedParserMemory(std::shared_ptr<McpRequestCharge> charge);

    static boost::json::storage_ptr create(std::shared_ptr<McpRequestCharge> charge);

private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override;
    void do_deallocate(void* pointer, std::size_t bytes, std::size_t alignment) override;
    bool do_is_equal(boost::json::memory_resource const& other) const noexcept override;

    std::shared_ptr<McpRequestCharge> const _charge;
    std::mutex _mutex;
    size_t _liveBytes = 0;
    size_t _chargedBytes = 0;
};

/*
 * Recognizes failures caused by a lack of memory and words them for a client and the log. Callers
 * that hold a caught exception use the first test, those that carry an exception_ptr the second,
 * which rethrows it to reach the first.
 */
#include "McpMemoryShortage.h"

#include <new>
#include <system_error>

#include "Base/KivoException.h"
#include "Base/LoggingService.h"

bool McpMemoryShortage::isMemoryShortage(std::exception const& exception)
{
    if (dynamic_cast<std::bad_alloc const*>(&exception) || dynamic_cast<CudaMemoryAllocationException const*>(&exception)) {
        return true;
    }
    auto const* systemError = dynamic_cast<std::system_error const*>(&exception);
    // The comparison with std::errc goes through the error category's mapping, so a system error
    // of EAGAIN matches too.
    return systemError && (systemError->code() == std::errc::resource_unavailable_try_again || systemError->code() == std::errc::not_enough_memory);
}

bool McpMemoryShortage::isMemoryShortage(std::exception_ptr const& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (std::exception const& exception) {
        return isMemoryShortage(exception);
    } catch (...) {
        return false;
    }
}

std::string McpMemoryShortage::describeRefusal(std::string const& cause)
{
    return "The server is busy: there was not enough memory " + cause + ". Send it again once some of the requests under way have been answered.";
}

std::string McpMemoryShortage::describeToolFailure(std::string const& toolName)
{
    return "There was not enough memory to complete '" + toolName + "'.";
}

void McpMemoryShortage::log(std::string const& words) noexcept
{
    // The joined string is built inside the try, because an exception that left this noexcept
    // function would end the program.
    try {
        LoggingService::get()->log(LogPriority::Important, "mcp: " + words);
    } catch (...) {
    }
}

#include "McpFailureText.h"

#include <stdexcept>
#include <string_view>
#include <typeinfo>

#include "Base/KivoException.h"
#include "Base/LoggingService.h"
#include "Network/McpMemoryShortage.h"

namespace
{
    // The exception types this program throws with its own messages; libraries throw these too, but never
    // with a sentence: their texts are one word or a qualified name.
    bool isWrittenByThisProgram(std::exception const& exception)
    {
        auto const& type = typeid(exception);
        auto isOwnType = type == typeid(std::invalid_argument) || type == typeid(std::runtime_error) || type == typeid(std::logic_error)
            || dynamic_cast<KivoException const*>(&exception) != nullptr;
        std::string text = exception.what();
        return isOwnType && text.find(' ') != std::string::npos && text.find("::") == std::string::npos;
    }

    // The renderer of the pictures reports a failed Vulkan call with its result code; -1 and -2 are
    // VK_ERROR_OUT_OF_HOST_MEMORY and VK_ERROR_OUT_OF_DEVICE_MEMORY.
    bool isVulkanMemoryShortage(std::exception const& exception)
    {
        std::string_view const text = exception.what();
        return dynamic_cast<std::runtime_error const*>(&exception) != nullptr
            && (text.starts_with("Vulkan error -1 in ") || text.starts_with("Vulkan error -2 in "));
    }

    // A shortage that the program worded itself says more than the general sentence: which change was refused
    // and that the world is kept. The GPU runtime's own text names the runtime and its error code instead.
    bool isWordedShortage(std::exception const& exception)
    {
        return McpMemoryShortage::isMemoryShortage(exception) && isWrittenByThisProgram(exception)
            && !std::string_view(exception.what()).starts_with("A CUDA error");
    }
}

std::string McpFailureText::describe(std::string const& toolName, std::exception const& exception)
{
    if (McpMemoryShortage::isMemoryShortage(exception) || isVulkanMemoryShortage(exception)) {
        auto words = isWordedShortage(exception) ? std::string(exception.what()) : McpMemoryShortage::describeToolFailure(toolName);
        McpMemoryShortage::log(words);
        return words;
    }
    if (isWrittenByThisProgram(exception)) {
        return exception.what();
    }
    LoggingService::get()->log(LogPriority::Important, "mcp: " + toolName + " failed inside the program: " + exception.what());
    return "'" + toolName
        + "' failed on an internal error of the program; the details are in its log. Check the world with inspect_objects or "
          "get_simulation_info before going on.";
}

std::string McpFailureText::describe(std::string const& toolName, std::exception_ptr const& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (std::exception const& exception) {
        return describe(toolName, exception);
    } catch (...) {
        return describe(toolName, std::runtime_error("unknown"));
    }
}

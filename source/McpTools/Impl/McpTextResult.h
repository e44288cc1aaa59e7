#pragma once

#include <string>
#include <utility>

#include "Network/McpTool.h"

// The answer of a tool that succeeded: only its text, no pictures.
inline McpToolResult textResult(std::string text)
{
    return McpToolResult{.text = std::move(text), .images = {}, .isError = false};
}

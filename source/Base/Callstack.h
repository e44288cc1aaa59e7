#pragma once

#include <string>

// Text of the calling thread's stack, innermost frame first, one "#index symbol (file:line)" line per frame
// (at most 64). Frames without a symbol show as "module+0xoffset" or "0xaddress"; "unavailable" when nothing
// could be captured. skipFrames leaves out that many frames above the caller (0 starts with the caller).
std::string captureCallstack(int skipFrames);

// Same text for an explicit list of return addresses (used by the crash logger, whose signal context
// supplies the addresses of the crashed thread).
std::string formatCallstackFrames(void* const* addresses, int count);

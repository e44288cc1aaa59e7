/*
 * Turns the addresses of a call stack into text, one line per frame. One entry point captures the
 * current stack, the other is given the addresses; both hold the symbol lock while formatFrame
 * looks up each frame, and it falls back to module and offset where no name is found.
 */
#include "Callstack.h"

#include <dlfcn.h>

#include <mutex>
#include <sstream>

#include <boost/stacktrace.hpp>

namespace
{
    constexpr int MaxFrames = 64;

    // The symbol back end keeps caches that are not thread-safe: one lock for every lookup.
    std::mutex symbolMutex;

    std::string lastPathComponent(std::string const& path)
    {
        auto pos = path.find_last_of("\\/");
        return pos == std::string::npos ? path : path.substr(pos + 1);
    }

    void formatUnresolvedFrame(std::ostream& stream, int index, void const* address)
    {
        Dl_info info{};
        stream << "#" << index << " ";
        if (dladdr(address, &info) != 0 && info.dli_fbase != nullptr && address >= info.dli_fbase) {
            auto moduleName = info.dli_fname ? lastPathComponent(info.dli_fname) : std::string();
            if (moduleName.empty()) {
                moduleName = "unknown";
            }
            // The offset from the load address stays the same wherever the module is loaded:
            // address 0x5000 in a module at 0x4000 gives "+0x1000".
            auto offset = reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(info.dli_fbase);
            // The stream is shared by the frames, so without std::dec the next index would print
            // in hexadecimal.
            stream << moduleName << "+0x" << std::hex << offset << std::dec;
        } else {
            stream << "0x" << std::hex << reinterpret_cast<uintptr_t>(address) << std::dec;
        }
    }

    void formatFrame(std::ostream& stream, int index, boost::stacktrace::frame const& frame)
    {
        auto name = frame.name();
        if (name.empty()) {
            formatUnresolvedFrame(stream, index, frame.address());
        } else {
            stream << "#" << index << " " << name.substr(0, 2000);
            auto line = frame.source_line();
            if (line != 0) {
                stream << " (" << lastPathComponent(frame.source_file()) << ":" << line << ")";
            }
        }
        stream << "\n";
    }
}

std::string formatCallstackFrames(void* const* addresses, int count)
{
    if (count <= 0) {
        return "unavailable";
    }
    // The mutex is not recursive, so nothing called from here may lock it again.
    std::lock_guard lock(symbolMutex);
    std::ostringstream stream;
    for (int i = 0; i < count && i < MaxFrames; ++i) {
        formatFrame(stream, i, boost::stacktrace::frame(addresses[i]));
    }
    return stream.str();
}

std::string captureCallstack(int skipFrames)
{
    // +1: this function's own frame
    boost::stacktrace::stacktrace trace(static_cast<std::size_t>(skipFrames) + 1, MaxFrames);
    if (trace.empty()) {
        return "unavailable";
    }
    // The stack is already captured at this point; only the symbol lookups need the lock.
    std::lock_guard lock(symbolMutex);
    std::ostringstream stream;
    int index = 0;
    for (auto const& frame : trace) {
        formatFrame(stream, index++, frame);
    }
    return stream.str();
}

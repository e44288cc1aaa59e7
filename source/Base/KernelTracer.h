#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>

// Debug mode: names the running kernel in the trace file before each launch and marks it done after, in
// 13 fixed lines of 160 bytes rewritten in place (unbuffered), so that after a crash or a hang the file names
// the kernel that did not return and the ten calls before it.
class KernelTracer
{
public:
    static KernelTracer& get();

    KernelTracer(KernelTracer const&) = delete;
    KernelTracer& operator=(KernelTracer const&) = delete;
    ~KernelTracer();

    // Rewrites the file from scratch and resets the call counter (the time step is kept).
    // Throws KivoException when the file cannot be opened.
    void start(std::filesystem::path const& path);
    void close();

    void setTimestep(uint64_t timestep);
    // The name is kept by pointer: it must live as long as the program (launchers pass literals).
    void traceKernelStart(char const* kernelName);
    void traceKernelEnd(int64_t durationNs);

private:
    KernelTracer() = default;

    void writeTraceLine(std::string const& status, bool finished);
    void writeFixedLine(int lineIndex, std::string const& text);

    FILE* _file = nullptr;
    uint64_t _timestep = 0;
    std::mutex _mutex;
    uint64_t _callCount = 0;
    char const* _kernelName = nullptr;
};

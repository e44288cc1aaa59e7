#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

enum class KernelCategory
{
    Simulation = 0,
    Rendering = 1,
    Other = 2
};

struct KernelStats
{
    uint64_t calls = 0;
    double totalNs = 0;
    int32_t blocks = 0;   // of the last call
    int32_t threads = 0;  // per block, of the last call
};

// Debug mode: calls and wall-clock time per kernel and per category of work (the category is per thread),
// reported as text in the profile file, rewritten at start, at most once per second while kernels are
// recorded, at stop and at exit. One mutex serialises everything, report writes included.
class KernelProfiler
{
public:
    static KernelProfiler& get();

    KernelProfiler(KernelProfiler const&) = delete;
    KernelProfiler& operator=(KernelProfiler const&) = delete;
    ~KernelProfiler();

    // Resets the statistics (info lines are kept) and writes the report at once.
    void start(std::filesystem::path const& path);
    // Writes the final report; the statistics stay until the next start.
    void stop();

    // A line at the top of the report; a known key keeps its place and gets the new value.
    void setInfo(std::string const& key, std::string const& value);
    void recordKernel(char const* name, int64_t durationNs, int32_t blocks, int32_t threads);

    // The report as it would be written now.
    std::string getReport() const;

    // Sets the calling thread's category for its lifetime; scopes nest.
    class ScopedCategory
    {
    public:
        explicit ScopedCategory(KernelCategory category);
        ~ScopedCategory();

        ScopedCategory(ScopedCategory const&) = delete;
        ScopedCategory& operator=(ScopedCategory const&) = delete;

    private:
        KernelCategory _savedCategory;
    };

private:
    KernelProfiler() = default;

    void writeReport() const;
    std::string createReport() const;

    bool _enabled = false;
    std::filesystem::path _reportPath;
    mutable std::mutex _mutex;
    std::array<std::unordered_map<std::string, KernelStats>, 3> _statsByCategory;
    std::vector<std::pair<std::string, std::string>> _infoLines;
    int64_t _lastWriteTime = 0;
};

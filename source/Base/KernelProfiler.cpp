/*
 * Sums up how often and how long kernels ran and turns the sums into text tables. recordKernel
 * files each duration under the category that the calling thread has set through a ScopedCategory.
 * The first record that comes a second or more after the start or the last timed write also
 * rewrites the file, so no timer thread is needed, and while no kernel runs the file stays as it
 * is. writeReport and createReport take no lock themselves and expect their caller to hold the
 * mutex, which is not recursive.
 */
#include "KernelProfiler.h"

#include <algorithm>
#include <chrono>
#include <iomanip>
#include <locale>
#include <sstream>

#include "AtomicFileWriter.h"
#include "KivoException.h"

namespace
{
    constexpr int64_t ReportIntervalNs = 1000000000;
    // Indexed by the value of KernelCategory, as _statsByCategory is; a new category needs a label
    // at its place and larger arrays here, in createReport and in the header.
    constexpr std::array<char const*, 3> CategoryLabels = {"Simulation", "Rendering", "Other"};

    // One per thread, so it is read and set without the mutex. A new thread starts in Other,
    // whatever its creator had set.
    thread_local KernelCategory currentCategory = KernelCategory::Other;

    int64_t steadyNowNs()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    // Pads text to the width; longer text is not cut and shifts the columns after it. It holds a
    // reference, so a temporary such as std::to_string(row++) may be passed only within one output
    // statement.
    struct Left
    {
        std::string const& text;
        int width;
    };
    std::ostream& operator<<(std::ostream& stream, Left const& left)
    {
        // Unlike the width, std::left would stay set on the stream, so it is undone for the
        // numbers that follow.
        return stream << std::left << std::setw(left.width) << left.text << std::right;
    }

    struct Fixed
    {
        double value;
        int decimals;
        int width;
    };
    std::ostream& operator<<(std::ostream& stream, Fixed const& fixed)
    {
        return stream << std::fixed << std::setprecision(fixed.decimals) << std::setw(fixed.width) << fixed.value;
    }

    struct CategorySums
    {
        uint64_t calls = 0;
        double totalNs = 0;
    };

    CategorySums sum(std::unordered_map<std::string, KernelStats> const& stats)
    {
        CategorySums result;
        for (auto const& [name, kernel] : stats) {
            result.calls += kernel.calls;
            result.totalNs += kernel.totalNs;
        }
        return result;
    }

    // In percent: 2 of 8 gives 25. A whole of 0, as before the first recorded kernel, gives 0
    // instead of a division by zero.
    double share(double part, double whole)
    {
        return whole == 0 ? 0 : part * 100 / whole;
    }
}

KernelProfiler& KernelProfiler::get()
{
    static KernelProfiler instance;
    return instance;
}

KernelProfiler::~KernelProfiler()
{
    std::lock_guard lock(_mutex);
    if (_enabled) {
        writeReport();
        _enabled = false;
    }
}

void KernelProfiler::start(std::filesystem::path const& path)
{
    std::lock_guard lock(_mutex);
    _reportPath = path;
    _enabled = true;
    for (auto& stats : _statsByCategory) {
        stats.clear();
    }
    // Puts the first timed write at least one second after the one below.
    _lastWriteTime = steadyNowNs();
    writeReport();
}

void KernelProfiler::stop()
{
    std::lock_guard lock(_mutex);
    if (_enabled) {
        writeReport();
        _enabled = false;
    }
}

void KernelProfiler::setInfo(std::string const& key, std::string const& value)
{
    std::lock_guard lock(_mutex);
    // Info given before start or after stop is dropped, so start has to come first.
    if (!_enabled) {
        return;
    }
    auto found = std::find_if(_infoLines.begin(), _infoLines.end(), [&](auto const& line) { return line.first == key; });
    if (found != _infoLines.end()) {
        found->second = value;
    } else {
        _infoLines.emplace_back(key, value);
    }
}

void KernelProfiler::recordKernel(char const* name, int64_t durationNs, int32_t blocks, int32_t threads)
{
    std::lock_guard lock(_mutex);
    if (!_enabled) {
        return;
    }
    // Keyed by the text of the name, so equal names from different places share an entry; the
    // first call creates it with zeros.
    auto& stats = _statsByCategory[static_cast<int>(currentCategory)][name];
    ++stats.calls;
    stats.totalNs += static_cast<double>(durationNs);
    stats.blocks = blocks;
    stats.threads = threads;

    auto now = steadyNowNs();
    if (now - _lastWriteTime >= ReportIntervalNs) {
        // Set whether or not the write succeeds, so a file that cannot be written is tried again
        // after a second and not at each kernel.
        _lastWriteTime = now;
        writeReport();
    }
}

std::string KernelProfiler::getReport() const
{
    std::lock_guard lock(_mutex);
    return createReport();
}

// Saving the former value makes nesting work: Rendering inside Simulation returns to Simulation,
// not to Other. The object must end on the thread that created it, since the category is
// thread-local.
KernelProfiler::ScopedCategory::ScopedCategory(KernelCategory category)
    : _savedCategory(currentCategory)
{
    currentCategory = category;
}

KernelProfiler::ScopedCategory::~ScopedCategory()
{
    currentCategory = _savedCategory;
}

void KernelProfiler::writeReport() const
{
    // Replaced as a whole, so a reader never sees half a report, and never written into a FIFO that
    // nobody reads (which would block the kernel that triggered the write). A report that cannot be
    // written is skipped: profiling must not stop the simulation.
    try {
        writeFileAtomically(_reportPath, createReport(), FileFlush::Skipped);
    } catch (KivoException const&) {
    }
}

std::string KernelProfiler::createReport() const
{
    std::ostringstream stream;
    // Keeps the point as decimal sign and leaves digits ungrouped, whatever the global locale is.
    stream.imbue(std::locale::classic());
    stream << "Kernel profiling report (debug mode, wall-clock per kernel incl. launch/sync overhead)\n\n";

    for (auto const& [key, value] : _infoLines) {
        stream << Left{key, 32} << value << "\n";
    }
    if (!_infoLines.empty()) {
        stream << "\n";
    }

    // The sums are taken before any row is written, because each share needs the grand total.
    std::array<CategorySums, 3> sums;
    CategorySums grand;
    for (size_t i = 0; i < sums.size(); ++i) {
        sums[i] = sum(_statsByCategory[i]);
        grand.calls += sums[i].calls;
        grand.totalNs += sums[i].totalNs;
    }

    stream << Left{"category", 56} << std::setw(10) << "calls" << std::setw(14) << "total [ms]" << std::setw(21) << "share"
           << "\n";
    for (size_t i = 0; i < sums.size(); ++i) {
        stream << Left{CategoryLabels[i], 56} << std::setw(10) << sums[i].calls << Fixed{sums[i].totalNs / 1e6, 3, 14}
               << Fixed{share(sums[i].totalNs, grand.totalNs), 1, 20} << "%\n";
    }
    stream << Left{"total", 56} << std::setw(10) << grand.calls << Fixed{grand.totalNs / 1e6, 3, 14} << std::setw(20) << "100.0"
           << "%\n";

    for (size_t i = 0; i < _statsByCategory.size(); ++i) {
        if (_statsByCategory[i].empty()) {
            continue;
        }
        // The hash map has no order of its own, so its entries are copied to be sorted by total
        // time, the most expensive kernel first.
        std::vector<std::pair<std::string, KernelStats>> kernels(_statsByCategory[i].begin(), _statsByCategory[i].end());
        std::sort(kernels.begin(), kernels.end(), [](auto const& a, auto const& b) { return a.second.totalNs > b.second.totalNs; });

        stream << "\n" << CategoryLabels[i] << "\n";
        stream << Left{"#", 4} << Left{"kernel", 52} << std::setw(10) << "calls" << std::setw(14) << "total [ms]" << std::setw(12) << "avg [us]" << std::setw(9)
               << "share" << std::setw(10) << "blocks" << std::setw(9) << "threads"
               << "\n";
        int row = 1;
        for (auto const& [name, kernel] : kernels) {
            // Nanoseconds in total to microseconds per call: 3000000 ns in 4 calls give 750.0.
            auto averageUs = kernel.calls == 0 ? 0.0 : kernel.totalNs / 1000 / static_cast<double>(kernel.calls);
            // The share of a kernel refers to the sum of its category, not to the grand total as
            // in the first table.
            stream << Left{std::to_string(row++), 4} << Left{name, 52} << std::setw(10) << kernel.calls << Fixed{kernel.totalNs / 1e6, 3, 14}
                   << Fixed{averageUs, 1, 12} << Fixed{share(kernel.totalNs, sums[i].totalNs), 1, 8} << "%" << std::setw(9) << kernel.blocks << std::setw(9)
                   << kernel.threads << "\n";
        }
        stream << Left{"", 4} << Left{"total", 52} << std::setw(10) << sums[i].calls << Fixed{sums[i].totalNs / 1e6, 3, 14} << std::setw(12) << ""
               << std::setw(8) << "100.0"
               << "%\n";
    }
    return stream.str();
}

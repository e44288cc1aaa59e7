/*
 * Compares the memory throughput of a kernel computing a = b + scale * c with the same work in
 * plain C++ threads, once in the kernel's grid-stride order and once over contiguous slices. The
 * run fills b and c once, then for each thread count restarts the device, times the kernel, times
 * both plain loops on a thread team and prints speeds and ratios. Results are spot-checked against
 * b and c, and a wrong value ends the process.
 */
#include "MemoryBoundBench.h"

#include <algorithm>
#include <barrier>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "BenchFigures.h"
#include "GpuRuntime/DevicePrelude.h"
#include "GpuRuntime/GpuRuntime.h"

namespace
{
    constexpr int Repetitions = 7;
    constexpr int NumEntries = 16 * 1024 * 1024;  // 64 MB per array
    constexpr float Scale = 3.0f;
    constexpr int GridSize = 1024;
    constexpr int BlockSize = 32;
    // Two reads and one write of 4 bytes per entry, about 201 MB per pass; a pass of 10 ms
    // therefore counts as about 20 GB/s.
    constexpr double BytesPerPass = 3.0 * sizeof(float) * NumEntries;

    __global__ void cudaScaleAdd(float* a, float const* b, float const* c, float scale, int numEntries)
    {
        auto const numThreads = static_cast<int>(gridDim.x * blockDim.x);
        // The 1024 x 32 = 32768 GPU threads step over each other's entries, so each handles
        // 16777216 / 32768 = 512 entries that lie 32768 apart.
        for (int index = static_cast<int>(blockIdx.x * blockDim.x + threadIdx.x); index < numEntries; index += numThreads) {
            a[index] = b[index] + scale * c[index];
        }
    }

    // The kernel's loop in plain C++: thread t of T takes the t-th contiguous range of blocks and runs their
    // GPU threads one after another, as a worker does.
    void scaleAddGridStride(float* a, float const* b, float const* c, int thread, int numThreads)
    {
        constexpr int Stride = GridSize * BlockSize;
        // One range's end is computed like the next one's begin, so rounding leaves no gap or
        // overlap: with 3 threads the ranges start at blocks 0, 341 and 682.
        for (auto block = GridSize * thread / numThreads; block < GridSize * (thread + 1) / numThreads; ++block) {
            for (int threadInBlock = 0; threadInBlock < BlockSize; ++threadInBlock) {
                for (auto index = block * BlockSize + threadInBlock; index < NumEntries; index += Stride) {
                    a[index] = b[index] + Scale * c[index];
                }
            }
        }
    }

    // The loop as one would write it for a CPU: thread t of T takes the t-th contiguous slice of the arrays.
    void scaleAddContiguous(float* a, float const* b, float const* c, int thread, int numThreads)
    {
        // The product needs 64 bits: 16777216 * 128 is already 2^31, too large for an int.
        auto const begin = int64_t(NumEntries) * thread / numThreads;
        auto const end = int64_t(NumEntries) * (thread + 1) / numThreads;
        for (auto index = begin; index < end; ++index) {
            a[index] = b[index] + Scale * c[index];
        }
    }

    using PlainLoop = void (*)(float* a, float const* b, float const* c, int thread, int numThreads);

    // Threads that live across passes, as the runtime's workers do, so neither side pays thread starts.
    class PlainThreadTeam
    {
    public:
        // Both barriers count one participant more than there are threads, namely the caller of
        // runPass or the destructor. The threads start in the body, when the barriers and the
        // other members are already constructed.
        explicit PlainThreadTeam(int numThreads)
            : _start(numThreads + 1)
            , _done(numThreads + 1)
        {
            for (int index = 0; index < numThreads; ++index) {
                _threads.emplace_back([this, index, numThreads] { runThread(index, numThreads); });
            }
        }

        ~PlainThreadTeam()
        {
            // A null loop is the signal to stop and must be set before the arrival that releases
            // the threads. They return without arriving at _done, so only the joins follow.
            _loop = nullptr;
            _start.arrive_and_wait();
            for (auto& thread : _threads) {
                thread.join();
            }
        }

        // The members are written while the threads wait at _start, and passing that barrier makes
        // them visible, so no lock is needed. Returning after _done means that the pass is
        // complete and the members may change again. Only one caller may use the team at a time.
        void runPass(PlainLoop loop, float* a, float const* b, float const* c)
        {
            _loop = loop;
            _a = a;
            _b = b;
            _c = c;
            _start.arrive_and_wait();
            _done.arrive_and_wait();
        }

    private:
        void runThread(int index, int numThreads)
        {
            for (;;) {
                _start.arrive_and_wait();
                if (!_loop) {
                    return;
                }
                _loop(_a, _b, _c, index, numThreads);
                _done.arrive_and_wait();
            }
        }

        std::vector<std::thread> _threads;
        std::barrier<> _start;
        std::barrier<> _done;
        PlainLoop _loop = nullptr;
        float* _a = nullptr;
        float const* _b = nullptr;
        float const* _c = nullptr;
    };

    void verify(std::vector<float> const& a, std::vector<float> const& b, std::vector<float> const& c, char const* what)
    {
        for (int entry = 0; entry < NumEntries; entry += 4099) {
            // Exact comparison works because b holds whole numbers up to 999 and c multiples of
            // 0.5 up to 3, so products and sums are exact in float. The odd step of 4099 shares no
            // factor with the stride of 32768, which spreads the samples over many GPU threads.
            if (a[entry] != b[entry] + Scale * c[entry]) {
                std::fprintf(stderr, "%s computed a wrong value at entry %d\n", what, entry);
                std::exit(1);
            }
        }
    }

    // Throughput in units of 1e9 bytes per second, derived from BytesPerPass and the median time
    // of a pass.
    struct Speeds
    {
        double kernelGBs = 0;
        double plainGBs = 0;
        double contiguousPlainGBs = 0;
    };

    Speeds measure(int numThreads, std::vector<float> const& b, std::vector<float> const& c)
    {
        // The restart frees all device memory, so the arrays are allocated and filled anew for
        // each thread count.
        BenchFigures::useWorkerThreads(numThreads);
        float* deviceA = nullptr;
        float* deviceB = nullptr;
        float* deviceC = nullptr;
        for (auto pointer : {&deviceA, &deviceB, &deviceC}) {
            BenchFigures::check(GpuRuntime::allocate(pointer, sizeof(float) * NumEntries), "allocate");
        }
        BenchFigures::check(GpuRuntime::set(deviceA, 0, sizeof(float) * NumEntries), "set");
        BenchFigures::check(GpuRuntime::copy(deviceB, b.data(), sizeof(float) * NumEntries, GpuCopyKind::HostToDevice), "copy");
        BenchFigures::check(GpuRuntime::copy(deviceC, c.data(), sizeof(float) * NumEntries, GpuCopyKind::HostToDevice), "copy");

        auto const kernelPass = [&] {
            BenchFigures::check(
                GpuRuntime::launch<cudaScaleAdd>("cudaScaleAdd", GridSize, BlockSize, nullptr, deviceA, deviceB, deviceC, Scale, NumEntries), "launch");
            BenchFigures::check(GpuRuntime::synchronizeDevice(), "synchronizeDevice");
        };
        // An untimed pass first, so that one-time costs of the first launch stay out of the
        // median.
        kernelPass();
        Speeds result;
        result.kernelGBs = BytesPerPass / BenchFigures::medianSeconds(Repetitions, [&] { return BenchFigures::timeSeconds(kernelPass); }) / 1e9;
        std::vector<float> a(NumEntries);
        BenchFigures::check(GpuRuntime::copy(a.data(), deviceA, sizeof(float) * NumEntries, GpuCopyKind::DeviceToHost), "copy");
        verify(a, b, c, "the kernel");

        {
            std::vector<float> plainA(NumEntries);
            // Declared after plainA, so the team is destroyed first and its threads are joined
            // before the array goes away.
            PlainThreadTeam team(numThreads);
            auto const measurePlain = [&](PlainLoop loop, char const* what) {
                auto const plainPass = [&] { team.runPass(loop, plainA.data(), b.data(), c.data()); };
                plainPass();
                auto const seconds = BenchFigures::medianSeconds(Repetitions, [&] { return BenchFigures::timeSeconds(plainPass); });
                verify(plainA, b, c, what);
                // Clears the results, so that the check of the next loop cannot pass on values
                // left by this one.
                std::fill(plainA.begin(), plainA.end(), 0.0f);
                return BytesPerPass / seconds / 1e9;
            };
            result.plainGBs = measurePlain(&scaleAddGridStride, "the plain grid-stride loop");
            result.contiguousPlainGBs = measurePlain(&scaleAddContiguous, "the plain contiguous loop");
        }
        for (auto pointer : {deviceA, deviceB, deviceC}) {
            BenchFigures::check(GpuRuntime::free(pointer), "free");
        }
        return result;
    }

    std::vector<int> getThreadCounts()
    {
        std::vector<int> result;
        auto const hardwareThreads = BenchFigures::getHardwareThreads();
        // Powers of two below the hardware count, then the count itself: 12 gives 1, 2, 4, 8, 12,
        // and 1 gives just 1. The result is never empty, and its last entry is the hardware count.
        for (int count = 1; count < hardwareThreads; count *= 2) {
            result.push_back(count);
        }
        result.push_back(hardwareThreads);
        return result;
    }
}

void MemoryBoundBench::run()
{
    std::vector<float> b(NumEntries);
    std::vector<float> c(NumEntries);
    for (int entry = 0; entry < NumEntries; ++entry) {
        b[entry] = static_cast<float>(entry % 1000);
        c[entry] = static_cast<float>(entry % 7) * 0.5f;
    }
    // Declared outside the loop because the two closing ratios use the figures of the last count,
    // which is the one with all hardware threads.
    Speeds speeds;
    for (auto const numThreads : getThreadCounts()) {
        speeds = measure(numThreads, b, c);
        auto const threads = std::to_string(numThreads) + "_threads";
        BenchFigures::print("memory_bound_kernel_" + threads + "_gb_per_s", speeds.kernelGBs, "GB/s");
        BenchFigures::print("memory_bound_plain_" + threads + "_gb_per_s", speeds.plainGBs, "GB/s");
        BenchFigures::print("memory_bound_ratio_" + threads, speeds.kernelGBs / speeds.plainGBs, "ratio");
        BenchFigures::print("memory_bound_contiguous_plain_" + threads + "_gb_per_s", speeds.contiguousPlainGBs, "GB/s");
    }
    BenchFigures::print("memory_bound_ratio_vs_plain_threads", speeds.kernelGBs / speeds.plainGBs, "ratio");
    BenchFigures::print("memory_bound_ratio_vs_contiguous_plain_threads", speeds.kernelGBs / speeds.contiguousPlainGBs, "ratio");
}

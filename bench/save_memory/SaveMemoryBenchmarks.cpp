/*
 * Measures what saving a world to a file costs at its peak. Each benchmark hands its world to
 * saveWorld, which notes the process's figures, runs the save while a sampler thread polls /proc,
 * and reports the differences as counters. Peak resident memory comes from the kernel's own
 * high-water mark, the peaks of threads and address space from polling. One benchmark also caps
 * the address space during the save.
 */
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include "Base/AllocatorBounds.h"
#include "Base/WorkerThread.h"
#include "Data/Description/SimulationDesc.h"
#include "Data/DescriptionServices/DescCreationService.h"
#include "Persister/Interface/SerializerService.h"
#include "ProcessMemoryStatus.h"
#include "timestep/CreaturesWorld.h"

// What one save of a world to a file takes at its peak: resident memory (above what the process held before),
// address space and threads of the process, beside the time and the file's size.
namespace
{
    int readThreadCount()
    {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("Threads:")) {
                // "Threads:" has 8 characters; stoi skips the blanks before the number.
                return std::stoi(line.substr(8));
            }
        }
        return 0;
    }

    // Polls the process while it lives: the peaks of the threads and of the mapped address space.
    class PeakSampler
    {
    public:
        PeakSampler()
        {
            if (!_thread.start([this] { sample(); })) {
                throw std::runtime_error("no thread for the sampler");
            }
        }
        // The thread works on this object's members, so it must end before they are destroyed.
        ~PeakSampler()
        {
            _stop = true;
            _thread.join();
        }
        PeakSampler(PeakSampler const&) = delete;
        PeakSampler& operator=(PeakSampler const&) = delete;

        // Without the sampler itself.
        int getPeakThreads() const { return _peakThreads - 1; }
        double getPeakAddressSpaceMiB() const { return _peakAddressSpaceMiB; }

    private:
        void sample()
        {
            // A peak shorter than the pause between two polls can be missed. Only this thread
            // writes the peaks, so the separate load and store lose no update.
            while (!_stop) {
                _peakThreads = std::max(_peakThreads.load(), readThreadCount());
                _peakAddressSpaceMiB = std::max(_peakAddressSpaceMiB.load(), readProcessStatusMiB("VmSize"));
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        }

        std::atomic<bool> _stop = false;
        std::atomic<int> _peakThreads = 0;
        std::atomic<double> _peakAddressSpaceMiB = 0;
        WorkerThread _thread;
    };

    SimulationDesc loadDemoWorld()
    {
        SimulationDesc result;
        if (!SerializerService::get().deserializeSimulationFromFile(result, KIVO_DEMO_WORLD)) {
            throw std::runtime_error(SerializerService::getLastErrorMessage());
        }
        return result;
    }

    SimulationDesc createCreaturesWorld()
    {
        SimulationDesc result;
        result._worldSize = {CreaturesWorld::WorldSize, CreaturesWorld::WorldSize};
        result._parameters = CreaturesWorld::createParameters();
        result._content = CreaturesWorld::create(false);
        return result;
    }

    // 1,000,000 solids: a save of about 100 MB before compression.
    SimulationDesc createSolidsWorld()
    {
        SimulationDesc result;
        result._worldSize = {2000, 2000};
        result._content = DescCreationService::get().createRectangle({}, {1000, 1000}, {1000, 1000}, 1.0f);
        return result;
    }

    // The address space of the process is capped this far above what it maps, as `prlimit --as` does to a program.
    class AddressSpaceRoom
    {
    public:
        explicit AddressSpaceRoom(std::optional<uint64_t> roomBytes)
        {
            getrlimit(RLIMIT_AS, &_previous);
            if (roomBytes) {
                auto capped = _previous;
                // Only the soft limit is lowered, so the destructor can raise it again without
                // privileges. With 900 MiB mapped and 30 MiB of room, the cap is 930 MiB.
                capped.rlim_cur = static_cast<rlim_t>(readProcessStatusMiB("VmSize") * 1024 * 1024) + *roomBytes;
                setrlimit(RLIMIT_AS, &capped);
            }
        }
        ~AddressSpaceRoom() { setrlimit(RLIMIT_AS, &_previous); }
        AddressSpaceRoom(AddressSpaceRoom const&) = delete;
        AddressSpaceRoom& operator=(AddressSpaceRoom const&) = delete;

    private:
        rlimit _previous{};
    };

    void saveWorld(benchmark::State& state, SimulationDesc const& world, std::optional<uint64_t> roomBytes = std::nullopt)
    {
        // The process id keeps benchmark processes that run side by side from writing to one file.
        auto const path = std::filesystem::temp_directory_path() / ("kivo-bench-save-" + std::to_string(::getpid()) + ".sim");
        for (auto _ : state) {
            double const residentBefore = readProcessStatusMiB("VmRSS");
            double const addressSpaceBefore = readProcessStatusMiB("VmSize");
            // Without the reset, VmHWM could still hold the peak of earlier work, such as creating
            // the world or the previous save.
            resetPeakResidentMemory();
            bool saved = false;
            {
                PeakSampler sampler;
                // The sampler already runs and is subtracted, as in getPeakThreads. If the process
                // had 1 thread and the save adds 4, this is 2 - 1 = 1, the peak is 6 - 1 = 5, and
                // the counter shows 4.
                int const threadsBefore = readThreadCount() - 1;
                {
                    // The cap is set once the sampler has started, so the sampler's stack does not
                    // use up the room, and it is lifted before the counters are read.
                    AddressSpaceRoom room(roomBytes);
                    saved = SerializerService::get().serializeSimulationToFile(path, world);
                }
                // The counters are assigned, not summed, so they show the last iteration's values.
                state.counters["threads"] = sampler.getPeakThreads() - threadsBefore;
                state.counters["address_space_MiB"] = sampler.getPeakAddressSpaceMiB() - addressSpaceBefore;
            }
            state.counters["resident_MiB"] = readProcessStatusMiB("VmHWM") - residentBefore;
            if (!saved) {
                // SkipWithError marks the run as failed but does not leave the loop, hence the
                // break.
                state.SkipWithError(SerializerService::getLastErrorMessage().c_str());
                break;
            }
            state.counters["file_KiB"] = static_cast<double>(std::filesystem::file_size(path)) / 1024.0;
        }
        // Also reached after a failed save; removing a file that does not exist is no error.
        std::filesystem::remove(path);
    }

    void BM_SaveDemoWorld(benchmark::State& state)
    {
        // Static, so the world is loaded once even if the library calls this function several
        // times.
        static auto const world = loadDemoWorld();
        saveWorld(state, world);
    }

    void BM_SaveCreaturesWorld(benchmark::State& state)
    {
        static auto const world = createCreaturesWorld();
        saveWorld(state, world);
    }

    // The save on exit of a window whose process has this many MiB of address space left.
    void BM_SaveCreaturesWorldWithRoom(benchmark::State& state)
    {
        static auto const world = createCreaturesWorld();
        // Shifting by 20 turns MiB into bytes: 8 becomes 8,388,608.
        saveWorld(state, world, static_cast<uint64_t>(state.range(0)) << 20);
    }

    void BM_SaveMillionSolids(benchmark::State& state)
    {
        static auto const world = createSolidsWorld();
        saveWorld(state, world);
    }
}

// A fixed iteration count keeps the library from choosing the number of saves by its minimum
// running time.
BENCHMARK(BM_SaveDemoWorld)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SaveCreaturesWorld)->Unit(benchmark::kMillisecond)->Iterations(3);
// Each Arg makes a run of its own with that many MiB of room; the runs share one world.
BENCHMARK(BM_SaveCreaturesWorldWithRoom)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(400)->Arg(150)->Arg(30)->Arg(8);
BENCHMARK(BM_SaveMillionSolids)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv)
{
    // As the programs do: the compression's threads share the arenas of the allocator.
    AllocatorBounds::boundArenas();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

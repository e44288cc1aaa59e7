/*
 * Tests the launch wrappers, which turn a refused or failed kernel launch into an exception.
 * Outside debug mode a kernel's own failure surfaces only at the next synchronisation, while in
 * debug mode the launch itself throws. Debug mode launches are also recorded by the global
 * profiler and tracer, whose files are read back here. Both have to be started before the launches
 * and ended before their files are read.
 */
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "Base/GlobalSettings.h"
#include "Base/KernelProfiler.h"
#include "Base/KernelTracer.h"
#include "Base/KivoException.h"
#include "GpuRuntime/LaunchKernel.h"
#include "GpuRuntimeTestSupport.h"

namespace
{
    __global__ void cudaFill(int value, int* data)
    {
        data[blockIdx.x * blockDim.x + threadIdx.x] = value;
    }

    __global__ void cudaTrapAlways()
    {
        __trap();
    }

    template <int Value>
    __global__ void cudaFillWith(int* data)
    {
        data[blockIdx.x * blockDim.x + threadIdx.x] = Value;
    }

    std::string readFile(std::filesystem::path const& path)
    {
        // A file that cannot be opened yields an empty string, so a missing report shows up as a
        // failed search in the caller.
        std::ifstream file(path);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }

    // The kernel table row of a profile report that names the kernel, or empty.
    std::string profileRowOf(std::string const& report, std::string const& kernelName)
    {
        std::istringstream lines(report);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream columns(line);
            std::string rowNumber, name;
            // The first column is the row number and the second the name. The whole name is
            // compared, so looking for cudaFill does not return the row of cudaFillWith<1>.
            if (columns >> rowNumber >> name && name == kernelName) {
                return line;
            }
        }
        return {};
    }
}

class LaunchKernelTest : public GpuRuntimeTest
{
protected:
    void TearDown() override
    {
        // The setting is global and would carry over into later tests. TearDown also runs after a
        // failed ASSERT, so it is reset even then.
        GlobalSettings::get().setDebugMode(false);
        GpuRuntimeTest::TearDown();
    }
};

TEST_F(LaunchKernelTest, normalLaunchReportsAKernelFailureAtTheNextSynchronisation)
{
    DeviceBuffer<int> data(64);
    launchKernel("cudaFill", cudaFill, 2, 32, nullptr, 5, data.get());
    EXPECT_EQ(std::vector<int>(64, 5), data.download());
    // Refills block 0 only, so entry 31 turns to 7 while entry 32, the first of block 1, keeps its
    // 5.
    launchKernel<cudaFill>("cudaFill", 1, 32, nullptr, 7, data.get());
    EXPECT_EQ(7, data.download()[31]);
    EXPECT_EQ(5, data.download()[32]);

    // Keeps the kernel's failure message out of the test output. GoogleTest allows one stderr
    // capture at a time, so each one has to be fetched before the next begins.
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(launchKernel("cudaTrapAlways", cudaTrapAlways, 1, 1, nullptr));
    testing::internal::GetCapturedStderr();
    EXPECT_THROW(checkForCudaError(GpuRuntime::synchronizeDevice()), KivoException);
}

TEST_F(LaunchKernelTest, refusedLaunchThrowsAtOnce)
{
    // Refused for its 2048 threads per block, and the next launch for its zero blocks. The null
    // buffer is never written, because no thread of a refused launch runs.
    EXPECT_THROW(launchKernel("cudaFill", cudaFill, 1, 2048, nullptr, 5, static_cast<int*>(nullptr)), KivoException);
    EXPECT_THROW(launchKernel<cudaFill>("cudaFill", 0, 32, nullptr, 5, static_cast<int*>(nullptr)), KivoException);
}

TEST_F(LaunchKernelTest, debugModeChecksAndProfilesEveryLaunch)
{
    GlobalSettings::get().setDebugMode(true);
    // The process id keeps test processes running at the same time from sharing a file.
    auto const profilePath = std::filesystem::temp_directory_path() / ("kivo-gpu-runtime-profile-" + std::to_string(getpid()) + ".txt");
    KernelProfiler::get().start(profilePath);

    DeviceBuffer<int> data(64);
    launchKernel("cudaFill", cudaFill, 2, 32, nullptr, 5, data.get());
    testing::internal::CaptureStderr();
    // Unlike in normal mode, no synchronisation is needed for the failure to appear.
    EXPECT_THROW(launchKernel("cudaTrapAlways", cudaTrapAlways, 1, 1, nullptr), KivoException);
    testing::internal::GetCapturedStderr();

    KernelProfiler::get().stop();
    std::ifstream file(profilePath);
    // Without the parentheses around the first iterator this would declare a function.
    std::string const report((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(std::string::npos, report.find("cudaFill"));
    std::filesystem::remove(profilePath);
}

TEST_F(LaunchKernelTest, aLaunchIsProfiledAndTracedUnderTheKernelsOwnNameWithItsTemplateArguments)
{
    GlobalSettings::get().setDebugMode(true);
    auto const filePrefix = std::filesystem::temp_directory_path() / ("kivo-gpu-runtime-names-" + std::to_string(getpid()));
    auto const profilePath = filePrefix.string() + "-profile.txt";
    auto const tracePath = filePrefix.string() + "-trace.txt";
    KernelProfiler::get().start(profilePath);
    KernelTracer::get().start(tracePath);

    DeviceBuffer<int> data(64);
    KIVO_LAUNCH_KERNEL(cudaFill, 2, 32, nullptr, 5, data.get());
    KIVO_LAUNCH_KERNEL(cudaFillWith<1>, 2, 32, nullptr, data.get());
    KIVO_LAUNCH_KERNEL(cudaFillWith<1>, 2, 32, nullptr, data.get());
    // Overwrites only the first 16 entries, so entry 15 becomes 2 and entry 16 keeps the 1 of the
    // launches before.
    KIVO_LAUNCH_KERNEL(cudaFillWith<2>, 1, 16, nullptr, data.get());
    EXPECT_EQ(2, data.download()[15]);
    EXPECT_EQ(1, data.download()[16]);

    KernelTracer::get().close();
    KernelProfiler::get().stop();
    auto const report = readFile(profilePath);
    // Each instantiation of a kernel template is a kernel of its own.
    std::vector<std::pair<std::string, std::string>> const expectedCalls = {{"cudaFill", "1"}, {"cudaFillWith<1>", "2"}, {"cudaFillWith<2>", "1"}};
    for (auto const& [kernelName, expectedCallCount] : expectedCalls) {
        auto const row = profileRowOf(report, kernelName);
        // Stops here when the row is missing, with the whole report in the output, rather than
        // comparing an empty call count.
        ASSERT_FALSE(row.empty()) << kernelName << " is missing in\n" << report;
        std::istringstream columns(row);
        std::string rowNumber, name, callCount;
        // The call count is the third column; cudaFillWith<1> was launched twice and must show 2.
        columns >> rowNumber >> name >> callCount;
        EXPECT_EQ(expectedCallCount, callCount) << row;
    }
    EXPECT_NE(std::string::npos, readFile(tracePath).find("cudaFillWith<2>"));
    std::filesystem::remove(profilePath);
    std::filesystem::remove(tracePath);
}

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "Base/GlobalSettings.h"
#include "Base/KernelProfiler.h"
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
}

class LaunchKernelTest : public GpuRuntimeTest
{
protected:
    void TearDown() override
    {
        GlobalSettings::get().setDebugMode(false);
        GpuRuntimeTest::TearDown();
    }
};

TEST_F(LaunchKernelTest, normalLaunchReportsAKernelFailureAtTheNextSynchronisation)
{
    DeviceBuffer<int> data(64);
    launchKernel("cudaFill", cudaFill, 2, 32, nullptr, 5, data.get());
    EXPECT_EQ(std::vector<int>(64, 5), data.download());
    launchKernel<cudaFill>("cudaFill", 1, 32, nullptr, 7, data.get());
    EXPECT_EQ(7, data.download()[31]);
    EXPECT_EQ(5, data.download()[32]);

    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(launchKernel("cudaTrapAlways", cudaTrapAlways, 1, 1, nullptr));
    testing::internal::GetCapturedStderr();
    EXPECT_THROW(checkForCudaError(GpuRuntime::synchronizeDevice()), KivoException);
}

TEST_F(LaunchKernelTest, refusedLaunchThrowsAtOnce)
{
    EXPECT_THROW(launchKernel("cudaFill", cudaFill, 1, 2048, nullptr, 5, static_cast<int*>(nullptr)), KivoException);
    EXPECT_THROW(launchKernel<cudaFill>("cudaFill", 0, 32, nullptr, 5, static_cast<int*>(nullptr)), KivoException);
}

TEST_F(LaunchKernelTest, debugModeChecksAndProfilesEveryLaunch)
{
    GlobalSettings::get().setDebugMode(true);
    auto const profilePath = std::filesystem::temp_directory_path() / ("kivo-gpu-runtime-profile-" + std::to_string(getpid()) + ".txt");
    KernelProfiler::get().start(profilePath);

    DeviceBuffer<int> data(64);
    launchKernel("cudaFill", cudaFill, 2, 32, nullptr, 5, data.get());
    testing::internal::CaptureStderr();
    EXPECT_THROW(launchKernel("cudaTrapAlways", cudaTrapAlways, 1, 1, nullptr), KivoException);
    testing::internal::GetCapturedStderr();

    KernelProfiler::get().stop();
    std::ifstream file(profilePath);
    std::string const report((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(std::string::npos, report.find("cudaFill"));
    std::filesystem::remove(profilePath);
}

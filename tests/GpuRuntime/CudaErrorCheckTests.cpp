/*
 * Runs checkForCudaError over a table of error codes and checks three effects of a failure: the
 * exception type with its exact text, the flag behind CudaErrorState::get(), and the message in
 * the log. The flag outlives a single call, so the fixture clears it around each table case, and
 * the plain test that reads it clears it first. Two plain tests cover the optional detail text and
 * code 0.
 */
#include <gtest/gtest.h>

#include "Base/KivoException.h"
#include "Base/LoggingService.h"
#include "GpuRuntime/CudaErrorCheck.h"
#include "GpuRuntime/CudaErrorState.h"

namespace
{
    struct ErrorCase
    {
        int32_t code;
        bool allocationException;
        char const* message;
        // Follows allocationException unless a row gives a fourth value. Code 2 leaves it out and
        // gets false; code 701 sets it to true, because it throws the allocation exception and
        // still faults the device.
        bool faultsDevice = !allocationException;
    };

    ErrorCase const ErrorCases[] = {
        {2, true, "A CUDA error occurred while allocating memory. A possible reason could be that there is not enough memory available. Error code: 2"},
        {3,
         false,
         "CUDA could not be initialized. Please check the minimum hardware requirements. If fulfilled please update your NVIDIA graphics driver and restart. "
         "Error code: 3"},
        {35,
         false,
         "Your graphics driver is not compatible with the required CUDA version. Please update your NVIDIA graphics driver and restart. Error code: 35"},
        {200, false, "A CUDA error occurred (cudaErrorUnsupportedPtxVersion). Please update your NVIDIA graphics driver and restart. Error code: 200"},
        {304,
         false,
         "An operating system call within the CUDA API failed. Please check if your monitor is plugged to the correct graphics card. Error code: 304"},
        {700, false, "A CUDA error occurred (cudaErrorIllegalAddress). Error code: 700"},
        {719, false, "A CUDA error occurred (cudaErrorLaunchFailure). Error code: 719"},
        {701,
         true,
         "A CUDA error occurred while a kernel ran: there was not enough memory for its threads (cudaErrorLaunchOutOfResources). Error code: 701",
         true},
        {1, false, "CUDA error. Error code: 1"},
        {-5, false, "CUDA error. Error code: -5"},
    };
}

class CudaErrorCheckTest : public ::testing::TestWithParam<ErrorCase>
{
protected:
    void SetUp() override { CudaErrorState::get() = false; }
    void TearDown() override { CudaErrorState::get() = false; }
};

// Only a failed allocation leaves the device usable: nothing on it was faulted. A kernel that ran out of memory
// is out of memory too, but left its data half done.
TEST_P(CudaErrorCheckTest, failureIsLoggedFlaggedAndThrownWithItsText)
{
    auto const& errorCase = GetParam();
    try {
        checkForCudaError(errorCase.code);
        // FAIL returns from the test, so the flag and log checks below run only after an exception
        // was caught.
        FAIL() << "no exception";
    } catch (CudaMemoryAllocationException const& exception) {
        EXPECT_TRUE(errorCase.allocationException);
        EXPECT_STREQ(errorCase.message, exception.what());
    } catch (KivoException const& exception) {
        EXPECT_FALSE(errorCase.allocationException);
        EXPECT_STREQ(errorCase.message, exception.what());
    }
    // Read after the handlers so that both exception types share the check: code 2 must leave the
    // flag false, 701 and 700 must set it.
    EXPECT_EQ(errorCase.faultsDevice, CudaErrorState::get());
    EXPECT_NE(std::string::npos, LoggingService::get()->getMessagesAsText().find(errorCase.message));
}

INSTANTIATE_TEST_SUITE_P(Codes, CudaErrorCheckTest, ::testing::ValuesIn(ErrorCases), [](::testing::TestParamInfo<ErrorCase> const& info) {
    // Test names may not contain a minus sign, so -5 becomes "minus5".
    return info.param.code < 0 ? "minus" + std::to_string(-info.param.code) : std::to_string(info.param.code);
});

TEST(CudaErrorCheck, detailFollowsTheMessageInParentheses)
{
    try {
        checkForCudaError(2, "GPU memory ran out");
        FAIL() << "no exception";
    } catch (CudaMemoryAllocationException const& exception) {
        EXPECT_STREQ(
            "A CUDA error occurred while allocating memory. A possible reason could be that there is not enough memory available. Error code: 2 "
            "(GPU memory ran out)",
            exception.what());
    }
}

TEST(CudaErrorCheck, successLeavesTheFlagAlone)
{
    // This test has no fixture to clear the flag, and an earlier test may have left it set.
    CudaErrorState::get() = false;
    checkForCudaError(0);
    EXPECT_FALSE(CudaErrorState::get());
}

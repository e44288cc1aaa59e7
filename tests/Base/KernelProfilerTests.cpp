/*
 * Checks the text report that KernelProfiler writes about kernel calls, their times and their
 * launch sizes. A run begins with start, takes in calls through recordKernel under the category of
 * the innermost open scope, and ends with stop, which writes the report. The profiler is one
 * object for the whole process and keeps its info lines across runs, so the fixture sets the same
 * lines before each test and stops the profiler afterwards. Expected reports are compared as full
 * text where layout matters.
 */
#include <thread>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "Base/KernelProfiler.h"
#include "TemporaryFolder.h"

namespace
{
    std::string const Title = "Kernel profiling report (debug mode, wall-clock per kernel incl. launch/sync overhead)\n\n";
    // Keys are padded to 32 columns. This one has 34 characters, so it is printed whole and its
    // value follows without a gap, as InfoBlock expects.
    std::string const LongInfoKey = "a key that is longer than 32 chars";
    // Info lines survive restarts of the process-wide profiler: every test sets the same two first.
    std::string const InfoBlock = "device                          test device\n" + LongInfoKey + "value\n\n";
    std::string const CategoryHeader = "category                                                     calls    total [ms]                share\n";
    std::string const KernelHeader =
        "#   kernel                                                   calls    total [ms]    avg [us]    share    blocks  threads\n";
}

class KernelProfilerTests : public ::testing::Test
{
protected:
    // start has to come first, because a stopped profiler ignores setInfo.
    void SetUp() override
    {
        profiler.start(reportPath);
        profiler.setInfo("device", "test device");
        profiler.setInfo(LongInfoKey, "value");
    }
    // Runs before the members are destroyed, so the last report is written while the temporary
    // folder still exists. A second stop after one in the test body changes nothing.
    void TearDown() override { profiler.stop(); }

    std::string report() const { return readFile(reportPath); }

    // Must be declared before reportPath, whose initializer uses it.
    TemporaryFolder folder;
    std::filesystem::path reportPath = folder.path() / "profile.txt";
    KernelProfiler& profiler = KernelProfiler::get();
};

// Without recorded time the shares cannot be worked out by division: the categories show 0.0% and
// the total row 100.0%. No table of kernels follows.
TEST_F(KernelProfilerTests, reportWithoutKernels)
{
    profiler.stop();
    EXPECT_EQ(
        Title + InfoBlock + CategoryHeader
            + "Simulation                                                       0         0.000                 0.0%\n"
              "Rendering                                                        0         0.000                 0.0%\n"
              "Other                                                            0         0.000                 0.0%\n"
              "total                                                            0         0.000               100.0%\n",
        report());
}

TEST_F(KernelProfilerTests, reportWithKernelsPerCategory)
{
    {
        KernelProfiler::ScopedCategory simulation(KernelCategory::Simulation);
        for (int i = 0; i < 3; ++i) {
            // Durations are in nanoseconds: three calls of 2000000 give 6.000 ms in total and
            // 2000.0 us on average. The block counts are 128, 129 and 130, and the report shows
            // 130.
            profiler.recordKernel("cudaNextTimestep_physics_fillGrids", 2000000, 128 + i, 64);
        }
        profiler.recordKernel("cudaShort", 1500000, 1, 32);
        {
            KernelProfiler::ScopedCategory rendering(KernelCategory::Rendering);
            // The same kernel name in two categories gives two separate rows, with 1.500 ms under
            // Simulation and 1.000 ms under Rendering.
            profiler.recordKernel("cudaShort", 1000000, 2, 16);
        }
        // The inner scope has ended, so this call belongs to Simulation again. Its name is too
        // long for the column; it is printed whole and pushes the rest of the row to the right.
        profiler.recordKernel("cudaAKernelWithAVeryLongNameThatDoesNotFitIntoItsColumn", 500000, 4, 8);
    }
    // With no scope open the call goes to Other. Its duration of 0 also covers a category that has
    // calls but no time.
    profiler.recordKernel("cudaOutsideAnyScope", 0, 1, 1);
    profiler.stop();

    // Shares in the first table refer to the time of all categories (8 of 9 ms is 88.9%), those in
    // a kernel table to its own category (6 of 8 ms is 75.0%).
    EXPECT_EQ(
        Title + InfoBlock + CategoryHeader
            + "Simulation                                                       5         8.000                88.9%\n"
              "Rendering                                                        1         1.000                11.1%\n"
              "Other                                                            1         0.000                 0.0%\n"
              "total                                                            7         9.000               100.0%\n"
              "\nSimulation\n"
            + KernelHeader
            + "1   cudaNextTimestep_physics_fillGrids                           3         6.000      2000.0    75.0%      130       64\n"
              "2   cudaShort                                                    1         1.500      1500.0    18.8%        1       32\n"
              "3   cudaAKernelWithAVeryLongNameThatDoesNotFitIntoItsColumn         1         0.500       500.0     6.2%        4        8\n"
              "    total                                                        5         8.000               100.0%\n"
              "\nRendering\n"
            + KernelHeader
            + "1   cudaShort                                                    1         1.000      1000.0   100.0%        2       16\n"
              "    total                                                        1         1.000               100.0%\n"
              "\nOther\n"
            + KernelHeader
            + "1   cudaOutsideAnyScope                                          1         0.000         0.0     0.0%        1        1\n"
              "    total                                                        1         0.000               100.0%\n",
        report());
}

TEST_F(KernelProfilerTests, getReportGivesTheCurrentReport)
{
    profiler.recordKernel("cudaNotYetWritten", 1000, 1, 1);
    auto current = profiler.getReport();
    EXPECT_NE(std::string::npos, current.find("cudaNotYetWritten"));
    // The file lags behind getReport because recording a call right after start does not rewrite
    // it; stop then brings both to the same text.
    EXPECT_EQ(std::string::npos, report().find("cudaNotYetWritten"));
    profiler.stop();
    EXPECT_EQ(current, report());
}

TEST_F(KernelProfilerTests, setInfoKeepsPlaceOfKnownKey)
{
    // Info lines outlive every test of the process, so this one adds no key of its own.
    profiler.setInfo("device", "another device");
    profiler.stop();
    auto text = report();
    EXPECT_NE(std::string::npos, text.find("device                          another device\n" + LongInfoKey + "value\n\n")) << text;
    // The old value can be put back only while the profiler runs.
    profiler.start(reportPath);
    profiler.setInfo("device", "test device");
}

TEST_F(KernelProfilerTests, disabledProfilerIgnoresEverything)
{
    profiler.stop();
    auto before = report();
    profiler.recordKernel("cudaIgnored", 1000, 1, 1);
    profiler.setInfo("ignored", "x");
    profiler.stop();
    EXPECT_EQ(before, report());

    // A new run shows whether the ignored calls were kept in memory. The info line would be the
    // more lasting one, as info survives a restart. The search for "ignored" is case-sensitive and
    // does not match cudaIgnored.
    profiler.start(reportPath);
    profiler.stop();
    EXPECT_EQ(std::string::npos, report().find("cudaIgnored"));
    EXPECT_EQ(std::string::npos, report().find("ignored"));
}

TEST_F(KernelProfilerTests, reportIsRewrittenAtMostOncePerSecond)
{
    profiler.recordKernel("cudaEarly", 1000, 1, 1);
    EXPECT_EQ(std::string::npos, report().find("cudaEarly")) << "recorded right after start: no rewrite";

    // Just over the one second between rewrites. No timer writes the file here: the next recorded
    // call triggers it, and that call is already part of the new text.
    std::this_thread::sleep_for(std::chrono::milliseconds(1050));
    profiler.recordKernel("cudaLate", 1000, 1, 1);
    auto text = report();
    EXPECT_NE(std::string::npos, text.find("cudaEarly"));
    EXPECT_NE(std::string::npos, text.find("cudaLate"));
}

TEST_F(KernelProfilerTests, unwritableReportIsSkipped)
{
    profiler.stop();
    auto missingFolder = folder.path() / "missing" / "profile.txt";
    // The parent folder does not exist. Neither start nor stop may throw, since a report that
    // cannot be written must not disturb the run.
    profiler.start(missingFolder);
    profiler.recordKernel("cudaKernel", 1000, 1, 1);
    profiler.stop();
    EXPECT_FALSE(std::filesystem::exists(missingFolder));
}

// Opening a FIFO that nobody reads for writing would block the kernel that triggers the report.
TEST_F(KernelProfilerTests, aReportTargetThatIsNoRegularFileIsSkippedWithoutBlockingAndLeftAsItIs)
{
    profiler.stop();
    std::filesystem::create_directories(folder.path() / "folder");
    // No reader is ever opened on this pipe, so a plain blocking open for writing would hang the
    // test rather than fail it.
    ASSERT_EQ(0, ::mkfifo((folder.path() / "pipe").c_str(), 0600));
    for (auto const& path : {folder.path() / "folder", folder.path() / "pipe", std::filesystem::path("/dev/null")}) {
        profiler.start(path);
        profiler.recordKernel("cudaKernel", 1000, 1, 1);
        profiler.stop();
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "folder"));
    // An empty folder also shows that no temporary file was left in it.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path() / "folder"));
    EXPECT_TRUE(std::filesystem::is_fifo(folder.path() / "pipe"));
    // Leaves the shared profiler with an ordinary file as its target for the stop in TearDown.
    profiler.start(reportPath);
}

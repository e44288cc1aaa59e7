#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "Base/KernelTracer.h"
#include "Base/KivoException.h"
#include "TemporaryFolder.h"

namespace
{
    constexpr size_t LineLength = 160;

    std::string const TitleLine = "KIVO kernel trace. The next line is the most recent kernel call: if it is marked as running, that kernel did not return.";
    std::string const RingHeaderLine = "--- The last 10 calls follow as a ring, oldest first from the line stated above ---";

    // Fills a line to 159 characters plus the line break. The text must not be longer than 159, as
    // the unsigned subtraction would wrap around to a huge count.
    std::string padded(std::string const& text)
    {
        return text + std::string(159 - text.size(), ' ') + "\n";
    }

    // The part before the status takes 93 characters for names of up to 56. A longer name shifts
    // the status to the right, and snprintf cuts the result at 255 characters, still more than a
    // line holds.
    std::string entry(int call, int timestep, std::string const& name, std::string const& status)
    {
        char buffer[256];
        std::snprintf(buffer, sizeof(buffer), "[%10d | timestep %12d] %-56s%s", call, timestep, name.c_str(), status.c_str());
        return buffer;
    }

    std::string historyPointer(int line)
    {
        return "  (history starts at line " + std::to_string(line) + ")";
    }

    // Kernel names must outlive the tracer's use of them.
    char const* const KernelNames[] = {"k1", "k2", "k3", "k4", "k5", "k6", "k7", "k8", "k9", "k10", "k11", "k12"};
}

class KernelTracerTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The timestep survives start, so a value left behind by another test, such as 7, would
        // otherwise appear in the entries.
        tracer.setTimestep(0);
        tracer.start(tracePath);
        tracer.setTimestep(0);
    }
    void TearDown() override { tracer.close(); }

    // Line numbers count from 1, as in the file's own pointer.
    std::string line(int number) const
    {
        auto content = readFile(tracePath);
        return content.substr((number - 1) * LineLength, LineLength);
    }

    TemporaryFolder folder;
    std::filesystem::path tracePath = folder.path() / "trace.txt";
    KernelTracer& tracer = KernelTracer::get();
};

TEST_F(KernelTracerTests, freshFileHasThirteenFixedLines)
{
    std::string expected = padded(TitleLine) + padded("") + padded(RingHeaderLine);
    for (int i = 0; i < 10; ++i) {
        expected += padded("");
    }
    EXPECT_EQ(2080u, expected.size());
    EXPECT_EQ(expected, readFile(tracePath));
}

TEST_F(KernelTracerTests, runningCallThenDoneCall)
{
    tracer.setTimestep(42);
    tracer.traceKernelStart("cudaNextTimestep_physics_fillGrids");
    EXPECT_EQ(padded(entry(1, 42, "cudaNextTimestep_physics_fillGrids", "running") + historyPointer(4)), line(2));
    // Checks the start of the line against a literal, independently of the format string in entry.
    // Searching backwards from position 0 can match only at the very beginning.
    EXPECT_EQ(0u, line(2).rfind("[         1 | timestep ", 0));
    EXPECT_EQ(padded(""), line(4));

    // Nanoseconds: 1234567 is shown as 1.235 ms. The call now enters the ring, where its line
    // lacks the pointer to the oldest entry.
    tracer.traceKernelEnd(1234567);
    auto done = entry(1, 42, "cudaNextTimestep_physics_fillGrids", "done      1.235 ms");
    EXPECT_EQ(padded(done + historyPointer(4)), line(2));
    EXPECT_EQ(padded(done), line(4));
    EXPECT_EQ(2080u, readFile(tracePath).size());
}

TEST_F(KernelTracerTests, ringKeepsLastTenCalls)
{
    struct Case
    {
        int calls;
        int pointerLine;
    };
    for (auto const& [calls, pointerLine] : {Case{10, 4}, Case{11, 5}, Case{12, 6}}) {
        // Starting again empties the ring and lets the call numbers begin at 1.
        tracer.start(tracePath);
        for (int call = 1; call <= calls; ++call) {
            tracer.traceKernelStart(KernelNames[call - 1]);
            tracer.traceKernelEnd(call * 1000000);
        }
        EXPECT_NE(std::string::npos, line(2).find(historyPointer(pointerLine))) << calls;
        for (int call = calls - 9; call <= calls; ++call) {
            char status[64];
            std::snprintf(status, sizeof(status), "done %10.3f ms", static_cast<double>(call));
            EXPECT_EQ(padded(entry(call, 0, KernelNames[call - 1], status)), line((call - 1) % 10 + 4)) << calls << " / " << call;
        }
    }
    // A running 13th call does not move the pointer: it names the oldest finished call still in the ring.
    tracer.traceKernelStart("k13");
    EXPECT_NE(std::string::npos, line(2).find(historyPointer(6)));
}

TEST_F(KernelTracerTests, longEntryIsCutAndTimestepSurvivesRestart)
{
    std::string longName(300, 'x');
    tracer.setTimestep(7);
    tracer.start(tracePath);
    tracer.traceKernelStart(longName.c_str());
    auto text = line(2);
    EXPECT_EQ(LineLength, text.size());
    EXPECT_EQ('\n', text.back());
    // The name alone exceeds the line, so status and pointer are cut off. What matters is that the
    // entry keeps its 159 characters and line break and does not run into the next line.
    EXPECT_EQ(entry(1, 7, longName, "running").substr(0, 159), text.substr(0, 159));
    EXPECT_EQ(2080u, readFile(tracePath).size());
}

TEST_F(KernelTracerTests, unopenableFileThrowsAndLeavesTracerClosed)
{
    auto missing = folder.path() / "missing" / "trace.txt";
    try {
        tracer.start(missing);
        FAIL();
    } catch (KivoException const& exception) {
        EXPECT_EQ("Could not open kernel trace file '" + missing.string() + "': a folder on the way there does not exist.", exception.what());
    }
    // The file of the fixture's own run. The failed start has closed that run as well, so the two
    // calls below must neither write to it nor throw.
    auto before = readFile(tracePath);
    tracer.traceKernelStart("k1");
    tracer.traceKernelEnd(1);
    EXPECT_EQ(before, readFile(tracePath));
}

TEST_F(KernelTracerTests, aTargetThatIsNoRegularFileIsRefusedWithTheReasonAndLeftAsItIs)
{
    std::filesystem::create_directories(folder.path() / "folder");
    ASSERT_EQ(0, ::mkfifo((folder.path() / "pipe").c_str(), 0600));
    struct Case
    {
        std::filesystem::path path;
        std::string expectedReason;
    };
    for (auto const& [path, expectedReason] : std::vector<Case>{
             {folder.path() / "folder", "(it is a folder)"},
             {folder.path() / "pipe", "(it is a FIFO)"},
             {"/dev/null", "(it is a device)"},
         }) {
        try {
            tracer.start(path);
            ADD_FAILURE() << path;
        } catch (KivoException const& exception) {
            EXPECT_THAT(exception.what(), ::testing::StartsWith("Could not open kernel trace file '" + path.string() + "': ")) << path;
            // The path at the start and the reason in brackets are fixed; the wording between them
            // is left open.
            EXPECT_THAT(exception.what(), ::testing::HasSubstr(expectedReason)) << path;
        }
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "folder"));
    EXPECT_TRUE(std::filesystem::is_fifo(folder.path() / "pipe"));
}

TEST_F(KernelTracerTests, aLinkedTraceFileStaysLinked)
{
    tracer.close();
    auto const linked = folder.path() / "linked.txt";
    writeFile(linked, "old");
    std::filesystem::create_symlink(linked, folder.path() / "link.txt");
    tracer.start(folder.path() / "link.txt");
    tracer.close();
    EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "link.txt"));
    // The trace went through the link and replaced the three old bytes. Had the tracer put a new
    // file in place of the link, the target would still hold "old".
    EXPECT_EQ(2080u, readFile(linked).size());
}

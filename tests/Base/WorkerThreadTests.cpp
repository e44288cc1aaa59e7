#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "AddressSpaceCap.h"
#include "Base/WorkerThread.h"
#include "ThreadStartRefusal.h"

namespace
{
    // Run in a process of its own: what the system refuses there cannot be given back.
    class WorkerThreadRefusalTests : public ::testing::Test
    {
    protected:
        void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    };

    // Each way the system gives no thread, with the stack that the start asks for.
    struct Refusal
    {
        std::string name;
        size_t stackBytes;
        void (*refuse)();
    };

    // A start that cannot be had answers false and runs nothing; work that must be done runs on the caller; the
    // process goes on. Exits 0 only if all of it holds.
    [[noreturn]] void startUnder(Refusal const& refusal)
    {
        refusal.refuse();
        std::atomic<int> runs = 0;
        WorkerThread thread(refusal.stackBytes);
        auto const started = thread.start([&] { ++runs; });
        auto const detached = WorkerThread::startDetached([&] { ++runs; }, refusal.stackBytes);
        auto const refusedCleanly = !started && !detached && !thread.joinable() && runs == 0;

        std::vector<int> moveOnly;
        moveOnly.push_back(7);
        thread.startOrRunHere([&, owned = std::move(moveOnly)] { runs += owned.front(); });
        auto const ranHere = runs == 7 && thread.joinable();
        thread.join();
        std::fprintf(stderr, "refused cleanly: %d, ran here: %d\n", refusedCleanly, ranHere);
        std::exit(refusedCleanly && ranHere && !thread.joinable() ? 0 : 1);
    }
}

TEST(WorkerThreadTests, runsTheWorkOnAThreadOfItsOwnAndJoinsWhenItGoes)
{
    std::atomic<int> runs = 0;
    {
        WorkerThread thread(256 * 1024);
        ASSERT_TRUE(thread.start([&] { ++runs; }));
        EXPECT_TRUE(thread.joinable());
        auto moved = std::move(thread);
        EXPECT_FALSE(thread.joinable());
        EXPECT_TRUE(moved.joinable());
    }
    EXPECT_EQ(1, runs);

    WorkerThread restarted;
    ASSERT_TRUE(restarted.start([&] { ++runs; }));
    ASSERT_TRUE(restarted.start([&] { ++runs; })) << "the thread before is joined first";
    restarted.startOrRunHere([&] { ++runs; });
    restarted.join();
    EXPECT_FALSE(restarted.joinable());
    EXPECT_EQ(4, runs);
}

TEST(WorkerThreadTests, aFailureThatTheWorkLetsThroughEndsTheThreadNotTheProgram)
{
    WorkerThread thread;
    ASSERT_TRUE(thread.start([] { throw std::runtime_error("lost"); }));
    thread.join();
    SUCCEED();
}

TEST_F(WorkerThreadRefusalTests, aThreadThatTheSystemDoesNotGiveIsAnAnswerNotAnException)
{
    std::vector<Refusal> const refusals = {
        {"no thread at all", WorkerThread::SystemStack, [] { refuseThreadStarts(); }},
#if !defined(__SANITIZE_ADDRESS__)
        {"no address space for the stack", size_t(1) << 30, [] { static AddressSpaceCap cap(64 << 20); }},
#endif
    };
    for (auto const& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        EXPECT_EXIT(startUnder(refusal), ::testing::ExitedWithCode(0), "refused cleanly: 1, ran here: 1");
    }
}

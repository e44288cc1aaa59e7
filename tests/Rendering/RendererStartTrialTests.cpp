#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "AddressSpaceCap.h"
#include "LavapipeContext.h"
#include "Rendering/Impl/RendererStartTrial.h"

namespace
{
    uint64_t constexpr MB = 1024 * 1024;

    // The words of the trial, or none where it let the start be made here.
    std::string tryTheStart(std::function<void()> const& start)
    {
        try {
            RendererStartTrial::run(start);
        } catch (std::exception const& exception) {
            return exception.what();
        }
        return "";
    }

    // Address space taken for good, as a driver's libraries and thread stacks are.
    void takeAddressSpace(size_t bytes)
    {
        if (mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0) == MAP_FAILED) {
            throw std::bad_alloc();
        }
    }

    // As a driver that does not check what it was given.
    void writeWhereAnAllocationFailed()
    {
        auto* block = static_cast<char volatile*>(mmap(nullptr, 512 * MB, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        block[4096] = 1;
        munmap(const_cast<char*>(block), 512 * MB);
    }

    struct TrialCase
    {
        char const* name;
        uint64_t headroomBytes;  // of the cap
        std::function<void()> start;
        std::string expectedWordsStart;  // "" where the start may be made here
    };
}

// The trial runs in a copy of the process: a start that ends its process for lack of memory ends only the copy and
// is refused in words that name the memory free, and so are a start that found no memory and one that takes more
// than leaves the headroom; another failure keeps its own words. Each runs in a child of its own under the cap.
TEST(RendererStartTrialTests, aStartIsMadeOnlyWhereItsTrialFitsAndAStartThatEndsItsProcessEndsOnlyTheCopy)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::vector<TrialCase> const cases = {
        {"fits", 200 * MB, [] { takeAddressSpace(8 * MB); }, ""},
        {"leaves less than the headroom", 20 * MB, [] { takeAddressSpace(8 * MB); }, "The renderer could not start: it needs about "},
        {"finds no memory", 20 * MB, [] { takeAddressSpace(100 * MB); }, "The renderer could not start: it needs more memory than the "},
        {"ends its process", 20 * MB, writeWhereAnAllocationFailed, "The renderer could not start: it needs more memory than the "},
        {"fails otherwise", 200 * MB, [] { throw std::runtime_error("No graphics device here."); }, "No graphics device here."},
    };
    for (auto const& trialCase : cases) {
        auto const tryUnderTheCap = [&] {
            std::string words;
            {
                AddressSpaceCap cap(trialCase.headroomBytes);
                words = tryTheStart(trialCase.start);
            }
            std::fprintf(stderr, "words: [%s]\n", words.c_str());
            auto const expected = trialCase.expectedWordsStart.empty() ? words.empty() : words.starts_with(trialCase.expectedWordsStart);
            auto const namesTheFree = trialCase.expectedWordsStart.starts_with("The renderer") == (words.find(" are free.") != std::string::npos);
            std::exit(expected && namesTheFree ? 0 : 1);
        };
        EXPECT_EXIT(tryUnderTheCap(), ::testing::ExitedWithCode(0), "words: ") << trialCase.name;
    }
}

// A copy's thread may take over the stack of a thread that this process runs and the copy left behind, so that
// it maps nothing new; this process still needs a stack of its own for it.
TEST(RendererStartTrialTests, threadsOfTheStartCountWithStacksOfTheirOwnWhereTheyTookOverStacksLeftInTheCopy)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    int constexpr NumThreads = 6;
    auto const tryUnderTheCap = [&] {
        std::mutex mutex;
        std::condition_variable released;
        auto done = false;
        auto const waitForRelease = [&] {
            std::unique_lock lock(mutex);
            released.wait(lock, [&] { return done; });
        };
        std::vector<std::thread> running;
        for (int index = 0; index < NumThreads; ++index) {
            running.emplace_back(waitForRelease);
        }
        std::string words;
        {
            AddressSpaceCap cap(40 * MB);
            words = tryTheStart([&] {
                for (int index = 0; index < NumThreads; ++index) {
                    std::thread([] { pause(); }).detach();
                }
            });
        }
        {
            std::lock_guard lock(mutex);
            done = true;
        }
        released.notify_all();
        for (auto& thread : running) {
            thread.join();
        }
        std::fprintf(stderr, "words: [%s]\n", words.c_str());
        std::exit(words.starts_with("The renderer could not start: it needs about ") ? 0 : 1);
    };
    EXPECT_EXIT(tryUnderTheCap(), ::testing::ExitedWithCode(0), "words: ");
}

// Without a limit of the address space nothing is tried: the caller makes the start at once.
TEST(RendererStartTrialTests, withoutALimitOfTheAddressSpaceTheStartIsNotTried)
{
    auto called = false;
    EXPECT_EQ("", tryTheStart([&] { called = true; }));
    EXPECT_FALSE(called);
}

// Lavapipe ends the process where an allocation fails while its device is made. Under caps around what its start
// takes, the offscreen start either renders or is refused in words, and the process lives.
TEST(RendererStartTrialTests, theOffscreenStartUnderAnyCapStartsOrIsRefusedInWordsAndTheProcessLives)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (uint64_t headroom : {150 * MB, 250 * MB, 300 * MB, 350 * MB, 400 * MB, 450 * MB, 500 * MB}) {
        auto const startUnderTheCap = [&] {
            AddressSpaceCap cap(headroom);
            std::string words;
            try {
                initLavapipeContext();
            } catch (std::exception const& exception) {
                words = exception.what();
            }
            std::fprintf(stderr, "start: [%s]\n", words.c_str());
            std::_Exit(VulkanContext::get().isInitialized() || !words.empty() ? 0 : 1);
        };
        EXPECT_EXIT(startUnderTheCap(), ::testing::ExitedWithCode(0), "start: ") << headroom / MB << " MB";
    }
}

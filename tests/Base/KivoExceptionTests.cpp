/*
 * Checks that an exception keeps its message and the call stack of the place where it was made,
 * that CHECK throws with the text of its expression, and how captured stacks are written as text.
 * The helpers supply known frames: one builds an exception inside a function whose name can be
 * searched for, the other captures a stack beneath a chosen number of recursive calls.
 */
#include <algorithm>
#include <sstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Base/Callstack.h"
#include "Base/KivoException.h"

namespace
{
    // Not inlined, so that it has a stack frame of its own whose name the first stack line can
    // show.
    [[gnu::noinline]] KivoException makeException()
    {
        return KivoException("broken");
    }

    // Depth n gives n + 1 nested calls, because the call with depth 0 does the capture.
    [[gnu::noinline]] std::string recurseAndCapture(int depth)
    {
        if (depth == 0) {
            return captureCallstack(0);
        }
        auto result = recurseAndCapture(depth - 1);
        asm volatile("" ::: "memory");  // keeps the recursion from becoming a loop
        return result;
    }

    int countLines(std::string const& text)
    {
        return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    }
}

TEST(KivoExceptionTests, keepsMessageAndStackOfItsOrigin)
{
    auto exception = makeException();
    EXPECT_STREQ("broken", exception.what());
    auto const& stack = exception.getCallstack();
    ASSERT_EQ(0u, stack.rfind("#0 ", 0)) << stack;
    EXPECT_NE(std::string::npos, stack.substr(0, stack.find('\n')).find("makeException")) << stack;

    // A copied exception must carry the stack of the original, not one taken at the place of the
    // copy.
    KivoException copy = exception;
    EXPECT_EQ(exception.getCallstack(), copy.getCallstack());
}

TEST(KivoExceptionTests, checkThrowsWithExpressionText)
{
    try {
        CHECK(false);
        FAIL();
    } catch (KivoException const& exception) {
        EXPECT_STREQ("CHECK failed with expression: false", exception.what());
    }
    int value = 3;
    EXPECT_NO_THROW(CHECK(value == 3));
    EXPECT_THROW(CHECK(value + 1 == 3), KivoException);
}

TEST(KivoExceptionTests, derivedExceptionsAreKivoExceptions)
{
    EXPECT_THROW(throw CudaMemoryAllocationException("out of memory"), KivoException);
    EXPECT_THROW(throw InitialCheckException("no resources"), KivoException);
}

TEST(CallstackTests, deepStackIsCutAt64Frames)
{
    // 101 nested calls exceed the limit, so exactly 64 lines remain.
    EXPECT_EQ(64, countLines(recurseAndCapture(100)));
}

TEST(CallstackTests, framesAreNumberedFromZeroInOrder)
{
    auto stack = recurseAndCapture(3);
    std::istringstream lines(stack);
    std::string line;
    int index = 0;
    while (std::getline(lines, line)) {
        std::ostringstream prefix;
        prefix << "#" << index << " ";
        EXPECT_EQ(0u, line.rfind(prefix.str(), 0)) << line;
        ++index;
    }
    // Depth 3 means four nested calls plus the test body, so at least five frames. It also keeps
    // the loop from passing on an empty stack.
    EXPECT_GT(index, 4);
}

TEST(CallstackTests, concurrentCapturesStayWhole)
{
    std::vector<std::string> stacks(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < stacks.size(); ++i) {
        threads.emplace_back([&stacks, i] { stacks[i] = recurseAndCapture(5); });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // Every thread ran the same code, so an interleaved text would differ from the others.
    for (auto const& stack : stacks) {
        EXPECT_EQ(stacks.front(), stack);
        EXPECT_NE(std::string::npos, stack.find("recurseAndCapture")) << stack;
    }
}

TEST(CallstackTests, addressOutsideAnyModuleIsWrittenAsAddress)
{
    void* addresses[] = {reinterpret_cast<void*>(0x10)};
    EXPECT_EQ("#0 0x10\n", formatCallstackFrames(addresses, 1));
    EXPECT_EQ("unavailable", formatCallstackFrames(addresses, 0));
}

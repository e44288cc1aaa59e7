/*
 * Checks McpLongWork::run against a host that puts the work aside instead of running it. The test
 * starts a call, sees that neither reply nor answer has come, then lets the host end the work and
 * compares the answer. The cases differ in where an exception is thrown: nowhere, in the work or
 * in the reply.
 */
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "McpTools/Impl/McpLongWork.h"
#include "McpToolsTestSupport.h"

// A tool's long work on a host that runs it beside its frames: the call is answered only once the host ends the work,
// with the reply made then, and a failure of the work or of the reply reads as the executor words a tool's exception.
namespace
{
    class HostWithFrames : public TestToolContext
    {
    public:
        void runLongWork(std::string const& description, std::function<void()> work, std::function<void(std::exception_ptr failure)> onEnd) override
        {
            descriptions.emplace_back(description);
            // Only one work is held: a second call before endWork would replace the first.
            _pending = [work = std::move(work), onEnd = std::move(onEnd)] { runLongWorkAtOnce(work, onEnd); };
        }

        // A later frame: the work runs on its thread, then its end on the main thread.
        void endWork() { std::exchange(_pending, {})(); }
        bool hasWork() const { return static_cast<bool>(_pending); }

        std::vector<std::string> descriptions;

    private:
        std::function<void()> _pending;
    };

    auto constexpr InternalError =
        "'create_flashback' failed on an internal error of the program; the details are in its log. Check the world with inspect_objects or "
        "get_simulation_info before going on.";
}

TEST(McpLongWorkRunTests, theCallIsAnsweredAtTheEndOfItsWorkAndFailuresReadAsTheExecutorsDo)
{
    struct Case
    {
        std::string name;
        std::function<void()> work;
        std::function<McpToolResult()> reply;
        McpToolResult expected;
        // Whether the reply function is entered at all. It is true for the failing reply too, as
        // that one is called and then throws.
        bool replies;
    };
    auto succeed = [] { return McpToolResult{.text = "Created a flashback.", .images = {}, .isError = false}; };
    // The texts of the runtime_error and the invalid_argument reach the answer unchanged, while
    // that of the out_of_range gives way to InternalError, which carries the tool name passed to
    // run.
    std::vector<Case> const cases = {
        {"done", [] {}, succeed, succeed(), true},
        {"a sentence of this program",
         [] { throw std::runtime_error("The world could not be copied."); },
         succeed,
         McpToolResult::error("The world could not be copied."),
         false},
        {"a library's text", [] { throw std::out_of_range("vector::_M_range_check"); }, succeed, McpToolResult::error(InternalError), false},
        {"a failing reply",
         [] {},
         []() -> McpToolResult { throw std::invalid_argument("The flashback is gone."); },
         McpToolResult::error("The flashback is gone."),
         true},
    };
    for (auto const& testCase : cases) {
        HostWithFrames host;
        std::optional<McpToolResult> answer;
        bool replied = false;
        // The callbacks refer to locals of this loop pass, so endWork has to be called before the
        // pass ends.
        McpLongWork::run(
            host,
            "create_flashback",
            "creating a flashback",
            testCase.work,
            [&] {
                replied = true;
                return testCase.reply();
            },
            [&](McpToolResult const& result) { answer = result; });
        EXPECT_FALSE(answer.has_value()) << testCase.name << ": not before the work has ended";
        EXPECT_FALSE(replied) << testCase.name;
        ASSERT_TRUE(host.hasWork());

        host.endWork();
        ASSERT_TRUE(answer.has_value()) << testCase.name;
        EXPECT_EQ(testCase.expected.text, answer->text) << testCase.name;
        EXPECT_EQ(testCase.expected.isError, answer->isError) << testCase.name;
        EXPECT_EQ(testCase.replies, replied) << testCase.name << ": the reply follows only a work that succeeded";
        // Comparing the whole list also proves that the host was asked exactly once.
        EXPECT_EQ(std::vector<std::string>{"creating a flashback"}, host.descriptions);
    }
}

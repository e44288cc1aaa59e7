/*
 * Throws one exception after another and checks the sentence that an agent is told for a failed
 * take_screenshot call, and for memory shortages also what the log receives. Each case pairs a
 * function that throws with the expected text, and one loop runs them all through the same
 * description.
 */
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "Base/KivoException.h"
#include "LogRecorder.h"
#include "McpTools/Impl/McpFailureText.h"

// What an agent reads of a failed call: a shortage of memory of any kind in plain words, the same that the log
// gets; the program's own sentences as they are; a library's text never.
TEST(McpFailureTextTests, aFailureIsToldInPlainWordsAndAMemoryShortageInTheWordsOfTheLog)
{
    auto const memoryWords = "There was not enough memory to complete 'take_screenshot'.";
    // Already a full sentence of the program, so it must come through unchanged even inside the
    // exception type whose text is otherwise replaced.
    auto const wordedShortage = "The world could not be changed: there was not enough memory for it.";
    auto const internalError =
        "'take_screenshot' failed on an internal error of the program; the details are in its log. Check the world with inspect_objects or "
        "get_simulation_info before going on.";
    struct Case
    {
        std::string name;
        std::function<void()> fail;
        std::string expected;
    };
    // The type alone does not decide. Two system errors stand for missing memory while
    // permission_denied is internal, and the Vulkan errors, plain runtime errors, are told apart
    // by their text: results -1 and -2 mean that host or device memory ran out.
    std::vector<Case> const cases = {
        {"an allocation", [] { throw std::bad_alloc(); }, memoryWords},
        {"an array too long to allocate", [] { throw std::bad_array_new_length(); }, memoryWords},
        {"the GPU runtime's memory", [] { throw CudaMemoryAllocationException("A CUDA error occurred while allocating memory."); }, memoryWords},
        {"a thread without room", [] { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)); }, memoryWords},
        {"a mapping without room", [] { throw std::system_error(ENOMEM, std::system_category()); }, memoryWords},
        {"the renderer's host memory", [] { throw std::runtime_error("Vulkan error -1 in vkAllocateMemory."); }, memoryWords},
        {"the renderer's device memory", [] { throw std::runtime_error("Vulkan error -2 in vkCreateImage."); }, memoryWords},
        {"a sentence of this program about memory",
         [] { throw std::runtime_error("The selection was not changed: there was not enough memory for 2,000,000 objects."); },
         "The selection was not changed: there was not enough memory for 2,000,000 objects."},
        {"a sentence of this program in the GPU runtime's memory type", [&] { throw CudaMemoryAllocationException(wordedShortage); }, wordedShortage},
        {"a sentence of this program", [] { throw std::invalid_argument("The view must be larger."); }, "The view must be larger."},
        {"another system error", [] { throw std::system_error(std::make_error_code(std::errc::permission_denied)); }, internalError},
        {"a library's text", [] { throw std::out_of_range("vector::_M_range_check"); }, internalError},
    };
    for (auto const& testCase : cases) {
        // A new recorder for each case keeps a line logged by an earlier one from satisfying the
        // check.
        LogRecorder log;
        std::string told;
        try {
            // If nothing were thrown, the text would stay empty and the comparison would fail.
            testCase.fail();
        } catch (std::exception const& exception) {
            told = McpFailureText::describe("take_screenshot", exception);
        }
        EXPECT_EQ(testCase.expected, told) << testCase.name;
        // The log is checked just for these two wordings; the other cases make no claim about it
        // here.
        if (told == memoryWords || told == wordedShortage) {
            EXPECT_TRUE(log.containsPart(told)) << testCase.name;
        }
    }
}

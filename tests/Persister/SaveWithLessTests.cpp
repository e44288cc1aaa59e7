#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "Base/FreedMemory.h"
#include "Data/Description/SimulationDesc.h"
#include "Data/DescriptionServices/DescCreationService.h"
#include "Persister/Interface/SerializerService.h"

#include "AddressSpaceCap.h"
#include "LogRecorder.h"
#include "SerializerTestSupport.h"
#include "ThreadStartRefusal.h"

// A save where the system refuses the compression threads or memory: it is written with what the system still
// gives and holds the same world, or it says in words that the memory was not enough and leaves no file.
namespace
{
    bool containsLibraryText(std::string const& message)
    {
        for (auto const& text : {"Failed to write", "zstd", "stream", "error occurred when writing"}) {
            if (message.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    bool holdsATemporaryFile(std::filesystem::path const& folder)
    {
        for (auto const& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().filename().string().find(".tmp-") != std::string::npos) {
                return true;
            }
        }
        return false;
    }
}

class SaveWithLessTests : public testing::Test
{
protected:
    SaveWithLessTests()
    {
        EXPECT_TRUE(SerializerService::get().deserializeSimulationFromFile(_world, KIVO_DEMO_WORLD)) << SerializerService::getLastErrorMessage();
    }

    TemporaryFolder _folder;
    std::filesystem::path const _path = _folder.get() / "world.sim";
    SimulationDesc _world;
};

// Where no thread starts, the compression runs on the saving thread.
TEST_F(SaveWithLessTests, aSystemThatGivesNoThreadGetsTheWorldSavedOnTheSavingThread)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto const saveWithoutThreads = [this] {
        refuseThreadStarts();
        auto const saved = SerializerService::get().serializeSimulationToFile(_path, _world);
        std::fprintf(stderr, "%s\n", SerializerService::getLastErrorMessage().c_str());
        SimulationDesc readBack;
        auto const read = saved && SerializerService::get().deserializeSimulationFromFile(readBack, _path);
        std::fprintf(stderr, "saved: %d, read: %d, same world: %d\n", saved, read, read && readBack == _world);
        std::exit(0);
    };
    EXPECT_EXIT(saveWithoutThreads(), testing::ExitedWithCode(0), "saved: 1, read: 1, same world: 1");
}

// Room for a compression on one thread with a small window, not for the worker threads' stacks or a large window.
TEST_F(SaveWithLessTests, aCompressionThatGetsTooLittleMemoryForItsThreadsAndWindowIsWrittenWithLess)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer ends the process where an operator new under the cap finds no memory";
#endif
    LogRecorder log;
    FreedMemory::handBack();
    bool saved = false;
    {
        AddressSpaceCap cap(size_t(24) << 20);
        saved = SerializerService::get().serializeSimulationToFile(_path, _world);
    }
    ASSERT_TRUE(saved) << SerializerService::getLastErrorMessage();
    EXPECT_TRUE(log.containsPart("written with level")) << "a save with less says so in the log";

    SimulationDesc readBack;
    ASSERT_TRUE(SerializerService::get().deserializeSimulationFromFile(readBack, _path)) << SerializerService::getLastErrorMessage();
    EXPECT_EQ(_world, readBack);
}

// Even the compression that needs least finds no room: the save says that the memory was not enough, in words,
// and the previous file stays.
TEST_F(SaveWithLessTests, aSaveThatFindsNoMemoryEvenForTheLeastSaysSoAndKeepsThePreviousFile)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer ends the process where an operator new under the cap finds no memory";
#endif
    ASSERT_TRUE(SerializerService::get().serializeSimulationToFile(_path, _world));
    auto const previous = readFileBytes(_path);
    // More than what the allocator holds free: the output alone needs new pages.
    SimulationDesc large;
    large._worldSize = {1000, 1000};
    large._content = DescCreationService::get().createRectangle({}, {500, 500}, {400, 400}, 1.0f);
    FreedMemory::handBack();
    bool saved = true;
    {
        AddressSpaceCap cap(0);
        saved = SerializerService::get().serializeSimulationToFile(_path, large);
    }
    EXPECT_FALSE(saved);
    auto const message = SerializerService::getLastErrorMessage();
    EXPECT_EQ("Could not save the simulation to '" + _path.string() + "': there was not enough memory for the data.", message);
    EXPECT_TRUE(SerializerService::isLastFailureMemoryShortage());
    EXPECT_FALSE(containsLibraryText(message)) << message;
    EXPECT_EQ(previous, readFileBytes(_path));
    EXPECT_FALSE(holdsATemporaryFile(_folder.get()));
}

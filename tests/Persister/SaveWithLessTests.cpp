#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "Base/FreedMemory.h"
#include "Data/Description/SimulationDesc.h"
#include "Persister/Interface/SerializerService.h"

#include "AddressSpaceCap.h"
#include "SerializerTestSupport.h"
#include "ThreadStartRefusal.h"

// A save where the system refuses the compression threads or memory is written with what the system still gives
// and holds the same world.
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

// Room for a compression on the saving thread, not for the stacks and tables of worker threads: the save takes what
// it gets and the file holds the same world.
TEST_F(SaveWithLessTests, aCompressionThatGetsTooLittleMemoryForItsThreadsAndWindowIsWrittenWithLess)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer ends the process where an operator new under the cap finds no memory";
#endif
    FreedMemory::handBack();
    bool saved = false;
    {
        AddressSpaceCap cap(size_t(24) << 20);
        saved = SerializerService::get().serializeSimulationToFile(_path, _world);
    }
    ASSERT_TRUE(saved) << SerializerService::getLastErrorMessage();

    SimulationDesc readBack;
    ASSERT_TRUE(SerializerService::get().deserializeSimulationFromFile(readBack, _path)) << SerializerService::getLastErrorMessage();
    EXPECT_EQ(_world, readBack);
}

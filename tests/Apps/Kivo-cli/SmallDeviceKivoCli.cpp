// kivo-cli on a device with less memory: `kivo-cli-small-device <MiB> <options of kivo-cli>`. The CPU device's memory
// is host memory, so a test meets a device that runs short without making the machine run short.
#include <cstdint>
#include <string>

#include "Apps/Kivo-cli/ProgramMain.h"
#include "GpuRuntime/GpuRuntime.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        return 127;
    }
    GpuRuntime::testOnly_setMemoryCapacity(static_cast<uint64_t>(std::stoull(argv[1])) << 20);
    argv[1] = argv[0];
    return ProgramMain::run(argc - 1, argv + 1);
}

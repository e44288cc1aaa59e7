// kivo-cli whose reads of the world for a save find no memory: `kivo-cli-no-memory-at-the-end <options of kivo-cli>`.
// The run meets no shortage; the read of its world for the output fails as one that found no memory does.
#include <new>

#include "Apps/Kivo-cli/ProgramMain.h"
#include "Persister/Impl/SaveMemoryRelief.h"

int main(int argc, char** argv)
{
    SaveMemoryRelief::testOnly_setBeforeRead([] { throw std::bad_alloc(); });
    return ProgramMain::run(argc, argv);
}

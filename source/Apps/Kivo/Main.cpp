#include <cstdlib>
#include <iostream>

#include "Base/AllocatorBounds.h"
#include "Base/FileSizeLimitSignal.h"
#include "ConsoleUi/ConsoleStream.h"

#include "KivoProgram.h"

int main(int argc, char** argv)
{
    AllocatorBounds::boundArenas();
    FileSizeLimitSignal::ignore();
    ConsoleStream::takeOverStandardStreams();
    auto exitCode = KivoProgram::run(argc, argv);
    if (exitCode != 0) {
        // A failed run may leave the engine and persister threads running, since the interface's shutdown
        // did not run: ending without the static destructors keeps them from touching what those tear down.
        std::cout.flush();
        std::cerr.flush();
        std::_Exit(exitCode);
    }
    return exitCode;
}

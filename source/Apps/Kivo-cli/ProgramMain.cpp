/*
 * Runs the command line program inside a last line of exception handling. The process is prepared
 * first, then CliProgram::run does the work and its result becomes the exit code. An exception
 * that escapes from it is logged by type, and reportAbort prints the collected log and turns the
 * exit code into 1.
 */
#include "ProgramMain.h"

#include <exception>
#include <memory>

#include "Apps/Kivo-cli/ConsoleOutput.h"
#include "Base/AllocatorBounds.h"
#include "Base/CrashLogger.h"
#include "Base/FileLogger.h"
#include "Base/FileSizeLimitSignal.h"
#include "Base/KivoException.h"
#include "Base/LoggingService.h"
#include "ConsoleUi/ConsoleStream.h"
#include "ConsoleUi/ConsoleStyle.h"

#include "CliProgram.h"

namespace
{
    // The teardown has already run when this is called: the facades are closed, the console is ours again.
    int reportAbort()
    {
        ConsoleStream::out().draw(ConsoleStyle::showCursor());
        ConsoleOutput::printError("The simulation was aborted.");
        ConsoleStream::error().draw(LoggingService::get()->getMessagesAsText());
        return 1;
    }
}

int ProgramMain::run(int argc, char** argv)
{
    AllocatorBounds::boundArenas();
    FileSizeLimitSignal::ignore();
    ConsoleStream::takeOverStandardStreams();
    // Both loggers are created outside the try block, so they still exist while the handlers below
    // write their messages.
    auto fileLogger = std::make_shared<_FileLogger>();
    auto crashLogger = std::make_shared<_CrashLogger>();

    int exitCode = 1;
    try {
        exitCode = CliProgram::run(argc, argv);
    } catch (KivoException const& exception) {
        // Logging has to come before reportAbort, which prints the messages collected so far; in
        // the other order the reason would be absent from standard error.
        LoggingService::get()->log(LogPriority::Important, "An exception occurred: " + std::string(exception.what()));
        LoggingService::get()->log(LogPriority::Important, "Callstack:\n" + exception.getCallstack());
        exitCode = reportAbort();
    } catch (std::exception const& exception) {
        LoggingService::get()->log(LogPriority::Important, "An exception occurred: " + std::string(exception.what()));
        exitCode = reportAbort();
    } catch (...) {
        LoggingService::get()->log(LogPriority::Important, "An unknown exception occurred: ");
        exitCode = reportAbort();
    }
    return exitCode;
}

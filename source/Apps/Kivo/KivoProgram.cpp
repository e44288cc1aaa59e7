/*
 * Carries the graphical program from the command line to an exit code. KivoProgram::run settles
 * usage errors and help first, then prepares the data folder and the loggers, and calls
 * runGuarded, which creates the facades and stays in the main loop until the interface ends.
 * Exceptions from there are caught in run, which logs them and picks a report function. Both
 * report functions try to save the world before they print.
 */
#include "KivoProgram.h"

#include <exception>
#include <filesystem>
#include <memory>

#include "Base/Const.h"
#include "Base/CrashLogger.h"
#include "Base/FileLogger.h"
#include "Base/FileSystemErrorText.h"
#include "Base/GlobalSettings.h"
#include "Base/KernelProfiler.h"
#include "Base/KernelTracer.h"
#include "Base/KivoException.h"
#include "Base/LoggingService.h"
#include "Base/Resources.h"
#include "Base/SettingsFile.h"
#include "Base/WorkerThread.h"
#include "ConsoleUi/CloseSignals.h"
#include "ConsoleUi/ConsoleStream.h"
#include "Engine/Impl/SimulationFacadeImpl.h"
#include "Gui/App/GuiFacadeImpl.h"
#include "KivoArguments.h"
#include "McpTools/Impl/McpToolsFacadeImpl.h"
#include "Persister/Impl/PersisterFacadeImpl.h"
#include "Rendering/Impl/RenderingFacadeImpl.h"

namespace
{
    void logImportant(std::string const& message)
    {
        LoggingService::get()->log(LogPriority::Important, message);
    }

    int runGuarded(KivoArguments const& arguments)
    {
        logImportant("starting KIVO v" + Const::ProgramVersion);
        if (arguments.debug) {
            // Announced before the two are started, so the log shows the mode even if starting one
            // of them throws.
            logImportant("DEBUG mode: writing " + Resources::ProfileFilename.string() + " and " + Resources::TraceFilename.string());
            KernelProfiler::get().start(Resources::ProfileFilename);
            KernelTracer::get().start(Resources::TraceFilename);
        }
        if (arguments.noInterop) {
            logImportant("INTEROP disabled by command line: rendering data takes the detour over host memory");
        }
        // All five facades are registered before the interface is initialised.
        SimulationFacade::setInstance(std::make_shared<_SimulationFacadeImpl>());
        setPersisterFacade(std::make_shared<_PersisterFacadeImpl>());
        McpToolsFacade::setInstance(std::make_shared<_McpToolsFacadeImpl>());
        RenderingFacade::setInstance(std::make_shared<_RenderingFacadeImpl>());
        GuiFacade::setInstance(std::make_shared<_GuiFacadeImpl>());

        auto gui = GuiFacade::get();
        gui->init();
        gui->mainLoop();
        // Both texts are fetched before the shutdown and printed after it.
        auto exitSaveFailure = gui->getExitSaveFailure();
        auto exitWithoutSavingNotice = gui->getExitWithoutSavingNotice();
        gui->shutdown();
        // A failed save takes precedence: its text alone is printed and it sets the exit code. The
        // notice on its own leaves the code at 0.
        if (exitSaveFailure) {
            ConsoleStream::error().print("kivo: " + *exitSaveFailure + "\n");
            return KivoProgram::WorldNotSavedExitCode;
        }
        if (exitWithoutSavingNotice) {
            ConsoleStream::error().print("kivo: " + *exitWithoutSavingNotice + "\n");
        }
        return 0;
    }

    // The log is the first file written there; the autosave and the library follow.
    std::filesystem::path prepareUserDataFolder()
    {
        auto folder = Resources::getUserDataFolder();
        std::error_code error;
        // The overload with an error code does not throw on a system error, so the message can
        // name the folder and the reason. A folder that already exists is no error.
        std::filesystem::create_directories(folder, error);
        if (error) {
            throw KivoException(
                "Could not create the data folder '" + folder.string() + "': " + FileSystemErrorText::describe(error, FileSystemErrorText::FileAccess::Write)
                + ".");
        }
        return Resources::getUserLogFile();
    }

    // The error may have left the interface in the middle of a frame; the save goes through the persister and
    // needs no frame. Whatever it says is the last thing the user reads before the hint.
    std::string saveBeforeEnding()
    {
        auto gui = GuiFacade::get();
        // The error may have come before an interface was set; then there is nothing to ask for a
        // save, and the empty text makes the callers print no line about it.
        if (!gui) {
            return "";
        }
        try {
            // A failure while saving becomes text, so it does not displace the error that is being
            // reported.
            return gui->saveBeforeEnding();
        } catch (std::exception const& exception) {
            auto report = "Saving before the end failed: " + std::string(exception.what());
            logImportant(report);
            return report;
        }
    }

    // A thread that the program cannot run without is no fault of the program: it ends with the reason alone.
    int reportNoThread(NoThreadException const& exception)
    {
        // Logged before the save is attempted, so the reason is on record whatever the save does.
        logImportant(exception.what());
        auto saved = saveBeforeEnding();
        auto& console = ConsoleStream::error();
        console.print("kivo ended: " + WorkerThread::describeNoThread(exception.getSubject()) + ".\n");
        if (!saved.empty()) {
            console.print("kivo: " + saved + "\n");
        }
        return 1;
    }

    // Shared by the handlers that print the full log and the hint. They log the exception before
    // calling it, so the printed log contains the cause.
    int reportError()
    {
        // Saving comes before the log is read, so a failure that saveBeforeEnding logs also
        // appears in the printed text.
        auto saved = saveBeforeEnding();
        auto& console = ConsoleStream::error();
        console.draw(LoggingService::get()->getMessagesAsText() + "\n\n");
        if (!saved.empty()) {
            console.print("kivo: " + saved + "\n\n");
        }
        console.draw(KivoProgram::getTroubleshootingHint() + "\n");
        return 1;
    }
}

std::string KivoProgram::getTroubleshootingHint()
{
    std::error_code error;
    // With the error code, a working folder that no longer exists gives an empty path instead of a
    // throw in the middle of an error report. The trace file is then named without a folder.
    auto workingFolder = std::filesystem::current_path(error);
    std::string settingsFolder;
    // When the folder cannot be determined, the hint names the places it can come from, so the
    // text still helps.
    try {
        settingsFolder = SettingsFile::getFolder().string();
    } catch (KivoException const&) {
        settingsFolder = "KIVO_SETTINGS_DIR, $XDG_CONFIG_HOME/kivo or ~/.config/kivo";
    }
    std::string dataFolder;
    std::string logFile;
    try {
        dataFolder = Resources::getUserDataFolder().string();
        logFile = Resources::getUserLogFile().string();
    } catch (KivoException const&) {
        // Both values are replaced together, even if the folder was found and the log file then
        // threw, so the two always belong to the same case.
        dataFolder = "KIVO_DATA_DIR, $XDG_DATA_HOME/kivo or ~/.local/share/kivo";
        logFile = Resources::LogFilename.string();
    }
    std::string const paragraphs[] = {
        "Please make sure that:",
        "1) The folder \"" + Resources::ResourcesFolderName.string() + "\" lies beside the program ("
            + (Resources::ExecutableFolder / Resources::ResourcesFolderName).string()
            + ", where the build puts it) or in the working folder. It holds the pictures, the manual and the demo world.",
        "2) KIVO may write to its settings folder " + settingsFolder + " and to its data folder " + dataFolder + ", which receives "
            + Resources::LogFilename.string() + ", the autosave and the local library.",
        "3) A Vulkan driver is installed: Mesa's software driver lavapipe (Debian package mesa-vulkan-drivers) or the driver of a graphics "
        "card. 'vulkaninfo --summary' lists the devices it finds; VK_ICD_FILENAMES may name the driver to use.",
        "4) The program runs on a display: DISPLAY names a reachable X server.",
        "If these conditions are not met, KIVO may crash unexpectedly.",
        "If the conditions are met and the error still occurs, please enable Settings -> Debug mode in the menu bar, try to reproduce the "
        "error and then report it to whoever provided this build, where "
            + logFile + " and " + (workingFolder / Resources::TraceFilename).string() + " are attached.",
    };
    std::string result;
    for (auto const& paragraph : paragraphs) {
        // The separator goes before each paragraph except the first, which finds the result still
        // empty.
        result += (result.empty() ? "" : "\n\n") + paragraph;
    }
    return result + "\n\n";
}

int KivoProgram::run(int argc, char const* const* argv)
{
    auto arguments = KivoArguments::parse(argc, argv);
    // Errors are checked before help: "kivo --help foo" prints the complaint with the usage on
    // standard error and returns 2, while "--help" alone prints to standard output and returns 0.
    if (!arguments.error.empty()) {
        ConsoleStream::error().print("kivo: " + arguments.error + ".\n\n");
        ConsoleStream::error().draw(KivoArguments::getUsage());
        return KivoProgram::UsageExitCode;
    }
    if (arguments.help) {
        ConsoleStream::out().draw(KivoArguments::getUsage());
        return 0;
    }
    // Both flags are set before runGuarded creates the facades.
    GlobalSettings::get().setDebugMode(arguments.debug);
    GlobalSettings::get().setInteropEnabled(!arguments.noInterop);

    std::filesystem::path logFile;
    try {
        // Has its own handler because the file logger does not exist yet: it needs the path
        // returned here. A failure goes to standard error alone and ends the program.
        logFile = prepareUserDataFolder();
    } catch (std::exception const& exception) {
        ConsoleStream::error().print("kivo: " + std::string(exception.what()) + "\n");
        return 1;
    }
    auto fileLogger = std::make_shared<_FileLogger>(logFile);
    auto crashLogger = std::make_shared<_CrashLogger>(logFile);
    // Before the interface starts, so that a signal during the start-up also ends the program in order.
    CloseSignals::install();
    int exitCode = 1;
    try {
        // The first matching handler is taken, so the general ones for std::exception and for
        // everything else must stay at the end.
        exitCode = runGuarded(arguments);
    } catch (NoThreadException const& exception) {
        exitCode = reportNoThread(exception);
    } catch (InitialCheckException const& exception) {
        logImportant("Initial checks failed: " + std::string(exception.what()));
        logImportant("Callstack:\n" + exception.getCallstack());
        exitCode = reportError();
    } catch (KivoException const& exception) {
        logImportant("An exception occurred: " + std::string(exception.what()));
        logImportant("Callstack:\n" + exception.getCallstack());
        exitCode = reportError();
    } catch (std::exception const& exception) {
        logImportant("An exception occurred: " + std::string(exception.what()));
        exitCode = reportError();
    } catch (...) {
        logImportant("An unknown exception occurred.");
        exitCode = reportError();
    }
    // Taken down in the reverse order of their creation: the signal handling, the crash logger and
    // the file logger last.
    CloseSignals::remove();
    crashLogger.reset();
    fileLogger.reset();
    return exitCode;
}

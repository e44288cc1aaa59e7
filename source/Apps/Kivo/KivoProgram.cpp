#include "KivoProgram.h"

#include <exception>
#include <iostream>
#include <memory>

#include "Base/Const.h"
#include "Base/CrashLogger.h"
#include "Base/FileLogger.h"
#include "Base/GlobalSettings.h"
#include "Base/KernelProfiler.h"
#include "Base/KernelTracer.h"
#include "Base/KivoException.h"
#include "Base/LoggingService.h"
#include "Base/Resources.h"
#include "Engine/Impl/SimulationFacadeImpl.h"
#include "Gui/App/GuiFacadeImpl.h"
#include "KivoArguments.h"
#include "McpTools/Impl/McpToolsFacadeImpl.h"
#include "Persister/Impl/PersisterFacadeImpl.h"
#include "Rendering/Impl/RenderingFacadeImpl.h"

namespace
{
    auto const IssueTrackerUrl = "https://github.com/kivo-project/kivo/issues";

    void logImportant(std::string const& message)
    {
        LoggingService::get()->log(LogPriority::Important, message);
    }

    int runGuarded(KivoArguments const& arguments)
    {
        logImportant("starting KIVO v" + Const::ProgramVersion);
        if (arguments.debug) {
            logImportant("DEBUG mode: writing " + Resources::ProfileFilename.string() + " and " + Resources::TraceFilename.string());
            KernelProfiler::get().start(Resources::ProfileFilename);
            KernelTracer::get().start(Resources::TraceFilename);
        }
        if (arguments.noInterop) {
            logImportant("INTEROP disabled by command line: rendering data takes the detour over host memory");
        }
        SimulationFacade::setInstance(std::make_shared<_SimulationFacadeImpl>());
        setPersisterFacade(std::make_shared<_PersisterFacadeImpl>());
        McpToolsFacade::setInstance(std::make_shared<_McpToolsFacadeImpl>());
        RenderingFacade::setInstance(std::make_shared<_RenderingFacadeImpl>());
        GuiFacade::setInstance(std::make_shared<_GuiFacadeImpl>());

        GuiFacade::get()->init();
        GuiFacade::get()->mainLoop();
        GuiFacade::get()->shutdown();
        return 0;
    }

    int reportError()
    {
        std::cerr << LoggingService::get()->getMessagesAsText() << "\n\n" << KivoProgram::getTroubleshootingHint() << "\n" << std::flush;
        return 1;
    }
}

std::string const& KivoProgram::getTroubleshootingHint()
{
    static std::string const hint = [] {
        std::string const paragraphs[] = {
            "Please make sure that:",
            "1) You have an NVIDIA graphics card with compute capability 7.5 or higher (for example GeForce RTX 20 series).",
            "2) You have the latest NVIDIA graphics driver installed.",
            "3) The name of the installation directory (including the parent directories) should not contain non-English characters. If this "
            "is not fulfilled, please re-install KIVO to a suitable directory. Do not move the files manually. If you use Windows, make also sure "
            "that you install KIVO with a Windows user that contains no non-English characters. If this is not the case, a new Windows user could "
            "be created to solve this problem.",
            "4) KIVO needs write access to its own directory. This should normally be the case.",
            "5) If you have multiple graphics cards, please check that your primary monitor is connected to the CUDA-powered card. KIVO uses the "
            "same graphics card for computation as well as rendering and chooses the one with the highest compute capability.",
            "6) If you possess both integrated and dedicated graphics cards, please ensure that the kivo-executable is configured to use your "
            "high-performance graphics card. On Windows you need to access the 'Graphics settings,' add 'kivo.exe' to the list, click 'Options,' "
            "and choose 'High performance'.",
            "If these conditions are not met, KIVO may crash unexpectedly.",
            "If the conditions are met and the error still occurs, please enable Settings -> Debug mode in the menu bar, try to reproduce the "
            "error and then create a GitHub issue on "
                + std::string(IssueTrackerUrl) + " where " + Resources::LogFilename.string() + " and " + Resources::TraceFilename.string() + " are attached.",
        };
        std::string result;
        for (auto const& paragraph : paragraphs) {
            result += (result.empty() ? "" : "\n\n") + paragraph;
        }
        return result + "\n\n";
    }();
    return hint;
}

int KivoProgram::run(int argc, char const* const* argv)
{
    auto arguments = KivoArguments::parse(argc, argv);
    GlobalSettings::get().setDebugMode(arguments.debug);
    GlobalSettings::get().setInteropEnabled(!arguments.noInterop);

    auto fileLogger = std::make_shared<_FileLogger>();
    auto crashLogger = std::make_shared<_CrashLogger>();
    int exitCode = 1;
    try {
        exitCode = runGuarded(arguments);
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
    crashLogger.reset();
    fileLogger.reset();
    return exitCode;
}

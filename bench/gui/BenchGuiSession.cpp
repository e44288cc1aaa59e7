/*
 * Sets up a throwaway folder and the process-wide facades, then drives the main loop by hand up to
 * the operating screen and, at the end, through its exit. Working directory, environment and
 * settings change for the whole process. Cleanup happens in finish alone, so a run that skips it
 * leaves the folder behind.
 */
#include "BenchGuiSession.h"

#include <cstdlib>

#include <unistd.h>

#include "Base/FileLogger.h"
#include "Base/GlobalSettings.h"
#include "Engine/Impl/SimulationFacadeImpl.h"
#include "Gui/App/GuiFacadeImpl.h"
#include "Gui/App/MainLoopController.h"
#include "Gui/Core/WindowController.h"
#include "McpTools/Impl/McpToolsFacadeImpl.h"
#include "Persister/Impl/PersisterFacadeImpl.h"
#include "Rendering/Impl/RenderingFacadeImpl.h"

BenchGuiSession::BenchGuiSession(std::filesystem::path const& world, std::string const& folderPrefix, bool interop)
{
    // Resolved while the caller's working directory still applies; current_path below changes what
    // a relative path means.
    auto worldFile = std::filesystem::absolute(world);
    // The process id separates concurrent runs: prefix "kivo-picture-" in process 4321 gives
    // "kivo-picture-4321".
    _folder = std::filesystem::temp_directory_path() / (folderPrefix + std::to_string(getpid()));
    std::filesystem::create_directories(_folder / "autosave");
    std::filesystem::create_directories(_folder / "settings");
    // Throws if the target already exists, since no overwrite option is given.
    std::filesystem::copy_file(worldFile, _folder / "autosave" / "autosave.sim");
    std::filesystem::current_path(_folder);
    setenv("KIVO_SETTINGS_DIR", (_folder / "settings").c_str(), 1);
    setenv("KIVO_DATA_DIR", _folder.c_str(), 1);

    auto& settings = GlobalSettings::get();
    settings.setInteropEnabled(interop);
    settings.setString("settings.server url", "127.0.0.1:1");
    settings.setString("settings.display.mode", "desktop");
    settings.setBool("controllers.main loop.save on exit", false);
    _fileLogger = std::make_shared<_FileLogger>();

    SimulationFacade::setInstance(std::make_shared<_SimulationFacadeImpl>());
    setPersisterFacade(std::make_shared<_PersisterFacadeImpl>());
    McpToolsFacade::setInstance(std::make_shared<_McpToolsFacadeImpl>());
    RenderingFacade::setInstance(std::make_shared<_RenderingFacadeImpl>());
    _gui = std::make_shared<_GuiFacadeImpl>();
    _gui->init();
    // Beyond the rates the display settings offer, which a stored value is bounded to: no frame-rate limit.
    WindowController::get().setFps(100000);

    auto& controller = MainLoopController::get();
    while (!controller.isOperating()) {
        controller.process();
    }
}

void BenchGuiSession::finish()
{
    auto& controller = MainLoopController::get();
    // Closing takes further frames, so the loop keeps processing until shouldClose holds, and only
    // then is the interface shut down.
    controller.onExit();
    while (!controller.shouldClose()) {
        controller.process();
    }
    _gui->shutdown();
    // Steps out to the temporary directory, not the caller's original one, before the current
    // folder is deleted.
    std::filesystem::current_path(_folder.parent_path());
    std::filesystem::remove_all(_folder);
}

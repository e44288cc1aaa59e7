/*
 * Stops the start-up with an exception when the resource folder or a compute device is missing.
 */
#include "InitialChecker.h"

#include <filesystem>

#include "Base/KivoException.h"
#include "Base/LoggingService.h"
#include "Base/Resources.h"
#include "Engine/Interface/SimulationFacade.h"

InitialChecker& InitialChecker::get()
{
    static InitialChecker instance;
    return instance;
}

void InitialChecker::check()
{
    LoggingService::get()->log(LogPriority::Important, "check if resource folder exist");
    if (!std::filesystem::exists(Resources::ResourcesFolder)) {
        // With an error code, an unreadable working folder does not throw here and hide the
        // message below; the path is then empty and only the folder's name is reported.
        std::error_code error;
        auto besideProgram = Resources::ExecutableFolder / Resources::ResourcesFolderName;
        auto inWorkingFolder = std::filesystem::current_path(error) / Resources::ResourcesFolderName;
        throw InitialCheckException(
            "The resource folder has not been found: neither " + besideProgram.string() + " beside the program nor " + inWorkingFolder.string()
            + " in the working folder exists.");
    }
    LoggingService::get()->log(LogPriority::Important, "check if the compute device exists");
    // The name itself is not used: the call is made for the error it throws when there is no GPU.
    SimulationFacade::get()->getGpuName();
}

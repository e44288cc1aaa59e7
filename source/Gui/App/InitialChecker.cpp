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
        throw InitialCheckException("The resource folder has not been found. Please start KIVO from the directory in which the folder `resource` is located.");
    }
    LoggingService::get()->log(LogPriority::Important, "check if cuda device exist");
    SimulationFacade::get()->getGpuName();
}

#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Data/Description/GenomeDesc.h"
#include "Persister/Interface/PersisterErrorInfo.h"
#include "Persister/Interface/TransferRequestData.h"

// What the browser hands on to the rest of the program: downloads, opening files and genomes, and messages.
// The program fills these at start-up with its transfer controllers, genome editor and message dialog; an
// empty handler is skipped, so the browser also runs alone (as in its tests).
struct BrowserHandlers
{
    std::function<void(DownloadNetworkResourceRequestData const&)> download;
    std::function<void(std::filesystem::path const&)> openLocalSimulation;
    std::function<void(GenomeDesc const&)> openGenome;
    std::function<void(std::string const& title, std::string const& message)> showInformation;
    std::function<void(std::string const& title, std::vector<PersisterErrorInfo> const& errors)> showErrors;

    static BrowserHandlers& get()
    {
        static BrowserHandlers instance;
        return instance;
    }
};

#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "Data/Description/GenomeDesc.h"
#include "Gui/Core/AreaInstance.h"
#include "Persister/Interface/PersisterErrorInfo.h"
#include "Persister/Interface/TransferRequestData.h"

// What the browser's model and controller hand on to the rest of the program: downloads, opening files and
// genomes, and messages. The browser window's library implements them with the transfer controllers, the
// genome editor and the message dialog, which lie above the model.
class _BrowserHandlers
{
public:
    static constexpr char const* AreaName = "browser handlers";

    virtual ~_BrowserHandlers() = default;

    virtual void download(DownloadNetworkResourceRequestData const& request) = 0;
    virtual void openLocalSimulation(std::filesystem::path const& path) = 0;
    virtual void openGenome(GenomeDesc const& genome) = 0;
    virtual void showInformation(std::string const& title, std::string const& message) = 0;
    virtual void showErrors(std::string const& title, std::vector<PersisterErrorInfo> const& errors) = 0;
};
using BrowserHandlers = AreaInstance<_BrowserHandlers>;

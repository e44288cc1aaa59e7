/*
 * Passes each request on to the singleton that carries it out, for transfers, the local library,
 * the genome editor or the message dialog, and keeps no state of its own.
 */
#include "BrowserHandlersImpl.h"

#include "Gui/Areas/GenomeEditorArea.h"
#include "Gui/Controllers/LocalLibraryController.h"
#include "Gui/Controllers/NetworkTransferController.h"
#include "Gui/Dialogs/GenericMessageDialog.h"

BrowserHandlersImpl& BrowserHandlersImpl::get()
{
    // Created on the first call and shared by all callers afterwards; the language makes this
    // initialisation happen once, even with several threads.
    static BrowserHandlersImpl instance;
    return instance;
}

void BrowserHandlersImpl::download(DownloadNetworkResourceRequestData const& request)
{
    NetworkTransferController::get().onDownload(request);
}

void BrowserHandlersImpl::openLocalSimulation(std::filesystem::path const& path)
{
    LocalLibraryController::get().loadSimulation(path);
}

void BrowserHandlersImpl::openGenome(GenomeDesc const& genome)
{
    GenomeEditorArea::get().openGenomeTab(genome, std::nullopt);
}

void BrowserHandlersImpl::showInformation(std::string const& title, std::string const& message)
{
    GenericMessageDialog::get().information(title, message);
}

void BrowserHandlersImpl::showErrors(std::string const& title, std::vector<PersisterErrorInfo> const& errors)
{
    GenericMessageDialog::get().showErrors(title, errors);
}

/*
 * Runs a dialog's server requests through a task processor that init creates and process polls
 * ahead of the dialog's own processing, so an answer's callbacks can still close the dialog before
 * it is drawn.
 */
#include "ServerRequestDialog.h"

#include "Persister/Interface/PersisterFacade.h"

#include "GenericMessageDialog.h"

void ServerRequestDialog::init()
{
    _taskProcessor = _TaskProcessor::createTaskProcessor(getPersisterFacade());
    KivoDialog::init();
}

void ServerRequestDialog::process()
{
    _taskProcessor->process();
    KivoDialog::process();
}

void ServerRequestDialog::showFailure(std::vector<PersisterErrorInfo> const& errors, std::string const& refusalHint)
{
    // The first error alone decides; an empty list counts as not refused.
    auto refused = !errors.empty() && errors.front().refusedByServer;
    if (refused) {
        GenericMessageDialog::get().information("Error", refusalHint);
    } else {
        GenericMessageDialog::get().showErrors("Error", errors);
    }
}

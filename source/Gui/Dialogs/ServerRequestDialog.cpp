#include "ServerRequestDialog.h"

#include "Persister/Interface/PersisterFacade.h"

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

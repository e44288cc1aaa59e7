#pragma once

#include "KivoDialog.h"
#include "Persister/Interface/TaskProcessor.h"

// The base of the account dialogs whose request runs on a persister worker: the dialog stays open and says so
// until the server has answered, and a dialog closed meanwhile still tells the answer.
class ServerRequestDialog : public KivoDialog
{
public:
    using KivoDialog::KivoDialog;

    void init() override;

protected:
    // The answer is polled also while the dialog is closed.
    void process() override;

    // True while a request waits for the server.
    bool isBusy() const { return _taskProcessor->pendingTasks(); }

    TaskProcessor _taskProcessor;
};

#pragma once

#include <string>
#include <vector>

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

    // Tells why a request failed: the dialog's hint at the reasons where the server refused it, else what became
    // of the request (never sent, or sent and perhaps carried out).
    static void showFailure(std::vector<PersisterErrorInfo> const& errors, std::string const& refusalHint);

    TaskProcessor _taskProcessor;
};

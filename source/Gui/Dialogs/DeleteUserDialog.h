#pragma once

#include <string>

#include "KivoDialog.h"
#include "Persister/Interface/TaskProcessor.h"

// Deletes the logged-in user on the server after the password has been typed again. The request runs on a
// persister worker; the dialog stays open and says so until the server has answered, and a dialog closed
// meanwhile still tells the answer.
class DeleteUserDialog : public KivoDialog
{
public:
    static DeleteUserDialog& get();

protected:
    void process() override;

private:
    DeleteUserDialog();
    void initIntern() override;
    void processIntern() override;
    void onDelete();

    TaskProcessor _taskProcessor;
    std::string _reenteredPassword;
    std::string _userNameToDelete;
};

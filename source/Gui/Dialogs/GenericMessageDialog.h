#pragma once

#include <functional>
#include <string>
#include <vector>

#include "KivoDialog.h"
#include "Persister/Interface/PersisterErrorInfo.h"

// The one modal dialog through which the program tells the user something: a message with "OK" or a
// question with "Yes" and "No". A new message replaces the shown one.
class GenericMessageDialog : public KivoDialog
{
public:
    static GenericMessageDialog& get();

    void information(std::string const& title, std::string const& message);
    void showErrors(std::string const& title, std::vector<PersisterErrorInfo> const& errors);
    void yesNo(std::string const& title, std::string const& message, std::function<void()> const& onYes);

    std::string const& getMessage() const { return _message; }

private:
    GenericMessageDialog();

    void processIntern() override;
    void show(std::string const& title, std::string const& message);

    enum class Mode
    {
        Information = 0,
        YesNo = 1,
    };
    Mode _mode = Mode::Information;
    std::string _title;
    std::string _message;
    std::function<void()> _callback;
};

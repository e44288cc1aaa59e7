#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Documentation/MarkdownDocument.h"
#include "Gui/Widgets/MarkdownView.h"
#include "KivoDialog.h"
#include "Persister/Interface/PersisterErrorInfo.h"

// The one modal dialog through which the program tells the user something: a message with "OK" (plain,
// markdown, or with one extra action button) or a question with "Yes" and "No". A new message replaces the
// shown one; a replaced question's callback never runs.
class GenericMessageDialog : public KivoDialog
{
public:
    static GenericMessageDialog& get();

    void information(std::string const& title, std::string const& message);
    void showErrors(std::string const& title, std::vector<PersisterErrorInfo> const& errors);
    void informationWithMarkdown(std::string const& title, std::string const& message);
    void informationWithPath(std::string const& title, std::string const& message, std::string const& buttonLabel, std::function<void()> const& action);
    void yesNo(std::string const& title, std::string const& message, std::function<void()> const& onYes);

    std::string const& getMessage() const { return _message; }

private:
    GenericMessageDialog();

    void processIntern() override;
    void show(std::string const& title, std::string const& message);
    void processMessageArea();
    void processButtons();

    enum class Mode
    {
        Information = 0,
        YesNo = 1,
    };
    Mode _mode = Mode::Information;
    std::string _title;
    std::string _message;
    std::optional<MarkdownDocument> _markdown;
    MarkdownView _markdownView;
    std::optional<std::string> _buttonLabel;
    std::function<void()> _callback;
};

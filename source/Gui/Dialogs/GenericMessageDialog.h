#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Documentation/MarkdownDocument.h"
#include "Gui/Widgets/MarkdownView.h"
#include "KivoDialog.h"
#include "Persister/Interface/PersisterErrorInfo.h"

// The one modal dialog through which the program tells the user something: a message with "OK" (plain,
// markdown, or with one extra action button) or a question with "Yes" and "No". A message that comes while
// another is shown waits in a queue and appears when that one is closed, so that each is seen once; one
// equal to the shown or a waiting one is dropped.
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

    enum class Mode
    {
        Information = 0,
        YesNo = 1,
    };
    struct Message
    {
        Mode mode = Mode::Information;
        std::string title = {};
        std::string text = {};
        bool markdown = false;
        std::optional<std::string> buttonLabel = {};
        std::function<void()> callback = {};
    };

    void process() override;
    void processIntern() override;
    void enqueue(Message const& message);
    void show(Message const& message);
    void closeAndShowNext();
    void processMessageArea();
    void processButtons();

    Mode _mode = Mode::Information;
    std::string _title;
    std::string _message;
    std::optional<MarkdownDocument> _markdown;
    MarkdownView _markdownView;
    std::optional<std::string> _buttonLabel;
    std::function<void()> _callback;
    bool _showing = false;
    std::deque<Message> _waiting;
};

/*
 * Turns each kind of message into a Message and passes it to enqueue, which either shows it at
 * once or puts it into the waiting queue. show copies the message into the members that the
 * drawing methods read in each frame. A button leads to closeAndShowNext, while process notices a
 * popup that was closed in another way; both take the next message from the front of the queue, so
 * messages appear in order of arrival. _showing tells whether a message is still unanswered, which
 * can differ from isOpen because closing is delayed.
 */
#include "GenericMessageDialog.h"

#include <algorithm>

#include <imgui.h>

#include "Base/LoggingService.h"
#include "Documentation/MarkdownParser.h"
#include "Gui/Core/GuiStyleService.h"
#include "Gui/Widgets/KivoGui.h"

GenericMessageDialog& GenericMessageDialog::get()
{
    static GenericMessageDialog instance;
    return instance;
}

GenericMessageDialog::GenericMessageDialog()
    : KivoDialog("Message", {450, 150}, false, "")
{}

void GenericMessageDialog::information(std::string const& title, std::string const& message)
{
    enqueue(Message{.title = title, .text = message});
}

void GenericMessageDialog::showErrors(std::string const& title, std::vector<PersisterErrorInfo> const& errors)
{
    // All errors go into one message, separated by blank lines, so the user closes one dialog and
    // not one for each error.
    std::string text;
    for (size_t index = 0; index < errors.size(); ++index) {
        text += (index == 0 ? "" : "\n\n") + errors[index].message;
    }
    information(title, text);
}

void GenericMessageDialog::informationWithMarkdown(std::string const& title, std::string const& message)
{
    enqueue(Message{.title = title, .text = message, .markdown = true});
}

void GenericMessageDialog::informationWithPath(
    std::string const& title,
    std::string const& message,
    std::string const& buttonLabel,
    std::function<void()> const& action)
{
    enqueue(Message{.title = title, .text = message, .buttonLabel = buttonLabel, .callback = action});
}

void GenericMessageDialog::yesNo(std::string const& title, std::string const& message, std::function<void()> const& onYes)
{
    enqueue(Message{.mode = Mode::YesNo, .title = title, .text = message, .callback = onYes});
}

void GenericMessageDialog::enqueue(Message const& message)
{
    // Logged before the check for duplicates, so a message that is dropped below still leaves its
    // text in the log. Questions are not logged.
    if (message.mode == Mode::Information) {
        LoggingService::get()->log(LogPriority::Important, "message dialog showing: '" + message.text + "'");
    }
    // After the last answer _showing is already false while the popup stays open until the delayed
    // close. A message that arrives in between is shown directly, and its open() makes the pending
    // close lapse.
    if (!_showing || !isOpen()) {
        show(message);
        return;
    }
    // Markdown flag, button label and callback are not compared: of two messages with equal mode,
    // title and text the first stays, with its own callback.
    auto same = [&](Message const& other) { return other.mode == message.mode && other.title == message.title && other.text == message.text; };
    auto shown = Message{.mode = _mode, .title = _title, .text = _message};
    if (same(shown) || std::any_of(_waiting.begin(), _waiting.end(), same)) {
        return;
    }
    _waiting.emplace_back(message);
}

void GenericMessageDialog::show(Message const& message)
{
    _showing = true;
    _mode = message.mode;
    _title = message.title;
    _message = message.text;
    // Parsed once here, so that drawing each frame can use the finished document.
    _markdown = message.markdown ? std::optional(parseMarkdown(message.text)) : std::nullopt;
    _buttonLabel = message.buttonLabel;
    _callback = message.callback;
    open();
    // The part after "###" is the popup's identity: every message uses the same popup whatever its title.
    setTitle(message.title + "###GenericMessageDialog");
}

// The next message opens the popup again before the delayed close takes effect, so it stays open.
void GenericMessageDialog::closeAndShowNext()
{
    _showing = false;
    if (_waiting.empty()) {
        close();
        return;
    }
    auto next = _waiting.front();
    _waiting.pop_front();
    // close() must come before show(): it remembers the current open count, which show() then
    // raises. In the reverse order the delayed close would find an unchanged count and close the
    // new message.
    close();
    show(next);
}

// The title bar's close button closes the popup without the buttons below: the next message follows then too.
void GenericMessageDialog::process()
{
    // After a button this branch is not taken, since closeAndShowNext has already cleared _showing
    // or shown the next message. The callback of a message closed here does not run.
    if (_showing && !isOpen()) {
        _showing = false;
        if (!_waiting.empty()) {
            auto next = _waiting.front();
            _waiting.pop_front();
            show(next);
        }
    }
    KivoDialog::process();
}

void GenericMessageDialog::processIntern()
{
    processMessageArea();
    KivoGui::Separator();
    processButtons();
}

void GenericMessageDialog::processMessageArea()
{
    auto& style = GuiStyleService::get();
    // Leaves room for the separator and buttons below. At scale 1, 150 available pixels give a
    // text area of 100, and 60 give the minimum of 20.
    auto height = std::max(ImGui::GetContentRegionAvail().y - style.scale(50), style.scale(20));
    if (ImGui::BeginChild("MessageText", {0, height})) {
        if (_markdown) {
            if (auto link = _markdownView.process(*_markdown, {})) {
                openExternalLink(*link);
            }
        } else {
            ImGui::PushTextWrapPos(0);
            ImGui::TextUnformatted(_message.c_str());
            ImGui::PopTextWrapPos();
        }
    }
    ImGui::EndChild();
}

// The callback is copied before it runs: it may show the next message, which replaces the stored one.
void GenericMessageDialog::processButtons()
{
    if (_mode == Mode::Information) {
        if (_buttonLabel) {
            if (KivoGui::ActionButton(KivoGui::ActionButtonParameters{.text = *_buttonLabel})) {
                auto callback = _callback;
                closeAndShowNext();
                callback();
            }
            ImGui::SameLine();
        }
        if (KivoGui::Button("OK")) {
            closeAndShowNext();
        }
    } else {
        if (KivoGui::Button("Yes")) {
            auto callback = _callback;
            closeAndShowNext();
            // The answered message is already gone here: a message from the callback appears at
            // once if none was waiting, otherwise it joins the queue.
            callback();
        }
        ImGui::SameLine();
        if (KivoGui::Button("No")) {
            closeAndShowNext();
        }
    }
}

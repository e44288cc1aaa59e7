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
    _markdown.reset();
    _buttonLabel.reset();
    _mode = Mode::Information;
    LoggingService::get()->log(LogPriority::Important, "message dialog showing: '" + message + "'");
    show(title, message);
}

void GenericMessageDialog::showErrors(std::string const& title, std::vector<PersisterErrorInfo> const& errors)
{
    std::string text;
    for (size_t index = 0; index < errors.size(); ++index) {
        text += (index == 0 ? "" : "\n\n") + errors[index].message;
    }
    information(title, text);
}

void GenericMessageDialog::informationWithMarkdown(std::string const& title, std::string const& message)
{
    information(title, message);
    _markdown = parseMarkdown(message);
}

void GenericMessageDialog::informationWithPath(
    std::string const& title,
    std::string const& message,
    std::string const& buttonLabel,
    std::function<void()> const& action)
{
    information(title, message);
    _buttonLabel = buttonLabel;
    _callback = action;
}

void GenericMessageDialog::yesNo(std::string const& title, std::string const& message, std::function<void()> const& onYes)
{
    _markdown.reset();
    _buttonLabel.reset();
    _callback = onYes;
    _mode = Mode::YesNo;
    show(title, message);
}

void GenericMessageDialog::show(std::string const& title, std::string const& message)
{
    _title = title;
    _message = message;
    open();
    // The part after "###" is the popup's identity: every message uses the same popup whatever its title.
    setTitle(title + "###GenericMessageDialog");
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
                close();
                auto callback = _callback;
                callback();
            }
            ImGui::SameLine();
        }
        if (KivoGui::Button("OK")) {
            close();
        }
    } else {
        if (KivoGui::Button("Yes")) {
            close();
            auto callback = _callback;
            callback();
        }
        ImGui::SameLine();
        if (KivoGui::Button("No")) {
            close();
        }
    }
}

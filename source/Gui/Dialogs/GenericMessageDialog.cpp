#include "GenericMessageDialog.h"

#include <algorithm>

#include <imgui.h>

#include "Base/LoggingService.h"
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
    _mode = Mode::Information;
    LoggingService::get()->log(LogPriority::Important, "message dialog showing: '" + message + "'");
    show(title, message);
}

void GenericMessageDialog::showErrors(std::string const& title, std::vector<PersisterErrorInfo> const& errors)
{
    std::string text;
    for (auto const& error : errors) {
        text += (text.empty() ? "" : "\n\n") + error.message;
    }
    information(title, text);
}

void GenericMessageDialog::yesNo(std::string const& title, std::string const& message, std::function<void()> const& onYes)
{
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
    auto& style = GuiStyleService::get();
    auto height = std::max(ImGui::GetContentRegionAvail().y - style.scale(50), style.scale(20));
    if (ImGui::BeginChild("MessageText", {0, height})) {
        ImGui::PushTextWrapPos(0);
        ImGui::TextUnformatted(_message.c_str());
        ImGui::PopTextWrapPos();
    }
    ImGui::EndChild();
    ImGui::Separator();
    if (_mode == Mode::Information) {
        if (KivoGui::Button("OK")) {
            close();
        }
    } else {
        if (KivoGui::Button("Yes")) {
            close();
            _callback();
        }
        ImGui::SameLine();
        if (KivoGui::Button("No")) {
            close();
        }
    }
}

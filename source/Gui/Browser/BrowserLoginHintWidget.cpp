/*
 * Covers a given screen area with a gradient and a centred box that asks the user to log in. The
 * outer method opens a child window over the area and restores the caller's cursor; the inner one
 * lays out icon, title, explanation and button from the box's top edge at fixed scaled offsets.
 * The button opens the login dialog. Whether the hint is needed is up to the caller, as nothing
 * here looks at the login state.
 */
#include "BrowserLoginHintWidget.h"

#include <algorithm>

#include "Gui/Core/GuiStyleService.h"
#include "Gui/Dialogs/Account/LoginDialog.h"
#include "Gui/Widgets/KivoGui.h"

#include "BrowserColors.h"

namespace
{
    auto constexpr LockIcon = "\xef\x80\xa3";  // U+F023
    auto constexpr TitleText = "Your uploads";
    auto constexpr ExplanationText = "Log in to see the simulations and genomes you uploaded.";
    auto constexpr ButtonText = "Login or register";

    BrowserColor const HintBox{{0.583f, 0.025f, 0.985f, 0.94f}, {0.583f, 0.323f, 0.122f, 0.94f}};
    BrowserColor const HintBoxOutline{{0.574f, 0.12f, 0.74f, 1}, {0.574f, 0.31f, 0.227f, 1}};

    float scaled(float value)
    {
        return GuiStyleService::get().scale(value);
    }
}

BrowserLoginHintWidget _BrowserLoginHintWidget::create()
{
    return BrowserLoginHintWidget(new _BrowserLoginHintWidget());
}

void _BrowserLoginHintWidget::process(ImVec2 const& pos, ImVec2 const& size)
{
    auto cursor = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos(pos);
    // The child takes its padding when it begins, so the zero padding has to be pushed before.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    if (ImGui::BeginChild("##loginHint", size, false, ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse)) {
        KivoGui::FillWithGradient();
        processContent();
    }
    // ImGui requires EndChild even when BeginChild returned false, so it stays outside the
    // condition.
    ImGui::EndChild();
    ImGui::PopStyleVar();
    ImGui::SetCursorScreenPos(cursor);
}

void _BrowserLoginHintWidget::processContent()
{
    auto const& styleService = GuiStyleService::get();
    auto const& style = ImGui::GetStyle();
    // The box grows with the explanation but is at least 400 wide. At scale 1 a text of 380 gives
    // 380 + 60 = 440, while one of 300 gives 360 and so 400.
    ImVec2 boxSize(std::max(ImGui::CalcTextSize(ExplanationText).x + 2 * scaled(30), scaled(400)), scaled(210));
    auto windowPos = ImGui::GetWindowPos();
    auto windowSize = ImGui::GetWindowSize();
    // Centred, but never starting left of or above the window: a box of 440 in a window of 300
    // would begin at -70 and is put at 0, so that it is cut off at the right instead.
    ImVec2 box(windowPos.x + std::max((windowSize.x - boxSize.x) / 2, 0.0f), windowPos.y + std::max((windowSize.y - boxSize.y) / 2, 0.0f));
    ImVec2 boxEnd(box.x + boxSize.x, box.y + boxSize.y);
    auto centerX = box.x + boxSize.x / 2;
    auto drawList = ImGui::GetWindowDrawList();

    drawList->AddRectFilled(box, boxEnd, HintBox.getU32(), scaled(3));
    drawList->AddRect(box, boxEnd, HintBoxOutline.getU32(), scaled(3));

    auto iconFont = styleService.getIconMergedFont();
    auto iconSize = scaled(44);
    // Measured with the icon's own font and size, as ImGui::CalcTextSize would use the current
    // font and centre it wrongly.
    auto iconWidth = iconFont->CalcTextSizeA(iconSize, FLT_MAX, 0, LockIcon).x;
    ImVec4 clip(box.x, box.y, boxEnd.x, boxEnd.y);
    drawList->AddText(iconFont, iconSize, ImVec2(centerX - iconWidth / 2, box.y + scaled(28)), BrowserColors::Accent.getU32(), LockIcon, nullptr, 0, &clip);

    // Pushed before the title is measured, since the centring needs the width in the large font.
    ImGui::PushFont(styleService.getLargeFont());
    ImGui::SetCursorScreenPos(ImVec2(centerX - ImGui::CalcTextSize(TitleText).x / 2, box.y + scaled(92)));
    ImGui::TextUnformatted(TitleText);
    ImGui::PopFont();

    ImGui::SetCursorScreenPos(ImVec2(centerX - ImGui::CalcTextSize(ExplanationText).x / 2, box.y + scaled(132)));
    KivoGui::BasicText({.text = ExplanationText, .style = KivoGui::TextStyle::Muted});

    auto buttonWidth = ImGui::CalcTextSize(ButtonText).x + 2 * style.FramePadding.x;
    ImGui::SetCursorScreenPos(ImVec2(centerX - buttonWidth / 2, box.y + scaled(162)));
    if (KivoGui::ActionButton({.text = ButtonText, .accentText = true, .frame = true})) {
        LoginDialog::get().open();
    }
}

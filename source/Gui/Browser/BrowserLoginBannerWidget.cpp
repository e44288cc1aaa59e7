/*
 * Draws a one-line invitation to log in, with a button that opens the login dialog and another
 * that hides the line. Visibility is worked out anew in every call from the login state and a flag
 * that the close button sets. Background and texts go straight to the draw list, which does not
 * move the layout cursor, so each position is computed by hand and the cursor is set explicitly at
 * the end.
 */
#include "BrowserLoginBannerWidget.h"

#include <imgui.h>

#include "Gui/Core/GuiStyleService.h"
#include "Gui/Dialogs/Account/LoginDialog.h"
#include "Gui/Widgets/KivoGui.h"
#include "Network/NetworkService.h"

#include "BrowserColors.h"

namespace
{
    // The icons are UTF-8 bytes of private use code points, so they show up only in a font that
    // has the icon glyphs merged in.
    auto constexpr UserPlusIcon = "\xef\x88\xb4";  // U+F234
    auto constexpr TimesIcon = "\xef\x80\x8d";     // U+F00D
    auto constexpr InvitationText = "Join the KIVO community";
    auto constexpr DescriptionText = "Upload your own simulations, for everyone or only for you. It's free.";
    auto constexpr ButtonText = "Log in or register";
    auto constexpr CloseTooltip = "Hide the invitation until the next program start";

    BrowserColor const BannerBackground{{0.49f, 0.3f, 0.9f, 0.6f}, {0.49f, 0.556f, 0.247f, 0.5f}};

    float scaled(float value)
    {
        return GuiStyleService::get().scale(value);
    }
}

BrowserLoginBannerWidget _BrowserLoginBannerWidget::create()
{
    return BrowserLoginBannerWidget(new _BrowserLoginBannerWidget());
}

bool _BrowserLoginBannerWidget::isVisible() const
{
    // Logging out brings the banner back unless it was closed before.
    return !_hidden && !NetworkService::get().isLoggedIn();
}

void _BrowserLoginBannerWidget::process()
{
    if (!isVisible()) {
        return;
    }
    auto const& style = ImGui::GetStyle();
    auto origin = ImGui::GetCursorScreenPos();
    auto width = ImGui::GetContentRegionAvail().x;
    auto fontSize = ImGui::GetFontSize();
    // One frame height for the buttons plus a margin of 6 above and below, the same 6 that offsets
    // them further down.
    auto height = ImGui::GetFrameHeight() + 2 * scaled(6);
    auto drawList = ImGui::GetWindowDrawList();

    drawList->AddRectFilled(origin, ImVec2(origin.x + width, origin.y + height), BannerBackground.getU32());
    drawList->AddRectFilled(origin, ImVec2(origin.x + scaled(3), origin.y + height), BrowserColors::Accent.getU32());

    auto textY = origin.y + (height - fontSize) / 2;
    auto iconX = origin.x + scaled(3) + scaled(12);
    drawList->AddText(ImVec2(iconX, textY), BrowserColors::Accent.getU32(), UserPlusIcon);
    auto invitationX = iconX + ImGui::CalcTextSize(UserPlusIcon).x + scaled(9);
    drawList->AddText(ImVec2(invitationX, textY), BrowserColors::SecondaryText.getU32(), InvitationText);
    auto x = invitationX + ImGui::CalcTextSize(InvitationText).x + scaled(12);

    // The close button is anchored to the right edge, so its place is known before the rest is
    // fitted in.
    auto closeX = origin.x + width - scaled(12) - (ImGui::CalcTextSize(TimesIcon).x + 2 * style.FramePadding.x);
    auto descriptionWidth = ImGui::CalcTextSize(DescriptionText).x;
    auto buttonWidth = ImGui::CalcTextSize(ButtonText).x + 2 * style.FramePadding.x;
    // The description is left out when it would push the login button into the close button. With
    // closeX 700, spacing 8, x 250 and widths 400 and 130 at scale 1, 692 is not above 792, so the
    // button moves up to 250.
    if (closeX - style.ItemSpacing.x > x + descriptionWidth + scaled(12) + buttonWidth) {
        drawList->AddText(ImVec2(x, textY), BrowserColors::MutedText.getU32(), DescriptionText);
        x += descriptionWidth + scaled(12);
    }

    ImGui::SetCursorScreenPos(ImVec2(x, origin.y + scaled(6)));
    if (KivoGui::ActionButton({.text = ButtonText, .accentText = true, .frame = true})) {
        LoginDialog::get().open();
    }
    ImGui::SetCursorScreenPos(ImVec2(closeX, origin.y + scaled(6)));
    if (KivoGui::ActionButton({.text = TimesIcon, .transparent = true, .tooltip = std::string(CloseTooltip)})) {
        _hidden = true;
    }
    ImGui::SetCursorScreenPos(ImVec2(origin.x, origin.y + height + style.ItemSpacing.y));
}

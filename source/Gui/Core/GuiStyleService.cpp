#include "GuiStyleService.h"

#include <algorithm>

#include <imgui.h>
#include <imgui_freetype.h>

#include "Base/GlobalSettings.h"
#include "EmbeddedFonts.h"
#include "ImGuiStyleColors.h"
#include "WindowController.h"

namespace
{
    auto const DarkModeKey = "settings.dark mode";

    // Font Awesome 5 Free Solid lies in the private use area; ImGui keeps the range array by pointer.
    ImWchar const IconRange[] = {0xf000, 0xf897, 0};
    ImWchar const LogoIconRange[] = {0xf04e, 0xf04e, 0};

    // Dear ImGui 1.86's FreeType builder copies each glyph into 256 KB chunks of 4 bytes per pixel without
    // checking the glyph's size: a glyph beyond 256 x 256 pixels overruns the chunk (the large fonts from a
    // content scale of 3 on). Larger fonts are therefore rasterized at this size and drawn scaled up.
    constexpr float MaxRasterizedPixels = 192;

    float rasterizedSize(float sizePixels)
    {
        return std::min(sizePixels, MaxRasterizedPixels);
    }

    ImFont* addFont(EmbeddedFont const& font, float sizePixels)
    {
        ImFontConfig config;
        auto result = ImGui::GetIO().Fonts->AddFontFromMemoryCompressedTTF(font.data, static_cast<int>(font.sizeBytes), rasterizedSize(sizePixels), &config);
        result->Scale = sizePixels / rasterizedSize(sizePixels);
        return result;
    }

    void mergeIcons(float sizePixels, ImWchar const* ranges)
    {
        ImFontConfig config;
        config.MergeMode = true;
        config.FontBuilderFlags = ImGuiFreeTypeBuilderFlags_LightHinting;
        ImGui::GetIO().Fonts->AddFontFromMemoryCompressedTTF(
            EmbeddedFonts::FontAwesomeSolid.data, static_cast<int>(EmbeddedFonts::FontAwesomeSolid.sizeBytes), rasterizedSize(sizePixels), &config, ranges);
    }
}

GuiStyleService& GuiStyleService::get()
{
    static GuiStyleService instance;
    return instance;
}

void GuiStyleService::init()
{
    auto contentScale = WindowController::get().getContentScaleFactor();
    auto& style = ImGui::GetStyle();
    style.ScaleAllSizes(contentScale);

    _darkMode = GlobalSettings::get().getBool(DarkModeKey, _darkMode);

    style.FrameRounding = 6 * contentScale;
    style.ChildRounding = 8 * contentScale;
    style.PopupRounding = 8 * contentScale;
    style.GrabRounding = 6 * contentScale;
    style.ScrollbarRounding = 6 * contentScale;
    style.TabRounding = 6 * contentScale;

    applyColors();
    loadFonts(contentScale);
}

void GuiStyleService::setDarkMode(bool value)
{
    if (value == _darkMode) {
        return;
    }
    _darkMode = value;
    _styleChangePending = true;
    GlobalSettings::get().setBool(DarkModeKey, value);
}

void GuiStyleService::applyPendingStyleChange()
{
    if (!_styleChangePending) {
        return;
    }
    applyColors();
    _styleChangePending = false;
}

float GuiStyleService::scale(float value) const
{
    return value * WindowController::get().getContentScaleFactor();
}

float GuiStyleService::scaleInverse(float value) const
{
    return value / WindowController::get().getContentScaleFactor();
}

ImFont* GuiStyleService::getDefaultFont() const
{
    auto& fonts = ImGui::GetIO().Fonts->Fonts;
    return fonts.empty() ? nullptr : fonts[0];
}

void GuiStyleService::applyColors()
{
    _colors.recompute(_darkMode);
    applyImGuiStyleColors(ImGui::GetStyle(), _darkMode);
}

void GuiStyleService::loadFonts(float s)
{
    auto atlas = ImGui::GetIO().Fonts;
    atlas->FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();

    addFont(EmbeddedFonts::DroidSans, 16 * s);
    mergeIcons(16 * s, IconRange);
    _smallFont = addFont(EmbeddedFonts::DroidSans, 11 * s);
    mergeIcons(11 * s, IconRange);
    _mediumFont = addFont(EmbeddedFonts::DroidSansBold, 16 * s);
    _largeFont = addFont(EmbeddedFonts::DroidSansBold, 24 * s);
    _hugeFont = addFont(EmbeddedFonts::DroidSans, 48 * s);
    // Any small face serves as the base of the icon font; the icons are what it is for.
    _iconMergedFont = addFont(EmbeddedFonts::DroidSans, 24 * s);
    mergeIcons(28 * s, IconRange);
    atlas->Build();
    _monospaceFont = addFont(EmbeddedFonts::Cousine, 14 * s);
    _logoFont = addFont(EmbeddedFonts::Cousine, 128 * s);
    mergeIcons(128 * s, LogoIconRange);
    _captionFont = addFont(EmbeddedFonts::ReefBold, 24 * s);
    _largeCaptionFont = addFont(EmbeddedFonts::ReefBold, 64 * s);
}

#pragma once

#include "ThemeColors.h"

struct ImFont;

// The look of the interface: Dear ImGui's style scaled to the content scale factor, the light or dark
// colours, the theme colours that widgets read, and the built-in fonts. Not a main-loop entity: the main
// window calls init once after the window controller's init, the main loop applyPendingStyleChange before
// every new Dear ImGui frame.
class GuiStyleService
{
public:
    static GuiStyleService& get();

    void init();

    bool isDarkMode() const { return _darkMode; }
    // Stored at once, applied at the start of the next frame; switching changes only colours.
    void setDarkMode(bool value);
    void applyPendingStyleChange();

    ThemeColors const& colors() const { return _colors; }

    // Design sizes (pixels at content scale 1) to screen pixels and back.
    float scale(float value) const;
    float scaleInverse(float value) const;

    // The first font of the atlas, so the default of all text: 16 pixels with the icon glyphs merged in.
    ImFont* getDefaultFont() const;
    ImFont* getSmallFont() const { return _smallFont; }
    ImFont* getMediumFont() const { return _mediumFont; }
    ImFont* getLargeFont() const { return _largeFont; }
    ImFont* getHugeFont() const { return _hugeFont; }
    ImFont* getIconMergedFont() const { return _iconMergedFont; }
    ImFont* getMonospaceFont() const { return _monospaceFont; }
    ImFont* getLogoFont() const { return _logoFont; }
    ImFont* getCaptionFont() const { return _captionFont; }
    ImFont* getLargeCaptionFont() const { return _largeCaptionFont; }

private:
    void applyColors();
    void loadFonts(float contentScale);

    bool _darkMode = true;
    bool _styleChangePending = false;
    ThemeColors _colors;

    ImFont* _smallFont = nullptr;
    ImFont* _mediumFont = nullptr;
    ImFont* _largeFont = nullptr;
    ImFont* _hugeFont = nullptr;
    ImFont* _iconMergedFont = nullptr;
    ImFont* _monospaceFont = nullptr;
    ImFont* _logoFont = nullptr;
    ImFont* _captionFont = nullptr;
    ImFont* _largeCaptionFont = nullptr;
};

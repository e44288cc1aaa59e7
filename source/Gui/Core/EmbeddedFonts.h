#pragma once

// Font faces built into the graphical program, compressed for Dear ImGui's compressed-font loader. The data
// is generated at build time from installed font files.
struct EmbeddedFont
{
    unsigned char const* data = nullptr;
    unsigned int sizeBytes = 0;
};

namespace EmbeddedFonts
{
    extern EmbeddedFont const DroidSans;
    extern EmbeddedFont const DroidSansBold;
    extern EmbeddedFont const FontAwesomeSolid;
    extern EmbeddedFont const Cousine;
    extern EmbeddedFont const ReefBold;
}

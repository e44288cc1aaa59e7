#pragma once

#include <optional>
#include <string>
#include <vector>

#include <imgui.h>

// The glyphs of a rendered Dear ImGui frame, recovered from its draw data: every textured quad whose texture
// coordinates are those of a glyph of the font atlas. Lets tests find items by the label they show.
class DrawnText
{
public:
    struct Glyph
    {
        unsigned int codepoint = 0;
        ImVec2 min;
        ImVec2 max;
        ImU32 color = 0;
    };

    // Call after ImGui::Render, before the next frame begins.
    static DrawnText capture(ImDrawData const* drawData, ImFontAtlas const* atlas);

    // The screen rectangle of the last drawn occurrence of the text (blanks are not drawn and not compared;
    // a "##" suffix is ignored); none when the frame does not show it.
    std::optional<std::pair<ImVec2, ImVec2>> find(std::string const& text) const;
    bool contains(std::string const& text) const { return find(text).has_value(); }
    // Every occurrence, in drawing order.
    std::vector<std::pair<ImVec2, ImVec2>> findAll(std::string const& text) const;

    // The glyphs drawn wholly inside the rectangle, in drawing order.
    std::vector<Glyph> glyphsInside(ImVec2 const& min, ImVec2 const& max) const;

    // All drawn glyphs of each draw list in drawing order, as text without blanks; for failure messages.
    std::string describe() const;

private:
    std::vector<std::vector<Glyph>> _glyphsPerDrawList;
};

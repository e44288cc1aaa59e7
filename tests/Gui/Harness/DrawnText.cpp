/*
 * Recovers text from finished Dear ImGui draw data by looking up the top-left texture coordinate
 * of each quad in a table built from the font atlas. The recognised glyphs are kept per draw list
 * in index order, and the queries work on that copy alone. A search reduces the wanted text to the
 * same blank-free codepoints and slides them over each list in turn, so a match never spans two
 * lists.
 */
#include "DrawnText.h"

#include <map>

#include <imgui_internal.h>

namespace
{
    using UvKey = std::pair<float, float>;

    // Keys are compared as exact floats, which works because text rendering copies a glyph's U0
    // and V0 into the vertex; a quad whose top-left corner was clipped finds no entry. When two
    // glyphs share a corner, the later one wins.
    std::map<UvKey, unsigned int> mapGlyphCorners(ImFontAtlas const* atlas)
    {
        std::map<UvKey, unsigned int> result;
        for (auto font : atlas->Fonts) {
            for (auto const& glyph : font->Glyphs) {
                if (glyph.Visible) {
                    result[{glyph.U0, glyph.V0}] = glyph.Codepoint;
                }
            }
        }
        return result;
    }

    // "Save as##2" gives the codepoints of "Saveas". Without "##", find returns npos and substr
    // keeps the whole text; "##2" alone gives an empty result, for which findAll reports no match.
    std::vector<unsigned int> toCodepoints(std::string const& text)
    {
        std::vector<unsigned int> result;
        auto end = text.find("##");
        auto visible = text.substr(0, end);
        char const* current = visible.c_str();
        char const* last = current + visible.size();
        while (current < last) {
            unsigned int codepoint = 0;
            current += ImTextCharFromUtf8(&codepoint, current, last);
            if (codepoint != ' ') {
                result.emplace_back(codepoint);
            }
        }
        return result;
    }

    // Compares vertical ranges instead of tops, because glyphs of one line differ in height. With
    // previous at y 10 to 20, a glyph at 17 to 20 is on its line, one at 20 to 30 is not.
    bool onSameLine(DrawnText::Glyph const& previous, DrawnText::Glyph const& next)
    {
        return next.min.x >= previous.min.x && next.min.y < previous.max.y && next.max.y > previous.min.y;
    }
}

DrawnText DrawnText::capture(ImDrawData const* drawData, ImFontAtlas const* atlas)
{
    DrawnText result;
    if (!drawData) {
        return result;
    }
    auto corners = mapGlyphCorners(atlas);
    for (int listIndex = 0; listIndex < drawData->CmdListsCount; ++listIndex) {
        auto const* list = drawData->CmdLists[listIndex];
        std::vector<Glyph> glyphs;
        for (auto const& command : list->CmdBuffer) {
            if (command.UserCallback || command.TextureId != atlas->TexID) {
                continue;
            }
            // A glyph is one rectangle of six indices (a, a+1, a+2, a, a+2, a+3) from its top-left corner. Other
            // shapes are drawn in triangles of three indices (arrows, check marks), so the walk steps by three
            // until it meets a rectangle again.
            for (unsigned int i = command.IdxOffset; i + 6 <= command.IdxOffset + command.ElemCount;) {
                auto const* indices = &list->IdxBuffer[static_cast<int>(i)];
                // Indices count from the command's own vertex offset, so it has to be added before
                // the vertex buffer is read.
                auto a = command.VtxOffset + indices[0];
                if (indices[1] != indices[0] + 1 || indices[2] != indices[0] + 2 || indices[3] != indices[0] || indices[4] != indices[0] + 2
                    || indices[5] != indices[0] + 3) {
                    // With nine indices, a triangle and then a glyph, the walk fails at 0, reads
                    // the glyph at 3 and stops at 9.
                    i += 3;
                    continue;
                }
                i += 6;
                auto const& topLeft = list->VtxBuffer[static_cast<int>(a)];
                auto const& bottomRight = list->VtxBuffer[static_cast<int>(a + 2)];
                auto corner = corners.find({topLeft.uv.x, topLeft.uv.y});
                if (corner != corners.end()) {
                    glyphs.emplace_back(Glyph{corner->second, topLeft.pos, bottomRight.pos, topLeft.col});
                }
            }
        }
        // A list without glyphs still gets its entry, which describe shows as an empty line.
        result._glyphsPerDrawList.emplace_back(std::move(glyphs));
    }
    return result;
}

std::vector<DrawnText::Glyph> DrawnText::glyphsInside(ImVec2 const& min, ImVec2 const& max) const
{
    std::vector<Glyph> result;
    for (auto const& glyphs : _glyphsPerDrawList) {
        for (auto const& glyph : glyphs) {
            // Edges count as inside; a glyph that crosses the border is left out.
            if (glyph.min.x >= min.x && glyph.min.y >= min.y && glyph.max.x <= max.x && glyph.max.y <= max.y) {
                result.emplace_back(glyph);
            }
        }
    }
    return result;
}

std::optional<std::pair<ImVec2, ImVec2>> DrawnText::find(std::string const& text) const
{
    auto all = findAll(text);
    if (all.empty()) {
        return std::nullopt;
    }
    return all.back();
}

std::vector<std::pair<ImVec2, ImVec2>> DrawnText::findAll(std::string const& text) const
{
    auto wanted = toCodepoints(text);
    std::vector<std::pair<ImVec2, ImVec2>> result;
    if (wanted.empty()) {
        return result;
    }
    for (auto const& glyphs : _glyphsPerDrawList) {
        // Adding on the left avoids unsigned wrap-around when the list is shorter than the text.
        // Matches may overlap or lie within longer words: "aa" is found twice in "aaa".
        for (size_t start = 0; start + wanted.size() <= glyphs.size(); ++start) {
            bool matches = true;
            for (size_t i = 0; i < wanted.size() && matches; ++i) {
                auto const& glyph = glyphs[start + i];
                matches = glyph.codepoint == wanted[i] && (i == 0 || onSameLine(glyphs[start + i - 1], glyph));
            }
            if (matches) {
                // Grows the first glyph's box over the others, since neither the tallest nor the
                // lowest glyph has a fixed place in the text.
                ImVec2 min = glyphs[start].min;
                ImVec2 max = glyphs[start].max;
                for (size_t i = 1; i < wanted.size(); ++i) {
                    min = ImMin(min, glyphs[start + i].min);
                    max = ImMax(max, glyphs[start + i].max);
                }
                result.emplace_back(min, max);
            }
        }
    }
    return result;
}

std::string DrawnText::describe() const
{
    std::string result;
    for (auto const& glyphs : _glyphsPerDrawList) {
        for (auto const& glyph : glyphs) {
            // Room for the longest UTF-8 sequence, four bytes, and its terminating zero.
            char buffer[8] = {};
            ImTextCharToUtf8(buffer, glyph.codepoint);
            result += buffer;
        }
        result += "\n";
    }
    return result;
}

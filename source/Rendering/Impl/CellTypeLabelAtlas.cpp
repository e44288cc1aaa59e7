/*
 * Draws text on the CPU, from the font bitmap of ImGui into an RGBA byte picture. rasterize walks
 * through the labels and draws each one twice, shadow and text, by way of drawLabel, drawGlyph and
 * blend. Positions are in pixels of the picture, with row 0 at the top.
 */
#include "Rendering/Impl/CellTypeLabelAtlas.h"

#include <cmath>
#include <stdexcept>

#include <imgui.h>

#include "Base/KivoException.h"
#include "Data/Description/DisplayNames.h"

namespace
{
    constexpr float FontHeight = 16.0f;

    struct FontAlpha
    {
        unsigned char const* pixels = nullptr;
        int width = 0;
        int height = 0;
    };

    struct Pen
    {
        float x = 0;
        float top = 0;
        float grey = 0;
        float opacity = 0;
    };

    // Source-over blending of a grey value with the coverage a onto an RGBA pixel of the atlas.
    void blend(std::vector<uint8_t>& pixels, int column, int row, float grey, float a)
    {
        // Four bytes per pixel, row by row: column 5 in row 20 starts at 4 * (5 + 512 * 20) =
        // 40980.
        auto offset = 4 * (static_cast<int64_t>(column) + static_cast<int64_t>(CellTypeLabelAtlas::Size) * row);
        if (offset < 0 || offset + 4 > static_cast<int64_t>(pixels.size())) {
            throw std::out_of_range("Label pixel (" + std::to_string(column) + ", " + std::to_string(row) + ") lies outside the atlas.");
        }
        auto pixel = &pixels[offset];
        auto d = pixel[3] / 255.0f;
        auto combinedAlpha = d * (1.0f - a) + a;
        if (combinedAlpha == 0.0f) {
            return;
        }
        // The colour is stored without premultiplied alpha, hence the division. White with
        // coverage 0.5 over black with alpha 0.8 gives an alpha of 0.9 and a grey of 0.5 / 0.9,
        // about 0.56.
        for (int channel = 0; channel < 3; ++channel) {
            pixel[channel] = static_cast<uint8_t>(255.0f * (pixel[channel] / 255.0f * d * (1.0f - a) + grey * a) / combinedAlpha);
        }
        pixel[3] = static_cast<uint8_t>(255.0f * combinedAlpha);
    }

    void drawGlyph(std::vector<uint8_t>& pixels, ImFontGlyph const& glyph, FontAlpha const& fontAlpha, Pen const& pen, float scale)
    {
        auto x0 = pen.x + glyph.X0 * scale;
        auto x1 = pen.x + glyph.X1 * scale;
        auto y0 = pen.top + glyph.Y0 * scale;
        auto y1 = pen.top + glyph.Y1 * scale;
        // A glyph without a box (a blank) covers no texel; the texel mapping would divide by zero.
        if (x1 <= x0 || y1 <= y0) {
            return;
        }
        // The far edges are included, so that a partly covered last row or column is not lost.
        for (auto i = static_cast<int>(std::trunc(y0)); i <= static_cast<int>(std::trunc(y1)); ++i) {
            for (auto j = static_cast<int>(std::trunc(x0)); j <= static_cast<int>(std::trunc(x1)); ++j) {
                // Maps the pixel back to the nearest font texel, without filtering. Rounding at
                // the edges can lead outside the bitmap, which the check below skips.
                auto tx = static_cast<int>(std::trunc(fontAlpha.width * (glyph.U0 + (glyph.U1 - glyph.U0) * (j - x0) / (x1 - x0))));
                auto ty = static_cast<int>(std::trunc(fontAlpha.height * (glyph.V0 + (glyph.V1 - glyph.V0) * (i - y0) / (y1 - y0))));
                if (tx < 0 || ty < 0 || tx >= fontAlpha.width || ty >= fontAlpha.height) {
                    continue;
                }
                auto a = fontAlpha.pixels[ty * fontAlpha.width + tx] / 255.0f;
                if (a > 0.0f) {
                    blend(pixels, j, i, pen.grey, a * pen.opacity);
                }
            }
        }
    }

    void drawLabel(std::vector<uint8_t>& pixels, ImFont& font, FontAlpha const& fontAlpha, std::string const& label, Pen pen)
    {
        // A font loaded at 32 pixels is drawn with scale 0.5.
        auto scale = FontHeight / font.FontSize;
        for (auto byte : label) {
            // Each byte is one character. Without the cast to unsigned char, bytes from 128 on
            // could become negative and end up as wrong code points.
            auto glyph = font.FindGlyph(static_cast<ImWchar>(static_cast<unsigned char>(byte)));
            CHECK(glyph);
            drawGlyph(pixels, *glyph, fontAlpha, pen, scale);
            pen.x += glyph->AdvanceX * scale;
        }
    }
}

std::vector<std::string> CellTypeLabelAtlas::getLabels()
{
    std::vector<std::string> result(CellTypeNames.begin(), CellTypeNames.end());
    // The position in this list is the row in the atlas, so reordering the names moves the labels.
    result.insert(result.end(), ObjectTypeNames.begin(), ObjectTypeNames.begin() + 3);
    return result;
}

std::vector<uint8_t> CellTypeLabelAtlas::rasterize(ImFont& font)
{
    std::vector<uint8_t> result(static_cast<size_t>(Size) * Size * 4, 0);
    FontAlpha fontAlpha;
    unsigned char* alphaPixels = nullptr;
    // Builds the font atlas first if necessary. The pixels remain the property of ImGui and must
    // not be freed here.
    font.ContainerAtlas->GetTexDataAsAlpha8(&alphaPixels, &fontAlpha.width, &fontAlpha.height);
    fontAlpha.pixels = alphaPixels;

    auto labels = getLabels();
    for (int k = 0; k < static_cast<int>(labels.size()); ++k) {
        auto rowTop = static_cast<float>(RowHeight * k);
        // The shadow comes first so that the text covers it. For k = 3 the row starts at 60, the
        // shadow at 63 and the text at 62.
        drawLabel(result, font, fontAlpha, labels[k], {6.0f, rowTop + 3.0f, 0.0f, 0.8f});
        drawLabel(result, font, fontAlpha, labels[k], {5.0f, rowTop + 2.0f, 1.0f, 1.0f});
    }
    return result;
}

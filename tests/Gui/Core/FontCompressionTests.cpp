/*
 * Hands compressed fonts to Dear ImGui and lets its own unpacking and atlas build show whether the
 * data is usable. The fixture makes a new context for each test, because the font atlas belongs to
 * it.
 */
#include <fstream>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>

#include "Gui/Core/EmbeddedFonts.h"
#include "Gui/Core/FontEmbedding/FontCompression.h"

namespace
{
    class FontCompressionTests : public testing::Test
    {
    protected:
        void SetUp() override { ImGui::CreateContext(); }
        void TearDown() override { ImGui::DestroyContext(); }
    };
}

TEST_F(FontCompressionTests, compressedFontIsSmallerAndDearImGuiLoadsIt)
{
    std::ifstream file(KIVO_TEST_FONT_FILE, std::ios::binary);
    // Without the extra parentheses this line would declare a function.
    std::vector<uint8_t> font((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(font.empty());
    auto compressed = compressForImGui(font);
    EXPECT_LT(compressed.size(), font.size());

    auto atlas = ImGui::GetIO().Fonts;
    auto loaded = atlas->AddFontFromMemoryCompressedTTF(compressed.data(), static_cast<int>(compressed.size()), 16.0f);
    ASSERT_NE(nullptr, loaded);
    ASSERT_TRUE(atlas->Build());
    // FindGlyph returns the fallback glyph for a missing character, so a different result proves
    // that the font has a K.
    EXPECT_NE(loaded->FallbackGlyph, loaded->FindGlyph('K'));
}

TEST_F(FontCompressionTests, builtInIconFontHoldsTheFontAwesomeFiveGlyphs)
{
    // A range is a first and a last codepoint, and the zero ends the list. ImGui keeps the
    // pointer, so the array must live until Build().
    ImWchar const icons[] = {0xf000, 0xf897, 0};
    ImFontConfig config;
    auto atlas = ImGui::GetIO().Fonts;
    auto font = atlas->AddFontFromMemoryCompressedTTF(
        EmbeddedFonts::FontAwesomeSolid.data, static_cast<int>(EmbeddedFonts::FontAwesomeSolid.sizeBytes), 16.0f, &config, icons);
    ASSERT_NE(nullptr, font);
    ASSERT_TRUE(atlas->Build());
    // Play, the window restore icon (new in version 5) and the power button.
    for (ImWchar codepoint : {ImWchar(0xf04b), ImWchar(0xf78c), ImWchar(0xf011)}) {
        EXPECT_NE(nullptr, font->FindGlyphNoFallback(codepoint)) << std::hex << codepoint;
    }
}

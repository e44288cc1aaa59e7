#pragma once

#include <cstdint>
#include <vector>

// Compresses font files into the LZ stream that Dear ImGui's compressed-font loader
// (ImFontAtlas::AddFontFromMemoryCompressedTTF) unpacks: a 16-byte header with the unpacked length, literal
// and back-reference tokens, and an end marker with the Adler-32 checksum of the unpacked data.
std::vector<uint8_t> compressForImGui(std::vector<uint8_t> const& data);

#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json.hpp>
#include <stb_image.h>

// Turns the image content of a tools/call reply back into pixels, as an MCP client would.
struct DecodedScreenshot
{
    std::string mimeType;
    std::string encoded;  // the picture file's bytes
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // RGB rows, top row first

    bool isPng() const { return encoded.starts_with("\x89PNG"); }
    bool isJpeg() const { return encoded.starts_with("\xff\xd8"); }
    uint8_t const* pixelAt(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 3]; }
};

inline std::string decodeBase64(std::string_view text)
{
    auto valueOf = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') {
            return c - 'A';
        }
        if (c >= 'a' && c <= 'z') {
            return c - 'a' + 26;
        }
        if (c >= '0' && c <= '9') {
            return c - '0' + 52;
        }
        if (c == '+') {
            return 62;
        }
        if (c == '/') {
            return 63;
        }
        throw std::invalid_argument(std::string("not a Base64 character: ") + c);
    };
    std::string result;
    uint32_t buffer = 0;
    int bits = 0;
    for (auto c : text) {
        if (c == '=') {
            break;
        }
        buffer = (buffer << 6) | static_cast<uint32_t>(valueOf(c));
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            result.push_back(static_cast<char>((buffer >> bits) & 0xff));
        }
    }
    return result;
}

// The picture file's bytes decoded to RGB; none when they are no picture.
inline std::optional<DecodedScreenshot> decodePicture(std::string const& encoded)
{
    DecodedScreenshot screenshot;
    screenshot.encoded = encoded;
    int channels = 0;
    auto pixels = stbi_load_from_memory(
        reinterpret_cast<stbi_uc const*>(encoded.data()), static_cast<int>(encoded.size()), &screenshot.width, &screenshot.height, &channels, 3);
    if (!pixels) {
        return std::nullopt;
    }
    screenshot.pixels.assign(pixels, pixels + static_cast<size_t>(screenshot.width) * screenshot.height * 3);
    stbi_image_free(pixels);
    return screenshot;
}

// The one image of a tools/call result object; none when the result has no image content or it does not decode.
inline std::optional<DecodedScreenshot> decodeScreenshot(boost::json::object const& result)
{
    for (auto const& item : result.at("content").as_array()) {
        if (item.at("type") != "image") {
            continue;
        }
        auto screenshot = decodePicture(decodeBase64(item.at("data").as_string()));
        if (screenshot) {
            screenshot->mimeType = item.at("mimeType").as_string();
        }
        return screenshot;
    }
    return std::nullopt;
}

/*
 * Turns tightly packed RGB pictures into PNG or JPEG bytes and resizes them, with the stb
 * functions doing the work. Each path checks that the pixel count matches the size before stb gets
 * the raw pointer, and turns stb's failure results into exceptions. The upload preview chains the
 * steps: scale, brighten, encode as JPEG. Both PNG methods share one encoder and differ in where
 * the bytes go.
 */
#include "PictureService.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include <stb_image_resize.h>
#include <stb_image_write.h>

#include "AtomicFileWriter.h"
#include "KivoException.h"

// Implemented in libstb but only declared in the implementation part of its header.
extern "C" unsigned char* stbi_write_png_to_mem(unsigned char const* pixels, int strideBytes, int x, int y, int n, int* outLength);

namespace
{
    constexpr IntVector2D PreviewSize{600, 400};
    constexpr float PreviewBrightening = 1.3f;
    constexpr int JpegQuality = 92;
    constexpr int Channels = 3;

    struct StbFree
    {
        // stb allocates the PNG with malloc by default, so it has to go back through free and not
        // delete.
        void operator()(unsigned char* data) const { std::free(data); }
    };
    using StbBuffer = std::unique_ptr<unsigned char, StbFree>;

    // stb reads width * height * 3 bytes whatever the buffer holds.
    void checkPixelCount(PictureData const& picture)
    {
        // Tested first, since a negative size would turn into a huge size_t in the product below.
        // A 4 x 2 picture needs 24 bytes.
        CHECK(picture.size.x >= 0 && picture.size.y >= 0);
        CHECK(picture.pixels.size() == static_cast<size_t>(picture.size.x) * picture.size.y * Channels);
    }

    // Null when the encoding fails.
    StbBuffer encodePngToBuffer(PictureData const& picture, int& length)
    {
        length = 0;
        checkPixelCount(picture);
        return StbBuffer(stbi_write_png_to_mem(picture.pixels.data(), picture.size.x * Channels, picture.size.x, picture.size.y, Channels, &length));
    }

    void appendChunk(void* context, void* data, int size)
    {
        // stb delivers the JPEG in many pieces; context is the result string of encodeJpeg, which
        // collects them in order.
        static_cast<std::string*>(context)->append(static_cast<char const*>(data), static_cast<size_t>(size));
    }
}

PictureService& PictureService::get()
{
    static PictureService instance;
    return instance;
}

IntVector2D PictureService::calcPreviewSize(int width) const
{
    // The division is done in float: a width of 300 gives 0.5 * 400 = 200, where an integer
    // division would give 0. Fractions of a pixel are cut off.
    return {width, static_cast<int>(static_cast<float>(width) / PreviewSize.x * PreviewSize.y)};
}

std::string PictureService::createUploadPreview(PictureData const& picture) const
{
    auto preview = scalePicture(picture, PreviewSize);
    for (auto& byte : preview.pixels) {
        // Capped before the cast, because a float beyond 255 does not convert to uint8_t in a
        // defined way. 196 becomes 254; from 197 on the result is 255.
        byte = static_cast<uint8_t>(std::min(static_cast<float>(byte) * PreviewBrightening, 255.0f));
    }
    return encodeJpeg(preview);
}

std::string PictureService::encodeJpeg(PictureData const& picture) const
{
    checkPixelCount(picture);
    std::string result;
    if (stbi_write_jpg_to_func(appendChunk, &result, picture.size.x, picture.size.y, Channels, picture.pixels.data(), JpegQuality) == 0) {
        throw KivoException("The picture could not be encoded.");
    }
    return result;
}

PictureData PictureService::scalePicture(PictureData const& picture, IntVector2D const& targetSize) const
{
    // Must precede the allocation below, whose size is computed from these values.
    if (targetSize.x <= 0 || targetSize.y <= 0) {
        throw KivoException("The resolution of a picture must be positive.");
    }
    checkPixelCount(picture);
    PictureData result{targetSize, std::vector<uint8_t>(static_cast<size_t>(targetSize.x) * targetSize.y * Channels, 0)};
    // The sRGB variant averages in linear light, so fine bright detail does not darken when it is
    // scaled down.
    auto success = stbir_resize_uint8_srgb(
        picture.pixels.data(),
        picture.size.x,
        picture.size.y,
        picture.size.x * Channels,
        result.pixels.data(),
        targetSize.x,
        targetSize.y,
        targetSize.x * Channels,
        Channels,
        STBIR_ALPHA_CHANNEL_NONE,
        0);
    if (success == 0) {
        throw KivoException("The picture could not be scaled.");
    }
    return result;
}

std::string PictureService::encodePng(PictureData const& picture) const
{
    int length;
    auto buffer = encodePngToBuffer(picture, length);
    if (!buffer) {
        throw KivoException("The picture could not be encoded.");
    }
    // The length is passed along because PNG data contains zero bytes, at which a plain C string
    // would end.
    return std::string(reinterpret_cast<char const*>(buffer.get()), static_cast<size_t>(length));
}

void PictureService::writePngFile(PictureData const& picture, std::filesystem::path const& path) const
{
    int length;
    auto buffer = encodePngToBuffer(picture, length);
    if (!buffer) {
        throw KivoException("The picture could not be encoded.");
    }
    // The encoding is complete before the path is used, so its failure leaves an existing file
    // alone.
    writeFileAtomically(path, std::string(reinterpret_cast<char const*>(buffer.get()), static_cast<size_t>(length)));
}

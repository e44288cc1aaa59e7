/*
 * Turns a picture file into 8-bit RGB pixels: the whole file is read into memory under a size
 * limit and decoded from there, and a failure of either step gives an empty result.
 */
#include "ImageLoaderService.h"

#include <memory>
#include <stdexcept>
#include <string>

#include <stb_image.h>

#include "RegularFile.h"

ImageLoaderService& ImageLoaderService::get()
{
    static ImageLoaderService instance;
    return instance;
}

std::optional<PictureData> ImageLoaderService::loadImage(std::filesystem::path const& path) const
{
    std::string bytes;
    try {
        // The limit also keeps the byte count within the int that the decoder takes.
        bytes = RegularFile::read(path, MaxFileBytes, "an image");
    } catch (std::runtime_error const&) {
        return std::nullopt;
    }
    int width = 0;
    int height = 0;
    int channelsInFile = 0;
    // Pictures with 16 bits per channel keep the high byte of each value.
    std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> data(
        stbi_load_from_memory(reinterpret_cast<stbi_uc const*>(bytes.data()), static_cast<int>(bytes.size()), &width, &height, &channelsInFile, 3),
        &stbi_image_free);
    if (!data) {
        return std::nullopt;
    }
    // The decoder was asked for 3 channels, so the size does not depend on channelsInFile.
    return PictureData{{width, height}, std::vector<uint8_t>(data.get(), data.get() + static_cast<size_t>(width) * height * 3)};
}

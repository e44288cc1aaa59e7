#include "ImageLoaderService.h"

#include <memory>

#include <stb_image.h>

ImageLoaderService& ImageLoaderService::get()
{
    static ImageLoaderService instance;
    return instance;
}

std::optional<PictureData> ImageLoaderService::loadImage(std::filesystem::path const& path) const
{
    int width = 0;
    int height = 0;
    int channelsInFile = 0;
    // Pictures with 16 bits per channel keep the high byte of each value.
    std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> data(stbi_load(path.c_str(), &width, &height, &channelsInFile, 3), &stbi_image_free);
    if (!data) {
        return std::nullopt;
    }
    return PictureData{{width, height}, std::vector<uint8_t>(data.get(), data.get() + static_cast<size_t>(width) * height * 3)};
}

#pragma once

#include <filesystem>
#include <optional>

#include "PictureData.h"

// Reads picture files of every format stb_image decodes (PNG, JPEG, BMP, GIF, ...) as 8-bit RGB. Stateless.
class ImageLoaderService
{
public:
    static ImageLoaderService& get();

    ImageLoaderService(ImageLoaderService const&) = delete;
    ImageLoaderService& operator=(ImageLoaderService const&) = delete;

    // Empty when the file cannot be opened or decoded; never throws for a bad file.
    std::optional<PictureData> loadImage(std::filesystem::path const& path) const;

private:
    ImageLoaderService() = default;
};

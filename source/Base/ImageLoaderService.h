#pragma once

#include <cstdint>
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

    // Far above any picture whose pixels could become objects of a world within the object limit.
    static constexpr uint64_t MaxFileBytes = 256 * 1024 * 1024;

    // Empty when the path names no regular file of at most MaxFileBytes or the file cannot be decoded; never
    // throws for a bad file and never waits on a FIFO.
    std::optional<PictureData> loadImage(std::filesystem::path const& path) const;

private:
    ImageLoaderService() = default;
};

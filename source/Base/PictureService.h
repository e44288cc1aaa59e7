#pragma once

#include <filesystem>
#include <string>

#include "PictureData.h"
#include "Vector2D.h"

// Encodes, scales and writes pictures (PNG, JPEG) and makes the 600 x 400 upload preview. Stateless.
// Every failure throws KivoException.
class PictureService
{
public:
    static PictureService& get();

    PictureService(PictureService const&) = delete;
    PictureService& operator=(PictureService const&) = delete;

    // The 3:2 size in which a view is rendered before it becomes a preview.
    IntVector2D calcPreviewSize(int width) const;
    // Scaled to 600 x 400 (whatever the aspect ratio), brightened by 1.3, JPEG of quality 92.
    std::string createUploadPreview(PictureData const& picture) const;
    std::string encodeJpeg(PictureData const& picture) const;
    PictureData scalePicture(PictureData const& picture, IntVector2D const& targetSize) const;
    std::string encodePng(PictureData const& picture) const;
    void writePngFile(PictureData const& picture, std::filesystem::path const& path) const;

private:
    PictureService() = default;
};

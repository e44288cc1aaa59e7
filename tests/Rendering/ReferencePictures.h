#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "Base/ImageLoaderService.h"
#include "Base/PictureData.h"
#include "Base/PictureService.h"

// Compares a picture with its reviewed reference picture (PNG): a channel value may deviate by the tolerance.
// KIVO_UPDATE_REFERENCE_PICTURES=1 writes the references anew (review them before committing). A deviating
// picture is written beside the test output (KIVO_TEST_TMP) for review.
inline void expectMatchesReferencePicture(PictureData const& picture, std::filesystem::path const& referencePath, int channelTolerance)
{
    if (std::getenv("KIVO_UPDATE_REFERENCE_PICTURES")) {
        PictureService::get().writePngFile(picture, referencePath);
    }
    auto name = referencePath.stem().string();
    auto reference = ImageLoaderService::get().loadImage(referencePath);
    ASSERT_TRUE(reference.has_value()) << "missing reference picture " << referencePath;
    ASSERT_EQ(reference->size, picture.size) << name;

    int numDeviating = 0;
    int largestDeviation = 0;
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        auto deviation = std::abs(static_cast<int>(picture.pixels[i]) - static_cast<int>(reference->pixels[i]));
        largestDeviation = std::max(largestDeviation, deviation);
        numDeviating += deviation > channelTolerance ? 1 : 0;
    }
    if (numDeviating > 0) {
        auto base = std::getenv("KIVO_TEST_TMP") ? std::filesystem::path(std::getenv("KIVO_TEST_TMP")) : std::filesystem::temp_directory_path();
        auto outputFolder = base / "reference-pictures";
        std::filesystem::create_directories(outputFolder);
        auto actualPath = outputFolder / (name + ".png");
        PictureService::get().writePngFile(picture, actualPath);
        ADD_FAILURE() << name << ": " << numDeviating << " channel values deviate from the reference by more than " << channelTolerance << " (largest "
                      << largestDeviation << "); the picture is at " << actualPath;
    }
}

/*
 * Checks that a PNG written piece by piece equals the picture its rows form together, and that
 * incomplete or ill-fitting input is refused. Rows go into a PngStreamWriter in order, finish
 * completes the file, and the image loader reads it back for comparison. A writer destroyed
 * without a successful finish must leave the folder as it was.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Base/ImageLoaderService.h"
#include "Base/KivoException.h"
#include "Base/PngStreamWriter.h"
#include "TemporaryFolder.h"

namespace
{
    // Every byte different, so that swapped rows, columns or channels show.
    PictureData gradientRows(int width, int firstRow, int numRows)
    {
        PictureData result{{width, numRows}, {}};
        for (int i = 0; i < width * numRows * 3; ++i) {
            // The value depends on the row's place in the whole picture, so separately built bands
            // join without a seam. At width 37 a row has 111 bytes, and row 1 starts with (111 * 7
            // + 3) % 256 = 12.
            result.pixels.emplace_back(static_cast<uint8_t>((firstRow * width * 3 + i) * 7 + 3));
        }
        return result;
    }
}

TEST(PngStreamWriterTests, rowsWrittenInBandsOfAnyHeightDecodeAsThePictureTheyFormTogether)
{
    TemporaryFolder folder;
    auto path = folder.path() / "bands.png";
    PngStreamWriter writer(path, {37, 23});
    int row = 0;
    // The heights add up to 23, with bands starting at rows 0, 1, 8 and 18.
    for (auto height : {1, 7, 10, 5}) {
        writer.writeRows(gradientRows(37, row, height));
        row += height;
    }
    writer.finish();

    auto decoded = ImageLoaderService::get().loadImage(path);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(gradientRows(37, 0, 23), *decoded);
}

TEST(PngStreamWriterTests, aPictureLeftUnfinishedLeavesThePreviousFileAndNoOther)
{
    TemporaryFolder folder;
    auto path = folder.path() / "kept.png";
    {
        std::ofstream previous(path);
        previous << "previous";
    }
    {
        // The inner scope destroys the writer before the folder is examined, so its cleanup is
        // covered too.
        PngStreamWriter writer(path, {8, 4});
        writer.writeRows(gradientRows(8, 0, 2));
        EXPECT_THROW(writer.finish(), KivoException) << "two rows are missing";
    }
    EXPECT_EQ("previous", readFile(path));
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()));
}

TEST(PngStreamWriterTests, rowsWrittenInGroupsOfOneBandDecodeAsThatBand)
{
    TemporaryFolder folder;
    auto path = folder.path() / "groups.png";
    auto band = gradientRows(37, 0, 23);
    PngStreamWriter writer(path, {37, 23});
    // A group of no rows is allowed and adds nothing; the others cover rows 0-2, 3-17 and 18-22.
    for (auto [firstRow, numRows] : {std::pair{0, 3}, {3, 0}, {3, 15}, {18, 5}}) {
        writer.writeRows(band, firstRow, numRows);
    }
    writer.finish();

    auto decoded = ImageLoaderService::get().loadImage(path);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(band, *decoded);
}

TEST(PngStreamWriterTests, rowsThatDoNotFitThePictureAreRefused)
{
    TemporaryFolder folder;
    PngStreamWriter writer(folder.path() / "refused.png", {8, 4});
    EXPECT_THROW(writer.writeRows(gradientRows(9, 0, 1)), KivoException) << "another width";
    auto band = gradientRows(8, 0, 3);
    // The picture has room for four rows, so {2, 2} and {3, 1} fail because they reach past the
    // band's three.
    for (auto [firstRow, numRows] : {std::pair{-1, 1}, {0, -1}, {2, 2}, {3, 1}}) {
        EXPECT_THROW(writer.writeRows(band, firstRow, numRows), KivoException) << "rows " << firstRow << " + " << numRows << " of a band of 3";
    }
    // This must still succeed: refused calls may not use up any rows. Three are now written, so
    // two more would make five of four.
    writer.writeRows(band);
    EXPECT_THROW(writer.writeRows(gradientRows(8, 3, 2)), KivoException) << "beyond the last row";
}

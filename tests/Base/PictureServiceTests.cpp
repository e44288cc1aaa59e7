/*
 * Checks that pictures survive encoding, scaling and loading, and that bad sizes, pixel buffers
 * and paths are turned down. Synthetic pictures from the two builders go through the service, and
 * the result is read back by stb_image or the image loader. PNG results must match byte for byte,
 * while JPEG, preview and scaling results are compared within a small tolerance. Tests that write
 * files do so in a temporary folder of their own, so they don't depend on each other's files.
 */
#include <cstdlib>
#include <memory>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <stb_image.h>

#include "Base/ImageLoaderService.h"
#include "Base/KivoException.h"
#include "Base/PictureService.h"
#include "TemporaryFolder.h"

namespace
{
    PictureService& service = PictureService::get();

    PictureData uniformPicture(IntVector2D size, uint8_t r, uint8_t g, uint8_t b)
    {
        PictureData result{size, {}};
        for (int i = 0; i < size.x * size.y; ++i) {
            result.pixels.push_back(r);
            result.pixels.push_back(g);
            result.pixels.push_back(b);
        }
        return result;
    }

    // Every byte different, so that swapped rows, columns or channels show.
    PictureData gradientPicture(IntVector2D size)
    {
        PictureData result{size, {}};
        // The factor 7 is odd, so the values repeat only after 256 bytes: a 5 x 3 picture has 45
        // bytes, starting 3, 10, 17, with no value twice.
        for (int i = 0; i < size.x * size.y * 3; ++i) {
            result.pixels.emplace_back(static_cast<uint8_t>(i * 7 + 3));
        }
        return result;
    }

    PictureData decode(std::string const& bytes)
    {
        int width = 0, height = 0, channels = 0;
        // The final 3 makes stb_image deliver RGB whatever the file holds, so the buffer has width
        // * height * 3 bytes and compares directly with a PictureData. The buffer belongs to
        // stb_image and has to go back through its own free function.
        std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> data(
            stbi_load_from_memory(reinterpret_cast<stbi_uc const*>(bytes.data()), static_cast<int>(bytes.size()), &width, &height, &channels, 3),
            &stbi_image_free);
        if (!data) {
            // The ASSERT macros need a function returning void, so the failure is recorded here
            // and the test goes on with an empty picture.
            ADD_FAILURE() << "not a decodable picture";
            return {};
        }
        return {{width, height}, std::vector<uint8_t>(data.get(), data.get() + width * height * 3)};
    }

    void expectAllPixelsNear(PictureData const& picture, uint8_t r, uint8_t g, uint8_t b, int tolerance)
    {
        // A failed ASSERT leaves this helper but not the calling test, so a wrong picture gives
        // one message instead of one per pixel. An empty picture passes unchecked, which is why
        // callers compare the size too.
        for (size_t i = 0; i < picture.pixels.size(); i += 3) {
            ASSERT_NEAR(r, picture.pixels[i], tolerance) << i;
            ASSERT_NEAR(g, picture.pixels[i + 1], tolerance) << i;
            ASSERT_NEAR(b, picture.pixels[i + 2], tolerance) << i;
        }
    }

    void expectKivoException(std::function<void()> const& operation, std::string const& message)
    {
        try {
            // An exception of another type is not caught here; it reaches the test framework,
            // which fails the test.
            operation();
            ADD_FAILURE() << "no exception, expected: " << message;
        } catch (KivoException const& exception) {
            EXPECT_EQ(message, exception.what());
        }
    }
}

TEST(PictureServiceTests, previewSizeIsThreeToTwo)
{
    EXPECT_EQ((IntVector2D{1200, 800}), service.calcPreviewSize(1200));
    // Two thirds of 1000 is 666.67, so the height is rounded down.
    EXPECT_EQ((IntVector2D{1000, 666}), service.calcPreviewSize(1000));
    EXPECT_EQ((IntVector2D{1920, 1280}), service.calcPreviewSize(1920));
}

TEST(PictureServiceTests, pngDecodesToTheSamePixels)
{
    auto picture = gradientPicture({5, 3});
    EXPECT_EQ(picture, decode(service.encodePng(picture)));
}

TEST(PictureServiceTests, jpegDecodesToPictureOfSameSize)
{
    auto picture = uniformPicture({16, 8}, 200, 40, 90);
    auto bytes = service.encodeJpeg(picture);
    ASSERT_GE(bytes.size(), 2u);
    // FF D8 starts a JPEG stream. Decoding alone would not prove the format, since stb_image
    // detects it by itself and would take a PNG as well.
    EXPECT_EQ("\xff\xd8", bytes.substr(0, 2));
    auto decoded = decode(bytes);
    EXPECT_EQ(picture.size, decoded.size);
    // JPEG is lossy, so even a uniform color may come back slightly shifted.
    expectAllPixelsNear(decoded, 200, 40, 90, 3);
}

TEST(PictureServiceTests, uploadPreviewIsScaledAndBrightened)
{
    struct Case
    {
        uint8_t r, g, b;
        uint8_t expectedR, expectedG, expectedB;
    };
    // The expected values correspond to a factor of 1.3 with a cap at 255: 100 becomes 130, 50
    // becomes 65, and 200 would be 260 but stays at 255. Black stays black, so brightening
    // multiplies rather than adds.
    for (auto const& c : {
             Case{0, 0, 0, 0, 0, 0},
             Case{200, 100, 50, 255, 130, 65},
         }) {
        auto decoded = decode(service.createUploadPreview(uniformPicture({1, 1}, c.r, c.g, c.b)));
        EXPECT_EQ((IntVector2D{600, 400}), decoded.size);
        expectAllPixelsNear(decoded, c.expectedR, c.expectedG, c.expectedB, 3);
    }
    // Any aspect ratio becomes 600 x 400.
    EXPECT_EQ((IntVector2D{600, 400}), decode(service.createUploadPreview(gradientPicture({30, 90}))).size);
}

TEST(PictureServiceTests, scalePictureKeepsUniformColorAndRejectsEmptySizes)
{
    auto scaled = service.scalePicture(uniformPicture({2, 2}, 10, 128, 250), {7, 5});
    EXPECT_EQ((IntVector2D{7, 5}), scaled.size);
    EXPECT_EQ(7u * 5 * 3, scaled.pixels.size());
    expectAllPixelsNear(scaled, 10, 128, 250, 1);

    // One side is valid in each pair, so a check of just the width or just the height would let
    // some of them through.
    for (auto size : {IntVector2D{0, 10}, IntVector2D{10, 0}, IntVector2D{-1, 10}, IntVector2D{10, -5}}) {
        expectKivoException([&] { service.scalePicture(uniformPicture({2, 2}, 0, 0, 0), size); }, "The resolution of a picture must be positive.");
    }
}

TEST(PictureServiceTests, writePngFile)
{
    TemporaryFolder folder;
    auto picture = gradientPicture({4, 6});
    auto path = folder.path() / "picture.png";
    service.writePngFile(picture, path);
    EXPECT_EQ(picture, decode(readFile(path)));

    // The parent folder is left out on purpose: the writer has to report it by name instead of
    // creating it.
    auto missing = folder.path() / "missing" / "picture.png";
    try {
        service.writePngFile(picture, missing);
        ADD_FAILURE() << "no exception";
    } catch (KivoException const& exception) {
        std::string const message = exception.what();
        EXPECT_NE(std::string::npos, message.find("'" + missing.string() + "': the folder '" + missing.parent_path().string() + "' does not exist."))
            << message;
    }
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST(PictureServiceTests, pixelBufferMustMatchSize)
{
    // A 4 x 4 picture needs 48 bytes and this one has 47. An encoder that trusted the size would
    // read past the end of the buffer.
    PictureData tooShort{{4, 4}, std::vector<uint8_t>(4 * 4 * 3 - 1)};
    EXPECT_THROW(service.encodePng(tooShort), KivoException);
    EXPECT_THROW(service.encodeJpeg(tooShort), KivoException);
    EXPECT_THROW(service.scalePicture(tooShort, {2, 2}), KivoException);
}

TEST(ImageLoaderServiceTests, loadsWrittenPicturesAndRejectsOthers)
{
    TemporaryFolder folder;
    auto picture = gradientPicture({3, 5});
    service.writePngFile(picture, folder.path() / "picture.png");
    EXPECT_EQ(picture, ImageLoaderService::get().loadImage(folder.path() / "picture.png"));

    auto uniform = uniformPicture({8, 8}, 30, 160, 220);
    writeFile(folder.path() / "picture.jpg", service.encodeJpeg(uniform));
    auto jpeg = ImageLoaderService::get().loadImage(folder.path() / "picture.jpg");
    ASSERT_TRUE(jpeg.has_value());
    EXPECT_EQ(uniform.size, jpeg->size);
    expectAllPixelsNear(*jpeg, 30, 160, 220, 3);

    // Content that can't be decoded and a file that doesn't exist both give an empty optional, not
    // an exception.
    writeFile(folder.path() / "broken.png", "not a picture");
    EXPECT_FALSE(ImageLoaderService::get().loadImage(folder.path() / "broken.png").has_value());
    EXPECT_FALSE(ImageLoaderService::get().loadImage(folder.path() / "missing.png").has_value());
}

// A FIFO that nobody writes would hold the caller (the GUI's main thread) for ever.
TEST(ImageLoaderServiceTests, pathsThatNameNoRegularFileOrATooLargeOneGiveNoPicture)
{
    TemporaryFolder folder;
    auto const root = folder.path();
    service.writePngFile(gradientPicture({3, 5}), root / "picture.png");
    std::filesystem::create_directories(root / "folder.png");
    ASSERT_EQ(0, ::mkfifo((root / "pipe.png").c_str(), 0600));
    std::filesystem::create_symlink(root / "nowhere.png", root / "dangling.png");
    std::filesystem::create_symlink(root / "picture.png", root / "link.png");
    std::filesystem::copy_file(root / "picture.png", root / "huge.png");
    // The copy still begins with a complete PNG and is one byte over the limit, so its size is
    // what rules it out, not its content.
    std::filesystem::resize_file(root / "huge.png", ImageLoaderService::MaxFileBytes + 1);
    struct Case
    {
        std::filesystem::path path;
        bool loads;
    };
    // The link to a real picture loads, so links are followed and the target is what counts.
    // /dev/zero would deliver bytes without end, and /dev/null delivers none.
    for (auto const& [path, loads] : std::vector<Case>{
             {root / "link.png", true},
             {root / "folder.png", false},
             {root / "pipe.png", false},
             {root / "dangling.png", false},
             {root / "huge.png", false},
             {"/dev/zero", false},
             {"/dev/null", false},
         }) {
        EXPECT_EQ(loads, ImageLoaderService::get().loadImage(path).has_value()) << path;
    }
}

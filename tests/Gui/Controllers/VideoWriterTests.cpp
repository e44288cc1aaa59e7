/*
 * Runs the video writer against real files and against an encoder that fails on purpose. The tests
 * with real files push generated frames and then decode the result with VideoFileProbe, or check
 * whether the file exists. Each test gets a fixture of its own, and so a temporary folder of its
 * own. The disk-full test works in a child process, which reports back through its exit code.
 */
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Base/KivoException.h"
#include "Base/TemporaryFolder.h"
#include "Gui/Controllers/FfmpegEncoder.h"
#include "Gui/Controllers/VideoWriter.h"

#include "VideoFileProbe.h"

namespace
{
    // A moving gradient with noise, so that the encoder has real content to compress.
    PictureData makeFrame(IntVector2D const& size, int index)
    {
        // Three bytes per pixel, row after row without padding: at a width of 96, pixel (2, 1)
        // starts at byte (96 + 2) * 3 = 294.
        PictureData result{.size = size, .pixels = std::vector<uint8_t>(size.x * size.y * 3)};
        uint32_t noise = 12345 + index;
        for (int y = 0; y < size.y; ++y) {
            for (int x = 0; x < size.x; ++x) {
                // Unsigned arithmetic wraps, so the same index gives the same noise on each run.
                // The top byte is used below because the low bits of such a generator repeat after
                // a short period.
                noise = noise * 1664525 + 1013904223;
                auto pixel = &result.pixels[(y * size.x + x) * 3];
                // The cast keeps the low 8 bits, so the gradient starts over: x = 60 and index = 2
                // give 256, stored as 0.
                pixel[0] = static_cast<uint8_t>(x * 4 + index * 8);
                pixel[1] = static_cast<uint8_t>(y * 4);
                pixel[2] = static_cast<uint8_t>(noise >> 24);
            }
        }
        return result;
    }

    // Gives the text of the KivoException thrown by the constructor. Exceptions of other types
    // pass through and fail the test.
    std::string constructionError(std::filesystem::path const& path, IntVector2D const& size, int fps, int bitRate)
    {
        try {
            _VideoWriter writer(path, size, fps, bitRate);
        } catch (KivoException const& exception) {
            return exception.what();
        }
        return "";
    }

    // Counts the frames it gets and fails on the frames named, with the frame's number in the text.
    struct FailingEncoder : Encoder
    {
        // The writer takes ownership of the encoder, so the test keeps its own access to the
        // results through these shared pointers.
        FailingEncoder(std::set<int> failingFrames, std::shared_ptr<std::vector<int>> encoded, std::shared_ptr<bool> finished)
            : failingFrames(std::move(failingFrames))
            , encoded(std::move(encoded))
            , finished(std::move(finished))
        {}
        void writeFrame(PictureData const& picture) override
        {
            // The number of a frame is its first byte, so pixels must not be empty and numbers
            // must stay below 256.
            auto number = static_cast<int>(picture.pixels.front());
            if (failingFrames.contains(number)) {
                throw KivoException("failure at frame " + std::to_string(number));
            }
            encoded->push_back(number);
        }
        void finish() override { *finished = true; }

        std::set<int> failingFrames;
        std::shared_ptr<std::vector<int>> encoded;
        std::shared_ptr<bool> finished;
    };
}

class VideoWriterTests : public testing::Test
{
protected:
    TemporaryFolder _folder;
};

TEST_F(VideoWriterTests, writtenVideoDecodesAsH264WithEveryFrameAtTheRightSizeAndRate)
{
    auto path = _folder.path() / "clip.mp4";
    IntVector2D size{96, 64};
    {
        // The inner scope destroys the writer before the probe opens the file.
        _VideoWriter writer(path, size, 24, 2'000'000);
        for (int i = 0; i < 40; ++i) {
            writer.pushFrame(makeFrame(size, i));
        }
        writer.finish();
        EXPECT_FALSE(writer.getError());
    }
    auto probe = VideoFileProbe::read(path);
    ASSERT_TRUE(probe.opened);
    EXPECT_EQ(probe.codecName, "h264");
    EXPECT_EQ(probe.width, 96);
    EXPECT_EQ(probe.height, 64);
    EXPECT_DOUBLE_EQ(probe.framesPerSecond, 24);
    EXPECT_EQ(probe.frames, 40);
    EXPECT_EQ(probe.decodedFrames, 40);
}

TEST_F(VideoWriterTests, writerDroppedWithoutFinishStillCompletesTheFile)
{
    auto path = _folder.path() / "dropped.mp4";
    {
        // finish() is left out on purpose: the end of this scope has to get all 12 frames into the
        // file.
        _VideoWriter writer(path, {32, 32}, 30, 1'000'000);
        for (int i = 0; i < 12; ++i) {
            writer.pushFrame(makeFrame({32, 32}, i));
        }
    }
    EXPECT_EQ(VideoFileProbe::read(path).decodedFrames, 12);
}

TEST_F(VideoWriterTests, invalidFormatsAreRefusedBeforeAFileIsCreated)
{
    auto path = _folder.path() / "bad.mp4";
    std::string const sizeError = "The width and height of a video must be positive and even.";
    std::string const rateError = "The frame rate and the bit rate of a video must be positive.";
    struct Case
    {
        IntVector2D size;
        int fps;
        int bitRate;
        std::string error;
    };
    // The third case breaks both rules and expects the size message, so the size has to be checked
    // first. The cases share one path, so a file left by one of them would fail the next ones too.
    for (auto const& [size, fps, bitRate, error] :
         {Case{{31, 32}, 30, 1000, sizeError},
          Case{{32, 0}, 30, 1000, sizeError},
          Case{{0, 0}, 0, 0, sizeError},
          Case{{32, 32}, 0, 1000, rateError},
          Case{{32, 32}, 30, 0, rateError}}) {
        EXPECT_EQ(constructionError(path, size, fps, bitRate), error);
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

TEST_F(VideoWriterTests, pathsThatCannotBeCreatedNameThePath)
{
    auto path = _folder.path() / "no such folder" / "clip.mp4";
    EXPECT_EQ(constructionError(path, {32, 32}, 30, 1000), FfmpegEncoder::describeFileCreationError(path, AVERROR(ENOENT)));
    EXPECT_NE(FfmpegEncoder::describeFileCreationError(path, AVERROR(EACCES)).find("Access to " + path.string() + " was denied."), std::string::npos);
}

TEST_F(VideoWriterTests, cancelDeletesTheFile)
{
    // Zero frames covers a cancel before anything was pushed. Both rounds can use the same path
    // because the first one has to delete its file.
    for (int frames : {0, 3}) {
        auto path = _folder.path() / "cancelled.mp4";
        _VideoWriter writer(path, {32, 32}, 30, 1'000'000);
        EXPECT_TRUE(std::filesystem::exists(path));
        for (int i = 0; i < frames; ++i) {
            writer.pushFrame(makeFrame({32, 32}, i));
        }
        writer.cancel();
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

TEST_F(VideoWriterTests, firstEncoderFailureIsKeptAndStopsTheEncoding)
{
    auto encoded = std::make_shared<std::vector<int>>();
    auto finished = std::make_shared<bool>(false);
    // The factory ignores the path and the format and hands out the failing encoder. Frame 5 is a
    // second possible failure: a writer that carried on after frame 3 would record frame 4 and run
    // into it.
    _VideoWriter writer(_folder.path() / "fake.mp4", {2, 2}, 30, 1000, [&](auto const&, auto const&, int, int) {
        return std::make_unique<FailingEncoder>(std::set<int>{3, 5}, encoded, finished);
    });
    // 2 * 2 pixels of 3 bytes make 12 bytes, all holding the number that FailingEncoder reads from
    // the first one.
    auto frameNumbered = [](int number) { return PictureData{.size = {2, 2}, .pixels = std::vector<uint8_t>(12, static_cast<uint8_t>(number))}; };
    for (int i = 0; i < 4; ++i) {
        writer.pushFrame(frameNumbered(i));
    }
    // Waits until the failure is recorded, so the 26 frames that follow surely reach a writer that
    // has already failed.
    while (!writer.getError()) {
        std::this_thread::yield();
    }
    for (int i = 4; i < 30; ++i) {
        writer.pushFrame(frameNumbered(i));
    }
    EXPECT_EQ(*writer.getError(), "failure at frame 3");
    // The second attempt shows that throwing the error does not use it up.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            writer.finish();
            ADD_FAILURE() << "finish did not throw";
        } catch (KivoException const& exception) {
            EXPECT_STREQ(exception.what(), "failure at frame 3");
        }
    }
    EXPECT_EQ(*encoded, (std::vector<int>{0, 1, 2}));
    // The encoder is still finished after a failure, which lets a real one complete the file with
    // the frames before it.
    EXPECT_TRUE(*finished);
}

// A file size limit stands in for a full disk: writes beyond it fail as they would on a full disk.
TEST_F(VideoWriterTests, fullDiskEndsTheVideoWithAnErrorAndAPlayableFileOfTheFramesBefore)
{
    auto path = _folder.path() / "full.mp4";
    IntVector2D size{160, 120};
    // The size limit holds for a whole process, so it is set in a child and leaves the other tests
    // alone.
    auto child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal ends the process. When it is ignored, the write fails with an
        // error that the writer can report.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{.rlim_cur = 600'000, .rlim_max = 600'000};
        setrlimit(RLIMIT_FSIZE, &limit);
        // The bit rate grants 250,000 bytes a frame, more than the 57,600 bytes of a raw one, so
        // the noisy frames can reach the limit of 600,000 bytes well before frame 400.
        _VideoWriter writer(path, size, 10, 20'000'000);
        for (int i = 0; i < 400 && !writer.getError(); ++i) {
            writer.pushFrame(makeFrame(size, i));
        }
        try {
            writer.finish();
        } catch (KivoException const& exception) {
            // Exit code 0 means the expected message, 2 another message and 1 that finish() threw
            // nothing. _exit skips the writer's destructor, so the file must be complete by the
            // time finish() throws.
            _exit(std::string(exception.what()) == "Encoding a video frame failed: the file would be larger than the system allows." ? 0 : 2);
        }
        _exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    auto probe = VideoFileProbe::read(path);
    ASSERT_TRUE(probe.opened);
    EXPECT_GE(probe.decodedFrames, 10);
    EXPECT_LT(probe.decodedFrames, 400);
}

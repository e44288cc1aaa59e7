/*
 * Checks that the zstd streams give back what was written, split it into frames as expected, and
 * report damaged or unreadable input in a defined way. Data is written into a string stream, then
 * read back through decompressAll or measured with countFrames. Each compressing stream lives in
 * an inner block, because its destruction completes the last frame; the target may be read only
 * after that.
 */
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zstd.h>

#include "Persister/Impl/ZstdStreams.h"

namespace
{
    std::string decompressAll(std::string const& compressed)
    {
        std::istringstream source(compressed, std::ios::binary);
        zstd::istream stream(source);
        return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    }

    // Steps from frame to frame by their compressed sizes, without decompressing. Bytes that are
    // no complete frame make the result 0, even after valid frames, so a correct count also means
    // that nothing else lies between or behind the frames.
    size_t countFrames(std::string const& compressed)
    {
        size_t frames = 0;
        size_t offset = 0;
        while (offset < compressed.size()) {
            auto const frameSize = ZSTD_findFrameCompressedSize(compressed.data() + offset, compressed.size() - offset);
            if (ZSTD_isError(frameSize)) {
                return 0;
            }
            offset += frameSize;
            ++frames;
        }
        return frames;
    }
}

TEST(ZstdStreamsTests, writingNothingProducesNoOutput)
{
    std::ostringstream target(std::ios::binary);
    {
        // The stream is destroyed without a single write, and not even an empty frame may appear.
        zstd::ostream stream(target, 13, 0);
    }
    EXPECT_TRUE(target.str().empty());
}

TEST(ZstdStreamsTests, eachFlushEndsAFrameAndFramesReadAsOneStream)
{
    std::ostringstream target(std::ios::binary);
    {
        zstd::ostream stream(target, 13, 2);
        stream << "first part|";
        // This ends the first frame, and the end of the block ends the second, which gives the two
        // frames counted below.
        stream.flush();
        stream << "second part";
    }
    EXPECT_EQ(2u, countFrames(target.str()));
    EXPECT_EQ("first part|second part", decompressAll(target.str()));
}

TEST(ZstdStreamsTests, largeDataRoundTripsAcrossBufferBoundaries)
{
    std::string data;
    // The changing numbers make a lost, repeated or swapped buffer show up in the comparison. The
    // extra 17 bytes keep the full length from being a multiple of the buffer size.
    for (size_t i = 0; data.size() < 3 * ZSTD_CStreamInSize() + 17; ++i) {
        data += std::to_string(i * 7919 % 10007) + ",";
    }
    // The lengths fill one input buffer exactly, exceed it by one byte, and span more than three
    // buffers.
    for (size_t length : {ZSTD_CStreamInSize(), ZSTD_CStreamInSize() + 1, data.size()}) {
        std::ostringstream target(std::ios::binary);
        {
            zstd::ostream stream(target, 3, 0);
            stream.write(data.data(), static_cast<std::streamsize>(length));
        }
        EXPECT_EQ(data.substr(0, length), decompressAll(target.str()));
    }
}

TEST(ZstdStreamsTests, truncatedStreamYieldsThePrefixThenEnd)
{
    std::string data(200000, 'a');
    for (size_t i = 0; i < data.size(); i += 3) {
        data[i] = static_cast<char>('a' + i % 26);
    }
    std::ostringstream target(std::ios::binary);
    {
        zstd::ostream stream(target, 1, 0);
        stream << data;
    }
    auto const compressed = target.str();
    auto const prefix = decompressAll(compressed.substr(0, compressed.size() / 2));
    // Makes sure that the cut really cost some data. Reaching this line also shows that a
    // truncated stream ends quietly instead of throwing as damaged data does.
    EXPECT_LT(prefix.size(), data.size());
    EXPECT_EQ(data.substr(0, prefix.size()), prefix);
}

// Only bytes that begin as no frame may be a file of another kind; the reader names what it expected.
TEST(ZstdStreamsTests, failuresSayWhatTheyMeanForTheFileInWordsWithoutTheLibrarysNames)
{
    std::ostringstream target(std::ios::binary);
    {
        zstd::ostream stream(target, 3, 0);
        stream << "the content of a file";
    }
    auto const frame = target.str();
    auto withDamagedChecksum = frame;
    // Flipping one bit in the last byte touches only the checksum at the end of the frame, so the
    // content still decompresses and just the final comparison fails.
    withDamagedChecksum.back() = static_cast<char>(withDamagedChecksum.back() ^ 1);
    struct Case
    {
        std::string name;
        std::string bytes;
        std::string expectedContent;
        std::string expected;
    };
    for (auto const& [name, bytes, expectedContent, expected] : std::vector<Case>{
             {"no frame", "this is not a zstd stream at all", "", "The file is not a kivo file, or it is damaged."},
             {"no frame for a reader that names its content",
              "this is not a zstd stream at all",
              "a kivo genome file",
              "The file is not a kivo genome file, or it is damaged."},
             {"garbage after a frame", frame + "garbage", "a kivo genome file", "The compressed data is damaged."},
             {"damaged checksum", withDamagedChecksum, "a kivo genome file", "The compressed data is damaged: its checksum does not match."},
         }) {
        std::istringstream source(bytes, std::ios::binary);
        zstd::istream stream(source);
        // Without this call the reader uses its general wording, "a kivo file", which the first
        // case expects.
        if (!expectedContent.empty()) {
            stream.expectContent(expectedContent);
        }
        try {
            // Reading to the end triggers the error. The iterators work directly on the stream
            // buffer, so the exception reaches the catch below; a formatted read with >> would by
            // default swallow it and only set badbit.
            std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
            ADD_FAILURE() << name << ": expected zstd::Exception";
        } catch (zstd::Exception const& exception) {
            EXPECT_EQ(expected, exception.what()) << name;
        }
    }
}

TEST(ZstdStreamsTests, fileThatCannotBeOpenedSetsFailbit)
{
    zstd::ifstream input("/nonexistent-folder/file.sim", std::ios::in);
    EXPECT_TRUE(input.fail());
    // The folder is missing as well, so opening for writing cannot create the file. Both streams
    // report this through their state and not by an exception.
    zstd::ofstream output("/nonexistent-folder/file.sim", std::ios::out, 13, 0);
    EXPECT_TRUE(output.fail());
}

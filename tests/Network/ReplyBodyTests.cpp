/*
 * Feeds generated text to a ReplyBody step by step and checks what it accepts, where it refuses
 * and what it hands back. Each case runs on a fresh body, so nothing carries over between them.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Network/ReplyBody.h"

namespace
{
    constexpr uint64_t MiB = 1024 * 1024;

    // Bytes that differ along the text, so that a piece joined in the wrong place or twice shows.
    std::string makeText(size_t sizeBytes)
    {
        // The factor 7 gives a pattern that repeats after 26 bytes, and i / 4096 shifts it by one
        // letter per block. Byte 4096 is thus 'v' (28673 % 26 = 21), where it would be 'u' without
        // the shift.
        std::string result(sizeBytes, ' ');
        for (size_t i = 0; i < sizeBytes; ++i) {
            result[i] = static_cast<char>('a' + (i * 7 + i / 4096) % 26);
        }
        return result;
    }
}

TEST(ReplyBodyTest, takesTheBodyWholeWithinTheLimitAndItsAnnouncedLength)
{
    struct Case
    {
        std::string name;
        uint64_t maxBytes;
        std::optional<uint64_t> announcedBytes;
        size_t sizeBytes;
        size_t stepBytes;
        std::optional<size_t> refusedAt;  // the offset of the first step that is refused
    };
    // A refused step adds nothing. With 1500 bytes announced and steps of 1000, the step at offset
    // 1000 would reach 2000, so it is refused whole and 1000 bytes stay, not 1500.
    std::vector<Case> const cases = {
        {"announced, in small steps", 4 * MiB, 3 * MiB + 5, 3 * MiB + 5, 1000, std::nullopt},
        {"not announced, across many pieces", 8 * MiB, std::nullopt, 5 * MiB + 17, 100'000, std::nullopt},
        {"not announced, steps larger than a piece", 8 * MiB, std::nullopt, 7 * MiB + 3, 3 * MiB, std::nullopt},
        {"not announced, exactly at the limit", 2 * MiB, std::nullopt, 2 * MiB, MiB, std::nullopt},
        {"not announced, beyond the limit", 2 * MiB, std::nullopt, 3 * MiB, MiB, 2 * MiB},
        {"more than announced", 4 * MiB, 1500, 3000, 1000, 1000},
        {"empty", 10, std::nullopt, 0, 1, std::nullopt},
    };
    for (auto const& [name, maxBytes, announcedBytes, sizeBytes, stepBytes, refusedAt] : cases) {
        SCOPED_TRACE(name);
        auto text = makeText(sizeBytes);
        ReplyBody body(maxBytes);
        if (announcedBytes) {
            ASSERT_TRUE(body.announceLength(*announcedBytes));
        }
        std::optional<size_t> refused;
        for (size_t offset = 0; offset < text.size() && !refused; offset += stepBytes) {
            auto length = std::min(stepBytes, text.size() - offset);
            if (!body.append(text.data() + offset, length)) {
                refused = offset;
            }
        }
        EXPECT_EQ(refusedAt, refused);
        auto keptBytes = refused.value_or(text.size());
        EXPECT_EQ(keptBytes, body.getSizeBytes());
        // Compared inside EXPECT_TRUE, so that a mismatch does not print megabytes of text.
        EXPECT_TRUE(body.take() == text.substr(0, keptBytes));
        EXPECT_EQ(0u, body.getSizeBytes());
        EXPECT_TRUE(body.take().empty());
    }
}

// The limit itself is still allowed, and a refused announcement does not spoil a later one that
// fits.
TEST(ReplyBodyTest, announcedLengthBeyondTheLimitIsRefusedAtOnce)
{
    ReplyBody body(MiB);
    EXPECT_FALSE(body.announceLength(MiB + 1));
    EXPECT_TRUE(body.announceLength(MiB));
}

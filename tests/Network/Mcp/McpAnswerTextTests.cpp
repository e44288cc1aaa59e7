/*
 * Builds a batch of replies around one shared text and checks that the pieces taken from it,
 * joined, give the whole answer, while the shared text is passed on without a copy.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Network/McpAnswerText.h"

namespace
{
    std::string join(std::vector<McpAnswerText::Piece> const& pieces)
    {
        std::string result;
        for (auto const& piece : pieces) {
            result += *piece;
        }
        return result;
    }
}

// A shared piece is kept as it is, however often it is appended; the text around it gathers in pieces of its own.
TEST(McpAnswerTextTests, sharedPiecesAreKeptAsTheyAreAndTheTextAroundThemGathers)
{
    auto const list = std::make_shared<std::string const>(R"({"tools":[]})");
    auto reply = [&](std::string const& id) {
        McpAnswerText text(R"({"id":)" + id + R"(,"result":)");
        text.append(list);
        text.append("}");
        return text;
    };
    McpAnswerText batch("[");
    batch.append(reply("1"));
    batch.append(",");
    batch.append(reply("2"));
    batch.append(McpAnswerText(",{}"));
    // An empty shared piece leaves no trace: the text before and after it still ends up in one
    // piece, "},{}]".
    batch.append(std::make_shared<std::string const>());
    batch.append("]");

    auto const expected = std::string(R"([{"id":1,"result":{"tools":[]}},{"id":2,"result":{"tools":[]}},{}])");
    EXPECT_EQ(expected.size(), batch.getSizeBytes());
    auto pieces = std::move(batch).takePieces();
    EXPECT_EQ(expected, join(pieces));
    std::vector<std::string> texts;
    for (auto const& piece : pieces) {
        // Compares the pointers, not the texts, so a copy with equal content would not pass as the
        // list.
        texts.push_back(piece == list ? "list" : *piece);
    }
    EXPECT_EQ((std::vector<std::string>{R"([{"id":1,"result":)", "list", R"(},{"id":2,"result":)", "list", "},{}]"}), texts);
    // One owner is the variable itself, the other two are the pieces.
    EXPECT_EQ(3, list.use_count());

    auto flattened = reply("3");
    EXPECT_EQ(R"({"id":3,"result":{"tools":[]}})", std::move(flattened).toString());
}

#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The text of an answer of the MCP endpoint as a list of pieces. A piece may be shared with other answers and
// never changes: the tool list is written once, and every list in every answer is the same bytes, so a batch of
// a thousand lists takes the memory of its ids. The text between shared pieces gathers in one piece of its own.
// Used by one thread at a time.
class McpAnswerText
{
public:
    using Piece = std::shared_ptr<std::string const>;

    McpAnswerText() = default;
    explicit McpAnswerText(std::string text);

    void append(std::string_view text);
    void append(Piece piece);
    void append(McpAnswerText&& other);

    size_t getSizeBytes() const { return _sizeBytes; }
    std::vector<Piece> takePieces() &&;
    std::string toString() &&;

private:
    // Text of its own, which later text joins, or a shared piece.
    std::vector<std::variant<std::string, Piece>> _parts;
    size_t _sizeBytes = 0;
};

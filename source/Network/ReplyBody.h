#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The body of one reply as it arrives, held once, so that a reply never costs much more than its limit: a
// body of announced length goes into one buffer reserved to that length; one without an announced length
// into pieces that are joined into one buffer of the final size at the end, each piece handed back to the
// system as soon as it is copied. A growing buffer would hold its old and its new copy at once, up to three
// times the body.
class ReplyBody
{
public:
    explicit ReplyBody(uint64_t maxBytes);

    // False when the announced length passes the limit; nothing is reserved then.
    bool announceLength(uint64_t lengthBytes);
    // False when the body would pass the limit or its announced length; the bytes are not taken then.
    bool append(char const* data, size_t lengthBytes);
    uint64_t getSizeBytes() const;
    // The whole body; leaves this empty.
    std::string take();

private:
    // Pieces are mapped from the system directly: the allocator would keep freed blocks of this size in its
    // arenas, so that the body and its joined copy were resident at once. The size is the margin a body
    // without an announced length costs beyond its own bytes.
    static constexpr size_t PieceBytes = 1024 * 1024;
    struct PieceUnmapper
    {
        void operator()(char* piece) const;
    };
    using Piece = std::unique_ptr<char, PieceUnmapper>;

    uint64_t _maxBytes = 0;
    std::optional<uint64_t> _announcedBytes;
    std::string _announcedBody;
    std::vector<Piece> _pieces;  // every piece but the last is full
    uint64_t _sizeBytes = 0;
};

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// One request of the MCP endpoint as it arrives, in the form the HTTP layer reads back once it is whole: the
// header as sent (less an expectation of "100 Continue" that the reception has met, and less any range, which
// the endpoint does not serve), then the body: as sent when it has a length, decoded and sent again as one
// chunk when it came in chunks (extensions and trailers are dropped, so that a client cannot make the kept
// bytes outgrow the body). A body beyond the size limit is
// only counted: the HTTP layer reads as many filler bytes in its place and refuses the request as too large.
struct McpReceivedRequest
{
    std::string head;
    uint64_t fillerBytes = 0;
    std::string tail;
    // Cut short by its deadline, or ended early by the framing: the client may still be sending.
    bool clientMayBeSending = false;
};

// Finds where a request ends, following the HTTP layer's rules: the header ends at the first empty line; a
// body is chunked when the first "Transfer-Encoding" is "chunked", else it has the first "Content-Length"
// when that is a decimal number within the discard limit. Without either, or with a length the HTTP layer
// refuses unread, the request is whole with its header. Used by one thread.
class McpRequestFraming
{
public:
    McpRequestFraming(size_t maxBodyBytes, size_t maxDiscardedBodyBytes);

    void receive(std::string_view bytes);

    bool hasReceivedAnything() const { return _receivedAnything; }
    bool isHeaderComplete() const { return _state != State::Header; }
    bool isComplete() const { return _state == State::Complete; }
    // Complete before the end that its client gives it: a header or a chunk's line beyond its limit, a malformed
    // chunk, or a body beyond the discard limit or with a length that the HTTP layer refuses unread. The client
    // may still be sending the rest.
    bool isEndedEarly() const { return _endedEarly; }
    // The header asked for "100 Continue" before a body that is read.
    bool isContinueExpected() const { return _continueExpected; }
    // The most body bytes the request may bring: what the deadline for the body is scaled to.
    uint64_t getBodyAllowanceBytes() const;
    size_t getKeptBytes() const { return _head.size() + _decoded.size(); }
    // The most that the request may keep once its header is complete; what it keeps so far before that.
    size_t getMostKeptBytes() const;
    // Of a body with a length, what has not arrived yet.
    uint64_t getMissingBodyBytes() const;

    // Takes the memory of a body with a length at once, which grown as it arrives would take up to twice its
    // size for a moment; once the room for it has been charged, so that bodies that wait hold nothing yet.
    void reserveBody();

    // What has arrived so far, also of a request that is not whole: the HTTP layer then finds it cut short.
    McpReceivedRequest takeRequest();

private:
    enum class State
    {
        Header,
        LengthBody,
        ChunkSizeLine,
        ChunkData,
        ChunkDataEnd,
        Trailer,
        Complete
    };

    void receiveHeader(std::string_view& bytes);
    void startBody();
    void eraseRangeFields();
    void receiveLengthBody(std::string_view& bytes);
    void receiveChunked(std::string_view& bytes);
    bool readLine(std::string_view& bytes);
    void onChunkSizeLine();
    void appendDecoded(std::string_view data);
    void endEarly();

    size_t const _maxBodyBytes;
    size_t const _maxDiscardedBodyBytes;
    State _state = State::Header;
    bool _receivedAnything = false;
    bool _continueExpected = false;
    bool _chunked = false;
    bool _chunkedEnded = false;
    bool _endedEarly = false;

    std::string _head;
    size_t _headerBytes = 0;
    uint64_t _bodyLength = 0;  // with a length: the announced one
    uint64_t _bodyBytes = 0;   // received (with a length) or decoded (chunked)
    uint64_t _chunkRemaining = 0;
    std::string _line;  // the chunk line being read
    size_t _trailerBytes = 0;
    std::string _decoded;  // a chunked body while it stays within the limit
};

/*
 * Finds the end of one HTTP request in bytes that arrive in pieces, and rebuilds it in a form that
 * can be read again. receive drives a state machine from the header through a body of known length
 * or the chunk states to Complete; the handlers remove what they used from the front of the view,
 * so that a piece may be cut anywhere. A body of known length is appended to _head, while a
 * chunked one gathers in _decoded until takeRequest joins the two. A malformed chunk or a refused
 * length leads to Complete as well, with _endedEarly set.
 */
#include "McpRequestFraming.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "Base/StringHelper.h"

namespace
{
    // The HTTP layer takes header lines of up to 8 KiB; a header beyond this is handed over as it is and refused.
    size_t constexpr MaxHeaderBytes = 64 * 1024;
    size_t constexpr MaxChunkLineBytes = 4096;
    // 15 hex digits stay below 2^60: no overflow, and far beyond any limit.
    size_t constexpr MaxChunkSizeDigits = 15;
    // The size line and the end around a decoded body, which is sent again as one chunk.
    size_t constexpr ChunkFramingBytes = 32;

    bool isSpaceOrTab(char c)
    {
        return c == ' ' || c == '\t';
    }

    std::string_view trimSpacesAndTabs(std::string_view text)
    {
        while (!text.empty() && isSpaceOrTab(text.front())) {
            text.remove_prefix(1);
        }
        while (!text.empty() && isSpaceOrTab(text.back())) {
            text.remove_suffix(1);
        }
        return text;
    }

    std::string_view withoutLineEnd(std::string_view line)
    {
        // The line feed goes first, as the carriage return stands before it. At most one of each
        // is removed, and a bare line feed is accepted: "5\r\n" and "5\n" both give "5".
        if (line.ends_with('\n')) {
            line.remove_suffix(1);
        }
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        return line;
    }

    bool equalsIgnoringCase(std::string_view text, std::string_view lowerCase)
    {
        // Only the first text is lowered, so the second must be given in lower case or it never
        // matches.
        return StringHelper::toLowerAscii(std::string(text)) == lowerCase;
    }

    // A decimal number of at most 12 significant digits, as the endpoint's length check reads it.
    std::optional<uint64_t> parseContentLength(std::string_view text)
    {
        if (text.empty() || !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; })) {
            return std::nullopt;
        }
        // Leading zeros do not count towards the 12 digits: "00042" gives 42. For "000" the search
        // finds nothing, min turns that into the text's size, and the empty rest gives 0.
        auto significant = text.substr(std::min(text.find_first_not_of('0'), text.size()));
        if (significant.size() > 12) {
            return std::nullopt;
        }
        uint64_t result = 0;
        for (auto c : significant) {
            result = result * 10 + static_cast<uint64_t>(c - '0');
        }
        return result;
    }

    std::string toHex(uint64_t value)
    {
        // 16 hex digits of a 64-bit value and the terminating zero.
        char buffer[17];
        std::snprintf(buffer, sizeof(buffer), "%llx", static_cast<unsigned long long>(value));
        return buffer;
    }
}

McpRequestFraming::McpRequestFraming(size_t maxBodyBytes, size_t maxDiscardedBodyBytes)
    : _maxBodyBytes(maxBodyBytes)
    , _maxDiscardedBodyBytes(maxDiscardedBodyBytes)
{}

void McpRequestFraming::receive(std::string_view bytes)
{
    _receivedAnything = _receivedAnything || !bytes.empty();
    // Bytes after the end of the request are dropped. The loop ends because each pass takes bytes
    // or completes the request; this needs the data states to be entered only with something left
    // to read, which startBody and onChunkSizeLine ensure for a size of 0.
    while (!bytes.empty() && _state != State::Complete) {
        if (_state == State::Header) {
            receiveHeader(bytes);
        } else if (_state == State::LengthBody) {
            receiveLengthBody(bytes);
        } else {
            receiveChunked(bytes);
        }
    }
}

uint64_t McpRequestFraming::getBodyAllowanceBytes() const
{
    return _chunked ? _maxBodyBytes : _bodyLength;
}

size_t McpRequestFraming::getMostKeptBytes() const
{
    if (_state == State::Header) {
        return getKeptBytes();
    }
    if (_chunked) {
        // An upper bound for what takeRequest adds: at most 16 hex digits, two line ends and the
        // five bytes of the last chunk make 25.
        return _headerBytes + ChunkFramingBytes + _maxBodyBytes;
    }
    // A body beyond the limit is counted and not stored, so only its header takes memory.
    return _headerBytes + (_bodyLength <= _maxBodyBytes ? static_cast<size_t>(_bodyLength) : 0);
}

uint64_t McpRequestFraming::getMissingBodyBytes() const
{
    return _state == State::LengthBody ? _bodyLength - _bodyBytes : 0;
}

McpReceivedRequest McpRequestFraming::takeRequest()
{
    McpReceivedRequest result;
    // Moves the header and body out, so this can be called only once. The state is not reset.
    result.head = std::move(_head);
    if (_chunked) {
        // An empty body gets no chunk here, since a chunk of size 0 would itself be the end. A
        // body of 500 bytes becomes "1f4\r\n", the bytes, then "\r\n0\r\n\r\n" in the tail;
        // without _chunkedEnded the tail stays empty, which shows the reader that the body was cut
        // short.
        if (_bodyBytes > 0) {
            result.head += toHex(_bodyBytes) + "\r\n";
            if (_bodyBytes <= _maxBodyBytes) {
                result.head += _decoded;
            } else {
                result.fillerBytes = _bodyBytes;
            }
            if (_chunkedEnded) {
                result.tail = "\r\n";
            }
        }
        if (_chunkedEnded) {
            result.tail += "0\r\n\r\n";
        }
    } else if (_bodyLength > _maxBodyBytes) {
        result.fillerBytes = _bodyBytes;
    }
    return result;
}

// The header ends at the first empty line, "\r\n" after a line feed; a line that ends in a bare line feed is
// one the HTTP layer skips.
void McpRequestFraming::receiveHeader(std::string_view& bytes)
{
    // The three bytes of the end may be split between two pieces, so the search goes back over the
    // last two bytes held; those before them have been searched already.
    auto searchFrom = _head.size() >= 2 ? _head.size() - 2 : 0;
    auto taken = bytes.substr(0, MaxHeaderBytes - _head.size());
    _head.append(taken);
    auto end = _head.find("\n\r\n", searchFrom);
    if (end == std::string::npos) {
        bytes.remove_prefix(taken.size());
        if (_head.size() >= MaxHeaderBytes) {
            endEarly();
        }
        return;
    }
    auto headerEnd = end + 3;
    // Only the header's part of the piece is used up. With 100 bytes held and 50 taken, a header
    // that ends at 120 leaves 30 too many: 20 are removed from the view, and the other 30 are read
    // as body.
    bytes.remove_prefix(taken.size() - (_head.size() - headerEnd));
    _head.resize(headerEnd);
    startBody();
}

// The first value of a field counts, and a field without a value is none, as in the HTTP layer.
void McpRequestFraming::startBody()
{
    std::optional<std::string_view> transferEncoding;
    std::optional<std::string_view> contentLength;
    std::optional<std::string_view> expect;
    std::pair<size_t, size_t> expectLine;  // start and length, with its line end
    std::string_view header(_head);
    // Starts after the request line. The header is known to end in a line feed, so each search for
    // a line's end succeeds.
    for (auto lineStart = header.find('\n') + 1; lineStart < header.size();) {
        auto lineEnd = header.find('\n', lineStart) + 1;
        auto line = trimSpacesAndTabs(withoutLineEnd(header.substr(lineStart, lineEnd - lineStart)));
        if (auto colon = line.find(':'); colon != std::string_view::npos) {
            auto name = line.substr(0, colon);
            auto value = trimSpacesAndTabs(line.substr(colon + 1));
            if (!value.empty()) {
                if (!transferEncoding && equalsIgnoringCase(name, "transfer-encoding")) {
                    transferEncoding = value;
                } else if (!contentLength && equalsIgnoringCase(name, "content-length")) {
                    contentLength = value;
                } else if (!expect && equalsIgnoringCase(name, "expect")) {
                    expect = value;
                    expectLine = {lineStart, lineEnd - lineStart};
                }
            }
        }
        lineStart = lineEnd;
    }

    _state = State::Complete;
    // Chunked wins over a Content-Length. Another transfer encoding is passed over, and the length
    // decides.
    if (transferEncoding && equalsIgnoringCase(*transferEncoding, "chunked")) {
        _chunked = true;
        _state = State::ChunkSizeLine;
    } else if (auto length = contentLength ? parseContentLength(*contentLength) : std::nullopt; length && *length <= _maxDiscardedBodyBytes) {
        _bodyLength = *length;
        _state = _bodyLength > 0 ? State::LengthBody : State::Complete;
    } else if (contentLength) {
        _endedEarly = true;
    }
    // A request that is already complete, such as one with a length of 0, keeps its Expect line.
    // The values above are views into _head, so they must not be read after this erase.
    if (_state != State::Complete && expect == "100-continue") {
        _continueExpected = true;
        _head.erase(expectLine.first, expectLine.second);
    }
    eraseRangeFields();
    // Measured after both removals, as the sizes computed from it must match what _head holds.
    _headerBytes = _head.size();
}

// The HTTP layer reads a range with a regular expression whose matching recurses for each character, past the
// small stacks of the endpoint's threads on a field of kilobytes; a POST of the endpoint has no ranges.
void McpRequestFraming::eraseRangeFields()
{
    for (auto lineStart = _head.find('\n') + 1; lineStart < _head.size();) {
        auto const lineLength = _head.find('\n', lineStart) + 1 - lineStart;
        auto const line = std::string_view(_head).substr(lineStart, lineLength);
        auto const colon = line.find(':');
        if (colon != std::string_view::npos && equalsIgnoringCase(trimSpacesAndTabs(line.substr(0, colon)), "range")) {
            _head.erase(lineStart, lineLength);
        } else {
            lineStart += lineLength;
        }
    }
}

void McpRequestFraming::reserveBody()
{
    // Does nothing before the header is complete, for a chunked body, or for one that is only
    // counted.
    if (_state == State::LengthBody && _bodyLength <= _maxBodyBytes) {
        _head.reserve(_headerBytes + static_cast<size_t>(_bodyLength));
    }
}

void McpRequestFraming::receiveLengthBody(std::string_view& bytes)
{
    auto count = static_cast<size_t>(std::min<uint64_t>(bytes.size(), _bodyLength - _bodyBytes));
    if (_bodyLength <= _maxBodyBytes) {
        _head.append(bytes.substr(0, count));
    }
    _bodyBytes += count;
    bytes.remove_prefix(count);
    if (_bodyBytes == _bodyLength) {
        _state = State::Complete;
    }
}

// A malformed chunk ends the request where it is: the HTTP layer finds the body cut short.
void McpRequestFraming::receiveChunked(std::string_view& bytes)
{
    if (_state == State::ChunkData) {
        auto count = static_cast<size_t>(std::min<uint64_t>(bytes.size(), _chunkRemaining));
        appendDecoded(bytes.substr(0, count));
        bytes.remove_prefix(count);
        _chunkRemaining -= count;
        // appendDecoded may have ended the request, and that Complete must not be overwritten.
        if (_chunkRemaining == 0 && _state == State::ChunkData) {
            _state = State::ChunkDataEnd;
        }
        return;
    }
    // An unfinished line stays in _line and is continued by the next piece; it is cleared only
    // once it has been handled.
    if (!readLine(bytes)) {
        return;
    }
    if (_state == State::ChunkSizeLine) {
        onChunkSizeLine();
    } else if (_state == State::ChunkDataEnd) {
        if (_line == "\r\n") {
            _state = State::ChunkSizeLine;
        } else {
            endEarly();
        }
    } else {
        _trailerBytes += _line.size();
        if (_line == "\r\n") {
            _chunkedEnded = true;
            _state = State::Complete;
        } else if (_trailerBytes > MaxHeaderBytes) {
            endEarly();
        }
    }
    _line.clear();
}

bool McpRequestFraming::readLine(std::string_view& bytes)
{
    auto lineEnd = bytes.find('\n');
    auto taken = bytes.substr(0, lineEnd == std::string_view::npos ? bytes.size() : lineEnd + 1);
    _line.append(taken);
    bytes.remove_prefix(taken.size());
    // Checked for unfinished lines too, so that a line without an end cannot grow without bound.
    if (_line.size() > MaxChunkLineBytes) {
        endEarly();
        return false;
    }
    return lineEnd != std::string_view::npos;
}

void McpRequestFraming::onChunkSizeLine()
{
    std::string_view line = withoutLineEnd(_line);
    uint64_t size = 0;
    size_t digits = 0;
    // More than 15 digits may wrap the size, but such a line is refused below before the size is
    // used. "1A;x=1" gives 26 and ignores the rest, while "1Ag" is refused.
    for (; digits < line.size() && StringHelper::parseHexDigit(line[digits]) >= 0; ++digits) {
        size = size * 16 + static_cast<uint64_t>(StringHelper::parseHexDigit(line[digits]));
    }
    auto rest = line.substr(digits);
    if (digits == 0 || digits > MaxChunkSizeDigits || (!rest.empty() && rest.front() != ';' && !isSpaceOrTab(rest.front()))) {
        endEarly();
        return;
    }
    _chunkRemaining = size;
    _state = size > 0 ? State::ChunkData : State::Trailer;
}

// Beyond the limit the decoded bytes are only counted; beyond the discard limit the body is cut off.
void McpRequestFraming::appendDecoded(std::string_view data)
{
    _bodyBytes += data.size();
    if (_bodyBytes <= _maxBodyBytes) {
        _decoded.append(data);
    } else if (!_decoded.empty()) {
        // The swap gives the memory back, which clear() need not do. _bodyBytes only grows, so
        // nothing is appended again afterwards.
        std::string().swap(_decoded);
    }
    if (_bodyBytes > _maxDiscardedBodyBytes) {
        endEarly();
    }
}

void McpRequestFraming::endEarly()
{
    _state = State::Complete;
    _endedEarly = true;
}

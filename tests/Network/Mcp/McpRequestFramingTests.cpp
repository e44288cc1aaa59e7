/*
 * Feeds raw HTTP bytes to McpRequestFraming and compares where it ends a request and which bytes
 * it keeps. Each case runs twice through frame, once with all bytes in one call and once byte by
 * byte, and has to give the same result. What is kept comes in three parts: a head with the header
 * and any kept body, a count of body bytes that were dropped, and a tail that closes a chunked
 * body.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Network/McpRequestFraming.h"

namespace
{
    // The two limits split bodies into three ranges: up to 10 bytes are kept, 11 to 20 are counted
    // but not kept, and with a longer Content-Length the request ends at its header. The lengths
    // 5, 15 and 21 below hit one range each.
    size_t constexpr MaxBodyBytes = 10;
    size_t constexpr MaxDiscardedBodyBytes = 20;

    // Each field in fields has to bring its own line end, because only the blank line that closes
    // the header is added here.
    std::string header(std::string const& fields)
    {
        return "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\n" + fields + "\r\n";
    }

    struct Framed
    {
        bool complete;
        bool continueExpected;
        std::string head;
        // Body bytes that were received but not stored. It stays 0 while the body is within the
        // limit.
        uint64_t fillerBytes;
        std::string tail;

        bool operator==(Framed const&) const = default;
    };

    // The two flags are read before takeRequest hands the request out, and the framing object is
    // used for one request only.
    Framed frame(std::string const& bytes, bool byteByByte)
    {
        McpRequestFraming framing(MaxBodyBytes, MaxDiscardedBodyBytes);
        if (byteByByte) {
            for (char c : bytes) {
                // The view covers just this one character and is valid only during the call, so
                // this run also relies on receive keeping its own copy of what it needs.
                framing.receive(std::string_view(&c, 1));
            }
        } else {
            framing.receive(bytes);
        }
        auto complete = framing.isComplete();
        auto continueExpected = framing.isContinueExpected();
        auto request = framing.takeRequest();
        return Framed{complete, continueExpected, request.head, request.fillerBytes, request.tail};
    }
}

TEST(McpRequestFramingTests, aRequestEndsWhereTheHttpLayerEndsItAndKeepsOnlyWhatItReads)
{
    struct Case
    {
        std::string name;
        std::string received;
        Framed expected;
    };
    auto const chunked = header("Transfer-Encoding: chunked\r\n");
    // The tail after a chunked body with data: the line end of the data, then the last chunk.
    // Trailer fields sent by the client do not appear in it.
    auto const ended = std::string("\r\n0\r\n\r\n");
    // 70 KiB without the blank line that ends a header. The expected head stops at 64 KiB, and the
    // request counts as complete there.
    std::string longHeader = "POST /mcp HTTP/1.1\r\nX: " + std::string(70 * 1024, 'x');
    // Chunks are joined into one with a new hexadecimal size: 3 and 2 bytes become "5", and 6 and
    // 6 become "c", which is 12 and over the limit, so only the size stays in the head and 12 is
    // the filler. The size 15 is 21 bytes, beyond the discard limit, and ends the request without
    // a tail. A malformed chunk also ends it, keeping the data before it. An Expect field is
    // removed from the head only where a body follows.
    for (auto const& [name, received, expected] : std::vector<Case>{
             {"no body", header(""), {true, false, header(""), 0, ""}},
             {"header cut short", "POST /mcp HTTP/1.1\r\nHost: 1", {false, false, "POST /mcp HTTP/1.1\r\nHost: 1", 0, ""}},
             {"header cut off at its limit", longHeader, {true, false, longHeader.substr(0, 64 * 1024), 0, ""}},
             {"length", header("Content-Length: 5\r\n") + "abcdeXYZ", {true, false, header("Content-Length: 5\r\n") + "abcde", 0, ""}},
             {"length, body cut short", header("Content-Length: 5\r\n") + "abc", {false, false, header("Content-Length: 5\r\n") + "abc", 0, ""}},
             {"length 0", header("Content-Length: 0\r\n") + "ab", {true, false, header("Content-Length: 0\r\n"), 0, ""}},
             {"length refused unread", header("Content-Length: -1\r\n") + "ab", {true, false, header("Content-Length: -1\r\n"), 0, ""}},
             {"length with letters", header("Content-Length: 5x\r\n") + "ab", {true, false, header("Content-Length: 5x\r\n"), 0, ""}},
             {"empty length is none", header("Content-Length: \r\n") + "ab", {true, false, header("Content-Length: \r\n"), 0, ""}},
             {"first length counts",
              header("content-length: 2\r\nContent-Length: 5\r\n") + "abcde",
              {true, false, header("content-length: 2\r\nContent-Length: 5\r\n") + "ab", 0, ""}},
             {"beyond the limit: counted", header("Content-Length: 15\r\n") + std::string(15, 'a'), {true, false, header("Content-Length: 15\r\n"), 15, ""}},
             {"beyond the limit, cut short", header("Content-Length: 15\r\n") + "abc", {false, false, header("Content-Length: 15\r\n"), 3, ""}},
             {"beyond the discard limit", header("Content-Length: 21\r\n") + "abc", {true, false, header("Content-Length: 21\r\n"), 0, ""}},
             {"leading zeros",
              header("Content-Length: 0000000000000000003\r\n") + "abc",
              {true, false, header("Content-Length: 0000000000000000003\r\n") + "abc", 0, ""}},
             {"chunks", chunked + "3;ext=1\r\nabc\r\n2\r\nde\r\n0\r\nTrailer: x\r\n\r\n", {true, false, chunked + "5\r\nabcde", 0, ended}},
             {"chunks before a length",
              header("Transfer-Encoding: Chunked\r\nContent-Length: 1\r\n") + "2\r\nab\r\n0\r\n\r\n",
              {true, false, header("Transfer-Encoding: Chunked\r\nContent-Length: 1\r\n") + "2\r\nab", 0, ended}},
             {"only chunked is chunks",
              header("Transfer-Encoding: gzip\r\nContent-Length: 1\r\n") + "2\r\n",
              {true, false, header("Transfer-Encoding: gzip\r\nContent-Length: 1\r\n") + "2", 0, ""}},
             {"no chunks", chunked + "0\r\n\r\n", {true, false, chunked, 0, "0\r\n\r\n"}},
             {"chunks cut short", chunked + "3\r\nab", {false, false, chunked + "2\r\nab", 0, ""}},
             {"malformed chunk size", chunked + "3\r\nabc\r\nzz\r\n", {true, false, chunked + "3\r\nabc", 0, ""}},
             {"chunk without its line end", chunked + "3\r\nabcX\r\n", {true, false, chunked + "3\r\nabc", 0, ""}},
             {"chunk size too long", chunked + "0000000000000001\r\na\r\n", {true, false, chunked, 0, ""}},
             {"chunks beyond the limit: counted", chunked + "6\r\nabcdef\r\n6\r\nabcdef\r\n0\r\n\r\n", {true, false, chunked + "c\r\n", 12, ended}},
             {"chunks beyond the discard limit", chunked + "15\r\n" + std::string(30, 'a'), {true, false, chunked + "15\r\n", 21, ""}},
             {"continue before a body",
              header("Expect: 100-continue\r\nContent-Length: 2\r\n") + "ab",
              {true, true, header("Content-Length: 2\r\n") + "ab", 0, ""}},
             {"continue before chunks",
              header("Expect: 100-continue\r\nTransfer-Encoding: chunked\r\n"),
              {false, true, header("Transfer-Encoding: chunked\r\n"), 0, ""}},
             {"no continue without a body", header("Expect: 100-continue\r\n"), {true, false, header("Expect: 100-continue\r\n"), 0, ""}},
         }) {
        EXPECT_EQ(expected, frame(received, false)) << name;
        // Splits every line end and number across calls, which a receiver that looks only at the
        // newest bytes would miss.
        EXPECT_EQ(expected, frame(received, true)) << name << ", byte by byte";
    }
}

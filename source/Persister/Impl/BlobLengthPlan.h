#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <streambuf>
#include <vector>

// A data blob is written as its byte length and then its content. Collected in memory first, the blob of the whole
// content and those of the world's lists within it would each hold the world once more, uncompressed, while they are
// written, and a growing buffer twice that for a moment. So a save writes its container twice instead: the first pass
// writes into a sink that only counts and notes the length of each long blob in the order in which the blobs begin;
// the second pass writes each of those lengths from the note and the content straight after it. Long are the entries
// of the top record and those of the records within them (the world's lists); the blobs deeper down belong to one
// record of a list each, are short and still go through a buffer.
namespace cereal
{
    // Counts what passes through it and forwards it to its target, if it has one.
    class CountingOutputBuffer : public std::streambuf
    {
    public:
        explicit CountingOutputBuffer(std::streambuf* target)
            : _target(target)
        {}
        uint64_t getCount() const { return _count; }

    protected:
        std::streamsize xsputn(char const* data, std::streamsize count) override;
        int_type overflow(int_type character) override;

    private:
        std::streambuf* _target;
        uint64_t _count = 0;
    };

    // A pass of a plan on this thread, which the long blobs are written through.
    struct BlobPass
    {
        static constexpr int LongBlobDepths = 2;

        CountingOutputBuffer& sink;            // every archive of the container writes into it
        std::vector<uint64_t>* counted;        // the first pass notes the lengths here
        std::vector<uint64_t> const* planned;  // the second pass takes them from here
        size_t nextLength = 0;
        int depth = 0;  // of the blob being begun: 0 for an entry of the top record

        static BlobPass*& current();
    };

    class BlobLengthPlan
    {
    public:
        // Runs write, which writes the whole container into the stream that it is given, into a counting sink.
        static BlobLengthPlan count(std::function<void(std::ostream&)> const& write);

        // Runs write again, into target; write must write what it wrote when counted, else this throws.
        void write(std::ostream& target, std::function<void(std::ostream&)> const& write) const;

    private:
        std::vector<uint64_t> _lengths;
        uint64_t _totalBytes = 0;
    };
}

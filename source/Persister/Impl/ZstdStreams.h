#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ios>
#include <istream>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

#include <zstd.h>

// Standard streams that compress what is written through them into a zstd stream, and decompress
// a zstd stream while it is read, so the archives write files and strings without knowing about
// compression. Every flush ends a zstd frame; a reader takes consecutive frames as one stream.
namespace zstd
{
    // Says what a decompression failure means for the file, in words that name no library: data that does not begin
    // as a compressed stream is no file of the kind the reader expected (expectedContent, "a kivo genome file"), or
    // one damaged from its first byte; anything else is damage or a lack of memory.
    class Exception : public std::runtime_error
    {
    public:
        Exception(size_t errorCode, bool atStart, std::string const& expectedContent);
    };

    // What a compressor may take. Every setting writes a stream that any reader decompresses to the same bytes.
    struct CompressionSettings
    {
        int level = 3;
        int workers = 0;    // 0: on the caller's thread
        int windowLog = 0;  // 0: the level's own; a smaller window needs less memory
        // The hash and chain tables of the smallest form, which takes a few hundred kilobytes.
        bool smallestTables = false;
    };

    // Why a compressor gave up: the system's refusal of memory or threads (which zstd reports as memory),
    // or another error of the compressor.
    class CompressionException : public std::runtime_error
    {
    public:
        explicit CompressionException(size_t errorCode);

        bool isMemoryShortage() const { return _memoryShortage; }

    private:
        bool _memoryShortage = false;
    };

    class ostreambuf : public std::streambuf
    {
    public:
        ostreambuf(std::streambuf* sink, CompressionSettings const& settings);
        ~ostreambuf() override;

        // The bytes compressed so far, which a reader decompresses again: what the written data costs its reader.
        uint64_t getInputBytes() const { return _inputBytes; }

        // The stream and the archive above it only learn that bytes were not taken; this says why.
        void throwIfCompressionFailed() const;

        ostreambuf(ostreambuf const&) = delete;
        ostreambuf& operator=(ostreambuf const&) = delete;

    protected:
        int_type overflow(int_type character) override;
        int sync() override;

    private:
        bool compress(ZSTD_EndDirective mode);
        bool hasPutData() const { return pptr() > pbase(); }
        void resetPutArea() { setp(_inBuffer.data(), _inBuffer.data() + _inBuffer.size()); }

        std::streambuf* _sink;
        ZSTD_CCtx* _cctx = nullptr;
        std::vector<char> _inBuffer;
        std::vector<char> _outBuffer;
        uint64_t _inputBytes = 0;
        bool _pending = false;
        bool _failed = false;
        size_t _compressorError = 0;  // a zstd error code once the compressor refused
        bool _sinkOutOfMemory = false;
    };

    class istreambuf : public std::streambuf
    {
    public:
        explicit istreambuf(std::streambuf* source);
        ~istreambuf() override;

        // False when the data read so far ended inside a frame (a truncated stream reads as end-of-file).
        bool isAtFrameEnd() const { return _frameEnded; }

        // A few kilobytes of zstd can expand to gigabytes: past maxBytes of output, reading throws
        // std::length_error with the message.
        void limitOutput(uint64_t maxBytes, std::string message);
        uint64_t const& getOutputBytes() const { return _outputBytes; }

        // What the reader takes the data for, named when the data turns out to be something else.
        void expectContent(std::string content) { _expectedContent = std::move(content); }

        istreambuf(istreambuf const&) = delete;
        istreambuf& operator=(istreambuf const&) = delete;

    protected:
        int_type underflow() override;

    private:
        std::streambuf* _source;
        ZSTD_DCtx* _dctx = nullptr;
        std::vector<char> _inBuffer;
        ZSTD_inBuffer _input{nullptr, 0, 0};
        std::vector<char> _outBuffer;
        bool _frameEnded = true;
        uint64_t _outputBytes = 0;
        uint64_t _maxOutputBytes = UINT64_MAX;
        std::string _limitMessage;
        std::string _expectedContent = "a kivo file";
    };

    class ofstream : public std::ostream
    {
    public:
        ofstream(std::filesystem::path const& path, std::ios_base::openmode mode, int level, int workers);
        ~ofstream() override;

    private:
        std::filebuf _file;
        std::unique_ptr<ostreambuf> _buffer;
    };

    class ifstream : public std::istream
    {
    public:
        ifstream(std::filesystem::path const& path, std::ios_base::openmode mode);

        bool isAtFrameEnd() const { return !_buffer || _buffer->isAtFrameEnd(); }
        void limitOutput(uint64_t maxBytes, std::string message)
        {
            if (_buffer) {
                _buffer->limitOutput(maxBytes, std::move(message));
            }
        }
        void expectContent(std::string content)
        {
            if (_buffer) {
                _buffer->expectContent(std::move(content));
            }
        }
        // Only for an opened stream.
        uint64_t const& getOutputBytes() const { return _buffer->getOutputBytes(); }

    private:
        std::filebuf _file;
        std::unique_ptr<istreambuf> _buffer;
    };

    class ostream : public std::ostream
    {
    public:
        ostream(std::ostream& target, int level, int workers);
        ostream(std::ostream& target, CompressionSettings const& settings);
        ~ostream() override;

        // Counts what has been flushed into the compressor.
        uint64_t getInputBytes() const { return _buffer->getInputBytes(); }
        void throwIfCompressionFailed() const { _buffer->throwIfCompressionFailed(); }

    private:
        std::unique_ptr<ostreambuf> _buffer;
    };

    class istream : public std::istream
    {
    public:
        explicit istream(std::istream& source);

        bool isAtFrameEnd() const { return _buffer->isAtFrameEnd(); }
        void limitOutput(uint64_t maxBytes, std::string message) { _buffer->limitOutput(maxBytes, std::move(message)); }
        void expectContent(std::string content) { _buffer->expectContent(std::move(content)); }
        uint64_t const& getOutputBytes() const { return _buffer->getOutputBytes(); }

    private:
        std::unique_ptr<istreambuf> _buffer;
    };
}

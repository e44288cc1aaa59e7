/*
 * Passes bytes through zstd between ordinary stream users and an underlying stream buffer. On the
 * way out, written bytes gather in a put area that is compressed and pushed to the sink when it
 * fills or is flushed; on the way in, compressed blocks are pulled from the source and expanded on
 * demand. The stream classes own these buffers and attach them to a file or to a borrowed stream.
 * Write failures are remembered in the buffer and shown as stream state, while decompression
 * failures are thrown.
 */
#include "ZstdStreams.h"

#include <new>
#include <stdexcept>
#include <string>

#include <zstd_errors.h>

namespace zstd
{
    namespace
    {
        // Bytes that begin as no frame may be anything; later, after a frame, they are damage.
        std::string describeDecompressionError(size_t errorCode, bool atStart, std::string const& expectedContent)
        {
            switch (ZSTD_getErrorCode(errorCode)) {
            case ZSTD_error_prefix_unknown:
                return atStart ? "The file is not " + expectedContent + ", or it is damaged." : "The compressed data is damaged.";
            case ZSTD_error_checksum_wrong:
                return "The compressed data is damaged: its checksum does not match.";
            case ZSTD_error_memory_allocation:
                return "There was not enough memory to decompress the data.";
            default:
                return "The compressed data is damaged.";
            }
        }
    }

    Exception::Exception(size_t errorCode, bool atStart, std::string const& expectedContent)
        : std::runtime_error(describeDecompressionError(errorCode, atStart, expectedContent))
    {}

    // The message is the same for each cause; only the memory case stays distinguishable, through
    // the flag.
    CompressionException::CompressionException(size_t errorCode)
        : std::runtime_error("The data could not be compressed.")
        , _memoryShortage(ZSTD_getErrorCode(errorCode) == ZSTD_error_memory_allocation)
    {}

    namespace
    {
        void applySettings(ZSTD_CCtx* context, CompressionSettings const& settings)
        {
            if (ZSTD_isError(ZSTD_CCtx_setParameter(context, ZSTD_c_compressionLevel, settings.level))) {
                throw std::invalid_argument("zstd: invalid compression level");
            }
            // The content checksum lets a reader tell a damaged file from one that merely parses.
            ZSTD_CCtx_setParameter(context, ZSTD_c_checksumFlag, 1);
            // At 0 the parameter stays unset, so zstd derives the window from the level.
            if (settings.windowLog > 0) {
                ZSTD_CCtx_setParameter(context, ZSTD_c_windowLog, settings.windowLog);
            }
            if (settings.smallestTables) {
                // The bounds are asked of the linked library, so the tables become as small as
                // that library permits.
                ZSTD_CCtx_setParameter(context, ZSTD_c_hashLog, ZSTD_cParam_getBounds(ZSTD_c_hashLog).lowerBound);
                ZSTD_CCtx_setParameter(context, ZSTD_c_chainLog, ZSTD_cParam_getBounds(ZSTD_c_chainLog).lowerBound);
            }
            if (settings.workers > 0) {
                // A library built without threads rejects this; it then compresses on the caller's thread.
                ZSTD_CCtx_setParameter(context, ZSTD_c_nbWorkers, settings.workers);
            }
        }
    }

    ostreambuf::ostreambuf(std::streambuf* sink, CompressionSettings const& settings)
        : _sink(sink)
    {
        _cctx = ZSTD_createCCtx();
        if (!_cctx) {
            throw std::bad_alloc();
        }
        // A constructor that throws does not run its own destructor, so the context has to be
        // freed here when a setting is refused or a buffer cannot be allocated.
        try {
            applySettings(_cctx, settings);
            _inBuffer.resize(ZSTD_CStreamInSize());
            _outBuffer.resize(ZSTD_CStreamOutSize());
        } catch (...) {
            ZSTD_freeCCtx(_cctx);
            throw;
        }
        // Has to follow the resize, because the put area points into _inBuffer.
        resetPutArea();
    }

    void ostreambuf::throwIfCompressionFailed() const
    {
        // A sink that merely accepted too few bytes sets neither field; then this returns normally
        // and the stream state is the only sign.
        if (_sinkOutOfMemory) {
            throw std::bad_alloc();
        }
        if (_compressorError != 0) {
            throw CompressionException(_compressorError);
        }
    }

    ostreambuf::~ostreambuf()
    {
        // After a failed step nothing more is sent to the sink. Otherwise the open frame is ended
        // here, and exceptions are swallowed because a destructor must not let them out; a caller
        // who needs the outcome has to flush beforehand.
        if (!_failed) {
            try {
                if (hasPutData() || _pending) {
                    compress(ZSTD_e_end);
                }
                _sink->pubsync();
            } catch (...) {
            }
        }
        ZSTD_freeCCtx(_cctx);
    }

    auto ostreambuf::overflow(int_type character) -> int_type
    {
        if (hasPutData()) {
            if (!compress(ZSTD_e_continue)) {
                _failed = true;
                resetPutArea();
                return traits_type::eof();
            }
            // The compressor may hold back input it has accepted, so the frame counts as open even
            // while the put area is empty.
            _pending = true;
        }
        resetPutArea();
        // Called with eof, overflow only makes room; 0 differs from eof and so reports success.
        if (traits_type::eq_int_type(character, traits_type::eof())) {
            return 0;
        }
        *pptr() = traits_type::to_char_type(character);
        pbump(1);
        return character;
    }

    int ostreambuf::sync()
    {
        // A flush with nothing new since the last one writes no further frame, only syncs the
        // sink.
        if (hasPutData() || _pending) {
            if (!compress(ZSTD_e_end)) {
                _failed = true;
                resetPutArea();
                return -1;
            }
            _pending = false;
        }
        resetPutArea();
        return _sink->pubsync();
    }

    // Sends the whole put area through the compressor, looping while output remains. It leaves the
    // put area as it is: overflow and sync reset it afterwards, or the same bytes would be
    // compressed twice.
    bool ostreambuf::compress(ZSTD_EndDirective mode)
    {
        ZSTD_inBuffer input{pbase(), static_cast<size_t>(pptr() - pbase()), 0};
        while (true) {
            ZSTD_outBuffer output{_outBuffer.data(), _outBuffer.size(), 0};
            auto const remaining = ZSTD_compressStream2(_cctx, &output, &input, mode);
            if (ZSTD_isError(remaining)) {
                _compressorError = remaining;
                return false;
            }
            if (output.pos > 0) {
                std::streamsize written = 0;
                try {
                    written = _sink->sputn(_outBuffer.data(), static_cast<std::streamsize>(output.pos));
                } catch (std::bad_alloc const&) {
                    // A string that holds the output found no room to grow.
                    _sinkOutOfMemory = true;
                    return false;
                }
                if (written != static_cast<std::streamsize>(output.pos)) {
                    return false;
                }
            }
            // When ending a frame, only a result of 0 means that all of it, checksum included, has
            // left the compressor. When continuing, consumed input is enough, since the rest may
            // wait for a later call.
            bool const done = mode == ZSTD_e_end ? remaining == 0 : input.pos == input.size;
            if (done) {
                _inputBytes += input.size;
                return true;
            }
        }
    }

    istreambuf::istreambuf(std::streambuf* source)
        : _source(source)
    {
        _dctx = ZSTD_createDCtx();
        if (!_dctx) {
            throw std::runtime_error("zstd: failed to create decompression context");
        }
        _inBuffer.resize(ZSTD_DStreamInSize());
        _outBuffer.resize(ZSTD_DStreamOutSize());
        // Position equals size, so the first underflow fetches from the source; the empty get area
        // below likewise sends the first read to underflow.
        _input = ZSTD_inBuffer{_inBuffer.data(), 0, 0};
        setg(_outBuffer.data(), _outBuffer.data(), _outBuffer.data());
    }

    istreambuf::~istreambuf()
    {
        ZSTD_freeDCtx(_dctx);
    }

    void istreambuf::limitOutput(uint64_t maxBytes, std::string message)
    {
        _maxOutputBytes = maxBytes;
        _limitMessage = std::move(message);
    }

    auto istreambuf::underflow() -> int_type
    {
        if (gptr() < egptr()) {
            return traits_type::to_int_type(*gptr());
        }
        ZSTD_outBuffer output{_outBuffer.data(), _outBuffer.size(), 0};
        // A call can consume input without yielding a byte, as with a frame header, so this
        // repeats until there is output or the source ends.
        while (output.pos == 0) {
            // Compressed input left over from the last call is used up before _inBuffer is
            // overwritten.
            if (_input.pos == _input.size) {
                auto const read = _source->sgetn(_inBuffer.data(), static_cast<std::streamsize>(_inBuffer.size()));
                if (read <= 0) {
                    break;
                }
                _input = ZSTD_inBuffer{_inBuffer.data(), static_cast<size_t>(read), 0};
            }
            auto const result = ZSTD_decompressStream(_dctx, &output, &_input);
            if (ZSTD_isError(result)) {
                // The start counts only while no byte has been decompressed, neither in earlier
                // calls nor in this one.
                throw Exception(result, _outputBytes == 0 && output.pos == 0, _expectedContent);
            }
            // 0 means a frame is fully decoded and delivered. If the source ends after another
            // result, the flag stays false and isAtFrameEnd reveals the truncation.
            _frameEnded = result == 0;
        }
        _outputBytes += output.pos;
        // Checked before the block is handed out: with a limit of 1000, 900 bytes delivered and
        // 200 new ones, the total of 1100 throws and the reader sees none of the 200.
        if (_outputBytes > _maxOutputBytes) {
            throw std::length_error(_limitMessage);
        }
        setg(_outBuffer.data(), _outBuffer.data(), _outBuffer.data() + output.pos);
        if (output.pos == 0) {
            return traits_type::eof();
        }
        return traits_type::to_int_type(*gptr());
    }

    ofstream::ofstream(std::filesystem::path const& path, std::ios_base::openmode mode, int level, int workers)
        : std::ostream(nullptr)
    {
        if (!_file.open(path, mode | std::ios_base::binary | std::ios_base::out)) {
            setstate(std::ios_base::failbit);
            return;
        }
        _buffer = std::make_unique<ostreambuf>(&_file, CompressionSettings{.level = level, .workers = workers});
        // The base starts with a null buffer, which sets badbit; attaching the real one also
        // clears that state.
        rdbuf(_buffer.get());
    }

    ofstream::~ofstream()
    {
        // The order matters: flushing ends the frame, the stream then lets go of the buffer, and
        // the buffer's destructor may still write to _file, so the file is closed last.
        if (_buffer) {
            flush();
            rdbuf(nullptr);
            _buffer.reset();
        }
        _file.close();
    }

    ifstream::ifstream(std::filesystem::path const& path, std::ios_base::openmode mode)
        : std::istream(nullptr)
    {
        if (!_file.open(path, mode | std::ios_base::binary | std::ios_base::in)) {
            setstate(std::ios_base::failbit);
            return;
        }
        _buffer = std::make_unique<istreambuf>(&_file);
        rdbuf(_buffer.get());
    }

    ostream::ostream(std::ostream& target, int level, int workers)
        : ostream(target, CompressionSettings{.level = level, .workers = workers})
    {}

    // Writes straight to the target's buffer without owning it, so the target has to outlive this
    // stream.
    ostream::ostream(std::ostream& target, CompressionSettings const& settings)
        : std::ostream(nullptr)
        , _buffer(std::make_unique<ostreambuf>(target.rdbuf(), settings))
    {
        rdbuf(_buffer.get());
    }

    ostream::~ostream()
    {
        flush();
        // _buffer is destroyed before the std::ostream base, which must not keep a pointer to it.
        rdbuf(nullptr);
    }

    // The source has to outlive this stream. It is read in blocks, so its position can be ahead of
    // what the reader has consumed.
    istream::istream(std::istream& source)
        : std::istream(nullptr)
        , _buffer(std::make_unique<istreambuf>(source.rdbuf()))
    {
        rdbuf(_buffer.get());
    }
}

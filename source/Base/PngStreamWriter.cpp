/*
 * Feeds rows to libpng as they arrive and passes the compressed bytes on to the output file
 * stream. The constructor writes the PNG header, writeRows adds rows from top to bottom, and
 * finish closes the image and commits the file. Errors cross libpng's C code in two stages: a
 * callback stores an exception and jumps back, and the KIVO_PNG_CALL that was left then throws it.
 */
#include "PngStreamWriter.h"

#include <string>
#include <string_view>
#include <utility>

#include <png.h>

#include "KivoException.h"

namespace
{
    // Deflate's fast end: pictures of the world are mostly even background, which it packs nearly as well.
    constexpr int CompressionLevel = 3;

    PngStreamWriter& writerOf(png_structp png)
    {
        return *static_cast<PngStreamWriter*>(png_get_io_ptr(png));
    }
}

// libpng leaves a failing call by a jump back to the setjmp of the call that led to it; every call into it
// below therefore stands right after its own setjmp, and no C++ object lives between that frame and the jump.
#define KIVO_PNG_CALL(call) \
    do { \
        if (setjmp(_failureJump) != 0) { \
            rethrowFailure(); \
        } \
        call; \
    } while (false)

PngStreamWriter::PngStreamWriter(std::filesystem::path const& path, IntVector2D const& size)
    : _size(size)
    , _file(path)
{
    if (size.x <= 0 || size.y <= 0) {
        throw KivoException("A picture of " + std::to_string(size.x) + " x " + std::to_string(size.y) + " pixels cannot be written.");
    }
    _png = png_create_write_struct(PNG_LIBPNG_VER_STRING, this, onError, onWarning);
    if (!_png) {
        throw KivoException("The PNG encoder could not be set up.");
    }
    _info = png_create_info_struct(_png);
    if (!_info) {
        // The destructor does not run for a constructor that throws, so the struct is released by
        // hand here and in the handler below.
        png_destroy_write_struct(&_png, nullptr);
        throw KivoException("The PNG encoder could not be set up.");
    }
    try {
        KIVO_PNG_CALL(png_set_write_fn(_png, this, onWrite, onFlush));
        KIVO_PNG_CALL(png_set_compression_level(_png, CompressionLevel));
        KIVO_PNG_CALL(png_set_IHDR(
            _png,
            _info,
            static_cast<png_uint_32>(size.x),
            static_cast<png_uint_32>(size.y),
            8,
            PNG_COLOR_TYPE_RGB,
            PNG_INTERLACE_NONE,
            PNG_COMPRESSION_TYPE_DEFAULT,
            PNG_FILTER_TYPE_DEFAULT));
        KIVO_PNG_CALL(png_write_info(_png, _info));
    } catch (...) {
        png_destroy_write_struct(&_png, &_info);
        throw;
    }
}

PngStreamWriter::~PngStreamWriter()
{
    png_destroy_write_struct(&_png, &_info);
}

void PngStreamWriter::writeRows(PictureData const& rows)
{
    writeRows(rows, 0, rows.size.y);
}

void PngStreamWriter::writeRows(PictureData const& rows, int firstRow, int numRows)
{
    // Checked before the first row goes out, so a rejected call writes nothing. With 90 of 100
    // rows written, a call with 11 more is refused.
    if (rows.size.x != _size.x || rows.pixels.size() != static_cast<size_t>(rows.size.x) * rows.size.y * 3 || firstRow < 0 || numRows < 0
        || firstRow + numRows > rows.size.y || _rowsWritten + numRows > _size.y) {
        throw KivoException("The rows do not fit the picture that is being written.");
    }
    for (int row = firstRow; row < firstRow + numRows; ++row) {
        auto rowStart = const_cast<png_bytep>(rows.pixels.data() + static_cast<size_t>(row) * rows.size.x * 3);
        KIVO_PNG_CALL(png_write_row(_png, rowStart));
    }
    // Reached only when the whole batch went through; finish compares this count with the height.
    _rowsWritten += numRows;
}

void PngStreamWriter::finish()
{
    if (_rowsWritten != _size.y) {
        throw KivoException("The picture was left with " + std::to_string(_size.y - _rowsWritten) + " rows unwritten.");
    }
    KIVO_PNG_CALL(png_write_end(_png, _info));
    // Has to follow png_write_end, which still sends the last chunks through onWrite into the
    // file.
    _file.commit();
}

void PngStreamWriter::onWrite(png_struct_def* png, unsigned char* data, size_t length)
{
    auto& writer = writerOf(png);
    try {
        writer._file.write(std::string_view(reinterpret_cast<char const*>(data), length));
        return;
    } catch (...) {
        // A C++ exception must not unwind through libpng's C frames, so it is parked here.
        // png_error is called after the handler has ended, so that the jump does not leave a
        // handler that is still active.
        writer._failure = std::current_exception();
    }
    png_error(png, "write failed");
}

void PngStreamWriter::onFlush(png_struct_def*)
{}

void PngStreamWriter::onError(png_struct_def* png, char const* message)
{
    auto& writer = *static_cast<PngStreamWriter*>(png_get_error_ptr(png));
    // A failure stored by onWrite is the real cause and is kept; libpng's message serves only when
    // there is none.
    if (!writer._failure) {
        writer._failure = std::make_exception_ptr(KivoException(std::string("The PNG encoder failed: ") + message));
    }
    // libpng does not allow its error handler to return. The 1 is what setjmp yields on this
    // second return, which sends the macro into rethrowFailure.
    std::longjmp(writer._failureJump, 1);
}

void PngStreamWriter::onWarning(png_struct_def*, char const*)
{}

void PngStreamWriter::rethrowFailure()
{
    // The member is emptied, so that a later failure is recorded anew instead of being taken for
    // this one.
    std::rethrow_exception(std::exchange(_failure, nullptr));
}

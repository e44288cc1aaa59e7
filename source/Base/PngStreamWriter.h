#pragma once

#include <csetjmp>
#include <exception>
#include <filesystem>

#include "AtomicFileWriter.h"
#include "PictureData.h"
#include "Vector2D.h"

struct png_struct_def;
struct png_info_def;

// Writes a PNG file of RGB rows as they come, so that a picture of any size never has to be held whole. The
// file replaces its target only when finished; a writer dropped before that leaves the target as it was.
// Every failure throws KivoException.
class PngStreamWriter
{
public:
    PngStreamWriter(std::filesystem::path const& path, IntVector2D const& size);
    ~PngStreamWriter();

    PngStreamWriter(PngStreamWriter const&) = delete;
    PngStreamWriter& operator=(PngStreamWriter const&) = delete;

    // The next rows from the top, of the picture's full width: all of them, or numRows from firstRow on.
    void writeRows(PictureData const& rows);
    void writeRows(PictureData const& rows, int firstRow, int numRows);
    void finish();

private:
    static void onWrite(png_struct_def* png, unsigned char* data, size_t length);
    static void onFlush(png_struct_def* png);
    static void onError(png_struct_def* png, char const* message);
    static void onWarning(png_struct_def* png, char const* message);
    [[noreturn]] void rethrowFailure();

    IntVector2D _size;
    int _rowsWritten = 0;
    AtomicFileStream _file;
    png_struct_def* _png = nullptr;
    png_info_def* _info = nullptr;
    std::jmp_buf _failureJump;
    std::exception_ptr _failure;
};

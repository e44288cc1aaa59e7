#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "Base/PictureData.h"
#include "Base/Vector2D.h"
#include "Gui/Core/SteadyClock.h"
#include "Rendering/Interface/SimulationPictureJob.h"

class PngStreamWriter;

// A picture of the view made between frames: the renderer's job, and where its bands go: into a PNG file
// written as they come, whose target is replaced only when the picture is complete, or into one picture kept
// whole. Dropped before its end, it removes the part of the file written and leaves the target as it was.
class PictureJob
{
public:
    // Both throw KivoException when the picture is refused (size, memory) or the file cannot be made.
    static std::unique_ptr<PictureJob> createFile(std::filesystem::path const& path, IntVector2D const& size);
    static std::unique_ptr<PictureJob> createPicture(IntVector2D const& size);
    ~PictureJob();

    PictureJob(PictureJob const&) = delete;
    PictureJob& operator=(PictureJob const&) = delete;

    // Renders pieces and writes rows until the budget is spent, one piece or one group of rows at least, so
    // that a step takes about the budget and at most one piece more. Throws KivoException on failure.
    void step(int64_t budgetNs, SteadyClockFunction const& clock = readSteadyClockNs);
    // The whole picture in steps without a frame between them.
    void runToEnd();
    bool isFinished() const { return _finished; }
    // Rendered and written, in [0, 1].
    double getProgress() const;
    // The picture kept whole, once finished; empty for a file.
    PictureData takePicture();

private:
    explicit PictureJob(IntVector2D const& size);

    void start(std::optional<std::filesystem::path> const& path);
    void takeBand(PictureData const& band);
    void writeNextRows();
    void finish();

    IntVector2D _size;
    std::unique_ptr<PngStreamWriter> _writer;
    PictureData _picture;
    PictureData _band;  // for the file: the band whose rows are being written
    int _bandRowsWritten = 0;
    int _rowsWritten = 0;
    bool _finished = false;
    // Last, so that it is dropped first: the renderer's job hands its bands to this object.
    SimulationPictureJob _renderJob;
};

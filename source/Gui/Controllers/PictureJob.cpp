/*
 * Makes a picture in small pieces that a caller can spread over frames. start connects the
 * renderer to takeBand, which either appends a band to the picture in memory or holds it for the
 * PNG writer. step then alternates between writing the held band and rendering the next piece, and
 * closes the job when both are done.
 */
#include "PictureJob.h"

#include <algorithm>
#include <utility>

#include "Base/KivoException.h"
#include "Base/PngStreamWriter.h"
#include "Gui/Windows/SimulationView.h"
#include "Rendering/Interface/RenderingFacade.h"

namespace
{
    // Rows encoded at a time: a few megabytes, which the encoder packs in a few tens of milliseconds.
    constexpr int64_t BytesPerRowGroup = 4 << 20;
}

std::unique_ptr<PictureJob> PictureJob::createFile(std::filesystem::path const& path, IntVector2D const& size)
{
    // The constructor is private, so std::make_unique cannot be used. If start throws, the
    // half-made job is destroyed here.
    std::unique_ptr<PictureJob> result(new PictureJob(size));
    result->start(path);
    return result;
}

std::unique_ptr<PictureJob> PictureJob::createPicture(IntVector2D const& size)
{
    std::unique_ptr<PictureJob> result(new PictureJob(size));
    result->start(std::nullopt);
    return result;
}

PictureJob::PictureJob(IntVector2D const& size)
    : _size(size)
{}

PictureJob::~PictureJob()
{
    _renderJob.reset();
}

void PictureJob::start(std::optional<std::filesystem::path> const& path)
{
    auto view = SimulationView::get().buildPictureView(_size);
    if (path) {
        _writer = std::make_unique<PngStreamWriter>(*path, _size);
    } else {
        _picture = PictureData{_size, {}};
    }
    // The target is set up first because takeBand chooses its way by _writer. The callback holds
    // this, so the job must stay at its address.
    _renderJob = RenderingFacade::get()->startSimulationPicture(view, [this](PictureData const& band) { takeBand(band); });
}

void PictureJob::takeBand(PictureData const& band)
{
    if (_writer) {
        _band = band;
        _bandRowsWritten = 0;
        return;
    }
    if (_picture.pixels.empty()) {
        // Widened before multiplying: 40000 x 30000 x 3 is 3.6 billion bytes, too many for an int.
        _picture.pixels.reserve(static_cast<size_t>(_size.x) * _size.y * 3);
    }
    _picture.pixels.insert(_picture.pixels.end(), band.pixels.begin(), band.pixels.end());
    _rowsWritten += band.size.y;
}

void PictureJob::step(int64_t budgetNs, SteadyClockFunction const& clock)
{
    auto const deadline = clock() + budgetNs;
    do {
        // A held band is written out before more is rendered, since the next band would overwrite
        // it. This also gets the last band into the file before finish.
        if (_bandRowsWritten < _band.size.y) {
            writeNextRows();
        } else if (!_renderJob->isComplete()) {
            _renderJob->renderNextPiece();
        } else {
            finish();
        }
    } while (!_finished && clock() < deadline);
}

void PictureJob::runToEnd()
{
    while (!_finished) {
        step(0);
    }
}

void PictureJob::writeNextRows()
{
    // For a width of 4000 a row has 12000 bytes, which gives 349 rows per group. Rows larger than
    // a group are written singly.
    auto rowsPerGroup = static_cast<int>(std::max<int64_t>(1, BytesPerRowGroup / (static_cast<int64_t>(_size.x) * 3)));
    auto numRows = std::min(rowsPerGroup, _band.size.y - _bandRowsWritten);
    _writer->writeRows(_band, _bandRowsWritten, numRows);
    _bandRowsWritten += numRows;
    _rowsWritten += numRows;
    if (_bandRowsWritten == _band.size.y) {
        _band = {};
        _bandRowsWritten = 0;
    }
}

void PictureJob::finish()
{
    if (_writer) {
        _writer->finish();
    }
    _renderJob.reset();
    _finished = true;
}

double PictureJob::getProgress() const
{
    // Needed because finish drops the renderer's job: the formula below would then give only 0.5.
    if (_finished) {
        return 1.0;
    }
    auto rendered = _renderJob ? _renderJob->getProgress() : 0.0;
    // Writing trails the rendering by a band at most; the file's last part ends the job.
    return (rendered + static_cast<double>(_rowsWritten) / static_cast<double>(_size.y)) / 2;
}

PictureData PictureJob::takePicture()
{
    CHECK(_finished);
    return std::exchange(_picture, {});
}

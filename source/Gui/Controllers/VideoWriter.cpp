/*
 * Runs an encoder on its own thread and feeds it pictures through a bounded queue. The constructor
 * starts the thread and blocks until the encoder exists or has failed; from then on pushFrame
 * fills the queue and runEncoder drains it through popFrame. One mutex and one condition variable
 * serve both directions: a pushed frame wakes the encoder, a popped one wakes a blocked pushFrame.
 * Encoder failures are stored as text and surface through getError or as an exception from finish.
 * finish, cancel and the destructor end the thread through stopThread.
 */
#include "VideoWriter.h"

#include <future>

#include "Base/KivoException.h"

#include "FfmpegEncoder.h"

namespace
{
    std::unique_ptr<Encoder> createFfmpegEncoder(std::filesystem::path const& path, IntVector2D const& size, int fps, int bitRate)
    {
        return std::make_unique<FfmpegEncoder>(path, size, fps, bitRate);
    }

    void checkVideoFormat(IntVector2D const& size, int fps, int bitRate)
    {
        // 1920 x 1080 passes, 1921 x 1080 is refused; zero is even and needs the sign test.
        if (size.x <= 0 || size.y <= 0 || size.x % 2 != 0 || size.y % 2 != 0) {
            throw KivoException("The width and height of a video must be positive and even.");
        }
        if (bitRate <= 0 || fps <= 0) {
            throw KivoException("The frame rate and the bit rate of a video must be positive.");
        }
    }
}

_VideoWriter::_VideoWriter(std::filesystem::path const& outputPath, IntVector2D const& size, int fps, int bitRate)
    : _VideoWriter(outputPath, size, fps, bitRate, createFfmpegEncoder)
{}

_VideoWriter::_VideoWriter(std::filesystem::path const& outputPath, IntVector2D const& size, int fps, int bitRate, EncoderFactory const& encoderFactory)
    : _outputPath(outputPath)
{
    std::promise<void> started;
    auto startSignal = started.get_future();
    auto const threadStarted = _encoderThread.start([this, path = outputPath, size, fps, bitRate, encoderFactory, started = std::move(started)]() mutable {
        std::unique_ptr<Encoder> encoder;
        try {
            // Checked on the thread, so that a bad format reaches the caller through the same
            // promise as a failing factory.
            checkVideoFormat(size, fps, bitRate);
            encoder = encoderFactory(path, size, fps, bitRate);
            started.set_value();
        } catch (...) {
            encoder.reset();
            started.set_exception(std::current_exception());
            return;
        }
        runEncoder(std::move(encoder));
    });
    if (!threadStarted) {
        throw KivoException("The recording could not start: " + WorkerThread::describeNoThread("the video's encoder") + ".");
    }
    try {
        startSignal.get();
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the thread has to
        // be joined here.
        _encoderThread.join();
        throw;
    }
}

_VideoWriter::~_VideoWriter()
{
    // Without an earlier cancel this still encodes the queued frames and completes the file.
    stopThread();
}

void _VideoWriter::pushFrame(PictureData&& picture)
{
    std::unique_lock lock(_mutex);
    // With 4 frames queued a fifth call waits until a pop leaves 3. The error test frees a caller
    // that is blocked when encoding fails.
    _wakeUp.wait(lock, [this] { return _frameQueue.size() < MaxQueuedFrames || _error.has_value(); });
    if (_error) {
        return;
    }
    _frameQueue.push_back(std::move(picture));
    _wakeUp.notify_all();
}

std::optional<std::string> _VideoWriter::getError() const
{
    std::lock_guard lock(_mutex);
    return _error;
}

void _VideoWriter::finish()
{
    stopThread();
    if (auto error = getError()) {
        throw KivoException(*error);
    }
}

void _VideoWriter::cancel()
{
    {
        // Set before the join, so that runEncoder finds the flag after its last frame and skips
        // completing the file. A frame already being written is not interrupted.
        std::lock_guard lock(_mutex);
        _cancelled = true;
        _frameQueue.clear();
        _wakeUp.notify_all();
    }
    stopThread();
    std::error_code ignored;
    std::filesystem::remove(_outputPath, ignored);
}

void _VideoWriter::stopThread()
{
    // Makes a second call do nothing, as when the destructor follows finish.
    if (!_encoderThread.joinable()) {
        return;
    }
    {
        std::lock_guard lock(_mutex);
        _finishing = true;
        _wakeUp.notify_all();
    }
    _encoderThread.join();
}

std::optional<PictureData> _VideoWriter::popFrame()
{
    std::unique_lock lock(_mutex);
    // Finishing alone does not end the loop in runEncoder: the queued frames come out first, and
    // only an empty queue then gives nullopt.
    _wakeUp.wait(lock, [this] { return !_frameQueue.empty() || _finishing; });
    if (_frameQueue.empty()) {
        return std::nullopt;
    }
    auto result = std::move(_frameQueue.front());
    _frameQueue.pop_front();
    lock.unlock();
    _wakeUp.notify_all();
    return result;
}

void _VideoWriter::setError(std::string const& text)
{
    std::lock_guard lock(_mutex);
    if (!_error) {
        _error = text;
    }
    _wakeUp.notify_all();
}

bool _VideoWriter::hasError()
{
    std::lock_guard lock(_mutex);
    return _error.has_value();
}

bool _VideoWriter::isCancelled()
{
    std::lock_guard lock(_mutex);
    return _cancelled;
}

void _VideoWriter::runEncoder(std::unique_ptr<Encoder> encoder)
{
    while (auto frame = popFrame()) {
        // Frames are still popped after an error, so that the queue empties and the thread can
        // end.
        if (hasError()) {
            continue;
        }
        try {
            encoder->writeFrame(*frame);
        } catch (std::exception const& exception) {
            setError(exception.what());
        }
    }
    if (!isCancelled()) {
        // Also after a failed frame (a full disk, say): completing what was written leaves a playable file;
        // the first failure stays the one reported.
        try {
            encoder->finish();
        } catch (std::exception const& exception) {
            setError(exception.what());
        }
    }
    encoder.reset();
}

#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Base/PictureData.h"
#include "Base/Vector2D.h"
#include "Base/WorkerThread.h"

#include "Encoder.h"

using EncoderFactory = std::function<std::unique_ptr<Encoder>(std::filesystem::path const& path, IntVector2D const& size, int fps, int bitRate)>;

// Hands pictures to an encoder thread through a queue of at most 4 frames, so that the frame loop never
// waits for the encoder unless it runs 4 frames ahead. The encoder lives on that thread only.
class _VideoWriter
{
public:
    static constexpr size_t MaxQueuedFrames = 4;

    // Returns once the encoder has created the file; throws the encoder thread's failure otherwise.
    _VideoWriter(std::filesystem::path const& outputPath, IntVector2D const& size, int fps, int bitRate);
    _VideoWriter(std::filesystem::path const& outputPath, IntVector2D const& size, int fps, int bitRate, EncoderFactory const& encoderFactory);
    ~_VideoWriter();

    _VideoWriter(_VideoWriter const&) = delete;
    _VideoWriter& operator=(_VideoWriter const&) = delete;

    // Waits while 4 frames are queued; drops the frame once an error is stored.
    void pushFrame(PictureData&& picture);
    std::optional<std::string> getError() const;

    // Completes the file; throws KivoException with the stored error.
    void finish();

    // Throws the queued frames away and deletes the file.
    void cancel();

private:
    void stopThread();
    std::optional<PictureData> popFrame();
    void setError(std::string const& text);
    bool hasError();
    bool isCancelled();
    void runEncoder(std::unique_ptr<Encoder> encoder);

    std::filesystem::path _outputPath;
    WorkerThread _encoderThread;

    // Guards the queue, both flags and the error; every change is followed by notify_all.
    mutable std::mutex _mutex;
    std::condition_variable _wakeUp;
    std::deque<PictureData> _frameQueue;
    bool _finishing = false;
    bool _cancelled = false;
    std::optional<std::string> _error;
};
using VideoWriter = std::shared_ptr<_VideoWriter>;

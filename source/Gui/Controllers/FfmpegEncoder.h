#pragma once

#include <filesystem>
#include <string>

#include "Base/Vector2D.h"

#include "Encoder.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVStream;
struct AVFrame;
struct AVPacket;
struct SwsContext;

// H.264 through libx264, or MPEG-4 video when libx264 cannot be opened, in the container that the file
// name's extension names. The MP4 is written in fragments of about one second, so that a recording cut off
// by a full disk still leaves a playable file of the frames before.
class FfmpegEncoder : public Encoder
{
public:
    FfmpegEncoder(std::filesystem::path const& path, IntVector2D const& size, int fps, int bitRate);
    ~FfmpegEncoder() override;

    FfmpegEncoder(FfmpegEncoder const&) = delete;
    FfmpegEncoder& operator=(FfmpegEncoder const&) = delete;

    void writeFrame(PictureData const& picture) override;
    void finish() override;

    static std::string describeFileCreationError(std::filesystem::path const& path, int errorCode);

private:
    void openCodec(int bitRate);
    bool tryOpenCodec(char const* encoderName, int bitRate);
    void openFile(std::filesystem::path const& path);
    void writePendingPackets();
    void release();

    IntVector2D _size;
    int _fps = 0;
    int64_t _framesWritten = 0;
    bool _headerWritten = false;
    bool _finished = false;
    AVFormatContext* _format = nullptr;
    AVCodecContext* _codec = nullptr;
    AVStream* _stream = nullptr;
    AVFrame* _frame = nullptr;
    AVPacket* _packet = nullptr;
    SwsContext* _scaler = nullptr;
};

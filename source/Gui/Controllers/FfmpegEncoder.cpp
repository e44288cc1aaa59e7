/*
 * Encodes RGB pictures through FFmpeg, from pixel conversion over the codec to the container file.
 * The constructor sets up the container, the codec, the file and finally the frame and the scaler,
 * each step needing the ones before. Each writeFrame() sends one frame and writes whatever packets
 * are ready. finish() must follow the last frame, as it fetches the frames that the codec still
 * holds and writes the trailer; the destructor only releases the resources.
 */
#include "FfmpegEncoder.h"

#include <cerrno>
#include <mutex>

// FFmpeg's headers are plain C and don't declare C linkage for C++ themselves.
extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "Base/FileSystemErrorText.h"
#include "Base/KivoException.h"

namespace
{
    // FFmpeg hands on the system's errors as negative errno values, which are told in kivo's words; its own codes
    // (a codec's faults) keep FFmpeg's text.
    std::string describeError(int errorCode)
    {
        constexpr int LargestErrorNumber = 4095;
        // FFmpeg's own codes are negative numbers of far larger size, so the range tells the two
        // kinds apart.
        if (errorCode < 0 && -errorCode <= LargestErrorNumber) {
            return FileSystemErrorText::describe(AVUNERROR(errorCode), FileSystemErrorText::FileAccess::Write);
        }
        char buffer[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(errorCode, buffer, sizeof(buffer));
        return buffer;
    }

    void check(int result, char const* step)
    {
        if (result < 0) {
            throw KivoException(std::string(step) + " failed: " + describeError(result) + ".");
        }
    }

    // libx264 writes its statistics at info level; only FFmpeg's errors belong on stderr.
    void keepFfmpegQuiet()
    {
        // The log level holds for the whole process, so setting it once serves all encoders.
        static std::once_flag once;
        std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
    }

    constexpr auto PreferredEncoder = "libx264";
    constexpr auto FallbackEncoder = "mpeg4";
}

FfmpegEncoder::FfmpegEncoder(std::filesystem::path const& path, IntVector2D const& size, int fps, int bitRate)
    : _size(size)
    , _fps(fps)
{
    keepFfmpegQuiet();
    try {
        auto pathText = path.string();
        check(avformat_alloc_output_context2(&_format, nullptr, nullptr, pathText.c_str()), "Configuring the video file");
        // Needs _format for the container's flags and must come before openFile(), which copies
        // the opened codec's parameters into the stream.
        openCodec(bitRate);
        openFile(path);

        _frame = av_frame_alloc();
        _packet = av_packet_alloc();
        if (!_frame || !_packet) {
            throw KivoException("Creating a video frame failed: " + describeError(AVERROR(ENOMEM)) + ".");
        }
        // Format and size must be set before av_frame_get_buffer(), which derives the buffer sizes
        // from them.
        _frame->format = _codec->pix_fmt;
        _frame->width = size.x;
        _frame->height = size.y;
        check(av_frame_get_buffer(_frame, 0), "Creating a video frame");
        // Input and output have the same size, so only the pixel format is converted.
        _scaler = sws_getContext(size.x, size.y, AV_PIX_FMT_RGB24, size.x, size.y, _codec->pix_fmt, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!_scaler) {
            throw KivoException("Configuring the video input failed: " + describeError(AVERROR(EINVAL)) + ".");
        }
    } catch (...) {
        // The destructor doesn't run when a constructor throws, so what was created so far is
        // released here.
        release();
        throw;
    }
}

FfmpegEncoder::~FfmpegEncoder()
{
    release();
}

void FfmpegEncoder::openCodec(int bitRate)
{
    if (tryOpenCodec(PreferredEncoder, bitRate)) {
        return;
    }
    if (!tryOpenCodec(FallbackEncoder, bitRate)) {
        throw KivoException("Configuring the H.264 encoding failed: neither libx264 nor another video encoder of FFmpeg could be opened.");
    }
}

// A false result leaves no codec context behind, so that openCodec() can try the next encoder.
bool FfmpegEncoder::tryOpenCodec(char const* encoderName, int bitRate)
{
    auto codec = avcodec_find_encoder_by_name(encoderName);
    if (!codec) {
        return false;
    }
    _codec = avcodec_alloc_context3(codec);
    if (!_codec) {
        return false;
    }
    _codec->width = _size.x;
    _codec->height = _size.y;
    // One tick lasts one frame, so the frame number can serve as its timestamp: at 30 fps, frame
    // 45 is shown at 1.5 s.
    _codec->time_base = AVRational{1, _fps};
    _codec->framerate = AVRational{_fps, 1};
    _codec->sample_aspect_ratio = AVRational{1, 1};
    _codec->pix_fmt = AV_PIX_FMT_YUV420P;
    _codec->bit_rate = bitRate;
    // A key frame every second starts a fragment every second.
    _codec->gop_size = _fps;
    // Such containers keep the codec's parameters in their own header instead of in the key
    // frames. The flag takes effect only if set before avcodec_open2().
    if (_format->oformat->flags & AVFMT_GLOBALHEADER) {
        _codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    // These options are private to libx264, and the fallback encoder is opened without them.
    if (std::string(encoderName) == PreferredEncoder) {
        av_opt_set(_codec->priv_data, "preset", "veryfast", 0);
        av_opt_set(_codec->priv_data, "profile", "high", 0);
    }
    if (avcodec_open2(_codec, codec, nullptr) < 0) {
        avcodec_free_context(&_codec);
        return false;
    }
    return true;
}

void FfmpegEncoder::openFile(std::filesystem::path const& path)
{
    // Belongs to _format and is freed together with it, which is why release() doesn't mention it.
    _stream = avformat_new_stream(_format, nullptr);
    if (!_stream) {
        throw KivoException("Configuring the H.264 encoding failed: " + describeError(AVERROR(ENOMEM)) + ".");
    }
    _stream->time_base = _codec->time_base;
    _stream->avg_frame_rate = _codec->framerate;
    check(avcodec_parameters_from_context(_stream->codecpar, _codec), "Configuring the video");

    if (!(_format->oformat->flags & AVFMT_NOFILE)) {
        auto result = avio_open(&_format->pb, path.string().c_str(), AVIO_FLAG_WRITE);
        if (result < 0) {
            throw KivoException(describeFileCreationError(path, result));
        }
    }
    AVDictionary* options = nullptr;
    av_dict_set(&options, "movflags", "frag_keyframe+empty_moov+default_base_moof", 0);
    auto result = avformat_write_header(_format, &options);
    // FFmpeg leaves unused options in the dictionary, so it is freed before check() can throw.
    av_dict_free(&options);
    check(result, "Starting the video encoding");
    _headerWritten = true;
}

void FfmpegEncoder::writeFrame(PictureData const& picture)
{
    // The codec may still refer to the buffer of the previous frame; in that case the frame gets a
    // new one instead of being overwritten.
    check(av_frame_make_writable(_frame), "Accessing a video frame");
    uint8_t const* sourceRows[1] = {picture.pixels.data()};
    // Rows are expected without padding, three bytes per pixel: 5760 bytes for a width of 1920.
    // The picture must have the size given to the constructor.
    int sourceStrides[1] = {_size.x * 3};
    sws_scale(_scaler, sourceRows, sourceStrides, 0, _size.y, _frame->data, _frame->linesize);
    _frame->pts = _framesWritten;
    check(avcodec_send_frame(_codec, _frame), "Encoding a video frame");
    writePendingPackets();
    ++_framesWritten;
}

void FfmpegEncoder::finish()
{
    if (_finished) {
        return;
    }
    // Set before the work, so that a second call does nothing even if the first one threw.
    _finished = true;
    // A null frame tells the codec that no more input follows and makes it hand out what it has
    // buffered.
    check(avcodec_send_frame(_codec, nullptr), "Finishing the video");
    writePendingPackets();
    check(av_write_trailer(_format), "Finishing the video");
    if (_format->pb) {
        // Closing writes out buffered data and can therefore still fail. It also sets pb to null,
        // so release() won't close the file again.
        check(avio_closep(&_format->pb), "Finishing the video");
    }
}

void FfmpegEncoder::writePendingPackets()
{
    while (true) {
        auto result = avcodec_receive_packet(_codec, _packet);
        // EAGAIN means that the codec wants more frames first, EOF that it has been emptied after
        // finish(). Neither is a fault.
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) {
            return;
        }
        check(result, "Encoding a video frame");
        // The container may have chosen a finer time base while writing its header: with 1/30 and
        // 1/15360, timestamp 45 becomes 23040.
        av_packet_rescale_ts(_packet, _codec->time_base, _stream->time_base);
        _packet->stream_index = _stream->index;
        result = av_interleaved_write_frame(_format, _packet);
        check(result, "Encoding a video frame");
        // File output is buffered, so a failed write, e.g. on a full disk, may show only in the
        // context's error field.
        if (_format->pb && _format->pb->error < 0) {
            check(_format->pb->error, "Encoding a video frame");
        }
    }
}

std::string FfmpegEncoder::describeFileCreationError(std::filesystem::path const& path, int errorCode)
{
    auto pathText = path.string();
    if (errorCode == AVERROR(EACCES) || errorCode == AVERROR(EPERM) || errorCode == AVERROR(EROFS)) {
        return "Access to " + pathText + " was denied. The folder might be protected or read-only. Please choose another folder or file name.";
    }
    if (errorCode == AVERROR(ETXTBSY) || errorCode == AVERROR(EBUSY)) {
        return pathText + " is used by another program, e.g. a video player. Please close it there or choose another file name.";
    }
    return pathText + " could not be created: " + describeError(errorCode) + ". Please choose another folder or file name.";
}

// Also works on a half-built encoder and when called again, because the FFmpeg functions used here
// accept null and the pointers tested or passed to them are reset.
void FfmpegEncoder::release()
{
    sws_freeContext(_scaler);
    _scaler = nullptr;
    av_packet_free(&_packet);
    av_frame_free(&_frame);
    avcodec_free_context(&_codec);
    if (_format) {
        // The file must be closed while _format still exists, since freeing the context doesn't
        // close it.
        if (_format->pb && !(_format->oformat->flags & AVFMT_NOFILE)) {
            avio_closep(&_format->pb);
        }
        avformat_free_context(_format);
        _format = nullptr;
    }
}

/*
 * Opens a video file with libavformat, copies the properties of its best video stream and decodes
 * that stream to the end with libavcodec. read() owns the opened file and lends it to decodeAll(),
 * which owns the decoder, the packet and the frame. When the file can't be opened or has no video
 * stream, opened stays false and the other fields keep their defaults.
 */
#pragma once

#include <filesystem>
#include <string>

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

// What libavformat finds in a video file: the decodable frames are counted by reading every packet.
struct VideoFileProbe
{
    bool opened = false;
    std::string codecName;
    int width = 0;
    int height = 0;
    double framesPerSecond = 0;
    // Counts the packets of the video stream, whether or not they decode.
    int frames = 0;
    int decodedFrames = 0;

    static VideoFileProbe read(std::filesystem::path const& path)
    {
        VideoFileProbe result;
        AVFormatContext* format = nullptr;
        // On failure libavformat frees the context itself, so this return has nothing to close.
        if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
            return result;
        }
        if (avformat_find_stream_info(format, nullptr) >= 0) {
            auto streamIndex = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
            if (streamIndex >= 0) {
                auto stream = format->streams[streamIndex];
                result.opened = true;
                result.codecName = avcodec_get_name(stream->codecpar->codec_id);
                result.width = stream->codecpar->width;
                result.height = stream->codecpar->height;
                result.framesPerSecond = av_q2d(stream->avg_frame_rate);
                result.decodedFrames = decodeAll(format, stream, result.frames);
            }
        }
        avformat_close_input(&format);
        return result;
    }

private:
    static int decodeAll(AVFormatContext* format, AVStream* stream, int& packets)
    {
        auto decoder = avcodec_find_decoder(stream->codecpar->codec_id);
        auto context = avcodec_alloc_context3(decoder);
        avcodec_parameters_to_context(context, stream->codecpar);
        avcodec_open2(context, decoder, nullptr);
        auto packet = av_packet_alloc();
        auto frame = av_frame_alloc();
        int decoded = 0;
        // One packet can yield no frame or several, because the decoder may hold frames back to
        // reorder them.
        auto receive = [&] {
            while (avcodec_receive_frame(context, frame) >= 0) {
                ++decoded;
            }
        };
        while (av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == stream->index) {
                ++packets;
                avcodec_send_packet(context, packet);
                receive();
            }
            av_packet_unref(packet);
        }
        // The null packet starts draining; without it the frames still held in the decoder would
        // be missing from the count.
        avcodec_send_packet(context, nullptr);
        receive();
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&context);
        return decoded;
    }
};

// Test helper: writes a small lossless video (FFV1 in Matroska) whose frames are each one solid
// colour, at a given frame rate, with libavformat and libavcodec.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Media/MediaLibraries.h"

// Encodes a list of solid colours into a video file, one frame per entry: each is painted as
// packed RGB, converted to planar YUV 4:4:4 at the same size and handed to the encoder. The
// libraries are reached through a table of functions, and without that table nothing is written.
// After the early returns one flag carries any failure past the remaining steps, so that the
// release at the end runs either way.
struct TestVideoColor
{
    uint8_t r, g, b;
};

// False when any step fails; the file is then incomplete.
inline bool WriteTestVideoFile(const std::string& path, int width, int height, int fps, const std::vector<TestVideoColor>& frames)
{
    const MediaLibraries* av = GetMediaLibraries();
    if (av == nullptr)
        return false;
    AVFormatContext* format = nullptr;
    if (av->avformat_alloc_output_context2(&format, nullptr, "matroska", path.c_str()) < 0)
        return false;
    const AVCodec* codec = av->avcodec_find_encoder(AV_CODEC_ID_FFV1);
    AVStream* stream = codec != nullptr ? av->avformat_new_stream(format, nullptr) : nullptr;
    AVCodecContext* encoder = codec != nullptr ? av->avcodec_alloc_context3(codec) : nullptr;
    AVFrame* rgb = av->av_frame_alloc();
    AVFrame* yuv = av->av_frame_alloc();
    AVPacket* packet = av->av_packet_alloc();
    // Both sizes are equal, so this only changes the pixel format. 4:4:4 keeps full colour
    // resolution.
    SwsContext* scale = av->sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, AV_PIX_FMT_YUV444P, SWS_POINT, nullptr, nullptr, nullptr);
    bool ok = stream != nullptr && encoder != nullptr && rgb != nullptr && yuv != nullptr && packet != nullptr && scale != nullptr;
    if (ok)
    {
        encoder->width = width;
        encoder->height = height;
        encoder->pix_fmt = AV_PIX_FMT_YUV444P;
        // One tick is one frame, so a frame's index serves as its pts: at 30 fps, frame 15 shows
        // at 0.5 s.
        encoder->time_base = AVRational{1, fps};
        encoder->framerate = AVRational{fps, 1};
        stream->time_base = encoder->time_base;
        // Must be set before avcodec_open2, which reads the flags.
        if (format->oformat->flags & AVFMT_GLOBALHEADER)
            encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        // Opening the encoder fills in its header data, so the parameters are copied afterwards,
        // and the container header needs both them and the open file.
        ok = av->avcodec_open2(encoder, codec, nullptr) >= 0 && av->avcodec_parameters_from_context(stream->codecpar, encoder) >= 0 &&
             av->avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && av->avformat_write_header(format, nullptr) >= 0;
    }
    rgb->format = AV_PIX_FMT_RGB24;
    rgb->width = yuv->width = width;
    rgb->height = yuv->height = height;
    yuv->format = AV_PIX_FMT_YUV444P;
    ok = ok && av->av_frame_get_buffer(rgb, 0) >= 0 && av->av_frame_get_buffer(yuv, 0) >= 0;
    auto drain = [&]() {
        while (av->avcodec_receive_packet(encoder, packet) >= 0)
        {
            // Each frame lasts one frame period, so the file's duration covers the last one.
            packet->duration = 1;
            // Writing the header may change the stream's time base. Matroska counts in
            // milliseconds, so at 25 fps pts 3 becomes 120.
            av->av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av->av_interleaved_write_frame(format, packet) < 0)
                ok = false;
        }
    };
    for (size_t i = 0; ok && i < frames.size(); ++i)
    {
        for (int y = 0; y < height; ++y)
        {
            // Rows start linesize bytes apart, which can be more than 3 * width.
            uint8_t* row = rgb->data[0] + y * rgb->linesize[0];
            for (int x = 0; x < width; ++x)
            {
                row[3 * x] = frames[i].r;
                row[3 * x + 1] = frames[i].g;
                row[3 * x + 2] = frames[i].b;
            }
        }
        av->sws_scale(scale, rgb->data, rgb->linesize, 0, height, yuv->data, yuv->linesize);
        yuv->pts = int64_t(i);
        ok = av->avcodec_send_frame(encoder, yuv) >= 0;
        drain();
    }
    if (ok)
    {
        // A null frame makes the encoder give up the packets it still holds; they must be written
        // before the trailer.
        av->avcodec_send_frame(encoder, nullptr);
        drain();
        // The trailer is written even if the last drain failed, and ok keeps that failure.
        ok = av->av_write_trailer(format) >= 0 && ok;
    }
    if (format->pb != nullptr)
        av->avio_closep(&format->pb);
    av->sws_freeContext(scale);
    av->av_packet_free(&packet);
    av->av_frame_free(&yuv);
    av->av_frame_free(&rgb);
    av->avcodec_free_context(&encoder);
    av->avformat_free_context(format);
    return ok;
}

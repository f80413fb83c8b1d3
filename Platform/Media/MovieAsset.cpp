#include "Platform/Media/MovieAsset.h"

extern "C"
{
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

MovieAssetInfo ReadMovieAssetInfo(const char* path)
{
    MovieAssetInfo info;
    AVFormatContext* format = nullptr;
    int result = path != nullptr ? avformat_open_input(&format, path, nullptr, nullptr) : AVERROR(EINVAL);
    if (result >= 0)
        result = avformat_find_stream_info(format, nullptr);
    if (result < 0)
    {
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(result, text, sizeof(text));
        info.error = text;
        if (format != nullptr)
            avformat_close_input(&format);
        return info;
    }
    info.readable = true;
    if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
        info.durationSeconds = double(format->duration) / AV_TIME_BASE;
    const int video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (video >= 0)
    {
        info.videoWidth = format->streams[video]->codecpar->width;
        info.videoHeight = format->streams[video]->codecpar->height;
        const AVStream* stream = format->streams[video];
        if (info.durationSeconds == 0.0 && stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
            info.durationSeconds = double(stream->duration) * av_q2d(stream->time_base);
    }
    avformat_close_input(&format);
    return info;
}

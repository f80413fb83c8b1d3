#include "Platform/Media/MovieAsset.h"

#include "Platform/Media/MediaLibraries.h"

MovieAssetInfo ReadMovieAssetInfo(const char* path)
{
    MovieAssetInfo info;
    std::string unavailable;
    const MediaLibraries* av = GetMediaLibraries(&unavailable);
    if (av == nullptr)
    {
        info.error = unavailable.c_str();
        return info;
    }
    AVFormatContext* format = nullptr;
    int result = path != nullptr ? av->avformat_open_input(&format, path, nullptr, nullptr) : AVERROR(EINVAL);
    if (result >= 0)
        result = av->avformat_find_stream_info(format, nullptr);
    if (result < 0)
    {
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av->av_strerror(result, text, sizeof(text));
        info.error = text;
        if (format != nullptr)
            av->avformat_close_input(&format);
        return info;
    }
    info.readable = true;
    if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
        info.durationSeconds = double(format->duration) / AV_TIME_BASE;
    const int video = av->av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (video >= 0)
    {
        info.videoWidth = format->streams[video]->codecpar->width;
        info.videoHeight = format->streams[video]->codecpar->height;
        const AVStream* stream = format->streams[video];
        if (info.durationSeconds == 0.0 && stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
            info.durationSeconds = double(stream->duration) * av_q2d(stream->time_base);
    }
    av->avformat_close_input(&format);
    return info;
}

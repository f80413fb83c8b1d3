/*
 * Decodes one video stream through a table of FFmpeg functions, pulling packets only when the
 * codec asks for more input. Open builds the Decoder, which owns the FFmpeg objects; StartReading
 * adds the codec and seeks; CopyNextFrame then delivers one converted picture a call. The status
 * gates this order: reading starts only from kUnknown and frames come only in kReading.
 * SetTimeRange has to come before StartReading, because the seek uses the start time just once.
 */
#include "Platform/Media/VideoFrameReader.h"

#include "Runtime/Core/Memory/MemoryManager.h"

#include "Platform/Media/MediaLibraries.h"

namespace videoframereader_detail
{
// Owns what one opened file needs. Members start out null and are filled in step by step, so the
// destructor copes with a reader that stopped half-way through Open or StartReading.
struct Decoder
{
    explicit Decoder(const MediaLibraries& libraries)
        : av(&libraries) {}

    // Not owned; the destructor calls through it, so the library table must outlive the decoder.
    const MediaLibraries* av;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwsContext* scale = nullptr;
    // Index of the chosen stream in format; a negative value means no video was found.
    int stream = -1;
    // Set once the file has run out and the codec was told to hand over the frames it still holds.
    bool flushed = false;

    ~Decoder()
    {
        av->sws_freeContext(scale);
        av->av_frame_free(&frame);
        av->av_packet_free(&packet);
        av->avcodec_free_context(&codec);
        if (format != nullptr)
            av->avformat_close_input(&format);
    }
};
}

using videoframereader_detail::Decoder;

VideoFrameReader::VideoFrameReader()
    : m_Decoder(nullptr)
    , m_Start(0.0)
    , m_Duration(0.0)
    , m_Status(kUnknown)
{
}

VideoFrameReader::~VideoFrameReader()
{
    DUROZ_DELETE(m_Decoder, kMemDefault);
}

// Records the error text and status and returns false, so that a caller can fail with a single
// return statement.
bool VideoFrameReader::Fail(int averror)
{
    // Without the libraries the error stays the one that said why they are missing.
    if (const MediaLibraries* av = GetMediaLibraries())
    {
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av->av_strerror(averror, text, sizeof(text));
        m_Error = text;
    }
    m_Status = kFailed;
    return false;
}

// Opening again drops the previous file and its error but keeps the time range. A file without
// video still opens; HasVideoTrack tells the difference.
bool VideoFrameReader::Open(const char* path)
{
    DUROZ_DELETE(m_Decoder, kMemDefault);
    m_Decoder = nullptr;
    m_Status = kUnknown;
    m_Error.clear();
    std::string unavailable;
    const MediaLibraries* av = GetMediaLibraries(&unavailable);
    if (av == nullptr)
    {
        m_Error = unavailable.c_str();
        return false;
    }
    m_Decoder = DUROZ_NEW(Decoder, kMemDefault)(*av);
    int result = path != nullptr ? av->avformat_open_input(&m_Decoder->format, path, nullptr, nullptr) : AVERROR(EINVAL);
    if (result >= 0)
        result = av->avformat_find_stream_info(m_Decoder->format, nullptr);
    if (result < 0)
    {
        Fail(result);
        // Fail has set kFailed, but a file that did not open leaves the status at kUnknown; only
        // the error text stays.
        m_Status = kUnknown;
        DUROZ_DELETE(m_Decoder, kMemDefault);
        m_Decoder = nullptr;
        return false;
    }
    // The result is stored unchecked: a negative error code is what HasVideoTrack reads as no
    // track.
    m_Decoder->stream = av->av_find_best_stream(m_Decoder->format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    return true;
}

bool VideoFrameReader::HasVideoTrack() const
{
    return m_Decoder != nullptr && m_Decoder->stream >= 0;
}

void VideoFrameReader::SetTimeRange(double start, double duration)
{
    m_Start = start;
    m_Duration = duration;
}

bool VideoFrameReader::StartReading()
{
    if (!HasVideoTrack())
        return Fail(AVERROR_STREAM_NOT_FOUND);
    // One start per Open: after a finished, failed or cancelled read the file must be opened
    // again. Trying anyway turns the status to kFailed.
    if (m_Status != kUnknown)
        return Fail(AVERROR(EINVAL));
    const MediaLibraries* av = m_Decoder->av;
    const AVStream* stream = m_Decoder->format->streams[m_Decoder->stream];
    const AVCodec* codec = av->avcodec_find_decoder(stream->codecpar->codec_id);
    if (codec == nullptr)
        return Fail(AVERROR_DECODER_NOT_FOUND);
    m_Decoder->codec = av->avcodec_alloc_context3(codec);
    m_Decoder->packet = av->av_packet_alloc();
    m_Decoder->frame = av->av_frame_alloc();
    if (m_Decoder->codec == nullptr || m_Decoder->packet == nullptr || m_Decoder->frame == nullptr)
        return Fail(AVERROR(ENOMEM));
    int result = av->avcodec_parameters_to_context(m_Decoder->codec, stream->codecpar);
    if (result >= 0)
        result = av->avcodec_open2(m_Decoder->codec, codec, nullptr);
    if (result < 0)
        return Fail(result);
    // Converts seconds to stream ticks: 0.25 s with a time base of 1/1000 is tick 250. The
    // backward flag aims for a key frame at or before that point, since decoding cannot begin
    // between key frames; CopyNextFrame drops the frames ahead of the start.
    if (m_Start > 0.0)
        av->av_seek_frame(m_Decoder->format, m_Decoder->stream, int64_t(m_Start / av_q2d(stream->time_base)), AVSEEK_FLAG_BACKWARD);
    m_Status = kReading;
    return true;
}

VideoFrame* VideoFrameReader::CopyNextFrame()
{
    if (m_Status != kReading)
        return nullptr;
    Decoder& d = *m_Decoder;
    const MediaLibraries* av = d.av;
    const AVStream* stream = d.format->streams[d.stream];
    // Asks the codec for a frame first and reads a packet only on EAGAIN, since one packet may
    // yield no frame or several. Each pass ends in a returned frame, a final status or another
    // try.
    for (;;)
    {
        int result = av->avcodec_receive_frame(d.codec, d.frame);
        if (result == AVERROR_EOF)
        {
            m_Status = kCompleted;
            return nullptr;
        }
        if (result == AVERROR(EAGAIN))
        {
            if (d.flushed)
            {
                m_Status = kCompleted;
                return nullptr;
            }
            result = av->av_read_frame(d.format, d.packet);
            if (result == AVERROR_EOF)
            {
                d.flushed = true;
                // A null packet starts draining. Codecs that reorder frames hold some back, and
                // without this the last ones would be lost.
                av->avcodec_send_packet(d.codec, nullptr);
                continue;
            }
            if (result < 0)
            {
                Fail(result);
                return nullptr;
            }
            // Packets of other streams, such as sound, are skipped; result is then still that of
            // the successful read.
            if (d.packet->stream_index == d.stream)
                result = av->avcodec_send_packet(d.codec, d.packet);
            // Unreferenced before the result is checked, so the failure path does not keep the
            // packet's data either.
            av->av_packet_unref(d.packet);
            if (result < 0)
            {
                Fail(result);
                return nullptr;
            }
            continue;
        }
        if (result < 0)
        {
            Fail(result);
            return nullptr;
        }
        int64_t pts = d.frame->best_effort_timestamp;
        if (pts == AV_NOPTS_VALUE)
            pts = 0;
        // Makes times count from the start of the track: with a start time of 500 ticks, a frame
        // at 700 in 1/1000 s is presented at 0.2.
        if (stream->start_time != AV_NOPTS_VALUE)
            pts -= stream->start_time;
        const double time = double(pts) * av_q2d(stream->time_base);
        if (time < m_Start)
        {
            av->av_frame_unref(d.frame);
            continue;
        }
        // The end is exclusive: a range of 0.0 for 0.2 keeps frames at 0.0 and 0.1 and completes
        // on the one at 0.2. Frames leave the decoder in presentation order, so nothing later can
        // belong to the range.
        if (m_Duration > 0.0 && time >= m_Start + m_Duration)
        {
            av->av_frame_unref(d.frame);
            m_Status = kCompleted;
            return nullptr;
        }
        const int width = d.frame->width;
        const int height = d.frame->height;
        // Reuses the context while size and pixel format stay the same and replaces it when they
        // change in mid-stream. Source and target sizes are equal, so only the pixel format is
        // converted.
        d.scale = av->sws_getCachedContext(d.scale, width, height, AVPixelFormat(d.frame->format), width, height, AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
        if (d.scale == nullptr || width <= 0 || height <= 0)
        {
            av->av_frame_unref(d.frame);
            Fail(AVERROR(EINVAL));
            return nullptr;
        }
        VideoFrame* out = DUROZ_NEW(VideoFrame, kMemDefault)();
        out->presentationTime = time;
        out->width = width;
        out->height = height;
        out->bgra.resize(size_t(width) * size_t(height) * 4);
        // BGRA is a single packed plane, so just the first entry is used. The stride is exactly
        // width * 4; the source rows may be padded, which linesize accounts for.
        uint8_t* planes[4] = {out->bgra.data(), nullptr, nullptr, nullptr};
        int strides[4] = {width * 4, 0, 0, 0};
        av->sws_scale(d.scale, d.frame->data, d.frame->linesize, 0, height, planes, strides);
        av->av_frame_unref(d.frame);
        return out;
    }
}

// Also works before StartReading, which then refuses to start. A completed or failed status is
// kept.
void VideoFrameReader::CancelReading()
{
    if (m_Status == kReading || m_Status == kUnknown)
        m_Status = kCancelled;
}

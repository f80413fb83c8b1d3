// The movie libraries (libavformat, libavcodec, libswscale, libavutil), opened on first use
// rather than linked: linked, their dependencies' initialisers cost every process of the engine
// about a quarter of a second at start, and few processes ever read a movie.
#pragma once

#include <string>

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

// Every function of the libraries that the engine and its tests call.
#define DUROZ_MEDIA_FUNCTIONS(F)              \
    F(avformat, avformat_open_input)          \
    F(avformat, avformat_find_stream_info)    \
    F(avformat, avformat_close_input)         \
    F(avformat, av_find_best_stream)          \
    F(avformat, av_read_frame)                \
    F(avformat, av_seek_frame)                \
    F(avformat, avformat_alloc_output_context2) \
    F(avformat, avformat_new_stream)          \
    F(avformat, avformat_write_header)        \
    F(avformat, av_interleaved_write_frame)   \
    F(avformat, av_write_trailer)             \
    F(avformat, avio_open)                    \
    F(avformat, avio_closep)                  \
    F(avformat, avformat_free_context)        \
    F(avcodec, avcodec_find_decoder)          \
    F(avcodec, avcodec_find_encoder)          \
    F(avcodec, avcodec_alloc_context3)        \
    F(avcodec, avcodec_free_context)          \
    F(avcodec, avcodec_parameters_to_context) \
    F(avcodec, avcodec_parameters_from_context) \
    F(avcodec, avcodec_open2)                 \
    F(avcodec, avcodec_send_packet)           \
    F(avcodec, avcodec_receive_frame)         \
    F(avcodec, avcodec_send_frame)            \
    F(avcodec, avcodec_receive_packet)        \
    F(avcodec, av_packet_alloc)               \
    F(avcodec, av_packet_free)                \
    F(avcodec, av_packet_unref)               \
    F(avcodec, av_packet_rescale_ts)          \
    F(avutil, av_frame_alloc)                 \
    F(avutil, av_frame_free)                  \
    F(avutil, av_frame_unref)                 \
    F(avutil, av_frame_get_buffer)            \
    F(avutil, av_strerror)                    \
    F(swscale, sws_getContext)                \
    F(swscale, sws_getCachedContext)          \
    F(swscale, sws_scale)                     \
    F(swscale, sws_freeContext)

struct MediaLibraries
{
#define DUROZ_MEDIA_FUNCTION_POINTER(library, name) decltype(&::name) name;
    DUROZ_MEDIA_FUNCTIONS(DUROZ_MEDIA_FUNCTION_POINTER)
#undef DUROZ_MEDIA_FUNCTION_POINTER
};

// The libraries' file names; the major versions are those the engine was compiled against
// (another major version has other structure layouts).
struct MediaLibraryNames
{
    const char* avformat;
    const char* avcodec;
    const char* avutil;
    const char* swscale;
};
extern const MediaLibraryNames kMediaLibraryNames;

// Opens the libraries and finds every function of the table; false with the library or function
// that could not be found. The libraries stay open.
bool OpenMediaLibraries(const MediaLibraryNames& names, MediaLibraries& functions, std::string& error);

// The functions of kMediaLibraryNames, opened on the first call of the process (thread-safe).
// Null when they cannot be; error (when given) then says why.
const MediaLibraries* GetMediaLibraries(std::string* error = nullptr);

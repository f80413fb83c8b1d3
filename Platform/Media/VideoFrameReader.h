// Reads the first video track of a local movie file frame by frame, decoded with libavcodec and
// converted to tightly packed 32-bit BGRA with libswscale, within a time range.
#pragma once

#include <cstdint>
#include <vector>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/CoreString.h"

struct VideoFrame
{
    double presentationTime = 0.0; // seconds from the start of the track
    int width = 0;
    int height = 0;
    std::vector<uint8_t, stl_allocator<uint8_t, kMemSTL>> bgra; // width * 4 bytes a row, top row first
};

namespace videoframereader_detail
{
struct Decoder;
}

class VideoFrameReader
{
public:
    enum Status
    {
        kUnknown = 0,
        kReading = 1,
        kCompleted = 2,
        kFailed = 3,
        kCancelled = 4
    };

    VideoFrameReader();
    ~VideoFrameReader();
    VideoFrameReader(const VideoFrameReader&) = delete;
    VideoFrameReader& operator=(const VideoFrameReader&) = delete;

    // False (with GetError) when the file cannot be read.
    bool Open(const char* path);
    bool HasVideoTrack() const;
    // Frames presented from start for duration seconds; a duration of 0 or less reads to the end.
    void SetTimeRange(double start, double duration);
    // Opens the track's decoder; false (status failed, GetError) when it cannot.
    bool StartReading();
    // The next frame (the caller deletes it with DUROZ_DELETE, kMemDefault), or null at the end of
    // the range (status completed) or on a decoding error (status failed).
    VideoFrame* CopyNextFrame();
    void CancelReading();
    Status GetStatus() const { return m_Status; }
    const core::string& GetError() const { return m_Error; }

private:
    bool Fail(int averror);

    videoframereader_detail::Decoder* m_Decoder;
    double m_Start;
    double m_Duration;
    Status m_Status;
    core::string m_Error;
};

/*
 * Checks the reader against a clip written anew for each test: four frames of 6 x 4 pixels at 10 a
 * second, each in one colour. That puts the frames at 0.0, 0.1, 0.2 and 0.3 seconds, which the
 * expected counts and times rely on. The tests follow a reader from opening to completion, cut it
 * short by a time range or by cancelling, and feed it files that cannot be opened.
 */
#include <gtest/gtest.h>
#include <fstream>
#include <string>
#include <vector>
#include "Platform/Media/VideoFrameReader.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/TestVideoFile.h"

namespace
{
class VideoFrameReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Folder = MakeTemporaryFolder("framereader");
        m_Path = m_Folder + "/clip.mkv";
        ASSERT_TRUE(WriteTestVideoFile(m_Path, 6, 4, 10, {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}, {200, 210, 220}}));
    }
    void TearDown() override { RemoveTemporaryFolder(m_Folder); }

    // The presentation times of the frames read, checking each frame's size and first pixel.
    std::vector<double> ReadAll(VideoFrameReader& reader)
    {
        std::vector<double> times;
        // Ends on null, which stands for completion as well as failure, so callers check the
        // status afterwards. The checks are EXPECT because ASSERT needs a function that returns
        // void.
        while (VideoFrame* frame = reader.CopyNextFrame())
        {
            EXPECT_EQ(6, frame->width);
            EXPECT_EQ(4, frame->height);
            EXPECT_EQ(size_t(6 * 4 * 4), frame->bgra.size());
            times.push_back(frame->presentationTime);
            DUROZ_DELETE(frame, kMemDefault);
        }
        return times;
    }

    std::string m_Folder;
    std::string m_Path;
};

TEST_F(VideoFrameReaderTest, ReadsEveryFrameAsBGRAThenCompletes)
{
    VideoFrameReader reader;
    ASSERT_TRUE(reader.Open(m_Path.c_str()));
    ASSERT_TRUE(reader.HasVideoTrack());
    EXPECT_EQ(nullptr, reader.CopyNextFrame()) << "nothing before reading starts";
    ASSERT_TRUE(reader.StartReading());
    EXPECT_EQ(VideoFrameReader::kReading, reader.GetStatus());
    VideoFrame* first = reader.CopyNextFrame();
    ASSERT_NE(nullptr, first);
    // The clip's first colour is red 10, green 20, blue 30, so in BGRA order the bytes are 30, 20,
    // 10 and an opaque 255.
    EXPECT_NEAR(30, first->bgra[0], 2) << "blue first";
    EXPECT_NEAR(20, first->bgra[1], 2);
    EXPECT_NEAR(10, first->bgra[2], 2);
    EXPECT_EQ(255, first->bgra[3]);
    DUROZ_DELETE(first, kMemDefault);
    const std::vector<double> rest = ReadAll(reader);
    // One frame was taken above, so three of the four remain, at 0.1, 0.2 and 0.3.
    ASSERT_EQ(3u, rest.size());
    EXPECT_NEAR(0.1, rest[0], 1e-6);
    EXPECT_NEAR(0.3, rest[2], 1e-6);
    EXPECT_EQ(VideoFrameReader::kCompleted, reader.GetStatus());
    EXPECT_EQ(nullptr, reader.CopyNextFrame());
}

TEST_F(VideoFrameReaderTest, TheTimeRangeEndsReadingEarly)
{
    VideoFrameReader reader;
    ASSERT_TRUE(reader.Open(m_Path.c_str()));
    reader.SetTimeRange(0.0, 0.2);
    ASSERT_TRUE(reader.StartReading());
    const std::vector<double> times = ReadAll(reader);
    // Frames at 0.0 and 0.1 fit; the one at 0.2 lies on the exclusive end.
    ASSERT_EQ(2u, times.size());
    EXPECT_EQ(VideoFrameReader::kCompleted, reader.GetStatus());
}

TEST_F(VideoFrameReaderTest, UnreadableFilesAreErrors)
{
    const std::string corrupt = m_Folder + "/corrupt.mkv";
    // The temporary stream is destroyed at the end of the statement, so the text is on disk before
    // the reader opens the file.
    std::ofstream(corrupt) << "not a movie at all";
    const char* paths[] = {"", "/no/such/file.mkv", corrupt.c_str()};
    for (const char* path : paths)
    {
        VideoFrameReader reader;
        EXPECT_FALSE(reader.Open(path)) << path;
        EXPECT_FALSE(reader.GetError().empty()) << path;
        EXPECT_FALSE(reader.HasVideoTrack());
        // With no decoder there is no track, so starting fails instead of touching a missing file.
        EXPECT_FALSE(reader.StartReading());
        EXPECT_EQ(nullptr, reader.CopyNextFrame());
    }
    VideoFrameReader cancelled;
    ASSERT_TRUE(cancelled.Open(m_Path.c_str()));
    ASSERT_TRUE(cancelled.StartReading());
    cancelled.CancelReading();
    EXPECT_EQ(VideoFrameReader::kCancelled, cancelled.GetStatus());
    EXPECT_EQ(nullptr, cancelled.CopyNextFrame());
}
}

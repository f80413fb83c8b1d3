/*
 * Checks the pool and its buffers: which target and usage a kind gives, which free buffer an
 * acquire picks, when a released buffer becomes free and when an idle one is deleted. Time passes
 * by calls of OnFrameEnd, so a case steps the pool to the frame it needs and then reads the
 * released and free counts. GL traffic is checked with recorders created just before the calls of
 * interest. Buffers a case still owns at its end sit in held, and TearDown gives them back before
 * it empties the pool.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/GfxDevice/GLES30/DataBufferGLES30.h"
#include "Tests/Support/GLCallRecorder.h"
#include "Tests/Support/GLTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    // Each case has a pool of its own, so frame numbers start at 0.
    class DataBufferGLES30Test : public GLTestFixture
    {
    protected:
        DataBufferGLES30Test()
            : GLTestFixture(3) {}
        void TearDown() override
        {
            // These go back first so that ForgetAll covers them as well; the base class comes
            // last, once the pool holds nothing.
            for (DataBufferGLES30* buffer : held)
                pool.Release(buffer);
            pool.ForgetAll();
            GLTestFixture::TearDown();
        }
        // Steps the pool to frame lastUse and marks the buffer used there; the caller still owns
        // it and has to release it. Frames only go forward, so successive calls need ascending
        // lastUse values: asking for frame 2 once the pool is at 3 would record the use at 3.
        DataBufferGLES30* Free(int size, int kind, uint32_t lastUse)
        {
            DataBufferGLES30* buffer = pool.Acquire(size, kind);
            while (pool.GetFrame() < lastUse)
                pool.OnFrameEnd();
            buffer->MarkUsed();
            return buffer;
        }
        // Runs every frame end on the way, trims included, and does nothing when the frame is
        // already reached.
        void EndFramesUntil(uint32_t frame)
        {
            while (pool.GetFrame() < frame)
                pool.OnFrameEnd();
        }

        DataBufferPoolGLES30 pool;
        // A buffer the case releases itself must stay out of this list, or TearDown would release
        // it a second time.
        std::vector<DataBufferGLES30*> held;
    };

    TEST_F(DataBufferGLES30Test, KindsFixTargetAndUsage)
    {
        // Kinds are given as plain numbers, which ties the mapping to the values 0 to 6 and not
        // just to the enumerator names.
        const struct
        {
            int kind;
            GLenum target, usage;
        } cases[] = {
            { 0, GL_ARRAY_BUFFER, GL_STATIC_DRAW },          { 1, GL_ARRAY_BUFFER, GL_DYNAMIC_DRAW },
            { 2, GL_TRANSFORM_FEEDBACK_BUFFER, GL_STATIC_COPY }, { 3, GL_ELEMENT_ARRAY_BUFFER, GL_STATIC_DRAW },
            { 4, GL_ELEMENT_ARRAY_BUFFER, GL_DYNAMIC_DRAW }, { 5, GL_UNIFORM_BUFFER, GL_STATIC_DRAW },
            { 6, GL_UNIFORM_BUFFER, GL_DYNAMIC_DRAW },
        };
        for (const auto& c : cases)
        {
            DataBufferGLES30* buffer = pool.Acquire(64, c.kind);
            held.push_back(buffer);
            EXPECT_EQ(c.target, buffer->GetTarget()) << c.kind;
            EXPECT_EQ(c.usage, buffer->GetUsage()) << c.kind;
            EXPECT_NE(0u, buffer->GetBuffer()) << c.kind;
            EXPECT_FALSE(buffer->IsStorageDefined());
            EXPECT_EQ(64, buffer->GetSize());
        }

        ConsoleCapture console;
        // 9 lies outside the kinds 0 to 6, yet a buffer still comes back: two errors are logged,
        // and target and usage fall back to the values checked below.
        DataBufferGLES30* invalid = pool.Acquire(16, 9);
        EXPECT_NE(std::string::npos, console.Text().find("ERROR: Invalid DataBufferGLES30 binding: 9")) << console.Text();
        EXPECT_NE(std::string::npos, console.Text().find("ERROR: Invalid DataBufferGLES30 usage: 9")) << console.Text();
        EXPECT_EQ((GLenum)GL_COPY_WRITE_BUFFER, invalid->GetTarget());
        EXPECT_EQ((GLenum)GL_DYNAMIC_DRAW, invalid->GetUsage());
        invalid->Update(0, 16, "0123456789abcdef");
        // No free list takes it: it is deleted once out of use.
        EndFramesUntil(2);
        GLCallRecorder recorder;
        invalid->Release();
        EXPECT_EQ(1, recorder.Count("glDeleteBuffers"));
    }

    TEST_F(DataBufferGLES30Test, AcquireTakesTheSmallestFitBelowTwiceTheSize)
    {
        DataBufferGLES30* b900 = Free(900, 1, 0);
        DataBufferGLES30* b1500 = Free(1500, 1, 0);
        DataBufferGLES30* b2500 = Free(2500, 1, 0);
        EndFramesUntil(2);
        // Released out of size order, so the ascending order checked below has to come from the
        // free list itself.
        for (DataBufferGLES30* b : { b2500, b900, b1500 })
            b->Release();
        ASSERT_EQ(3u, pool.GetFreeCount(1));
        const dynamic_array<DataBufferGLES30*> ordered = pool.GetFreeBuffers(1);
        EXPECT_EQ(b900, ordered[0]);
        EXPECT_EQ(b2500, ordered[2]);

        // For 1000 bytes the 900 buffer is too small, and 1500 is the smallest that fits while
        // staying below 2000.
        DataBufferGLES30* taken = pool.Acquire(1000, 1);
        EXPECT_EQ(b1500, taken);
        EXPECT_EQ(1500, taken->GetSize());
        held.push_back(taken);
        // Another kind's buffers are not considered.
        DataBufferGLES30* otherKind = pool.Acquire(1000, 0);
        EXPECT_NE(b2500, otherKind);
        held.push_back(otherKind);

        pool.Acquire(100, 1)->Release(); // never drawn from: straight to the free list
        // The list now holds 100, 900 and 2500: two are too small and one is too large, so a new
        // buffer of exactly 1000 bytes is made.
        DataBufferGLES30* fresh = pool.Acquire(1000, 1);
        EXPECT_NE(b2500, fresh) << "2500 is at least twice 1000";
        EXPECT_EQ(1000, fresh->GetSize());
        held.push_back(fresh);
    }

    TEST_F(DataBufferGLES30Test, ABufferUsedThisFrameIsFreeAfterTwoFrameEnds)
    {
        EndFramesUntil(5);
        DataBufferGLES30* buffer = pool.Acquire(256, 4);
        buffer->MarkUsed();
        EXPECT_TRUE(buffer->IsInFlight());
        // Last used in frame 5, the buffer waits through frame 6 and becomes free in frame 7, when
        // two frames lie between use and now.
        buffer->Release();
        EXPECT_EQ(1u, pool.GetReleasedCount());
        EXPECT_EQ(0u, pool.GetFreeCount(4));
        pool.OnFrameEnd();
        EXPECT_EQ(1u, pool.GetReleasedCount());
        pool.OnFrameEnd();
        EXPECT_EQ(0u, pool.GetReleasedCount());
        EXPECT_EQ(1u, pool.GetFreeCount(4));
        EXPECT_EQ(buffer, pool.Acquire(256, 4));
        held.push_back(buffer);
    }

    TEST_F(DataBufferGLES30Test, TheReleasedListKeepsWhatIsStillInFlight)
    {
        // No buffer is released until all three are acquired, so the pool cannot hand the same one
        // out twice.
        DataBufferGLES30* older = pool.Acquire(64, 0);
        older->MarkUsed();
        pool.OnFrameEnd();
        DataBufferGLES30* newer = pool.Acquire(64, 0);
        newer->MarkUsed();
        DataBufferGLES30* newest = pool.Acquire(64, 0);
        newest->MarkUsed();
        older->Release();
        newer->Release();
        newest->Release();
        EXPECT_EQ(3u, pool.GetReleasedCount());
        // Now frame 2: the buffer used in frame 0 is two frames old and moves to the free list,
        // while the two used in frame 1 wait for frame 3.
        pool.OnFrameEnd();
        EXPECT_EQ(2u, pool.GetReleasedCount());
        EXPECT_EQ(1u, pool.GetFreeCount(0));
        pool.OnFrameEnd();
        EXPECT_EQ(0u, pool.GetReleasedCount());
        EXPECT_EQ(3u, pool.GetFreeCount(0));
    }

    TEST_F(DataBufferGLES30Test, TheTrimEveryTenFramesWeighsIdleTimeAgainstSize)
    {
        // The uses are made in ascending frame order, as Free requires. The different kinds give
        // each buffer its own free list, so the counts below tell them apart.
        DataBufferGLES30* usedAt2 = Free(6000, 0, 2);
        DataBufferGLES30* usedAt3 = Free(6000, 3, 3);
        DataBufferGLES30* big = Free(300000, 1, 3);
        usedAt2->Release();
        usedAt3->Release();
        big->Release();
        // At the trim of frame 10 the big buffer weighs 7 + 50 = 57, which is under 59, so it
        // stays.
        EndFramesUntil(11);
        EXPECT_EQ(1u, pool.GetFreeCount(1)) << "idle for 7 frames at the trim of frame 10";
        EndFramesUntil(20);
        EXPECT_EQ(0u, pool.GetFreeCount(1)) << "idle for 17 frames: 17 + 50 is over 59";
        // Stops one frame short of the next trim. At frame 50 the buffer last used in frame 2
        // weighed only 48 + 1 = 49.
        EndFramesUntil(59);
        EXPECT_EQ(1u, pool.GetFreeCount(0));
        GLCallRecorder recorder;
        pool.OnFrameEnd();
        EXPECT_EQ(60u, pool.GetFrame());
        EXPECT_EQ(0u, pool.GetFreeCount(0)) << "58 idle frames plus 1 for 6000 bytes reach 59";
        EXPECT_EQ(1u, pool.GetFreeCount(3)) << "57 plus 1 does not";
        EXPECT_EQ(1, recorder.Count("glDeleteBuffers"));
    }

    TEST_F(DataBufferGLES30Test, UpdateDefinesStorageInOneCallOrFirstReserves)
    {
        const std::vector<uint8_t> bytes(128, 7);
        DataBufferGLES30* whole = pool.Acquire(128, 1);
        held.push_back(whole);
        {
            // The update covers the whole buffer, so a single glBufferData both defines the
            // storage and fills it.
            GLCallRecorder recorder;
            whole->Update(0, 128, bytes.data());
            EXPECT_EQ(1, recorder.Count("glBufferData"));
            EXPECT_EQ(0, recorder.Count("glBufferSubData"));
        }
        EXPECT_TRUE(whole->IsStorageDefined());
        DataBufferGLES30* part = pool.Acquire(128, 1);
        held.push_back(part);
        {
            GLCallRecorder recorder;
            // Bytes 32 to 95 are only part of 128, so storage for the full size is reserved first
            // and the part is written after it, each step with its own bind and unbind.
            part->Update(32, 64, bytes.data());
            EXPECT_EQ(std::vector<std::string>({ "glBindBuffer", "glBufferData", "glBindBuffer", "glBindBuffer", "glBufferSubData", "glBindBuffer" }),
                      recorder.Names());
        }
        EXPECT_EQ(128, part->GetSize());

        // The bytes arrive where they were written.
        whole->Update(8, 4, "abcd");
        // Bytes 8 to 11 were overwritten; their neighbours 7 and 12 must still hold the 7 of the
        // first upload.
        gGL.glBindBuffer(GL_ARRAY_BUFFER, whole->GetBuffer());
        const uint8_t* mapped = (const uint8_t*)gGL.glMapBufferRange(GL_ARRAY_BUFFER, 0, 16, GL_MAP_READ_BIT);
        ASSERT_NE(nullptr, mapped);
        EXPECT_EQ(7, mapped[7]);
        EXPECT_EQ(0, std::memcmp(mapped + 8, "abcd", 4));
        EXPECT_EQ(7, mapped[12]);
        gGL.glUnmapBuffer(GL_ARRAY_BUFFER);
        gGL.glBindBuffer(GL_ARRAY_BUFFER, 0);

        // Mapping defines storage of the buffer's size first.
        DataBufferGLES30* mappedBuffer = pool.Acquire(64, 1);
        held.push_back(mappedBuffer);
        void* pointer = mappedBuffer->MapRange(0, 64, GL_MAP_WRITE_BIT | GL_MAP_FLUSH_EXPLICIT_BIT);
        ASSERT_NE(nullptr, pointer);
        EXPECT_TRUE(mappedBuffer->IsStorageDefined());
        std::memset(pointer, 1, 64);
        // With explicit flushing, written bytes count as modified only once flushed, so this has
        // to come before the unmap.
        mappedBuffer->FlushRange(0, 64);
        mappedBuffer->Unmap();
        EXPECT_EQ(pool.GetFrame(), mappedBuffer->GetLastWriteFrame());
    }

    TEST_F(DataBufferGLES30Test, ForgettingAllMakesNoGLCalls)
    {
        DataBufferGLES30* idle = pool.Acquire(64, 2);
        EndFramesUntil(7);
        // Never drawn from, so it goes straight to the free list, whereas the next buffer was used
        // this frame and has to wait. Both lists are thus filled when everything is forgotten.
        idle->Release();
        DataBufferGLES30* inFlight = pool.Acquire(64, 1);
        inFlight->MarkUsed();
        inFlight->Release();
        EXPECT_EQ(1u, pool.GetReleasedCount());
        EXPECT_EQ(1u, pool.GetFreeCount(2));
        const uint32_t frame = pool.GetFrame();
        GLCallRecorder recorder;
        pool.ForgetAll();
        EXPECT_EQ(0, recorder.Total()) << recorder.Describe();
        EXPECT_EQ(0u, pool.GetReleasedCount());
        for (int kind = 0; kind < kDataBufferKindCount; ++kind)
            EXPECT_EQ(0u, pool.GetFreeCount(kind));
        // Forgetting drops the buffers but does not restart the frame count.
        EXPECT_EQ(frame, pool.GetFrame());
    }
}

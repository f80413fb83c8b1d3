// An animator's recording: one self-relative copy of its whole evaluation memory per frame,
// kept in a ring (or a list without limit) and found again by time.
#pragma once

#include <cstdint>
#include <vector>
#include "Runtime/Animator/vavizav/Allocator.h"

namespace vavizav
{
namespace animation
{
    struct AnimatorMemory;
}
}

// The memory written as one block: records one after another, references relative to their own
// place, so a byte copy of it is a valid memory. Empty when it cannot be written.
std::vector<uint8_t> WriteAnimatorMemorySnapshot(vavizav::animation::AnimatorMemory& memory);

class AvatarPlayback
{
public:
    enum
    {
        kMaximumFrames = 10000
    };

    struct Frame
    {
        void* snapshot = nullptr;
        uint32_t size = 0;
        float time = 0.0f;
    };

    explicit AvatarPlayback(MemoryLabel label);
    virtual ~AvatarPlayback();
    AvatarPlayback(const AvatarPlayback&) = delete;
    AvatarPlayback& operator=(const AvatarPlayback&) = delete;

    void Clear();
    // frameCount 0 or less: frames are added without limit. Above the maximum the ring holds the
    // maximum, with a message.
    int Init(int frameCount);
    void RecordFrame(float deltaTime, vavizav::animation::AnimatorMemory& memory);
    // The frame at time (the first one before it, the last one after all); null when none was
    // recorded. The cursor moves to it.
    const Frame* Seek(float time);

    float GetCursorTime() const;
    float GetStartTime() const;
    float GetStopTime() const;
    int GetCapacity() const { return m_Capacity; }
    int GetFrameCount() const;

private:
    int Next(int index) const;

    std::vector<Frame> m_Frames;
    int m_Capacity = -1;
    int m_StartIndex = -1;
    int m_LastIndex = -1;
    int m_CursorIndex = -1;
    vavizav::memory::VavizavAllocator m_Allocator;
};

/*
 * Records an animator's evaluation memory frame by frame and finds a frame again by time. Init
 * picks the mode: m_Capacity is -1 before it, which makes RecordFrame log a warning and store
 * nothing, 0 for a list without limit, and otherwise the ring's slot count. RecordFrame writes the
 * slot after the cursor and makes it the last frame, so recording after a Seek back continues from
 * the frame that was found. The indices stay at -1 until the first frame is stored.
 */
#include "Runtime/Animator/AvatarPlayback.h"

#include <cstring>
#include "Runtime/Animator/vavizav/AnimatorMemory.h"
#include "Runtime/Animator/vavizav/ConstantBlob.h"
#include "Runtime/Core/Utility/LogAssert.h"

std::vector<uint8_t> WriteAnimatorMemorySnapshot(vavizav::animation::AnimatorMemory& memory)
{
    dynamic_array<uint8_t> blob(kMemTempAlloc);
    if (!vavizav::WriteConstantBlob(memory, blob, false))
        return std::vector<uint8_t>();
    return std::vector<uint8_t>(blob.begin(), blob.end());
}

AvatarPlayback::AvatarPlayback(MemoryLabel label)
    : m_Allocator(label)
{
}

AvatarPlayback::~AvatarPlayback()
{
    Clear();
}

void AvatarPlayback::Clear()
{
    for (Frame& frame : m_Frames)
        m_Allocator.Deallocate(frame.snapshot);
    m_Frames.clear();
}

int AvatarPlayback::Init(int frameCount)
{
    Clear();
    if (frameCount > kMaximumFrames)
        LogMessage("Could not allocate requested frameCount for Animator Recording. 10000 frames where allocated.", 0, "", 0, kLogModeWarning, 0, 0);
    if (frameCount > 0)
        m_Frames.resize(frameCount > kMaximumFrames ? size_t(kMaximumFrames) : size_t(frameCount));
    // A request of 0 or less leaves the vector empty, so the capacity becomes 0, which the other
    // methods read as list mode.
    m_Capacity = int(m_Frames.size());
    m_StartIndex = -1;
    m_LastIndex = -1;
    m_CursorIndex = -1;
    return m_Capacity;
}

int AvatarPlayback::Next(int index) const
{
    return m_Capacity > 0 ? (index + 1) % m_Capacity : index + 1;
}

int AvatarPlayback::GetFrameCount() const
{
    if (m_StartIndex == -1)
        return 0;
    if (m_Capacity == 0)
        return int(m_Frames.size());
    // Adding the capacity keeps the difference from going negative once the ring has wrapped: with
    // 5 slots, start 3 and last 2 give (2 - 3 + 5) % 5 + 1 = 5.
    return (m_LastIndex - m_StartIndex + m_Capacity) % m_Capacity + 1;
}

void AvatarPlayback::RecordFrame(float deltaTime, vavizav::animation::AnimatorMemory& memory)
{
    if (m_Capacity == -1)
    {
        LogMessage("Could not record Animator. Frame allocation has failed.", 0, "", 0, kLogModeWarning, 0, 0);
        return;
    }
    // Written once into temporary memory, copied once into the frame: a ring's slot keeps its
    // block when the new frame has the old one's size, so a full ring allocates nothing.
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    if (!vavizav::WriteConstantBlob(memory, bytes, false) || bytes.empty())
        return;
    const int cursor = m_CursorIndex == -1 ? 0 : Next(m_CursorIndex);
    // An unused slot has size 0 and never matches, since empty bytes were turned away above.
    Frame* reused = m_Capacity > 0 && size_t(cursor) < m_Frames.size() && m_Frames[cursor].size == bytes.size() ? &m_Frames[cursor] : nullptr;
    void* snapshot = reused != nullptr ? reused->snapshot : m_Allocator.Allocate(bytes.size(), 16);
    if (snapshot == nullptr)
        return;
    std::memcpy(snapshot, bytes.data(), bytes.size());

    Frame frame;
    frame.snapshot = snapshot;
    frame.size = uint32_t(bytes.size());
    // Read before the slot is overwritten below: in a ring of one slot the cursor's frame and the
    // new one share it. The first frame is at 0 whatever its delta.
    frame.time = m_StartIndex == -1 ? 0.0f : m_Frames[m_CursorIndex].time + deltaTime;
    if (m_Capacity == 0)
    {
        // After a seek back the cursor is inside the list: what followed it is no longer the
        // recording's future.
        for (size_t i = size_t(cursor); i < m_Frames.size(); i++)
            m_Allocator.Deallocate(m_Frames[i].snapshot);
        m_Frames.resize(size_t(cursor));
        m_Frames.push_back(frame);
        if (m_StartIndex == -1)
            m_StartIndex = 0;
    }
    else
    {
        // Overwriting the oldest frame moves the start on: in a full ring of 3 with start 0 and
        // last 2, the new frame takes slot 0 and the start becomes 1.
        if (m_StartIndex == -1)
            m_StartIndex = cursor;
        else if (cursor == m_StartIndex)
            m_StartIndex = Next(m_StartIndex);
        // The old block goes only after the new one was allocated and filled, so a failed
        // allocation leaves the stored frame as it was.
        if (reused == nullptr)
            m_Allocator.Deallocate(m_Frames[cursor].snapshot);
        m_Frames[cursor] = frame;
    }
    m_CursorIndex = cursor;
    m_LastIndex = cursor;
}

const AvatarPlayback::Frame* AvatarPlayback::Seek(float time)
{
    if (m_StartIndex == -1 || m_LastIndex == -1)
        return nullptr;
    // A time before the oldest frame returns that frame. The walk stops at the first later frame,
    // so it relies on times that never fall. With frames at 0, 0.5 and 1, a time of 0.7 finds 0.5.
    int found = m_StartIndex;
    for (int index = m_StartIndex;; index = Next(index))
    {
        if (m_Frames[index].time <= time)
            found = index;
        else
            break;
        if (index == m_LastIndex)
            break;
    }
    m_CursorIndex = found;
    return &m_Frames[found];
}

float AvatarPlayback::GetCursorTime() const
{
    return m_CursorIndex == -1 ? -1.0f : m_Frames[m_CursorIndex].time;
}

float AvatarPlayback::GetStartTime() const
{
    return m_CursorIndex == -1 ? -1.0f : m_Frames[m_StartIndex].time;
}

float AvatarPlayback::GetStopTime() const
{
    return m_CursorIndex == -1 ? -1.0f : m_Frames[m_LastIndex].time;
}

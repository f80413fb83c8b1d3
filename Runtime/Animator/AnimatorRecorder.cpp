// Animator: recording of the evaluation memory and playback through what was recorded.
#include "Runtime/Animator/Animator.h"

#include <cstring>
#include "Runtime/Animator/AvatarPlayback.h"
#include "Runtime/Animator/vavizav/AnimatorMemory.h"
#include "Runtime/Animator/AnimatorInternal.h"

using namespace AnimatorComponentDetail;

// The time is scaled by the speed, so at speed 2 a step of 0.1 is recorded as 0.2. Nothing is
// recorded while the speed is negative.
void Animator::RecordFrame(float deltaTime)
{
    if (m_RecorderMode == kRecorderRecording && m_Speed >= 0.0f && m_EvaluationData.memory != nullptr)
        m_Recorder.RecordFrame(deltaTime * m_Speed, *m_EvaluationData.memory);
}

// Replaces the separately allocated memory by one block holding its snapshot, so that a recorded
// frame can later be copied over it whole. A nonzero memoryBlobSize marks this as done.
void Animator::MakeMemoryContiguous()
{
    AnimatorEvaluationData& data = m_EvaluationData;
    if (data.memory == nullptr || data.memoryBlobSize != 0)
        return;
    const std::vector<uint8_t> bytes = WriteAnimatorMemorySnapshot(*data.memory);
    void* block = bytes.empty() ? nullptr : m_Allocator.Allocate(bytes.size(), 16);
    // Nothing has been released yet, so a failure leaves the old memory in use.
    if (block == nullptr)
        return;
    std::memcpy(block, bytes.data(), bytes.size());
    // Released first, since it is reached through the memory that the next line destroys.
    animation::DestroyControllerMemory(data.memory->m_ControllerMemory.Get(), m_Allocator);
    animation::DestroyAnimatorMemory(data.memory, m_Allocator);
    data.memory = static_cast<animation::AnimatorMemory*>(block);
    data.memoryBlobSize = uint32_t(bytes.size());
}

void Animator::StartRecording(int frameCount)
{
    if (m_EvaluationData.memory == nullptr)
        return;
    MakeMemoryContiguous();
    if (m_RecorderMode == kRecorderPlayback)
        return;
    m_Recorder.Init(frameCount);
    m_RecorderMode = kRecorderRecording;
}

void Animator::StopRecording()
{
    m_RecorderMode = kRecorderOff;
}

void Animator::StartPlayback()
{
    // Ignored while recording; StopRecording has to come first.
    if (m_RecorderMode != kRecorderRecording)
        m_RecorderMode = kRecorderPlayback;
}

void Animator::StopPlayback()
{
    m_RecorderMode = kRecorderOff;
}

float Animator::GetPlaybackTime() const
{
    return m_RecorderMode == kRecorderPlayback ? m_PlaybackTime : -1.0f;
}

void Animator::SetPlaybackTime(float time)
{
    if (m_RecorderMode == kRecorderPlayback)
        PlaybackSeek(time);
}

void Animator::PlaybackSeek(float time)
{
    const AvatarPlayback::Frame* frame = m_Recorder.Seek(time);
    // Needed before the comparison below, because memoryBlobSize is 0 until the memory is one
    // block.
    if (frame != nullptr)
        MakeMemoryContiguous();
    // A frame recorded before the data was rebuilt no longer has the memory's shape.
    if (frame == nullptr || m_EvaluationData.memory == nullptr || frame->size != m_EvaluationData.memoryBlobSize)
    {
        m_PendingPlaybackDelta = 0.0f;
        m_PlaybackTime = 0.0f;
        return;
    }
    m_PlaybackTime = time;
    std::memcpy(static_cast<void*>(m_EvaluationData.memory), frame->snapshot, frame->size);
    // The frame rarely falls exactly on the requested time, so the rest is kept: a frame at 1.0
    // sought for 1.25 leaves 0.25.
    m_PendingPlaybackDelta = time - frame->time;
}

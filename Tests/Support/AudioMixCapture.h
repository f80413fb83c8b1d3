// Test helper: what the audio kit's mix of the next frames holds, mixed on the test's thread.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>
#include "Platform/AudioKit/AudioKitTestControl.h"

// The mix of the next frames, interleaved by the mix's channels.
inline std::vector<float> MixCaptured(AudioKit::System* system, uint64_t frames)
{
    AudioKitTestControl::SetCapture(system, true);
    AudioKitTestControl::MixFrames(system, frames);
    std::vector<float> captured = AudioKitTestControl::TakeCapture(system);
    AudioKitTestControl::SetCapture(system, false);
    return captured;
}

// The mean magnitude of the samples from the index on.
inline float MeanAbsolute(const std::vector<float>& samples, size_t from = 0)
{
    double sum = 0.0;
    for (size_t i = from; i < samples.size(); i++)
        sum += std::fabs(samples[i]);
    return samples.size() > from ? (float)(sum / (double)(samples.size() - from)) : 0.0f;
}

// The first frame (of a stereo capture) with sound in it; -1 for none.
inline long FirstSoundingFrame(const std::vector<float>& captured)
{
    for (size_t i = 0; i < captured.size(); i++)
    {
        if (std::fabs(captured[i]) > 1e-4f)
            return (long)(i / 2);
    }
    return -1;
}

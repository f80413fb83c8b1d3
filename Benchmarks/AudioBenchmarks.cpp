// The audio kit's mixer against a plain loop doing the same arithmetic: 32 voices of one 16-bit
// stereo clip at pitches from 0.5 to 1.5, linear resampling, stereo weights and a sum.
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/AudioKitTestControl.h"

namespace
{
    // VoicePitch and both pan formulas divide by kVoices - 1, so this must stay at 2 or more.
    const int kVoices = 32;
    const uint32_t kBlockFrames = 1024;
    const int kClipFrames = 44100;
    const int kRate = 44100;

    // Spreads the voices evenly over the range: voice 0 gets 0.5, voice 31 gets 0.5 + 31/31 = 1.5,
    // and neighbours lie 1/31 apart.
    double VoicePitch(int voice) { return 0.5 + (double)voice / (double)(kVoices - 1); }

    // A chord of two sines, left and right apart.
    std::vector<int16_t> ClipSamples()
    {
        // Samples are interleaved, so frame i has its left sample at 2i and its right one at 2i +
        // 1. The clip lasts one second and both sines have whole frequencies, so its end runs into
        // its start without a jump when it loops.
        std::vector<int16_t> samples((size_t)kClipFrames * 2);
        for (int i = 0; i < kClipFrames; i++)
        {
            samples[(size_t)i * 2] = (int16_t)(12000.0 * std::sin(2.0 * 3.14159265358979 * 440.0 * i / kRate));
            samples[(size_t)i * 2 + 1] = (int16_t)(12000.0 * std::sin(2.0 * 3.14159265358979 * 660.0 * i / kRate));
        }
        return samples;
    }

    void MixVoices_AudioKit(benchmark::State& state)
    {
        using namespace AudioKit;
        AudioKitTestControl::Reset();
        SetOutputDestination(kDestinationManual, nullptr);
        System* system = nullptr;
        if (System::Create(&system) != kOk || system->Init(kVoices, kInitNormal, nullptr) != kOk)
        {
            state.SkipWithError("the audio kit did not start");
            return;
        }
        // The group tree the engine builds: effects that ignore the volume under the master,
        // effects that follow it under those.
        ChannelGroup* master = nullptr;
        ChannelGroup* ignoringVolume = nullptr;
        ChannelGroup* followingVolume = nullptr;
        system->GetMasterChannelGroup(&master);
        system->CreateChannelGroup("FX_IgnoreVol", &ignoringVolume);
        system->CreateChannelGroup("FX_UseVol", &followingVolume);
        master->AddGroup(ignoringVolume);
        ignoringVolume->AddGroup(followingVolume);
        // The plain loop has no groups; it multiplies this 0.8 into each voice's volume instead,
        // so a change here needs the same change there.
        followingVolume->SetVolume(0.8f);

        const std::vector<int16_t> samples = ClipSamples();
        CreateSoundInfo info;
        // The length is in bytes, not frames: 44100 frames of 2 samples of 2 bytes make 176400.
        info.length = samples.size() * sizeof(int16_t);
        info.channels = 2;
        info.defaultFrequency = kRate;
        info.format = kFormatPCM16;
        Sound* sound = nullptr;
        if (system->CreateSound(nullptr, kModeOpenUser | kModeCreateSample | kModeSoftware | kModeLoopNormal, &info, &sound) != kOk)
        {
            state.SkipWithError("the clip was not made");
            system->Release();
            return;
        }
        void* part1 = nullptr;
        void* part2 = nullptr;
        uint32_t length1 = 0, length2 = 0;
        sound->Lock(0, (uint32_t)info.length, &part1, &part2, &length1, &length2);
        // The copy is bounded by the length the lock returned for the first part, and Unlock takes
        // back both parts and lengths as Lock gave them.
        memcpy(part1, samples.data(), length1);
        sound->Unlock(part1, part2, length1, length2);

        for (int v = 0; v < kVoices; v++)
        {
            Channel channel;
            // The channel starts paused, so that its group, frequency, volume and pan are all in
            // place before it can be mixed; the pause is lifted last.
            system->PlaySound(sound, true, &channel);
            channel.SetChannelGroup(followingVolume);
            channel.SetFrequency((float)(kRate * VoicePitch(v)));
            channel.SetVolume(1.0f / kVoices);
            // Maps voice 0 to -1 and voice 31 to +1, the same formula as the plain loop's pan.
            channel.SetPan((float)v / (kVoices - 1) * 2.0f - 1.0f);
            channel.SetPaused(false);
        }
        for (auto _ : state)
            AudioKitTestControl::MixFrames(system, kBlockFrames);
        int playing = 0;
        // The clip loops, so each voice should still be playing after the timed blocks. A stopped
        // one would have made the mix cheaper and the time meaningless.
        system->GetChannelsPlaying(&playing);
        if (playing != kVoices)
            state.SkipWithError("voices stopped");
        sound->Release();
        system->Release();
        AudioKitTestControl::Reset();
    }

    void MixVoices_PlainLoop(benchmark::State& state)
    {
        const std::vector<int16_t> samples = ClipSamples();
        std::vector<float> decoded(samples.size());
        for (size_t i = 0; i < samples.size(); i++)
            decoded[i] = (float)samples[i] / 32768.0f;
        // Kept outside the timed loop, so each block goes on in the clip where the block before it
        // ended.
        double positions[kVoices] = {};
        float left[kVoices], right[kVoices];
        for (int v = 0; v < kVoices; v++)
        {
            const float pan = (float)v / (kVoices - 1) * 2.0f - 1.0f;
            const float volume = 0.8f / kVoices;
            // Panning lowers the far side and leaves the near side at full volume: pan 0.5 gives
            // left 0.5 and right 1 times the volume, and pan 0 gives both in full.
            left[v] = volume * (pan > 0.0f ? 1.0f - pan : 1.0f);
            right[v] = volume * (pan < 0.0f ? 1.0f + pan : 1.0f);
        }
        std::vector<float> mix((size_t)kBlockFrames * 2);
        const float* data = decoded.data();
        for (auto _ : state)
        {
            // The voices add into the buffer, so the sums of the block before must be cleared
            // first.
            memset(mix.data(), 0, mix.size() * sizeof(float));
            for (int v = 0; v < kVoices; v++)
            {
                const double step = VoicePitch(v);
                double position = positions[v];
                float* out = mix.data();
                for (uint32_t i = 0; i < kBlockFrames; i++, out += 2, position += step)
                {
                    // One subtraction is enough, because the largest step is 1.5 frames. The test
                    // comes before the position is used, so a position stored past the end by one
                    // block is wrapped at the start of the next.
                    if (position >= kClipFrames)
                        position -= kClipFrames;
                    const int i0 = (int)position;
                    // The frame after the last one is frame 0, which keeps the interpolation
                    // inside the array and joins the loop's ends.
                    const int i1 = i0 + 1 < kClipFrames ? i0 + 1 : 0;
                    const float fraction = (float)(position - i0);
                    // At position 10.25 this gives three quarters of frame 10 and one quarter of
                    // frame 11.
                    const float l = data[i0 * 2] + (data[i1 * 2] - data[i0 * 2]) * fraction;
                    const float r = data[i0 * 2 + 1] + (data[i1 * 2 + 1] - data[i0 * 2 + 1]) * fraction;
                    out[0] += l * left[v];
                    out[1] += r * right[v];
                }
                positions[v] = position;
            }
            // Nothing reads the mix, so without these two calls the compiler could drop the stores
            // and the loop with them.
            benchmark::DoNotOptimize(mix.data());
            benchmark::ClobberMemory();
        }
    }
}

BENCHMARK(MixVoices_AudioKit)->Unit(benchmark::kMicrosecond);
BENCHMARK(MixVoices_PlainLoop)->Unit(benchmark::kMicrosecond);

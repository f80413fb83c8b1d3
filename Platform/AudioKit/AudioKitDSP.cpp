/*
 * Filters, echoes, distorts, choruses and reverberates interleaved float buffers in place, and
 * measures recent output as wave data or a spectrum. SetupEffect gives a unit its type, default
 * parameters and an EffectState; ProcessEffect then picks the routine by type, and
 * ClampEffectParameter works from the same range tables. The state carries filter memory and delay
 * lines from one block to the next, so a unit's blocks must be processed in order. Delay lines are
 * allocated while processing, once rate and channel count are known, and FreeEffect has to give
 * them back. The measuring functions use no effect state: they copy the newest frames out of a
 * History ring and, for a spectrum, window and transform them.
 */
#include <cmath>
#include <cstring>
#include "Platform/AudioKit/AudioKitInternal.h"

namespace AudioKit
{
    namespace
    {
        const double kPi = 3.14159265358979323846;
        // Size of the per-channel filter memories. The filters and the reverb leave channels past
        // the eighth untouched; the echo and the chorus size their lines by the actual channel
        // count and have no such limit.
        const int kEffectChannels = 8;

        // One row per parameter. The row's index is the parameter's index, which the Process
        // functions read as p[index], so rows cannot be reordered alone.
        struct ParameterRange
        {
            float defaultValue;
            float minimum;
            float maximum;
        };

        // Cutoff in Hz, then resonance (Q).
        const ParameterRange kFilterParameters[] = { { 5000.0f, 10.0f, 22000.0f }, { 1.0f, 1.0f, 10.0f } };
        // Index 0 is the delay in ms and 1 the feedback; 3 and 4 are the gains of the dry and the
        // echoed signal.
        const ParameterRange kEchoParameters[] = { { 500.0f, 10.0f, 5000.0f }, { 0.5f, 0.0f, 1.0f }, { 0.0f, 0.0f, 16.0f }, { 1.0f, 0.0f, 1.0f }, { 1.0f, 0.0f, 1.0f } };
        const ParameterRange kDistortionParameters[] = { { 0.5f, 0.0f, 1.0f } };
        // Dry gain, the gains of the three taps, delay in ms, sweep rate in Hz, and sweep depth as
        // a part of the delay.
        const ParameterRange kChorusParameters[] = { { 0.5f, 0.0f, 1.0f }, { 0.5f, 0.0f, 1.0f }, { 0.5f, 0.0f, 1.0f }, { 0.5f, 0.0f, 1.0f },
                                                     { 40.0f, 0.1f, 100.0f }, { 0.8f, 0.0f, 20.0f }, { 0.03f, 0.0f, 1.0f } };
        const ParameterRange kReverbParameters[] = {
            { 0.0f, -10000.0f, 0.0f },      // dry level
            { -10000.0f, -10000.0f, 0.0f }, // room
            { 0.0f, -10000.0f, 0.0f },      // room HF
            { 1.0f, 0.1f, 20.0f },          // decay time
            { 0.5f, 0.1f, 2.0f },           // decay HF ratio
            { -10000.0f, -10000.0f, 1000.0f }, // reflections level
            { 0.02f, 0.0f, 0.3f },          // reflections delay
            { 0.0f, -10000.0f, 2000.0f },   // reverb level
            { 0.04f, 0.0f, 0.1f },          // reverb delay
            { 100.0f, 0.0f, 100.0f },       // diffusion
            { 100.0f, 0.0f, 100.0f },       // density
            { 5000.0f, 20.0f, 20000.0f },   // HF reference
            { 0.0f, -10000.0f, 0.0f },      // room LF
            { 250.0f, 20.0f, 1000.0f },     // LF reference
        };

        // The counts must match the rows of the tables above, since callers use them as the loop
        // and index limit. A null return marks a type that has no built-in effect.
        const ParameterRange* RangesOf(int type, int* count)
        {
            switch (type)
            {
                case kDSPTypeLowPass:
                case kDSPTypeHighPass: *count = 2; return kFilterParameters;
                case kDSPTypeEcho: *count = 5; return kEchoParameters;
                case kDSPTypeDistortion: *count = 1; return kDistortionParameters;
                case kDSPTypeChorus: *count = 7; return kChorusParameters;
                case kDSPTypeSFXReverb: *count = 14; return kReverbParameters;
                default: *count = 0; return nullptr;
            }
        }

        // Millibels are hundredths of a decibel, so 2000 of them make a factor of ten in
        // amplitude: 0 gives 1.0, -2000 gives 0.1.
        float FromMillibels(float millibels) { return (float)std::pow(10.0, millibels / 2000.0); }

        // A delay line per channel, interleaved.
        struct DelayLine
        {
            // The line owns this buffer but has no destructor; Free must be called before the
            // owner goes away.
            float* samples = nullptr;
            uint32_t length = 0;
            uint32_t write = 0;
            int channels = 0;

            bool Ensure(uint32_t frames, int lineChannels)
            {
                // A line that is long enough is kept with its contents, so calling this for each
                // block costs nothing. A change of channel count always reallocates, because the
                // interleaving would no longer fit. A new line starts silent.
                if (samples != nullptr && length >= frames && channels == lineChannels)
                    return true;
                KitFree(samples, kMemoryTypeDSPBuffer);
                samples = static_cast<float*>(KitAlloc(sizeof(float) * frames * (size_t)lineChannels, kMemoryTypeDSPBuffer));
                if (samples == nullptr)
                {
                    // With samples null the next call tries again. Callers return on false and
                    // leave their buffer unprocessed.
                    length = 0;
                    return false;
                }
                memset(samples, 0, sizeof(float) * frames * (size_t)lineChannels);
                length = frames;
                write = 0;
                channels = lineChannels;
                return true;
            }
            // delay frames back from the next write, 1 <= delay <= length.
            float Read(uint32_t delay, int channel) const
            {
                // Adding length before subtracting keeps the unsigned sum from wrapping below
                // zero. With length 10, write 2 and delay 5 the frame read is 7. A delay equal to
                // length reads the write position itself, which holds the oldest frame until it is
                // overwritten.
                const uint32_t at = (write + length - delay) % length;
                return samples[(size_t)at * (size_t)channels + (size_t)channel];
            }
            // Blends the two frames around a delay that is not whole: 2.25 gives three quarters of
            // the frame 2 back and one quarter of the frame 3 back. Both reads are kept within 1
            // and length.
            float ReadFractional(double delay, int channel) const
            {
                const uint32_t whole = (uint32_t)delay;
                const float fraction = (float)(delay - whole);
                const float a = Read(whole < 1 ? 1 : whole, channel);
                const float b = Read(whole + 1 > length ? length : whole + 1, channel);
                return a + (b - a) * fraction;
            }
            // Writes at the current frame without moving on. All channels share one write
            // position, so Advance is called once per frame, after the last channel.
            void Write(int channel, float value) { samples[(size_t)write * (size_t)channels + (size_t)channel] = value; }
            void Advance() { write = (write + 1) % length; }
            void Free()
            {
                KitFree(samples, kMemoryTypeDSPBuffer);
                samples = nullptr;
            }
        };

        // The two delayed values of a second-order filter, per channel, kept between blocks so
        // that block edges do not click.
        struct Biquad
        {
            float z1[kEffectChannels] = {};
            float z2[kEffectChannels] = {};
        };

        // One state serves all effect types. Lines that a type does not use stay unallocated.
        struct EffectState
        {
            Biquad biquad;
            DelayLine line;
            DelayLine combs[4];
            DelayLine allpasses[2];
            float combFilter[4][kEffectChannels] = {};
            float wetFilter[kEffectChannels] = {};
            double phase = 0.0;
        };

        void ProcessBiquad(EffectState& state, const float* p, bool highPass, float* buffer, uint32_t frames, int channels, int rate)
        {
            // The cutoff stays just under half the rate, where the filter is still defined. At
            // 44100 Hz a setting of 22000 becomes 21609.
            const double cutoff = std::fmin((double)p[0], rate * 0.49);
            const double w = 2.0 * kPi * cutoff / rate;
            const double alpha = std::sin(w) / (2.0 * p[1]);
            const double cw = std::cos(w);
            const double a0 = 1.0 + alpha;
            // All coefficients are divided by a0, so the loop needs no division. For the low pass,
            // b0 + b1 + b2 equals 1 + a1 + a2, which gives a gain of exactly 1 at 0 Hz; the high
            // pass has that gain at half the rate.
            const double b0 = (highPass ? (1.0 + cw) : (1.0 - cw)) / 2.0 / a0;
            const double b1 = (highPass ? -(1.0 + cw) : (1.0 - cw)) / a0;
            const double b2 = b0;
            const double a1 = -2.0 * cw / a0;
            const double a2 = (1.0 - alpha) / a0;
            for (int c = 0; c < channels && c < kEffectChannels; c++)
            {
                float z1 = state.biquad.z1[c], z2 = state.biquad.z2[c];
                for (uint32_t i = 0; i < frames; i++)
                {
                    // x refers to the buffer, so it must keep the input until z1 and z2 are
                    // updated; the output is stored last.
                    float& x = buffer[(size_t)i * (size_t)channels + (size_t)c];
                    const float y = (float)(b0 * x + z1);
                    z1 = (float)(b1 * x - a1 * y + z2);
                    z2 = (float)(b2 * x - a2 * y);
                    x = y;
                }
                state.biquad.z1[c] = z1;
                state.biquad.z2[c] = z2;
            }
        }

        void ProcessEcho(EffectState& state, const float* p, float* buffer, uint32_t frames, int channels, int rate)
        {
            // Sized once for the longest delay the table allows, 5000 ms, plus a frame, so turning
            // the delay up does not reallocate and lose the echoes.
            if (!state.line.Ensure((uint32_t)(rate * 5.0) + 1, channels))
                return;
            // 500 ms at 48000 Hz is 24000 frames. The minimum is 1 because the line is read before
            // this frame is written.
            uint32_t delay = (uint32_t)(p[0] * rate / 1000.0f);
            if (delay < 1)
                delay = 1;
            for (uint32_t i = 0; i < frames; i++)
            {
                for (int c = 0; c < channels; c++)
                {
                    float& x = buffer[(size_t)i * (size_t)channels + (size_t)c];
                    const float echoed = state.line.Read(delay, c);
                    // Part of the echo goes back into the line, so each repeat is p[1] times the
                    // one before. With 0.5 the repeats fall as 1, 0.5, 0.25; with 1.0 they do not
                    // fade.
                    state.line.Write(c, x + echoed * p[1]);
                    x = x * p[3] + echoed * p[4];
                }
                state.line.Advance();
            }
        }

        void ProcessDistortion(const float* p, float* buffer, uint32_t frames, int channels)
        {
            // A level of 1 would divide by zero below. The cap makes k at most about 198.
            const float level = p[0] < 0.99f ? p[0] : 0.99f;
            const float k = 2.0f * level / (1.0f - level);
            const size_t samples = (size_t)frames * (size_t)channels;
            // Bends the curve while full scale stays full scale. With level 0.5, k is 2: an input
            // of 0.5 becomes 1.5 / 2 = 0.75, and 1.0 becomes 3 / 3 = 1.0.
            for (size_t i = 0; i < samples; i++)
                buffer[i] = (1.0f + k) * buffer[i] / (1.0f + k * std::fabs(buffer[i]));
        }

        void ProcessChorus(EffectState& state, const float* p, float* buffer, uint32_t frames, int channels, int rate)
        {
            // The longest delay, 100 ms swept to twice its length at full depth, is 200 ms, so 250
            // ms of line is enough.
            if (!state.line.Ensure((uint32_t)(rate * 0.25) + 2, channels))
                return;
            const double base = p[4] * rate / 1000.0;
            const double phaseStep = 2.0 * kPi * p[5] / rate;
            for (uint32_t i = 0; i < frames; i++)
            {
                // The frame is written and the line advanced before the taps are read, so here a
                // delay of 1 is the current frame.
                for (int c = 0; c < channels; c++)
                    state.line.Write(c, buffer[(size_t)i * (size_t)channels + (size_t)c]);
                state.line.Advance();
                for (int c = 0; c < channels; c++)
                {
                    float& x = buffer[(size_t)i * (size_t)channels + (size_t)c];
                    float wet = 0.0f;
                    for (int tap = 0; tap < 3; tap++)
                    {
                        // The three taps follow one sine, a third of a turn apart. At 48000 Hz the
                        // default 40 ms is 1920 frames, and a depth of 0.03 sweeps it between
                        // about 1862 and 1978.
                        const double modulation = 1.0 + p[6] * std::sin(state.phase + tap * 2.0 * kPi / 3.0);
                        double delay = base * modulation;
                        if (delay < 1.0)
                            delay = 1.0;
                        // One below length leaves room for the second frame that ReadFractional
                        // blends in.
                        if (delay > state.line.length - 1)
                            delay = state.line.length - 1;
                        wet += p[1 + tap] * state.line.ReadFractional(delay, c);
                    }
                    x = x * p[0] + wet;
                }
                // Stepped per frame and not per channel, so the channels sweep together. Wrapping
                // at a full turn keeps the phase small and the sine precise in long plays.
                state.phase += phaseStep;
                if (state.phase > 2.0 * kPi)
                    state.phase -= 2.0 * kPi;
            }
        }

        void ProcessReverb(EffectState& state, const float* p, float* buffer, uint32_t frames, int channels, int rate)
        {
            // Delay lengths in frames at 44100 Hz, scaled to the actual rate below. Being unequal,
            // they keep the echoes of the combs from falling on the same frames.
            static const int kCombLengths[4] = { 1116, 1188, 1277, 1356 };
            static const int kAllpassLengths[2] = { 556, 441 };
            const double scale = rate / 44100.0;
            // Reflections delay plus reverb delay is at most 0.3 + 0.1 s, so 0.45 s holds the
            // longest read.
            if (!state.line.Ensure((uint32_t)(rate * 0.45) + 2, channels))
                return;
            uint32_t combDelay[4];
            for (int k = 0; k < 4; k++)
            {
                // Density scales the combs from half to full length: at 44100 Hz the first is 559
                // frames at density 0 and 1117 at 100.
                combDelay[k] = (uint32_t)(kCombLengths[k] * scale * (0.5 + p[10] / 200.0)) + 1;
                if (!state.combs[k].Ensure(combDelay[k], channels))
                    return;
            }
            uint32_t allpassDelay[2];
            for (int k = 0; k < 2; k++)
            {
                allpassDelay[k] = (uint32_t)(kAllpassLengths[k] * scale) + 1;
                if (!state.allpasses[k].Ensure(allpassDelay[k], channels))
                    return;
            }
            // -10000 mB is off: nothing of the input passes.
            const float dry = p[0] <= -10000.0f ? 0.0f : FromMillibels(p[0]);
            const float room = FromMillibels(p[1]);
            const float roomHF = FromMillibels(p[2]);
            const float reflections = FromMillibels(p[5]);
            const float late = FromMillibels(p[7]);
            // The added 1 belongs to a line that is advanced before reading: a delay of 0 s must
            // read the frame just written.
            const uint32_t reflectionsDelay = (uint32_t)(p[6] * rate) + 1;
            const uint32_t lateDelay = (uint32_t)((p[6] + p[8]) * rate) + 1;
            // The lower the HF decay ratio, the more the combs lose treble on each pass: the
            // default 0.5 gives 0.75, and 2.0 gives none. The cap of 0.9 keeps some new signal
            // entering the filter.
            const float damping = (float)std::fmin(0.9, std::fmax(0.0, 1.0 - p[4] * 0.5));
            const float diffusion = 0.5f * p[9] / 100.0f;
            // Coefficient of a one-pole low pass at the HF reference. For 5000 Hz at 48000 Hz it
            // is about 0.52.
            const float hf = (float)std::exp(-2.0 * kPi * p[11] / rate);
            for (uint32_t i = 0; i < frames; i++)
            {
                for (int c = 0; c < channels; c++)
                    state.line.Write(c, buffer[(size_t)i * (size_t)channels + (size_t)c]);
                state.line.Advance();
                for (int c = 0; c < channels && c < kEffectChannels; c++)
                {
                    float& x = buffer[(size_t)i * (size_t)channels + (size_t)c];
                    const float early = state.line.Read(reflectionsDelay, c) * reflections;
                    const float input = state.line.Read(lateDelay, c);
                    float sum = 0.0f;
                    for (int k = 0; k < 4; k++)
                    {
                        DelayLine& comb = state.combs[k];
                        // The oldest frame sits in the cell that Write fills next, so it has to be
                        // read first.
                        const float out = comb.Read(comb.length, c);
                        // Chosen so that a signal going round the comb drops 60 dB in the decay
                        // time. With 1117 frames at 44100 Hz and 1 s it is about 0.84 per pass.
                        const float feedback = (float)std::pow(10.0, -3.0 * (double)combDelay[k] / rate / p[3]);
                        state.combFilter[k][c] = out * (1.0f - damping) + state.combFilter[k][c] * damping;
                        comb.Write(c, input + state.combFilter[k][c] * feedback);
                        sum += out;
                    }
                    for (int k = 0; k < 2; k++)
                    {
                        // The two stages run in series, each taking the sum the last one left.
                        // They smear the combs' echoes; with diffusion 0 they merely delay them.
                        DelayLine& allpass = state.allpasses[k];
                        const float delayed = allpass.Read(allpass.length, c);
                        const float out = -sum * diffusion + delayed;
                        allpass.Write(c, sum + delayed * diffusion);
                        sum = out;
                    }
                    float wet = (early + sum * 0.25f * late) * room;
                    // Above the HF reference the room is at its HF level.
                    state.wetFilter[c] = wet * (1.0f - hf) + state.wetFilter[c] * hf;
                    // The low-passed part passes whole and the rest, which is the treble, is
                    // scaled by roomHF. At 0 mB, a factor of 1, the wet signal comes out
                    // unchanged.
                    wet = state.wetFilter[c] + (wet - state.wetFilter[c]) * roomHF;
                    x = x * dry + wet;
                }
                // Moved on after all channels of the frame are done, since they share the write
                // position.
                for (int k = 0; k < 4; k++)
                    state.combs[k].Advance();
                for (int k = 0; k < 2; k++)
                    state.allpasses[k].Advance();
            }
        }

        // In-place radix-2 transform of n complex values; n must be a power of two.
        void FFT(double* re, double* im, int n)
        {
            // Puts the values in bit-reversed order, with j counting up from the top bit. For n =
            // 8, index 1 swaps with 4. The test i < j makes each pair swap once; without it the
            // second swap would undo the first.
            for (int i = 1, j = 0; i < n; i++)
            {
                int bit = n >> 1;
                for (; j & bit; bit >>= 1)
                    j ^= bit;
                j ^= bit;
                if (i < j)
                {
                    double t = re[i];
                    re[i] = re[j];
                    re[j] = t;
                    t = im[i];
                    im[i] = im[j];
                    im[j] = t;
                }
            }
            // Joins transforms of half the length into longer ones. The factor cr, ci is turned
            // step by step by wr, wi, which avoids a sine and cosine for each butterfly.
            for (int length = 2; length <= n; length <<= 1)
            {
                const double angle = -2.0 * kPi / length;
                const double wr = std::cos(angle), wi = std::sin(angle);
                for (int i = 0; i < n; i += length)
                {
                    double cr = 1.0, ci = 0.0;
                    for (int k = 0; k < length / 2; k++)
                    {
                        const int a = i + k, b = i + k + length / 2;
                        const double tr = re[b] * cr - im[b] * ci;
                        const double ti = re[b] * ci + im[b] * cr;
                        re[b] = re[a] - tr;
                        im[b] = im[a] - ti;
                        re[a] += tr;
                        im[a] += ti;
                        const double nr = cr * wr - ci * wi;
                        ci = cr * wi + ci * wr;
                        cr = nr;
                    }
                }
            }
        }

        double WindowWeight(int window, int n, int size)
        {
            // x runs from 0 to 1 with both ends included, so the window is symmetric. size must be
            // over 1; ComputeSpectrum passes at least 128.
            const double x = (double)n / (size - 1);
            switch (window)
            {
                case kWindowTriangle: return 1.0 - std::fabs(2.0 * x - 1.0);
                case kWindowHamming: return 0.54 - 0.46 * std::cos(2.0 * kPi * x);
                case kWindowHanning: return 0.5 * (1.0 - std::cos(2.0 * kPi * x));
                case kWindowBlackman: return 0.42 - 0.5 * std::cos(2.0 * kPi * x) + 0.08 * std::cos(4.0 * kPi * x);
                case kWindowBlackmanHarris:
                    return 0.35875 - 0.48829 * std::cos(2.0 * kPi * x) + 0.14128 * std::cos(4.0 * kPi * x) - 0.01168 * std::cos(6.0 * kPi * x);
                default: return 1.0;
            }
        }

        // The last count frames of one channel, oldest first.
        void LastFrames(const History& history, int count, int channel, double* out)
        {
            // write is one past the newest frame, so the span starts count frames before it and
            // may run over the ring's end. count must not exceed History::kFrames, or the unsigned
            // sum could wrap.
            const uint32_t start = (history.write + History::kFrames - (uint32_t)count) % History::kFrames;
            for (int i = 0; i < count; i++)
                out[i] = history.frames[(size_t)((start + (uint32_t)i) % History::kFrames) * (size_t)history.channels + (size_t)channel];
        }
    }

    bool SetupEffect(DSPImpl& dsp, int type)
    {
        int count = 0;
        const ParameterRange* ranges = RangesOf(type, &count);
        // An unknown type returns before the unit is touched.
        if (ranges == nullptr)
            return false;
        dsp.type = type;
        dsp.parameterCount = count;
        for (int i = 0; i < count; i++)
            dsp.parameters[i] = ranges[i].defaultValue;
        // Allocates the state alone; the delay lines follow when the first block is processed.
        dsp.effect = KitNew<EffectState>();
        return dsp.effect != nullptr;
    }

    float ClampEffectParameter(int type, int index, float value)
    {
        int count = 0;
        const ParameterRange* ranges = RangesOf(type, &count);
        // An index or type without a range gives the value back as it came. For a low pass cutoff,
        // 5 becomes 10 and 30000 becomes 22000.
        if (ranges == nullptr || index < 0 || index >= count)
            return value;
        return value < ranges[index].minimum ? ranges[index].minimum : value > ranges[index].maximum ? ranges[index].maximum : value;
    }

    void FreeEffect(DSPImpl& dsp)
    {
        EffectState* state = static_cast<EffectState*>(dsp.effect);
        if (state == nullptr)
            return;
        // Deleting the state would not release the lines' buffers, so they are freed first. The
        // pointer is cleared at the end, so a second call returns early and ProcessEffect passes
        // sound through.
        state->line.Free();
        for (DelayLine& comb : state->combs)
            comb.Free();
        for (DelayLine& allpass : state->allpasses)
            allpass.Free();
        KitDelete(state);
        dsp.effect = nullptr;
    }

    void ProcessEffect(DSPImpl& dsp, float* buffer, uint32_t frames, int channels, int sampleRate)
    {
        // A unit without a state is left out and its buffer passes unchanged.
        EffectState* state = static_cast<EffectState*>(dsp.effect);
        if (state == nullptr)
            return;
        switch (dsp.type)
        {
            case kDSPTypeLowPass: ProcessBiquad(*state, dsp.parameters, false, buffer, frames, channels, sampleRate); break;
            case kDSPTypeHighPass: ProcessBiquad(*state, dsp.parameters, true, buffer, frames, channels, sampleRate); break;
            case kDSPTypeEcho: ProcessEcho(*state, dsp.parameters, buffer, frames, channels, sampleRate); break;
            case kDSPTypeDistortion: ProcessDistortion(dsp.parameters, buffer, frames, channels); break;
            case kDSPTypeChorus: ProcessChorus(*state, dsp.parameters, buffer, frames, channels, sampleRate); break;
            case kDSPTypeSFXReverb: ProcessReverb(*state, dsp.parameters, buffer, frames, channels, sampleRate); break;
            default: break;
        }
    }

    int ReadWaveData(History& history, int channels, float* values, int count, int channelOffset)
    {
        // Limited by what the ring holds, and to a channel that exists in the mix.
        if (values == nullptr || count < 1 || count > (int)History::kFrames || channelOffset < 0 || channelOffset >= channels)
            return kErrInvalidParam;
        history.Create(channels);
        if (history.frames == nullptr)
            return kErrMemory;
        KitVector<double> frames((size_t)count);
        LastFrames(history, count, channelOffset, frames.data());
        for (int i = 0; i < count; i++)
            values[i] = (float)frames[(size_t)i];
        return kOk;
    }

    int ComputeSpectrum(History& history, int channels, float* values, int count, int channelOffset, int window)
    {
        // The transform needs a power of two, so count must be one, from 64 to 8192.
        if (values == nullptr || count < 64 || count > 8192 || (count & (count - 1)) != 0 || channelOffset < 0 || channelOffset >= channels ||
            window < kWindowRectangle || window > kWindowBlackmanHarris)
            return kErrInvalidParam;
        history.Create(channels);
        if (history.frames == nullptr)
            return kErrMemory;
        // A real signal's spectrum mirrors in its upper half, so count usable bins take twice as
        // many frames. A count of 1024 reads 2048 frames, and at 48000 Hz its bins are about 23.4
        // Hz apart.
        const int size = count * 2;
        KitVector<double> re((size_t)size), im((size_t)size, 0.0);
        LastFrames(history, size, channelOffset, re.data());
        double weights = 0.0;
        for (int i = 0; i < size; i++)
        {
            const double w = WindowWeight(window, i, size);
            re[(size_t)i] *= w;
            // The sum of the weights is what the window lets through, so dividing by it makes
            // levels comparable between windows.
            weights += w;
        }
        FFT(re.data(), im.data(), size);
        for (int k = 0; k < count; k++)
        {
            // A sine's energy is split between a bin and its mirror, so the factor 2 restores it:
            // a full-scale sine centred on a bin reads about 1.0. Results are capped at 1.
            const double magnitude = 2.0 * std::sqrt(re[(size_t)k] * re[(size_t)k] + im[(size_t)k] * im[(size_t)k]) / (weights > 0.0 ? weights : 1.0);
            values[k] = (float)(magnitude > 1.0 ? 1.0 : magnitude);
        }
        return kOk;
    }
}

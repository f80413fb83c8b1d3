/*
 * Renders audio in blocks: Mix cuts a request into pieces of at most dspLength frames, and
 * MixBlock runs each through the tree of channel groups into the master's buffer. A group sums its
 * children, then its channels, then applies effects and volume; a channel turns its 2D or 3D
 * settings into a gain matrix and a resampling step, and adds its source to what is already in the
 * destination. Reverb sends collect in a shared buffer on the way and join the master at the end.
 * The scratch buffers and the clock are shared state, so the order of steps within a block
 * matters.
 */
#include <cmath>
#include <cstring>
#include "Platform/AudioKit/AudioKitInternal.h"

namespace AudioKit
{
    namespace
    {
        // Room for 16 source channels by 8 output channels. ComputeGains clears and fills
        // sourceChannels * mixChannels entries, so a larger layout needs a larger array in
        // MixChannel.
        const int kMaximumGainEntries = 16 * 8;

        // The index counts samples, not frames or bytes. Integer formats scale to -1.0 up to just
        // under 1.0: a 16-bit 16384 gives 0.5, an 8-bit -128 gives -1.0. Formats without a branch
        // of their own go by byte offset to PCMSampleToFloat.
        template<int Format>
        inline float LoadSample(const uint8_t* data, uint64_t index)
        {
            if constexpr (Format == kFormatPCM16)
                return (float)reinterpret_cast<const int16_t*>(data)[index] * 0.000030517578125f;
            else if constexpr (Format == kFormatPCMFloat)
                return reinterpret_cast<const float*>(data)[index];
            else if constexpr (Format == kFormatPCM8)
                return (float)reinterpret_cast<const int8_t*>(data)[index] * 0.0078125f;
            else
                return PCMSampleToFloat(Format, data + index * (uint64_t)FormatBytes(Format));
        }

        // One frame: the sample between i0 and i1 at fraction, weighted into out. SourceChannels 0:
        // any count, through the whole gain matrix.
        template<int Format, int SourceChannels>
        inline void MixFrame(const uint8_t* data, uint64_t i0, uint64_t i1, float fraction, int sc, int outChannels, const float* gains, float* out)
        {
            if constexpr (SourceChannels == 1)
            {
                const float a = LoadSample<Format>(data, i0);
                const float v = a + (LoadSample<Format>(data, i1) - a) * fraction;
                // Output is added, not assigned, since other channels may already be in the
                // buffer; the caller must have cleared it beforehand.
                out[0] += v * gains[0];
                out[1] += v * gains[1];
            }
            else if constexpr (SourceChannels == 2)
            {
                const float l0 = LoadSample<Format>(data, i0 * 2);
                const float r0 = LoadSample<Format>(data, i0 * 2 + 1);
                const float l = l0 + (LoadSample<Format>(data, i1 * 2) - l0) * fraction;
                const float r = r0 + (LoadSample<Format>(data, i1 * 2 + 1) - r0) * fraction;
                // A stereo source's left goes only left and its right only right (compacted
                // weights: left to left first, right to right second).
                out[0] += l * gains[0];
                out[1] += r * gains[1];
            }
            else
            {
                for (int c = 0; c < sc; c++)
                {
                    const float a = LoadSample<Format>(data, i0 * (uint64_t)sc + (uint64_t)c);
                    const float v = a + (LoadSample<Format>(data, i1 * (uint64_t)sc + (uint64_t)c) - a) * fraction;
                    // The matrix is stored by source channel: entry c * outChannels + o is how
                    // much of source channel c reaches output o.
                    const float* row = gains + c * outChannels;
                    for (int o = 0; o < outChannels; o++)
                        out[o] += v * row[o];
                }
            }
        }

        // Integer sources of one or two channels are converted a stretch at a time into a float
        // window (a loop the compiler vectorises), then resampled from it: fewer conversions than
        // two per output sample, none in the resampling loop.
        const int kWindowSamples = 4096;

        // Float sources have nothing to convert and other channel counts take the general path, so
        // for both the window shrinks to a single unused element.
        template<int Format, int SourceChannels>
        constexpr bool UsesWindow() { return Format != kFormatPCMFloat && (SourceChannels == 1 || SourceChannels == 2); }

        // Adds up to frames output frames to out, moving position by step source frames for each,
        // and leaves position where the next call must resume. Returns true once a source that
        // does not loop has run out; a looping one returns false.
        template<int Format, int SourceChannels>
        bool ResampleSample(const uint8_t* data, uint64_t length, int sourceChannels, int outChannels, bool loop, double& position,
                            double step, const float* gains, float* out, uint32_t frames)
        {
            const int sc = SourceChannels != 0 ? SourceChannels : sourceChannels;
            float window[UsesWindow<Format, SourceChannels>() ? kWindowSamples : 1];
            // The weights of one and two channels in locals: stores to out cannot change them.
            float localGains[2];
            if constexpr (SourceChannels == 1 || SourceChannels == 2)
            {
                localGains[0] = gains[0];
                // The right-to-right weight sits in row 1, column 1 of the full matrix, so with 6
                // outputs it is entry 7. MixFrame expects it at index 1.
                localGains[1] = SourceChannels == 1 ? gains[1] : gains[outChannels + 1];
                gains = localGains;
            }
            double pos = position;
            uint32_t i = 0;
            while (i < frames)
            {
                uint64_t i0 = (uint64_t)(int64_t)pos;
                if (i0 >= length)
                {
                    if (!loop)
                    {
                        position = pos;
                        return true;
                    }
                    // Wrapping with fmod keeps the fraction, so the loop point does not shift the
                    // pitch: in 100 frames, position 100.5 becomes 0.5.
                    pos = std::fmod(pos, (double)length);
                    i0 = (uint64_t)(int64_t)pos;
                }
                if (i0 + 1 < length)
                {
                    // The frames before the last source frame is reached need no end checks; a
                    // frame of margin keeps the summed positions' rounding inside.
                    const double room = ((double)(length - 1) - pos) / step - 1.0;
                    // With 100 source frames, position 10 and step 2, room is 89 / 2 - 1 = 43.5,
                    // so 43 frames run and the last one reads source frames 94 and 95. Near the
                    // end room drops below 1, yet one frame can still go, because i0 + 1 was just
                    // checked.
                    uint32_t run = frames - i;
                    if (room < (double)run)
                        run = room >= 1.0 ? (uint32_t)room : 1;
                    if constexpr (UsesWindow<Format, SourceChannels>())
                    {
                        // The stretch read spans (run - 1) * step + 2 frames, two more for rounding.
                        const int windowFrames = kWindowSamples / SourceChannels;
                        // For mono at step 1 this gives 4092 + 1 = 4093 output frames. The stretch
                        // then covers at most 4092 + 4 = 4096 source frames, exactly the window;
                        // stereo halves the frames and ends at the same sample count. Changing the
                        // 4 here or the 3 below needs both sums redone.
                        const double fits = (double)(windowFrames - 4) / step + 1.0;
                        if (fits < (double)run)
                            run = fits >= 1.0 ? (uint32_t)fits : 1;
                        uint64_t last = (uint64_t)(int64_t)(pos + (double)(run - 1) * step) + 3;
                        // The spare frames may lie past the source's end, where there is nothing
                        // to read; the room computed above keeps the frames really used within it.
                        if (last > length - 1)
                            last = length - 1;
                        const size_t count = (size_t)(last - i0 + 1) * SourceChannels;
                        for (size_t k = 0; k < count; k++)
                            window[k] = LoadSample<Format>(data, i0 * SourceChannels + k);
                        const uint8_t* from = reinterpret_cast<const uint8_t*>(window);
                        for (uint32_t k = 0; k < run; k++, out += outChannels, pos += step)
                        {
                            // The window begins at source frame i0, so the index is relative to
                            // it, while the fraction still comes from the absolute position.
                            const uint64_t at = (uint64_t)(int64_t)pos - i0;
                            MixFrame<kFormatPCMFloat, SourceChannels>(from, at, at + 1, (float)(pos - (double)(at + i0)), sc, outChannels, gains, out);
                        }
                    }
                    else
                    {
                        for (uint32_t k = 0; k < run; k++, out += outChannels, pos += step)
                        {
                            const uint64_t at = (uint64_t)(int64_t)pos;
                            MixFrame<Format, SourceChannels>(data, at, at + 1, (float)(pos - (double)at), sc, outChannels, gains, out);
                        }
                    }
                    i += run;
                    continue;
                }
                // The last source frame has no successor: a loop blends towards frame 0 so the
                // seam is continuous, and a one-shot blends with itself, which holds its value.
                const uint64_t i1 = loop ? 0 : i0;
                MixFrame<Format, SourceChannels>(data, i0, i1, (float)(pos - (double)i0), sc, outChannels, gains, out);
                out += outChannels;
                pos += step;
                i++;
            }
            position = pos;
            // Checked here as well as in the loop, so a sound that runs out exactly at the end of
            // a block ends in that block and not in the next. A looping position may stay past the
            // end, to be wrapped by the next call.
            return !loop && (uint64_t)pos >= length;
        }

        // The one and two channel versions write out[0] and out[1] directly, so they need at least
        // two outputs; a mono mix takes the matrix path even for a mono source.
        template<int Format>
        bool ResampleSampleOfFormat(const uint8_t* data, uint64_t length, int sc, int oc, bool loop, double& position, double step,
                                    const float* gains, float* out, uint32_t frames)
        {
            if (sc == 1 && oc >= 2)
                return ResampleSample<Format, 1>(data, length, sc, oc, loop, position, step, gains, out, frames);
            if (sc == 2 && oc >= 2)
                return ResampleSample<Format, 2>(data, length, sc, oc, loop, position, step, gains, out, frames);
            return ResampleSample<Format, 0>(data, length, sc, oc, loop, position, step, gains, out, frames);
        }

        Vector Subtract(const Vector& a, const Vector& b) { return Vector{ a.x - b.x, a.y - b.y, a.z - b.z }; }
        float Dot(const Vector& a, const Vector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
        Vector Cross(const Vector& a, const Vector& b) { return Vector{ a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x }; }

        // Hundredths of a decibel to a linear factor: -2000 gives 0.1 and -600 about 0.5. At
        // -10000 and below the result is exactly 0, which lets MixChannel skip the reverb send
        // altogether.
        float MillibelsToGain(int millibels) { return millibels <= -10000 ? 0.0f : (float)std::pow(10.0, millibels / 2000.0); }

        float Clamp01(float value)
        {
            // Written as a negated comparison so that NaN, which compares false with everything,
            // also becomes 0. The value can come from the rolloff callback.
            if (!(value > 0.0f))
                return 0.0f;
            return value > 1.0f ? 1.0f : value;
        }

        // Saturating, then the low bits (the format's own width).
        void StoreFloat(int format, float value, uint8_t* destination)
        {
            // Double, because the 32-bit limits below are not exact in a float.
            const double v = value;
            switch (format)
            {
                case kFormatPCM8:
                {
                    const double s = v * 128.0;
                    destination[0] = (uint8_t)(int8_t)(s >= 127.0 ? 127 : s <= -128.0 ? -128 : (int)s);
                    break;
                }
                case kFormatPCM16:
                {
                    const double s = v * 32768.0;
                    // The limits are tested before the cast, as converting an out-of-range double
                    // to an integer is undefined. Thus 1.0 scales to 32768 and is stored as 32767,
                    // while 0.5 is stored as 16384.
                    const int16_t q = (int16_t)(s >= 32767.0 ? 32767 : s <= -32768.0 ? -32768 : (int)s);
                    memcpy(destination, &q, 2);
                    break;
                }
                case kFormatPCM24:
                {
                    const double s = v * 8388608.0;
                    const int32_t q = s >= 8388607.0 ? 8388607 : s <= -8388608.0 ? -8388608 : (int32_t)s;
                    // Three bytes, lowest first; the sign lives in the top one, so -1 is stored as
                    // FF FF FF.
                    destination[0] = (uint8_t)(q & 0xFF);
                    destination[1] = (uint8_t)((q >> 8) & 0xFF);
                    destination[2] = (uint8_t)((q >> 16) & 0xFF);
                    break;
                }
                case kFormatPCM32:
                {
                    const double s = v * 2147483648.0;
                    const int32_t q = s >= 2147483647.0 ? 2147483647 : s <= -2147483648.0 ? (int32_t)-2147483647 - 1 : (int32_t)s;
                    memcpy(destination, &q, 4);
                    break;
                }
                case kFormatPCMFloat: memcpy(destination, &value, 4); break;
                default: break;
            }
        }
    }

    // Allocates the ring once; later calls keep the existing buffer and its channel count. If the
    // allocation fails, frames stays null and Append does nothing.
    void History::Create(int blockChannels)
    {
        if (frames != nullptr)
            return;
        channels = blockChannels;
        frames = static_cast<float*>(KitAlloc(sizeof(float) * kFrames * (size_t)channels, kMemoryTypeMixBuffer));
        if (frames != nullptr)
            memset(frames, 0, sizeof(float) * kFrames * (size_t)channels);
        write = 0;
    }

    void History::Append(const float* block, uint32_t count, int blockChannels)
    {
        // Blocks of another channel count are dropped, since their frames would not line up with
        // the ring's stride.
        if (frames == nullptr || blockChannels != channels)
            return;
        for (uint32_t i = 0; i < count; i++)
        {
            memcpy(frames + (size_t)write * (size_t)channels, block + (size_t)i * (size_t)channels, sizeof(float) * (size_t)channels);
            // write names the next frame to be overwritten, which is also the oldest one once the
            // ring has filled.
            write = (write + 1) % kFrames;
        }
    }

    void History::Free()
    {
        KitFree(frames, kMemoryTypeMixBuffer);
        // Clearing the pointer is what lets a later Create allocate again and keeps Append from
        // writing to released memory.
        frames = nullptr;
        write = 0;
    }

    // A null out still mixes: channels, recordings and the clock advance, only the copy is left
    // out. With dspLength 1024, 2500 frames become blocks of 1024, 1024 and 452. dspLength must be
    // above zero, or the loop makes no progress.
    void SystemImpl::Mix(float* out, uint32_t frames)
    {
        while (frames > 0)
        {
            const uint32_t block = frames < dspLength ? frames : dspLength;
            MixBlock(block);
            const size_t samples = (size_t)block * (size_t)mixChannels;
            if (out != nullptr)
            {
                memcpy(out, master->buffer, sizeof(float) * samples);
                out += samples;
            }
            // Capturing gathers the master's output whether or not the caller supplied a buffer.
            if (capturing)
                captured.insert(captured.end(), master->buffer, master->buffer + samples);
            frames -= block;
        }
    }

    void SystemImpl::MixBlock(uint32_t frames)
    {
        const size_t samples = (size_t)frames * (size_t)mixChannels;
        // Decided before any channel is mixed, because MixChannel reads reverbActive to know
        // whether to add to reverbSend.
        reverbActive = BlendReverbs();
        if (reverbActive)
            memset(reverbSend, 0, sizeof(float) * samples);
        MixGroup(master, frames, false);
        if (reverbActive)
        {
            // The send is processed in place and added after the master group has finished, so the
            // master's effects, volume and history do not include the reverb.
            ProcessEffect(*reverbUnit, reverbSend, frames, mixChannels, sampleRate);
            float* out = master->buffer;
            for (size_t k = 0; k < samples; k++)
                out[k] += reverbSend[k];
        }
        AdvanceRecordings(frames);
        // Advanced last: during the block, clock must stand for its first frame, as MixChannel
        // measures start and end times from it.
        clock += frames;
    }

    // Averages the active zones around the listener by weight into the one reverb unit, and
    // returns whether it will be heard. Two zones weighing 1 and 0.5 with rooms of -1000 and -2500
    // give (-1000 - 1250) / 1.5 = -1500.
    bool SystemImpl::BlendReverbs()
    {
        // Full inside a zone's minimum distance, fading to nothing at its maximum.
        double total = 0.0;
        double blended[14] = {};
        for (Reverb3DImpl* reverb : reverbs)
        {
            if (!reverb->active)
                continue;
            const Vector offset = Subtract(reverb->position, listenerPosition);
            // With a minimum of 10 and a maximum of 30, a distance of 20 weighs 0.5. The maximum
            // is tested first, so equal distances never reach the division.
            const float distance = std::sqrt(Dot(offset, offset));
            double weight = 1.0;
            if (distance >= reverb->maximumDistance)
                weight = 0.0;
            else if (distance > reverb->minimumDistance)
                weight = (reverb->maximumDistance - distance) / (reverb->maximumDistance - reverb->minimumDistance);
            if (weight <= 0.0)
                continue;
            const ReverbProperties& p = reverb->properties;
            // The order must match the parameter indices of the reverb unit, because the loops
            // below copy by position; index 1, the room level, is also adjusted by itself
            // afterwards.
            const double values[14] = { -10000.0, (double)p.room, (double)p.roomHF, p.decayTime, p.decayHFRatio, (double)p.reflections,
                                        p.reflectionsDelay, (double)p.reverb, p.reverbDelay, p.diffusion, p.density, p.hfReference,
                                        (double)p.roomLF, p.lfReference };
            for (int i = 0; i < 14; i++)
                blended[i] += weight * values[i];
            total += weight;
        }
        // No zone in reach; returning here also avoids dividing by a zero total.
        if (total <= 0.0)
            return false;
        for (int i = 0; i < 14; i++)
            reverbUnit->parameters[i] = ClampEffectParameter(kDSPTypeSFXReverb, i, (float)(blended[i] / total));
        // The listener at the edge of the only zone hears less of it.
        if (total < 1.0)
            reverbUnit->parameters[1] = ClampEffectParameter(kDSPTypeSFXReverb, 1, reverbUnit->parameters[1] + (float)(2000.0 * std::log10(total)));
        // A room level at the bottom of its range counts as silence, and MixBlock then skips the
        // send and the effect. At a total weight of 0.5 the adjustment above is about -602.
        return reverbUnit->parameters[1] > -10000.0f;
    }

    // Leaves the group's finished sound in its own buffer, which the parent adds. The order is
    // children, channels, effects, volume, history, so effects hear everything below them and
    // volume acts on their result.
    void SystemImpl::MixGroup(ChannelGroupImpl* group, uint32_t frames, bool pausedAbove)
    {
        // Pausing is inherited downwards. It only holds back the channels: the effects of a paused
        // group still run, so a tail can fade out naturally.
        const bool paused = pausedAbove || group->paused;
        const size_t samples = (size_t)frames * (size_t)mixChannels;
        float* buffer = group->buffer;
        memset(buffer, 0, sizeof(float) * samples);
        for (size_t i = 0; i < group->children.size(); i++)
        {
            ChannelGroupImpl* child = group->children[i];
            MixGroup(child, frames, paused);
            const float* from = child->buffer;
            for (size_t k = 0; k < samples; k++)
                buffer[k] += from[k];
        }
        if (!paused)
        {
            for (int i = 0; i < slotCount; i++)
            {
                // inUse is looked up afresh for each slot, as mixing an earlier one can end slots
                // through callbacks.
                if (slots[i].inUse && slots[i].group == group)
                    MixChannel(i, buffer, frames);
            }
        }
        for (size_t i = 0; i < group->dsps.size(); i++)
        {
            DSPImpl* dsp = group->dsps[i];
            if (!dsp->active || dsp->bypass)
                continue;
            if (dsp->read != nullptr)
            {
                // The output starts as the input: a callback that writes nothing passes it on.
                memcpy(scratch, buffer, sizeof(float) * samples);
                // scratch also serves MixPlayedDSP as its input. The two uses do not overlap,
                // since children and channels are finished before a group's effects start.
                DSPState state = { dsp, dsp->userData };
                dsp->read(&state, scratch, buffer, frames, mixChannels, mixChannels);
            }
            else
                ProcessEffect(*dsp, buffer, frames, mixChannels, sampleRate);
        }
        // Mute works as a gain of 0 after the effects, so channels keep their place and effects
        // keep running while the group is silent.
        const float gain = group->mute ? 0.0f : group->volume;
        if (gain != 1.0f)
        {
            for (size_t k = 0; k < samples; k++)
                buffer[k] *= gain;
        }
        // Taken after the volume, so the history holds what the parent receives.
        group->history.Append(buffer, frames, mixChannels);
    }

    // Fills a matrix of sourceChannels rows by mixChannels columns from the slot's volume, pan and
    // 3D placement, and sets the pitch factor. It may call the user's rolloff callback, so the
    // caller has to check the slot again afterwards.
    void SystemImpl::ComputeGains(int slotIndex, int sourceChannels, float* gains, double* pitch)
    {
        ChannelSlot& slot = slots[slotIndex];
        const int oc = mixChannels;
        // A muted channel is still mixed, with zero gains, so its position keeps moving and
        // unmuting joins it where it would have been.
        float volume = slot.mute ? 0.0f : slot.volume;
        float pan = slot.pan;
        *pitch = 1.0;
        if ((slot.mode & kMode3D) != 0)
        {
            const Vector offset = Subtract(slot.position3D, listenerPosition);
            const float distance = std::sqrt(Dot(offset, offset));
            float attenuation = 1.0f;
            if ((slot.mode & kMode3DCustomRolloff) != 0 && rolloff != nullptr)
                attenuation = Clamp01(rolloff(HandleFor(slotIndex), distance));
            else
            {
                const float minimum = slot.minimumDistance;
                const float reach = distance < slot.maximumDistance ? distance : slot.maximumDistance;
                // Inverse rolloff: with a minimum of 1 and a scale of 1, distance 5 gives 1 / (1 +
                // 4) = 0.2. Beyond the maximum distance the level stays at its value there instead
                // of falling further.
                if (reach > minimum)
                    attenuation = minimum > 0.0f ? minimum / (minimum + rolloffScale * (reach - minimum)) : 0.0f;
            }
            // Up (0, 1, 0) and forward (0, 0, 1) give right (1, 0, 0). The pan is the cosine
            // between that axis and the direction to the source; a source at the listener, or up
            // parallel to forward, has no usable direction and is centred.
            Vector right = Cross(listenerUp, listenerForward);
            const float rightLength = std::sqrt(Dot(right, right));
            const float pan3D = distance > 1e-6f && rightLength > 1e-6f ? Dot(offset, right) / (distance * rightLength) : 0.0f;
            const float level = slot.panLevel;
            // panLevel blends from 2D at 0 to full 3D at 1: at 0.5 an attenuation of 0.2 yields
            // 0.5 + 0.1 = 0.6 of the volume.
            volume *= (1.0f - level) + level * attenuation;
            pan = (1.0f - level) * pan + level * pan3D;
            const float doppler = dopplerScale * slot.dopplerLevel;
            if (doppler > 0.0f && distance > 1e-6f)
            {
                const float speed = 340.0f * distanceFactor;
                // Points from the listener to the source, so a listener moving along it raises the
                // pitch and a source moving along it lowers it.
                const Vector direction = Vector{ offset.x / distance, offset.y / distance, offset.z / distance };
                const float towards = speed + Dot(listenerVelocity, direction);
                const float away = speed + Dot(slot.velocity3D, direction);
                // At or above the speed of sound the ratio is meaningless or divides by zero, so
                // the pitch stays 1.
                if (towards > 0.0f && away > 0.0f)
                {
                    // A source receding at 34 with speed 340 gives 340 / 374, about 0.91; a
                    // doppler scale of 0.5 halves the deviation to about 0.95. The result is then
                    // held between 0.1 and 10.
                    double factor = 1.0 + ((double)towards / away - 1.0) * doppler;
                    *pitch = factor < 0.1 ? 0.1 : factor > 10.0 ? 10.0 : factor;
                }
            }
        }
        // The angle and balance formulas below need pan within -1 to 1; outside it they would
        // produce negative gains.
        if (pan < -1.0f)
            pan = -1.0f;
        if (pan > 1.0f)
            pan = 1.0f;
        for (int i = 0; i < sourceChannels * oc; i++)
            gains[i] = 0.0f;
        if (oc == 1)
        {
            // A mono mix averages the source channels, and pan has no effect.
            for (int c = 0; c < sourceChannels; c++)
                gains[c] = volume / (float)sourceChannels;
        }
        else if (sourceChannels == 1)
        {
            // Constant power across the front pair.
            const float angle = (pan + 1.0f) * 0.78539816339f;
            // Centre gives 0.707 on both sides, whose squares add up to 1; a pan of -1 gives 1 and
            // 0.
            gains[0] = volume * std::cos(angle);
            gains[1] = volume * std::sin(angle);
        }
        else if (sourceChannels == 2)
        {
            // A balance rather than a true pan: the side moved away from gets quieter and the
            // other keeps its level. A pan of 0.5 gives 0.5 left and 1 right.
            gains[0] = volume * (pan > 0.0f ? 1.0f - pan : 1.0f);
            gains[oc + 1] = volume * (pan < 0.0f ? 1.0f + pan : 1.0f);
        }
        else
        {
            // Each source channel feeds the output of the same number, without pan. Source
            // channels beyond the outputs keep a zero row and are not heard.
            for (int c = 0; c < sourceChannels && c < oc; c++)
                gains[c * oc + c] = volume;
        }
    }

    // Mixes the part of the block that lies between the slot's start and end clocks, splits it to
    // the direct path, reverb send and history, and ends the slot when its source or its time is
    // up.
    void SystemImpl::MixChannel(int slotIndex, float* destination, uint32_t frames)
    {
        ChannelSlot& slot = slots[slotIndex];
        if (slot.paused || (slot.sound == nullptr && slot.playedDSP == nullptr))
            return;
        uint32_t first = 0;
        // A start inside the block is exact to the frame: with the clock at 1000 and a start at
        // 1500, the first 500 frames are left untouched.
        if (slot.startClock > clock)
        {
            if (slot.startClock - clock >= frames)
                return;
            first = (uint32_t)(slot.startClock - clock);
        }
        uint32_t last = frames;
        bool endReached = false;
        // Zero means no end time. An end that falls exactly on the block's last boundary is
        // handled in the next block, where last becomes 0 and the slot ends without mixing.
        if (slot.endClock != 0 && slot.endClock < clock + frames)
        {
            last = slot.endClock > clock ? (uint32_t)(slot.endClock - clock) : 0;
            endReached = true;
        }
        bool finished = false;
        if (last > first)
        {
            const int sc = slot.sound != nullptr ? slot.sound->channels : mixChannels;
            float gains[kMaximumGainEntries];
            double pitch = 1.0;
            ComputeGains(slotIndex, sc > 16 ? 16 : sc, gains, &pitch);
            // The rolloff callback may have stopped the channel.
            if (!slot.inUse)
                return;
            // Source frames per output frame: 44100 into 48000 at normal pitch is 0.91875.
            const double step = (double)slot.frequency * pitch / (double)sampleRate;
            const uint32_t count = last - first;
            float* target = destination + (size_t)first * (size_t)mixChannels;
            float* into = target;
            const bool keepHistory = slot.history.frames != nullptr;
            // The direct path and the send into the 3D reverbs, millibels to gains.
            const float direct = slot.reverb.direct == 0 ? 1.0f : MillibelsToGain(slot.reverb.direct);
            const float send = reverbActive && slot.reverb.room > -10000 ? MillibelsToGain(slot.reverb.room) : 0.0f;
            // History and send need this channel by itself, but destination already holds others,
            // so it is then mixed into scratch2 first. Otherwise it goes straight into the
            // destination and saves a pass.
            const bool separate = keepHistory || direct != 1.0f || send > 0.0f;
            if (separate)
            {
                memset(scratch2, 0, sizeof(float) * count * (size_t)mixChannels);
                into = scratch2;
            }
            if (slot.playedDSP != nullptr)
                finished = MixPlayedDSP(slot, into, count, gains);
            else if (slot.sound->kind == SoundImpl::kSample)
                finished = MixSample(slot, into, count, gains, step);
            else
                finished = MixStreamed(slot, into, count, gains, step);
            if (separate)
            {
                const size_t samples = (size_t)count * (size_t)mixChannels;
                for (size_t k = 0; k < samples; k++)
                    target[k] += scratch2[k] * direct;
                if (send > 0.0f)
                {
                    float* sent = reverbSend + (size_t)first * (size_t)mixChannels;
                    for (size_t k = 0; k < samples; k++)
                        sent[k] += scratch2[k] * send;
                }
                // The history receives the channel before the direct gain, so occluding the direct
                // path does not change it.
                if (keepHistory)
                    slot.history.Append(scratch2, count, mixChannels);
            }
        }
        // Done after mixing, so the last frames are heard, and reached even when last <= first
        // left nothing to mix.
        if (finished || endReached)
            EndSlot(slotIndex);
    }

    // Turns the runtime format into a template argument, so the inner loops carry no format test.
    // A format not listed reports the end at once, which frees the slot from playing on in
    // silence.
    bool SystemImpl::MixSample(ChannelSlot& slot, float* destination, uint32_t frames, const float* gains, double step)
    {
        SoundImpl& sound = *slot.sound;
        const bool loop = (slot.mode & kModeLoopNormal) != 0;
        const int sc = sound.channels;
        const int oc = mixChannels;
        switch (sound.format)
        {
            case kFormatPCM8: return ResampleSampleOfFormat<kFormatPCM8>(sound.data, sound.frames, sc, oc, loop, slot.position, step, gains, destination, frames);
            case kFormatPCM16: return ResampleSampleOfFormat<kFormatPCM16>(sound.data, sound.frames, sc, oc, loop, slot.position, step, gains, destination, frames);
            case kFormatPCM24: return ResampleSampleOfFormat<kFormatPCM24>(sound.data, sound.frames, sc, oc, loop, slot.position, step, gains, destination, frames);
            case kFormatPCM32: return ResampleSampleOfFormat<kFormatPCM32>(sound.data, sound.frames, sc, oc, loop, slot.position, step, gains, destination, frames);
            case kFormatPCMFloat: return ResampleSampleOfFormat<kFormatPCMFloat>(sound.data, sound.frames, sc, oc, loop, slot.position, step, gains, destination, frames);
            default: return true;
        }
    }

    // Plays an effect unit as a source. Three buffers are needed at once: scratch as silent input,
    // scratch3 as output, and scratch2, which may be the destination. The unit produces
    // mixChannels channels, so the gain matrix is square.
    bool SystemImpl::MixPlayedDSP(ChannelSlot& slot, float* destination, uint32_t frames, const float* gains)
    {
        DSPImpl& dsp = *slot.playedDSP;
        const size_t samples = (size_t)frames * (size_t)mixChannels;
        memset(scratch, 0, sizeof(float) * samples);
        memset(scratch3, 0, sizeof(float) * samples);
        if (dsp.read != nullptr)
        {
            DSPState state = { &dsp, dsp.userData };
            dsp.read(&state, scratch, scratch3, frames, mixChannels, mixChannels);
        }
        else
            ProcessEffect(dsp, scratch3, frames, mixChannels, sampleRate);
        for (uint32_t i = 0; i < frames; i++)
        {
            for (int c = 0; c < mixChannels; c++)
            {
                const float v = scratch3[(size_t)i * (size_t)mixChannels + (size_t)c];
                const float* row = gains + c * mixChannels;
                for (int o = 0; o < mixChannels; o++)
                    destination[(size_t)i * (size_t)mixChannels + (size_t)o] += v * row[o];
            }
        }
        // A unit has no length of its own; the channel lasts until its end clock or until it is
        // stopped.
        return false;
    }

    // Slides and refills the slot's window of decoded float frames so that it covers framesNeeded
    // from firstNeeded, as far as data and room allow. MixStreamed ignores the result and reads
    // windowStart, windowCount, sourceEnded and starved instead.
    bool SystemImpl::FillWindow(ChannelSlot& slot, uint64_t firstNeeded, uint32_t framesNeeded)
    {
        SoundImpl& sound = *slot.sound;
        Decoder* decoder = slot.ownDecoder != nullptr ? slot.ownDecoder : sound.decoder;
        const int sc = sound.channels;
        const uint32_t frameBytes = (uint32_t)(FormatBytes(decoder->Format().format) * sc);
        if (frameBytes == 0)
        {
            slot.sourceEnded = true;
            return false;
        }
        const bool loop = (slot.mode & kModeLoopNormal) != 0;
        bool restarted = false;
        for (;;)
        {
            if (firstNeeded > slot.windowStart && slot.windowCount > 0)
            {
                // Frames already played are dropped to make room: a window of 500 frames from
                // 1000, needed from 1200, loses 200 and keeps 300. If the need lies beyond the
                // window, all of it goes and decoding carries on until it catches up. The ranges
                // can overlap, hence memmove.
                const uint64_t behind = firstNeeded - slot.windowStart;
                const uint32_t drop = (uint32_t)(behind < slot.windowCount ? behind : slot.windowCount);
                memmove(slot.window, slot.window + (size_t)drop * (size_t)sc, sizeof(float) * (size_t)(slot.windowCount - drop) * (size_t)sc);
                slot.windowStart += drop;
                slot.windowCount -= drop;
            }
            if (slot.windowCount == 0 && firstNeeded > slot.windowStart && slot.sourceEnded)
                return false;
            if (slot.windowStart + slot.windowCount >= firstNeeded + framesNeeded || slot.sourceEnded)
                return true;
            const uint32_t space = slot.windowCapacity - slot.windowCount;
            // The window is full even without the played frames; the caller plays what is there
            // and asks again.
            if (space == 0)
                return true;
            // One read is bounded by the raw decode buffer, the free window space and the sound's
            // own decodeFrames.
            uint32_t ask = decodeBufferBytes / frameBytes;
            if (ask > space)
                ask = space;
            if (ask > sound.decodeFrames)
                ask = sound.decodeFrames;
            uint32_t got = 0;
            const int result = decoder->Read(decodeBuffer, ask, &got);
            // Frames delivered are kept before the result is examined, so data that arrives
            // together with an error or a wait is still used.
            if (got > 0)
            {
                PCMToFloat(decoder->Format().format, decodeBuffer, slot.window + (size_t)slot.windowCount * (size_t)sc, got * (uint32_t)sc);
                slot.windowCount += got;
                restarted = false;
            }
            // Waiting is not the end: sourceEnded stays false, so the channel survives and tries
            // again in the next block.
            if (result == kErrNotReady)
            {
                slot.starved = true;
                return false;
            }
            if (result != kOk)
            {
                slot.sourceEnded = true;
                return false;
            }
            if (got < ask)
            {
                // A short read marks the end of the source. restarted is cleared by any frames
                // received, so a very short loop can rewind many times for one request, but a
                // source that yields nothing straight after a rewind ends instead of spinning
                // forever.
                if (!loop || restarted || decoder->Seek(0) != kOk)
                {
                    slot.sourceEnded = true;
                    return true;
                }
                // Played frames run on; the decoder starts its next pass.
                restarted = true;
            }
        }
    }

    // Works like ResampleSample, but on the slot's decoded window. Position and windowStart both
    // count frames played since the start and do not wrap at a loop, so they stay comparable
    // across passes.
    bool SystemImpl::MixStreamed(ChannelSlot& slot, float* destination, uint32_t frames, const float* gains, double step)
    {
        const int sc = slot.sound->channels;
        const int oc = mixChannels;
        slot.starved = false;
        uint32_t done = 0;
        while (done < frames)
        {
            const uint64_t first = (uint64_t)slot.position;
            // The two extra frames cover the neighbour used for interpolation and the fraction of
            // the position: 1024 frames at step 1 ask for 1026.
            const double span = (double)(frames - done) * step + 2.0;
            uint32_t wanted = span < (double)(slot.windowCapacity - 1) ? (uint32_t)span : slot.windowCapacity - 1;
            FillWindow(slot, first, wanted);
            const uint64_t end = slot.windowStart + slot.windowCount;
            const uint32_t before = done;
            while (done < frames)
            {
                const uint64_t i0 = (uint64_t)slot.position;
                if (i0 < slot.windowStart || i0 >= end)
                    break;
                uint64_t i1 = i0 + 1;
                if (i1 >= end)
                {
                    // The next frame is still to come, so playing stops here to fetch it; only at
                    // the true end does the last frame stand in for its successor.
                    if (!slot.sourceEnded)
                        break;
                    i1 = i0;
                }
                const float fraction = (float)(slot.position - (double)i0);
                const float* a = slot.window + (size_t)(i0 - slot.windowStart) * (size_t)sc;
                const float* b = slot.window + (size_t)(i1 - slot.windowStart) * (size_t)sc;
                float* out = destination + (size_t)done * (size_t)oc;
                for (int c = 0; c < sc; c++)
                {
                    const float v = a[c] + (b[c] - a[c]) * fraction;
                    const float* row = gains + c * oc;
                    for (int o = 0; o < oc; o++)
                        out[o] += v * row[o];
                }
                slot.position += step;
                done++;
            }
            // A full pass without output means refilling no longer helps. While starved, the rest
            // of the block stays untouched and the position stands still, so the stream later
            // resumes without skipping anything.
            if (done == before)
            {
                // Nothing more to play: the end, or data that has not arrived yet.
                return slot.sourceEnded && !slot.starved;
            }
        }
        return false;
    }

    // Feeds each running recording with a sine wave from its configured driver, written into the
    // target sound in that sound's own format and rate.
    void SystemImpl::AdvanceRecordings(uint32_t frames)
    {
        const std::vector<RecordDriverConfig>& drivers = ConfiguredRecordDrivers();
        for (int d = 0; d < 8 && d < (int)drivers.size(); d++)
        {
            RecordDriverState& record = recordings[d];
            // An empty sound must be skipped, as its length is the divisor of the modulo and fmod
            // below.
            if (!record.recording || record.sound == nullptr || record.sound->frames == 0)
                continue;
            SoundImpl& sound = *record.sound;
            const RecordDriverConfig& source = drivers[(size_t)d];
            // Output frames converted to the sound's rate: 1024 at 48000 into a 16000 Hz sound is
            // 341.33, and the fraction is carried along in position.
            const double advance = (double)frames * sound.frequency / (double)sampleRate;
            const double end = record.position + advance;
            const int bytes = FormatBytes(sound.format);
            const double phaseStep = 2.0 * 3.14159265358979323846 * source.sineFrequency / sound.frequency;
            uint64_t frame = (uint64_t)record.position;
            for (; (double)frame < end; frame++)
            {
                // A one-shot recording stops when the sound is full; a looping one goes on, and
                // the modulo below overwrites from the start.
                if (frame >= sound.frames)
                {
                    if (!record.loop)
                    {
                        record.recording = false;
                        break;
                    }
                }
                const uint64_t at = frame % sound.frames;
                // The phase is kept in the record between blocks, so the wave continues without a
                // jump; every channel of a frame gets the same value.
                const float value = (float)(source.amplitude * std::sin(record.phase));
                record.phase += phaseStep;
                for (int c = 0; c < sound.channels; c++)
                    StoreFloat(sound.format, value, sound.data + (at * (uint64_t)sound.channels + (uint64_t)c) * (uint64_t)bytes);
            }
            if (!record.recording)
            {
                // Left at the full length, so the finished recording reads as complete rather than
                // as the overshooting end.
                record.position = (double)sound.frames;
                continue;
            }
            // In a sound of 16000 frames, 15900 + 341.33 wraps to 241.33.
            record.position = end;
            if (record.position >= (double)sound.frames)
                record.position = std::fmod(record.position, (double)sound.frames);
        }
    }
}

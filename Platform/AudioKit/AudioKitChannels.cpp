// The kit's channels: a sound or a DSP unit played on a free channel slot (the system's
// PlaySound and PlayDSP), and the channel's calls (stop, pause, group, frequency, volume, pan,
// priority, mode, position, delay, 3D attributes, wave data and spectrum).
#include <limits>
#include "Platform/AudioKit/AudioKitCalls.h"

namespace AudioKit
{
    // --- Playing -------------------------------------------------------------------------------

    Result System::PlaySound(Sound* sound, bool paused, Channel* channel)
    {
        // The lock is held until return, so picking a slot, filling it and handing out its handle
        // happen as one step. The caller's handle is reset before the checks, so a refused play
        // does not leave an earlier handle in it.
        SystemImpl* s = Impl(this);
        Mutex::AutoLock guard(s->lock);
        AnswerIfAsked(Channel(), channel);
        if (const Result refused = Ready(s, sound != nullptr && channel != nullptr))
            return refused;
        SoundImpl* played = Impl(sound);
        // A sound belongs to the system that made it; its slot bookkeeping would mean nothing in
        // another system's slot table.
        if (played->system != s)
            return kErrInvalidHandle;
        // The slot is found before a playing stream is ended. With no slot free the call fails and
        // the stream keeps playing where it was, and the new index cannot be the one the stream
        // still holds.
        const int index = s->FreeSlot();
        if (index < 0)
            return kErrChannelAlloc;
        // A stream plays once at a time: a new play takes it from its channel.
        if (played->kind == SoundImpl::kStream)
        {
            if (played->streamSlot >= 0)
                s->EndSlot(played->streamSlot);
            // The stream's one decoder stands wherever the last play left it, so it goes back to
            // frame 0. Noting the new slot afterwards lets the next play find the channel to take
            // the stream from.
            played->decoder->Seek(0);
            played->streamSlot = index;
        }
        ChannelSlot& slot = s->StartSlot(index, paused);
        slot.sound = played;
        // The sound's values are only starting values. They are copied into the slot, so the
        // channel's setters change this play and leave the sound and its other channels alone.
        slot.frequency = played->frequency;
        slot.priority = played->priority;
        // Just the loop, 2D/3D and rolloff flags matter to a playing channel; the sound's other
        // mode bits stay behind.
        slot.mode = played->mode & (kModeLoopOff | kModeLoopNormal | kMode2D | kMode3D | kMode3DCustomRolloff);
        if (played->kind == SoundImpl::kCompressedSample)
        {
            // A compressed sample gets a decoder per channel, reading the same encoded bytes.
            // Several channels can then play one sample at different positions, which a stream
            // with its single decoder cannot do.
            DecoderOptions options;
            options.mode = played->mode;
            options.info = &played->info;
            options.outputRate = s->sampleRate;
            Decoder* decoder = nullptr;
            const int result = CreateDecoder(played->type, CreateMemorySource(played->encoded, played->encodedBytes, false), options, &decoder);
            if (result != kOk)
            {
                // The slot was already started, so it has to be ended here or it would stay taken
                // with nothing to decode.
                s->EndSlot(index);
                return (Result)result;
            }
            slot.ownDecoder = decoder;
        }
        if (played->kind != SoundImpl::kSample)
        {
            // Decoded sources are played through a window of interleaved floats, counted in
            // frames. For stereo that is 8192 * 2 * 4 = 65536 bytes. A plain sample is read from
            // memory and needs none.
            slot.windowCapacity = 8192;
            slot.window = static_cast<float*>(KitAlloc(sizeof(float) * slot.windowCapacity * (size_t)played->channels, kMemoryTypeStreamDecode));
        }
        *channel = s->HandleFor(index);
        return kOk;
    }

    // Plays a unit as a channel's source. In contrast to PlaySound, the unit's earlier channel is
    // ended before a slot is looked for, so a unit can restart even when it held the last free
    // slot. If no slot is found, the unit has already been stopped and disconnected.
    Result System::PlayDSP(DSP* dsp, bool paused, Channel* channel)
    {
        SystemImpl* s = Impl(this);
        Mutex::AutoLock guard(s->lock);
        AnswerIfAsked(Channel(), channel);
        if (const Result refused = Ready(s, dsp != nullptr && channel != nullptr))
            return refused;
        DSPImpl* unit = Impl(dsp);
        if (unit->system != s)
            return kErrInvalidHandle;
        if (unit->playingSlot >= 0)
            s->EndSlot(unit->playingSlot);
        // The unit becomes the source of a slot, so it first leaves whatever place it had in a DSP
        // chain.
        DisconnectDSP(unit);
        const int index = s->FreeSlot();
        if (index < 0)
            return kErrChannelAlloc;
        ChannelSlot& slot = s->StartSlot(index, paused);
        slot.playedDSP = unit;
        // A unit has no rate of its own and runs at the mix rate. It has no end either, hence the
        // loop flag.
        slot.frequency = (float)s->sampleRate;
        slot.mode = kModeLoopNormal | kMode2D;
        unit->playingSlot = index;
        *channel = s->HandleFor(index);
        return kOk;
    }

    // --- Channel -------------------------------------------------------------------------------

#define DUROZ_KIT_CHANNEL_SLOT()                                           \
    if (m_System == nullptr)                                               \
        return kErrInvalidHandle;                                          \
    SystemImpl* s = Impl(m_System);                                        \
    Mutex::AutoLock guard(s->lock);                                        \
    ChannelSlot* slot = s->FindSlot(*this);                                \
    if (slot == nullptr)                                                   \
        return kErrInvalidHandle;
// The expansion takes the system's lock and resolves the handle before it writes. A handle whose
// slot is gone gets kErrInvalidHandle and changes nothing. The value is stored unchecked, so
// fields with a range have written-out setters below.
#define DUROZ_KIT_CHANNEL_SETTER(Method, Type, field) \
    Result Channel::Method(Type value) { DUROZ_KIT_CHANNEL_SLOT(); slot->field = value; return kOk; }
// Same lookup as the setter, with the field read under the lock.
#define DUROZ_KIT_CHANNEL_GETTER(Method, Type, field) \
    Result Channel::Method(Type* value) { DUROZ_KIT_CHANNEL_SLOT(); return Answer(slot->field, value); }

    Result Channel::Stop()
    {
        DUROZ_KIT_CHANNEL_SLOT();
        s->EndSlot((int)m_Index);
        return kOk;
    }

    DUROZ_KIT_CHANNEL_SETTER(SetPaused, bool, paused)
    DUROZ_KIT_CHANNEL_GETTER(GetPaused, bool, paused)

    Result Channel::IsPlaying(bool* playing)
    {
        // The answer is set to false before the lookup, because the lookup returns early on a dead
        // handle. A finished channel therefore gives false together with kErrInvalidHandle. A
        // paused channel still owns its slot and counts as playing.
        if (playing == nullptr)
            return kErrInvalidParam;
        *playing = false;
        DUROZ_KIT_CHANNEL_SLOT();
        *playing = true;
        (void)slot;
        return kOk;
    }

    Result Channel::SetChannelGroup(ChannelGroup* group)
    {
        DUROZ_KIT_CHANNEL_SLOT();
        // Null means the master group, so a channel always has a group to be mixed into.
        ChannelGroupImpl* target = group != nullptr ? Impl(group) : s->master;
        if (target->system != s)
            return kErrInvalidParam;
        slot->group = target;
        return kOk;
    }

    DUROZ_KIT_CHANNEL_GETTER(GetChannelGroup, ChannelGroup*, group)

    Result Channel::SetFrequency(float frequency)
    {
        DUROZ_KIT_CHANNEL_SLOT();
        // The bounds are 0 and infinity: no negative rate, and no upper limit.
        return StoreClamped(slot->frequency, frequency, 0.0f, std::numeric_limits<float>::infinity());
    }

    DUROZ_KIT_CHANNEL_GETTER(GetFrequency, float, frequency)

    Result Channel::SetVolume(float volume)
    {
        DUROZ_KIT_CHANNEL_SLOT();
        return StoreClamped(slot->volume, volume, 0.0f, 1.0f);
    }

    DUROZ_KIT_CHANNEL_GETTER(GetVolume, float, volume)

    Result Channel::SetPan(float pan)
    {
        DUROZ_KIT_CHANNEL_SLOT();
        return StoreClamped(slot->pan, pan, -1.0f, 1.0f);
    }

    Result Channel::SetPriority(int priority)
    {
        DUROZ_KIT_CHANNEL_SLOT();
        // Both ends, 0 and 256, are accepted. A value outside is refused and the old priority
        // stays.
        if (priority < 0 || priority > 256)
            return kErrInvalidParam;
        slot->priority = priority;
        return kOk;
    }

    DUROZ_KIT_CHANNEL_SETTER(SetMute, bool, mute)

    Result Channel::SetMode(uint32_t mode)
    {
        // Changes just the flag pairs named in mode. Passing kMode3D alone switches the channel to
        // 3D and keeps its looping as it was. If both flags of a pair are given, kModeLoopNormal
        // and kMode3D win. The custom rolloff flag can be added here but not taken away.
        DUROZ_KIT_CHANNEL_SLOT();
        if ((mode & (kModeLoopOff | kModeLoopNormal)) != 0)
            slot->mode = (slot->mode & ~(uint32_t)(kModeLoopOff | kModeLoopNormal)) | ((mode & kModeLoopNormal) != 0 ? kModeLoopNormal : kModeLoopOff);
        if ((mode & (kMode2D | kMode3D)) != 0)
            slot->mode = (slot->mode & ~(uint32_t)(kMode2D | kMode3D)) | ((mode & kMode3D) != 0 ? kMode3D : kMode2D);
        if ((mode & kMode3DCustomRolloff) != 0)
            slot->mode |= kMode3DCustomRolloff;
        return kOk;
    }

    DUROZ_KIT_CHANNEL_GETTER(GetMode, uint32_t, mode)

    Result Channel::SetPosition(uint32_t position, int timeUnit)
    {
        DUROZ_KIT_CHANNEL_SLOT();
        // A channel playing a DSP unit has no sound and so nothing to seek in.
        if (slot->sound == nullptr)
            return kErrBadCommand;
        SoundImpl* sound = slot->sound;
        // Every unit is turned into a frame of the sound, by the sound's own rate and not the
        // channel's current frequency. At 44100 Hz, 1500 ms is frame 66150. With 2-byte stereo
        // samples a frame is 4 bytes, so byte 4002 rounds down to frame 1000.
        uint64_t frame = 0;
        if (timeUnit == kTimeUnitPCM)
            frame = position;
        else if (timeUnit == kTimeUnitMS)
            frame = (uint64_t)((double)position * sound->frequency / 1000.0);
        else if (timeUnit == kTimeUnitPCMBytes && sound->channels > 0 && FormatBytes(sound->format) > 0)
            frame = position / (uint64_t)(FormatBytes(sound->format) * sound->channels);
        else
            return kErrInvalidParam;
        // A position past the end lands on the last frame: 5000 in a sound of 1000 frames becomes
        // 999. A length of 0 is taken as unknown and the position is left as asked.
        if (sound->frames > 0 && frame >= sound->frames)
            frame = sound->frames > 0 ? sound->frames - 1 : 0;
        if (sound->kind == SoundImpl::kSample)
        {
            slot->position = (double)frame;
            return kOk;
        }
        // Compressed samples seek the channel's own decoder, streams the one kept by the sound.
        Decoder* decoder = slot->ownDecoder != nullptr ? slot->ownDecoder : sound->decoder;
        // Seeking comes before any change to the slot, so a failed seek leaves the position and
        // the window as they were.
        const int result = decoder->Seek(frame);
        if (result != kOk)
            return (Result)result;
        slot->position = (double)frame;
        // The frames in the window belong to the old place. It is emptied and restarted at the new
        // frame, and the end mark is cleared so that decoding goes on after a seek back from the
        // end.
        slot->windowStart = frame;
        slot->windowCount = 0;
        slot->sourceEnded = false;
        return kOk;
    }

    Result Channel::GetPosition(uint32_t* position, int timeUnit)
    {
        DUROZ_KIT_CHANNEL_SLOT();
        if (position == nullptr)
            return kErrInvalidParam;
        // The fraction of the playing position is dropped. A channel playing a DSP unit answers 0,
        // whatever the time unit.
        uint64_t frame = (uint64_t)slot->position;
        SoundImpl* sound = slot->sound;
        if (sound == nullptr)
        {
            *position = 0;
            return kOk;
        }
        // A looping stream's played frames run on past its end.
        if (sound->kind != SoundImpl::kSample && sound->frames > 0)
            frame %= sound->frames;
        // The reverse of SetPosition's conversion: frame 66150 at 44100 Hz is 1500 ms. A sound
        // without a rate answers 0 ms instead of dividing by zero.
        if (timeUnit == kTimeUnitPCM)
            *position = (uint32_t)frame;
        else if (timeUnit == kTimeUnitMS)
            *position = sound->frequency > 0.0f ? (uint32_t)((double)frame * 1000.0 / sound->frequency) : 0;
        else if (timeUnit == kTimeUnitPCMBytes)
            *position = (uint32_t)(frame * (uint64_t)(FormatBytes(sound->format) * sound->channels));
        else
            return kErrInvalidParam;
        return kOk;
    }

    Result Channel::SetDelay(int delayType, uint64_t dspClock)
    {
        // Sets one end of the playing span per call, in ticks of the DSP clock; the other end
        // keeps its value.
        DUROZ_KIT_CHANNEL_SLOT();
        if (delayType == kDelayDSPClockStart)
            slot->startClock = dspClock;
        else if (delayType == kDelayDSPClockEnd)
            slot->endClock = dspClock;
        else
            return kErrInvalidParam;
        return kOk;
    }

    Result Channel::GetDelay(int delayType, uint64_t* dspClock)
    {
        DUROZ_KIT_CHANNEL_SLOT();
        if (dspClock == nullptr)
            return kErrInvalidParam;
        if (delayType == kDelayDSPClockStart)
            *dspClock = slot->startClock;
        else if (delayType == kDelayDSPClockEnd)
            *dspClock = slot->endClock;
        else
            return kErrInvalidParam;
        return kOk;
    }

    Result Channel::Set3DAttributes(const Vector* position, const Vector* velocity)
    {
        DUROZ_KIT_CHANNEL_SLOT();
        TakeIfGiven(slot->position3D, position);
        TakeIfGiven(slot->velocity3D, velocity);
        return kOk;
    }

    Result Channel::Set3DMinMaxDistance(float minimum, float maximum)
    {
        DUROZ_KIT_CHANNEL_SLOT();
        // The two are checked together before either is stored, so the slot never holds a minimum
        // above its maximum. Equal distances are allowed.
        if (!Finite(minimum) || !Finite(maximum) || minimum < 0.0f || maximum < minimum)
            return kErrInvalidParam;
        slot->minimumDistance = minimum;
        slot->maximumDistance = maximum;
        return kOk;
    }

    Result Channel::Set3DPanLevel(float level)
    {
        DUROZ_KIT_CHANNEL_SLOT();
        return StoreInRange(slot->panLevel, level, 0.0f, 1.0f);
    }

    Result Channel::Set3DSpread(float degrees)
    {
        DUROZ_KIT_CHANNEL_SLOT();
        return StoreInRange(slot->spread, degrees, 0.0f, 360.0f);
    }

    Result Channel::Set3DDopplerLevel(float level)
    {
        DUROZ_KIT_CHANNEL_SLOT();
        return StoreInRange(slot->dopplerLevel, level, 0.0f, 5.0f);
    }

    Result Channel::Set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume)
    {
        DUROZ_KIT_CHANNEL_SLOT();
        // The angles must nest: 0 <= inside <= outside <= 360. An inside of 90 with an outside of
        // 60 is refused, and none of the three values is stored.
        if (insideAngle < 0.0f || outsideAngle < insideAngle || outsideAngle > 360.0f || outsideVolume < 0.0f || outsideVolume > 1.0f)
            return kErrInvalidParam;
        slot->coneInside = insideAngle;
        slot->coneOutside = outsideAngle;
        slot->coneOutsideVolume = outsideVolume;
        return kOk;
    }

    DUROZ_KIT_CHANNEL_SETTER(SetReverbProperties, const ChannelReverbProperties&, reverb)
    DUROZ_KIT_CHANNEL_SETTER(SetUserData, void*, userData)

    Result Channel::GetUserData(void** data)
    {
        // Cleared ahead of the lookup, so a dead handle does not leave the caller with an old
        // pointer.
        AnswerIfAsked(nullptr, data);
        DUROZ_KIT_CHANNEL_SLOT();
        return Answer(slot->userData, data);
    }

    DUROZ_KIT_CHANNEL_GETTER(GetCurrentSound, Sound*, sound)

    Result Channel::GetWaveData(float* values, int count, int channelOffset)
    {
        // The history is laid out in the mix's channels, so channelOffset picks an output channel
        // such as left or right, not a channel of the sound.
        DUROZ_KIT_CHANNEL_SLOT();
        return (Result)ReadWaveData(slot->history, s->mixChannels, values, count, channelOffset);
    }

    Result Channel::GetSpectrum(float* values, int count, int channelOffset, int window)
    {
        // The whole transform runs with the system's lock held, so a large count keeps other calls
        // waiting longer.
        DUROZ_KIT_CHANNEL_SLOT();
        return (Result)ComputeSpectrum(slot->history, s->mixChannels, values, count, channelOffset, window);
    }

#undef DUROZ_KIT_CHANNEL_GETTER
#undef DUROZ_KIT_CHANNEL_SETTER
#undef DUROZ_KIT_CHANNEL_SLOT
}

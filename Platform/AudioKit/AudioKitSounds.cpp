// The kit's sounds: made by the system (CreateSound and CreateStream: samples decoded whole,
// compressed samples, streams, sounds the caller fills, their formats and limits), and the
// sound's own calls (release, length, format, mode, lock and unlock).
#include <cstring>
#include "Platform/AudioKit/AudioKitCalls.h"

namespace AudioKit
{
    namespace
    {
        // The largest sound the kit holds in memory.
        const uint64_t kMaximumSoundBytes = 0x40000000u;

        // UTF-16 (native order, zero-terminated) to UTF-8.
        std::string NarrowName(const uint16_t* wide)
        {
            // Each pass encodes one code point. A surrogate pair is joined first: D83D DE00 gives
            // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as F0 9F 98 80. Looking at wide[i
            // + 1] stays within the string, because wide[i] is not the terminator. A surrogate
            // without its partner is encoded by itself in three bytes.
            std::string out;
            for (size_t i = 0; wide[i] != 0; i++)
            {
                uint32_t c = wide[i];
                if (c >= 0xD800 && c <= 0xDBFF && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF)
                {
                    c = 0x10000 + ((c - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
                    // Steps over the second half of the pair, which would otherwise be encoded
                    // again.
                    i++;
                }
                if (c < 0x80)
                    out += (char)c;
                else if (c < 0x800)
                {
                    // Two bytes hold 5 + 6 bits: 0xE9 becomes C3 A9.
                    out += (char)(0xC0 | (c >> 6));
                    out += (char)(0x80 | (c & 0x3F));
                }
                else if (c < 0x10000)
                {
                    // Three bytes hold 4 + 6 + 6 bits: 0x20AC becomes E2 82 AC.
                    out += (char)(0xE0 | (c >> 12));
                    out += (char)(0x80 | ((c >> 6) & 0x3F));
                    out += (char)(0x80 | (c & 0x3F));
                }
                else
                {
                    out += (char)(0xF0 | (c >> 18));
                    out += (char)(0x80 | ((c >> 12) & 0x3F));
                    out += (char)(0x80 | ((c >> 6) & 0x3F));
                    out += (char)(0x80 | (c & 0x3F));
                }
            }
            return out;
        }

        // Sounds of these types are given the system's output rate as their frequency when they
        // are created.
        bool IsTracker(int type)
        {
            return type == kSoundTypeIT || type == kSoundTypeMOD || type == kSoundTypeS3M || type == kSoundTypeXM;
        }

        // Decodes the whole of a decoder into a sample's PCM data.
        int DecodeAll(Decoder& decoder, SoundImpl& sound)
        {
            const DecoderFormat& format = decoder.Format();
            // Zero when the format has no fixed sample size or there are no channels; without this
            // check the sizes below would all be 0.
            const uint64_t frameBytes = (uint64_t)FormatBytes(format.format) * (uint64_t)format.channels;
            if (frameBytes == 0)
                return kErrFormat;
            // A known length is read in one go; one more read then finds the end.
            uint64_t capacity = (format.frames > 0 ? format.frames : (uint64_t)format.frequency) + 1;
            // If the decoder gives no length, the first guess is one second of frames. The spare
            // frame lets a known length end without growing the buffer: for 1000 frames the
            // capacity is 1001, the read asks for 1001, gets 1000, and the short count ends the
            // loop.
            if (capacity * frameBytes > kMaximumSoundBytes)
                return kErrMemory;
            uint8_t* data = static_cast<uint8_t*>(KitAlloc((size_t)(capacity * frameBytes), kMemoryTypeSampleData));
            if (data == nullptr)
                return kErrMemory;
            uint64_t frames = 0;
            int result = kOk;
            for (;;)
            {
                // Reached only when the sound is longer than the buffer. The buffer doubles until
                // that would pass kMaximumSoundBytes. If growing fails, data still points to the
                // old block, which is freed below.
                if (frames == capacity)
                {
                    uint8_t* grown = capacity * 2 * frameBytes <= kMaximumSoundBytes
                                         ? static_cast<uint8_t*>(KitRealloc(data, (size_t)(capacity * 2 * frameBytes), kMemoryTypeSampleData))
                                         : nullptr;
                    if (grown == nullptr)
                    {
                        result = kErrMemory;
                        break;
                    }
                    data = grown;
                    capacity *= 2;
                }
                const uint64_t room = capacity - frames;
                // At most 16384 frames are asked for at a time, which also keeps the count within
                // the 32 bits that Read takes.
                const uint32_t ask = (uint32_t)(room < 16384 ? room : 16384);
                uint32_t got = 0;
                result = decoder.Read(data + frames * frameBytes, ask, &got);
                frames += got;
                // A short read is taken as the end of the sound, so a decoder must fill the whole
                // request until it runs out.
                if (result != kOk || got < ask)
                    break;
            }
            // A decoder that opens but yields nothing counts as a bad format, so a sample with no
            // frames is never produced.
            if (result == kOk && frames == 0)
                result = kErrFormat;
            // The sound has not been given the block yet, so it has to be freed here.
            if (result != kOk)
            {
                KitFree(data, kMemoryTypeSampleData);
                return result;
            }
            // Hands back the unused tail. If shrinking fails the larger block is still valid and
            // is kept.
            if (frames < capacity)
            {
                uint8_t* fitted = static_cast<uint8_t*>(KitRealloc(data, (size_t)(frames * frameBytes), kMemoryTypeSampleData));
                if (fitted != nullptr)
                    data = fitted;
            }
            // The sound owns the block from here. The counted frames replace the length that
            // TakeFormat copied from the decoder, which may have been missing or inexact.
            sound.data = data;
            sound.dataBytes = frames * frameBytes;
            sound.frames = frames;
            return kOk;
        }

        // Must run before DecodeAll, whose exact frame count would otherwise be overwritten by the
        // decoder's own figure.
        void TakeFormat(SoundImpl& sound, const DecoderFormat& format)
        {
            sound.type = format.type;
            sound.format = format.format;
            sound.channels = format.channels;
            sound.bits = format.bits;
            sound.frequency = (float)format.frequency;
            sound.frames = format.frames;
        }
    }

    // --- Making sounds -------------------------------------------------------------------------

    Result System::CreateStream(const void* nameOrData, uint32_t mode, CreateSoundInfo* info, Sound** sound)
    {
        // Drops the flags for the other two kinds, so that the mode names a stream and nothing
        // else.
        return CreateSound(nameOrData, (mode & ~(uint32_t)(kModeCreateSample | kModeCreateCompressedSample)) | kModeCreateStream, info, sound);
    }

    Result System::CreateSound(const void* nameOrData, uint32_t mode, CreateSoundInfo* info, Sound** sound)
    {
        // The work is done in a separate method so that every outcome, including the early
        // returns, passes through RecordCreation. The lock taken inside has been released by then.
        // Reading *sound is fine after a failure, because it is set to null before the other
        // checks.
        const Result result = CreateSoundUnlogged(nameOrData, mode, info, sound);
        RecordCreation(mode, info, result, sound != nullptr ? *sound : nullptr);
        return result;
    }

    // Checks the arguments, builds a SoundImpl from the caller's format or from a decoder, and
    // lists it with the system only once it is complete. The lock is held throughout, so loading
    // or decoding a long sound keeps the mixer waiting. From the creation of the SoundImpl on,
    // failures are collected in result and cleaned up in one place near the end.
    Result System::CreateSoundUnlogged(const void* nameOrData, uint32_t mode, CreateSoundInfo* info, Sound** sound)
    {
        SystemImpl* s = Impl(this);
        Mutex::AutoLock guard(s->lock);
        if (sound == nullptr)
            return kErrInvalidParam;
        *sound = nullptr;
        if (!s->initialised)
            return kErrUninitialized;
        // The caller states the size of its structure; a different size means a different layout,
        // whose fields could not be read correctly.
        if (info != nullptr && info->size != (int)sizeof(CreateSoundInfo))
            return kErrInvalidParam;
        if (const int failure = InjectedFailure("CreateSound"))
            return (Result)failure;
        // Works on a copy, so the code below can read settings whether or not the caller passed
        // any.
        CreateSoundInfo settings = info != nullptr ? *info : CreateSoundInfo();
        // The platform's hardware decoders and XMA do not exist here.
        if (settings.suggestedSoundType == kSoundTypeAudioQueue || settings.suggestedSoundType == kSoundTypeXMA)
            return kErrFormat;
        // A stream takes precedence over a compressed sample. With neither flag the sound is
        // decoded whole.
        const bool stream = (mode & kModeCreateStream) != 0;
        const bool compressed = !stream && (mode & kModeCreateCompressedSample) != 0;

        SoundImpl* created = KitNew<SoundImpl>();
        created->system = s;
        created->info = settings;
        created->userData = settings.userData;
        // Ends up between 1 and 4096 frames: a missing size gives 1024, and 10000 gives 4096.
        created->decodeFrames = settings.decodeBufferSize > 0 ? settings.decodeBufferSize : 1024;
        if (created->decodeFrames > 4096)
            created->decodeFrames = 4096;
        int result = kOk;

        if ((mode & kModeOpenUser) != 0)
        {
            // A negative channel count is turned into 0 before the unsigned multiplication, where
            // it would become huge; the zero frame size is then refused below.
            const uint64_t frameBytes = (uint64_t)FormatBytes(settings.format) * (uint64_t)(settings.channels > 0 ? settings.channels : 0);
            if (frameBytes == 0 || settings.channels > 16 || settings.defaultFrequency <= 0 || settings.length == 0)
                result = kErrInvalidParam;
            else if (settings.length > kMaximumSoundBytes)
                result = kErrMemory;
            if (result == kOk)
            {
                created->type = kSoundTypeUser;
                created->format = settings.format;
                created->channels = settings.channels;
                created->bits = FormatBytes(settings.format) * 8;
                created->frequency = (float)settings.defaultFrequency;
                // length is in bytes, and a partial frame at the end is dropped: 1001 bytes in
                // 4-byte frames give 250 frames, so dataBytes becomes 1000.
                created->frames = settings.length / frameBytes;
                if (stream)
                {
                    created->kind = SoundImpl::kStream;
                    created->decoder = CreateUserDecoder(created, settings);
                }
                else
                {
                    created->kind = SoundImpl::kSample;
                    created->dataBytes = created->frames * frameBytes;
                    created->data = static_cast<uint8_t*>(KitAlloc((size_t)created->dataBytes, kMemoryTypeSampleData));
                    if (created->data == nullptr)
                        result = kErrMemory;
                    else
                    {
                        // Gives defined contents to a sample without a pcmRead callback, and to
                        // bytes that the callback leaves untouched.
                        memset(created->data, 0, (size_t)created->dataBytes);
                        if (settings.pcmRead != nullptr)
                        {
                            // The callback fills the sample in pieces of at most decodeFrames:
                            // 2500 frames at 1024 arrive as 1024, 1024 and 452. It runs in the
                            // caller's thread with the system's lock held, before the sound has
                            // been listed or handed back.
                            for (uint64_t done = 0; done < created->frames;)
                            {
                                const uint64_t left = created->frames - done;
                                const uint32_t frames = (uint32_t)(left < created->decodeFrames ? left : created->decodeFrames);
                                settings.pcmRead(created, created->data + done * frameBytes, (uint32_t)(frames * frameBytes));
                                done += frames;
                            }
                        }
                    }
                }
            }
        }
        else
        {
            // The caller's own file callbacks come first, then the memory flags, then a path. With
            // fileOpen set, nameOrData is passed on as a name even if a memory flag is present.
            ByteSource* source = nullptr;
            if (settings.fileOpen != nullptr)
                result = CreateUserFileSource(static_cast<const char*>(nameOrData), settings, &source);
            else if ((mode & (kModeOpenMemory | kModeOpenMemoryPoint)) != 0)
            {
                if (nameOrData == nullptr || settings.length == 0)
                    result = kErrInvalidParam;
                else
                {
                    // A decoded sample is done with the bytes before this returns.
                    const bool copy = (mode & kModeOpenMemoryPoint) == 0 && (stream || compressed);
                    // A stream goes on reading after this method returns, so its bytes are copied
                    // unless kModeOpenMemoryPoint is given. With that flag the caller has to keep
                    // them in place for as long as the stream exists.
                    source = CreateMemorySource(nameOrData, settings.length, copy);
                    if (source == nullptr)
                        result = kErrMemory;
                }
            }
            else if (nameOrData == nullptr)
                result = kErrInvalidParam;
            else
            {
                const std::string path = (mode & kModeUnicode) != 0 ? NarrowName(static_cast<const uint16_t*>(nameOrData)) : std::string(static_cast<const char*>(nameOrData));
                result = CreateFileSource(path.c_str(), settings.fileOffset, settings.length, &source);
            }

            int type = kSoundTypeUnknown;
            if (result == kOk)
            {
                if ((mode & kModeOpenRaw) != 0)
                    type = kSoundTypeRaw;
                else
                {
                    // What the bytes show outranks the caller's hint, which is used only when
                    // detection finds nothing or agrees. A WAV suggested as a MOD is opened as a
                    // WAV.
                    const int detected = DetectSoundType(*source);
                    if (settings.suggestedSoundType != kSoundTypeUnknown && (detected == kSoundTypeUnknown || detected == settings.suggestedSoundType))
                        type = settings.suggestedSoundType;
                    else
                        type = detected;
                }
                if (type == kSoundTypeUnknown)
                {
                    // No decoder will take the source over, so it is deleted here; the failed
                    // result then skips both branches below.
                    KitDelete(source);
                    result = kErrFormat;
                }
            }

            DecoderOptions options;
            options.mode = mode;
            options.info = &settings;
            options.outputRate = s->sampleRate;
            // Compressed samples keep their bytes; PCM needs no decoding and is held as a sample.
            const bool keepEncoded = compressed && type != kSoundTypeWAV && type != kSoundTypeAIFF && type != kSoundTypeRaw;
            if (result == kOk && keepEncoded)
            {
                // The whole source is to be held in memory, so its size must be known and within
                // the limit. The limit also keeps the cast to 32 bits for Read exact.
                const uint64_t size = source->Size();
                if (size == 0 || size > kMaximumSoundBytes)
                    result = size == 0 ? kErrFormat : kErrMemory;
                else
                {
                    created->encoded = static_cast<uint8_t*>(KitAlloc((size_t)size, kMemoryTypeSampleData));
                    uint32_t got = 0;
                    // Detection has already used the source, so it is rewound before the copy. A
                    // read that comes back short counts as a bad file.
                    if (created->encoded == nullptr)
                        result = kErrMemory;
                    else if (source->Seek(0) != kOk || source->Read(created->encoded, (uint32_t)size, &got) != kOk || got != size)
                        result = kErrFileBad;
                    created->encodedBytes = size;
                }
                // The sound now has its own copy of the bytes, or the copy has failed; either way
                // the source is finished with.
                KitDelete(source);
                source = nullptr;
                if (result == kOk)
                {
                    // Opened once for the format and length.
                    Decoder* probe = nullptr;
                    // The memory source refers to created->encoded without copying it, so that
                    // block must outlive any decoder opened on it this way.
                    result = CreateDecoder(type, CreateMemorySource(created->encoded, created->encodedBytes, false), options, &probe);
                    if (result == kOk)
                    {
                        TakeFormat(*created, probe->Format());
                        KitDelete(probe);
                        created->kind = SoundImpl::kCompressedSample;
                        // Replaces the format just taken from the probe. GetLength looks for this
                        // value when it works out PCM bytes.
                        created->format = kFormatCompressed;
                    }
                }
            }
            else if (result == kOk)
            {
                Decoder* decoder = nullptr;
                // The source goes to the decoder here, and this method does not delete it
                // afterwards.
                result = CreateDecoder(type, source, options, &decoder);
                if (result == kOk)
                {
                    TakeFormat(*created, decoder->Format());
                    // A stream keeps its decoder for later reading. A sample needs it only for
                    // DecodeAll, and it is deleted whether or not that succeeds.
                    if (stream)
                    {
                        created->kind = SoundImpl::kStream;
                        created->decoder = decoder;
                    }
                    else
                    {
                        created->kind = SoundImpl::kSample;
                        result = DecodeAll(*decoder, *created);
                        KitDelete(decoder);
                    }
                }
            }
            // Comes after TakeFormat in both branches, which would otherwise put the decoder's
            // frequency back.
            if (result == kOk && IsTracker(created->type))
                created->frequency = (float)s->sampleRate;
        }

        if (result != kOk)
        {
            // The sound has not been added to s->sounds and *sound is still null, so nothing else
            // refers to it.
            DeleteSound(created);
            return (Result)result;
        }
        // The kind flags are rebuilt from what was actually made: a WAV requested as a compressed
        // sample is held as PCM and reports kModeCreateSample. Looping off and 2D are filled in
        // when the caller chose neither, so later code finds a choice in each group.
        uint32_t kept = mode & ~(uint32_t)(kModeCreateSample | kModeCreateCompressedSample | kModeCreateStream);
        if ((kept & (kModeLoopOff | kModeLoopNormal)) == 0)
            kept |= kModeLoopOff;
        if ((kept & (kMode2D | kMode3D)) == 0)
            kept |= kMode2D;
        kept |= created->kind == SoundImpl::kStream ? kModeCreateStream : created->kind == SoundImpl::kCompressedSample ? kModeCreateCompressedSample : kModeCreateSample;
        created->mode = kept;
        // Listed only now that every field is set, so whoever walks the list under the lock finds
        // finished sounds.
        s->sounds.push_back(created);
        *sound = created;
        return kOk;
    }

    // --- Sound ---------------------------------------------------------------------------------

    Result Sound::Release()
    {
        // Everything that refers to the sound is detached before it is deleted, all under one hold
        // of the lock. Mixing takes the same lock, so it cannot meet a half-removed sound. The
        // system pointer is fetched first because the sound no longer exists when the guard
        // unlocks.
        SoundImpl* sound = Impl(this);
        SystemImpl* s = sound->system;
        Mutex::AutoLock guard(s->lock);
        for (int i = 0; i < s->slotCount; i++)
        {
            if (s->slots[i].inUse && s->slots[i].sound == sound)
                s->EndSlot(i);
        }
        // Resets any recording into this sound to its default state, so that it no longer points
        // at the sound's data.
        for (RecordDriverState& record : s->recordings)
        {
            if (record.sound == sound)
                record = RecordDriverState();
        }
        EraseFrom(s->sounds, sound);
        DeleteSound(sound);
        return kOk;
    }

    Result Sound::GetLength(uint32_t* length, int timeUnit)
    {
        SoundImpl* sound = Impl(this);
        Mutex::AutoLock guard(sound->system->lock);
        if (length == nullptr)
            return kErrInvalidParam;
        // Worked out in 64 bits and capped at 0xFFFFFFFF at the end, so a very long sound reports
        // the largest value instead of wrapping to a small one.
        uint64_t value = 0;
        switch (timeUnit)
        {
            // 22050 frames at 44100 Hz give 500 ms. Without a frequency the length is 0, which
            // avoids a division by zero.
            case kTimeUnitMS: value = sound->frequency > 0.0f ? (uint64_t)((double)sound->frames * 1000.0 / sound->frequency) : 0; break;
            case kTimeUnitPCM: value = sound->frames; break;
            // A compressed sample is measured as if decoded to 16 bits: 1000 stereo frames give
            // 4000 bytes.
            case kTimeUnitPCMBytes: value = sound->frames * (uint64_t)(FormatBytes(sound->format == kFormatCompressed ? kFormatPCM16 : sound->format) * sound->channels); break;
            // Prefers the size of the kept encoded bytes; a sample held as PCM has none and gives
            // its data size.
            case kTimeUnitRawBytes: value = sound->encodedBytes != 0 ? sound->encodedBytes : sound->dataBytes; break;
            default: return kErrInvalidParam;
        }
        *length = value > 0xFFFFFFFFu ? 0xFFFFFFFFu : (uint32_t)value;
        return kOk;
    }

    Result Sound::GetFormat(int* type, int* format, int* channels, int* bits)
    {
        SoundImpl* sound = Impl(this);
        Mutex::AutoLock guard(sound->system->lock);
        AnswerIfAsked(sound->type, type);
        AnswerIfAsked(sound->format, format);
        AnswerIfAsked(sound->channels, channels);
        AnswerIfAsked(sound->bits, bits);
        return kOk;
    }

    Result Sound::GetDefaults(float* frequency, int* priority)
    {
        SoundImpl* sound = Impl(this);
        Mutex::AutoLock guard(sound->system->lock);
        // For tracker types this is the output rate set at creation, not a rate taken from the
        // file.
        AnswerIfAsked(sound->frequency, frequency);
        AnswerIfAsked(sound->priority, priority);
        return kOk;
    }

    DUROZ_KIT_GETTER(Sound, GetMode, uint32_t, mode)

    Result Sound::SetMode(uint32_t mode)
    {
        SoundImpl* sound = Impl(this);
        Mutex::AutoLock guard(sound->system->lock);
        // Only the loop and the 2D/3D bits can be changed after creation. Each group is replaced
        // only if the caller names one of its flags, so setting 3D leaves looping alone; other
        // bits are ignored and the call still succeeds.
        if ((mode & kModeLoopOff) != 0 || (mode & kModeLoopNormal) != 0)
            sound->mode = (sound->mode & ~(uint32_t)(kModeLoopOff | kModeLoopNormal)) | (mode & (kModeLoopOff | kModeLoopNormal));
        // If both are given, 3D wins.
        if ((mode & kMode2D) != 0 || (mode & kMode3D) != 0)
            sound->mode = (sound->mode & ~(uint32_t)(kMode2D | kMode3D)) | ((mode & kMode3D) != 0 ? kMode3D : kMode2D);
        return kOk;
    }

    DUROZ_KIT_SETTER(Sound, SetUserData, void*, userData)
    DUROZ_KIT_GETTER(Sound, GetUserData, void*, userData)

    Result Sound::Lock(uint32_t offset, uint32_t length, void** part1, void** part2, uint32_t* length1, uint32_t* length2)
    {
        // Treats the sample as a ring: a range that runs past the end continues at the start as
        // part2. With 1000 bytes, offset 800 and length 300, part1 is the last 200 bytes and part2
        // the first 100. The pointers lead straight into the sample's data.
        SoundImpl* sound = Impl(this);
        Mutex::AutoLock guard(sound->system->lock);
        if (part1 == nullptr || part2 == nullptr || length1 == nullptr || length2 == nullptr)
            return kErrInvalidParam;
        *part1 = *part2 = nullptr;
        *length1 = *length2 = 0;
        // Compressed samples and streams have no PCM block to hand out.
        if (sound->kind != SoundImpl::kSample || sound->data == nullptr)
            return kErrBadCommand;
        if (sound->locked)
            return kErrAlreadyLocked;
        if (offset >= sound->dataBytes || length == 0)
            return kErrInvalidParam;
        const uint64_t first = sound->dataBytes - offset;
        *part1 = sound->data + offset;
        *length1 = (uint32_t)(length < first ? length : first);
        if (length > first)
        {
            // Stops part2 where part1 begins, so one byte is not handed out twice: with 1000
            // bytes, offset 800 and length 1500, the remaining 1300 are cut to 800.
            const uint64_t rest = length - first;
            *part2 = sound->data;
            *length2 = (uint32_t)(rest < offset ? rest : offset);
        }
        // When an overrun is forced, part2 is set even if the range did not wrap, and may overlap
        // part1. Offset 0, length 100 and an extra 16 give 100 bytes in part1 and 16 in part2,
        // both from the start. The size of the data is still the upper limit.
        if (const uint32_t extra = TakeForcedLockOverrun())
        {
            *part2 = sound->data;
            const uint64_t wanted = (uint64_t)(length - *length1) + extra;
            *length2 = (uint32_t)(wanted < sound->dataBytes ? wanted : sound->dataBytes);
        }
        // The mutex is released on return; until Unlock, this flag alone marks the sound as
        // locked, and a second Lock is refused.
        sound->locked = true;
        return kOk;
    }

    // The arguments are ignored because the caller wrote directly into the sample's data, which
    // leaves nothing to copy back.
    Result Sound::Unlock(void*, void*, uint32_t, uint32_t)
    {
        SoundImpl* sound = Impl(this);
        Mutex::AutoLock guard(sound->system->lock);
        if (!sound->locked)
            return kErrBadCommand;
        sound->locked = false;
        return kOk;
    }

    // Takes no lock: the system pointer is set at creation, before the caller receives the sound.
    Result Sound::GetSystemObject(System** system)
    {
        if (system == nullptr)
            return kErrInvalidParam;
        *system = Impl(this)->system;
        return kOk;
    }
}

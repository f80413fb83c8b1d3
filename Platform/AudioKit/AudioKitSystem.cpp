#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include "Platform/AudioKit/AudioKitInternal.h"

namespace AudioKit
{
    namespace
    {
        AllocCallback gAlloc = nullptr;
        ReallocCallback gRealloc = nullptr;
        FreeCallback gFree = nullptr;

        int gDestination = kDestinationManual;
        std::string gDestinationPath;
        bool gPacedByCaller = false;

        // The largest sound the kit holds in memory.
        const uint64_t kMaximumSoundBytes = 0x40000000u;
        const int kMaximumChannels = 4093;

        SystemImpl* Impl(System* system) { return static_cast<SystemImpl*>(system); }
        SoundImpl* Impl(Sound* sound) { return static_cast<SoundImpl*>(sound); }
        ChannelGroupImpl* Impl(ChannelGroup* group) { return static_cast<ChannelGroupImpl*>(group); }
        DSPImpl* Impl(DSP* dsp) { return static_cast<DSPImpl*>(dsp); }
        Reverb3DImpl* Impl(Reverb3D* reverb) { return static_cast<Reverb3DImpl*>(reverb); }

        template<class T>
        void EraseFrom(KitVector<T*>& list, T* item)
        {
            for (size_t i = 0; i < list.size(); i++)
            {
                if (list[i] == item)
                {
                    list.erase(list.begin() + (long)i);
                    return;
                }
            }
        }

        bool Finite(float value) { return std::isfinite(value); }

        void CopyName(char* destination, int length, const char* name)
        {
            if (destination == nullptr || length <= 0)
                return;
            const size_t size = strnlen(name, (size_t)length - 1);
            memcpy(destination, name, size);
            destination[size] = '\0';
        }

        // The lock a system's objects share.
        Mutex& LockOf(SystemImpl* system) { return system->lock; }
        template<class Object>
        Mutex& LockOf(Object* object) { return object->system->lock; }

        // A value given to an out-parameter; a null one is refused.
        template<class Value, class Out>
        Result Answer(const Value& value, Out* out)
        {
            if (out == nullptr)
                return kErrInvalidParam;
            *out = value;
            return kOk;
        }

        // For the out-parameters a caller may leave out, and the in-parameters it may.
        template<class Value, class Out>
        void AnswerIfAsked(const Value& value, Out* out)
        {
            if (out != nullptr)
                *out = value;
        }
        template<class Field, class In>
        void TakeIfGiven(Field& field, const In* in)
        {
            if (in != nullptr)
                field = *in;
        }

        // A float parameter kept if it is finite and within its range, refused otherwise.
        Result StoreInRange(float& field, float value, float low, float high)
        {
            if (!Finite(value) || value < low || value > high)
                return kErrInvalidParam;
            field = value;
            return kOk;
        }
        // One brought into its range; not finite, refused as such.
        Result StoreClamped(float& field, float value, float low, float high)
        {
            if (!Finite(value))
                return kErrInvalidFloat;
            field = value < low ? low : value > high ? high : value;
            return kOk;
        }

        // The size of an object's list, or one of its items, to an out-parameter under the lock.
        template<class Object, class List>
        Result AnswerListSize(Object* object, List Object::*list, int* count)
        {
            Mutex::AutoLock guard(LockOf(object));
            return Answer((int)(object->*list).size(), count);
        }
        template<class Object, class List, class Out>
        Result AnswerListItem(Object* object, List Object::*list, int index, Out* item)
        {
            Mutex::AutoLock guard(LockOf(object));
            const List& items = object->*list;
            if (index < 0 || index >= (int)items.size())
                return kErrInvalidParam;
            return Answer(items[(size_t)index], item);
        }

        // Settings taken only before Init: refused once initialised, when not valid, or when the
        // test control fails the operation (none named: not asked).
        Result BeforeInit(SystemImpl* s, bool valid, const char* operation)
        {
            if (s->initialised)
                return kErrInitialized;
            if (!valid)
                return kErrInvalidParam;
            return operation != nullptr ? (Result)InjectedFailure(operation) : kOk;
        }

        // Calls that need their arguments and an initialised system.
        Result Ready(SystemImpl* s, bool argumentsGiven)
        {
            if (!argumentsGiven)
                return kErrInvalidParam;
            return s->initialised ? kOk : kErrUninitialized;
        }

        // The start of the calls that make an object: the out-parameter cleared, then as Ready,
        // then a failure the test control gives.
        template<class Out>
        Result BeginCreate(SystemImpl* s, Out** out, const char* operation)
        {
            if (out != nullptr)
                *out = nullptr;
            if (const Result refused = Ready(s, out != nullptr))
                return refused;
            return (Result)InjectedFailure(operation);
        }

        template<class Config>
        Result AnswerDriverName(const std::vector<Config>& drivers, int driver, char* name, int length)
        {
            if (driver < 0 || driver >= (int)drivers.size())
                return kErrInvalidParam;
            CopyName(name, length, drivers[(size_t)driver].name.c_str());
            return kOk;
        }

        // Every object of a list deleted, the list emptied.
        template<class T, class Delete>
        void DeleteAll(KitVector<T*>& list, Delete remove)
        {
            for (T* item : list)
                remove(item);
            list.clear();
        }

        // An object's field set, or given to an out-parameter, under the system's lock.
        template<class Object, class Field, class Value>
        Result StoreField(Object* object, Field Object::*field, const Value& value)
        {
            Mutex::AutoLock guard(LockOf(object));
            object->*field = value;
            return kOk;
        }
        template<class Object, class Field, class Out>
        Result AnswerField(Object* object, Field Object::*field, Out* out)
        {
            Mutex::AutoLock guard(LockOf(object));
            return Answer(object->*field, out);
        }

        // UTF-16 (native order, zero-terminated) to UTF-8.
        std::string NarrowName(const uint16_t* wide)
        {
            std::string out;
            for (size_t i = 0; wide[i] != 0; i++)
            {
                uint32_t c = wide[i];
                if (c >= 0xD800 && c <= 0xDBFF && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF)
                {
                    c = 0x10000 + ((c - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
                    i++;
                }
                if (c < 0x80)
                    out += (char)c;
                else if (c < 0x800)
                {
                    out += (char)(0xC0 | (c >> 6));
                    out += (char)(0x80 | (c & 0x3F));
                }
                else if (c < 0x10000)
                {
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

        bool IsTracker(int type)
        {
            return type == kSoundTypeIT || type == kSoundTypeMOD || type == kSoundTypeS3M || type == kSoundTypeXM;
        }

        ChannelGroupImpl* NewGroup(SystemImpl& system, const char* name)
        {
            ChannelGroupImpl* group = KitNew<ChannelGroupImpl>();
            group->system = &system;
            CopyName(group->name, (int)sizeof(group->name), name != nullptr ? name : "");
            group->buffer = static_cast<float*>(KitAlloc(sizeof(float) * system.dspLength * (size_t)system.mixChannels, kMemoryTypeMixBuffer));
            return group;
        }

        void DeleteGroup(ChannelGroupImpl* group)
        {
            KitFree(group->buffer, kMemoryTypeMixBuffer);
            group->history.Free();
            KitDelete(group);
        }

        void DeleteDSP(DSPImpl* dsp)
        {
            FreeEffect(*dsp);
            KitDelete(dsp);
        }

        void DeleteSound(SoundImpl* sound)
        {
            KitFree(sound->data, kMemoryTypeSampleData);
            KitFree(sound->encoded, kMemoryTypeSampleData);
            KitDelete(sound->decoder);
            KitDelete(sound);
        }

        void DisconnectDSP(DSPImpl* dsp)
        {
            if (dsp->group != nullptr)
            {
                EraseFrom(dsp->group->dsps, dsp);
                dsp->group = nullptr;
            }
        }

        bool IsAncestor(const ChannelGroupImpl* candidate, const ChannelGroupImpl* group)
        {
            for (const ChannelGroupImpl* g = group; g != nullptr; g = g->parent)
            {
                if (g == candidate)
                    return true;
            }
            return false;
        }

        void Unparent(ChannelGroupImpl* group)
        {
            if (group->parent != nullptr)
                EraseFrom(group->parent->children, group);
            group->parent = nullptr;
        }

        // Decodes the whole of a decoder into a sample's PCM data.
        int DecodeAll(Decoder& decoder, SoundImpl& sound)
        {
            const DecoderFormat& format = decoder.Format();
            const uint64_t frameBytes = (uint64_t)FormatBytes(format.format) * (uint64_t)format.channels;
            if (frameBytes == 0)
                return kErrFormat;
            // A known length is read in one go; one more read then finds the end.
            uint64_t capacity = (format.frames > 0 ? format.frames : (uint64_t)format.frequency) + 1;
            if (capacity * frameBytes > kMaximumSoundBytes)
                return kErrMemory;
            uint8_t* data = static_cast<uint8_t*>(KitAlloc((size_t)(capacity * frameBytes), kMemoryTypeSampleData));
            if (data == nullptr)
                return kErrMemory;
            uint64_t frames = 0;
            int result = kOk;
            for (;;)
            {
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
                const uint32_t ask = (uint32_t)(room < 16384 ? room : 16384);
                uint32_t got = 0;
                result = decoder.Read(data + frames * frameBytes, ask, &got);
                frames += got;
                if (result != kOk || got < ask)
                    break;
            }
            if (result == kOk && frames == 0)
                result = kErrFormat;
            if (result != kOk)
            {
                KitFree(data, kMemoryTypeSampleData);
                return result;
            }
            if (frames < capacity)
            {
                uint8_t* fitted = static_cast<uint8_t*>(KitRealloc(data, (size_t)(frames * frameBytes), kMemoryTypeSampleData));
                if (fitted != nullptr)
                    data = fitted;
            }
            sound.data = data;
            sound.dataBytes = frames * frameBytes;
            sound.frames = frames;
            return kOk;
        }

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

// Accessors that only set a field of a kit object, or give it to an out-parameter (a null one
// refused), under the system's lock.
#define DUROZ_KIT_SETTER(Class, Method, Type, field) \
    Result Class::Method(Type value) { return StoreField(Impl(this), &Class##Impl::field, value); }
#define DUROZ_KIT_GETTER(Class, Method, Type, field) \
    Result Class::Method(Type* value) { return AnswerField(Impl(this), &Class##Impl::field, value); }

    // --- Memory --------------------------------------------------------------------------------

    void* KitAlloc(size_t size, int memoryType)
    {
        if (size == 0)
            size = 1;
        return gAlloc != nullptr ? gAlloc(size, memoryType) : malloc(size);
    }

    void* KitRealloc(void* memory, size_t size, int memoryType)
    {
        return gRealloc != nullptr ? gRealloc(memory, size, memoryType) : realloc(memory, size);
    }

    void KitFree(void* memory, int memoryType)
    {
        if (memory == nullptr)
            return;
        if (gFree != nullptr)
            gFree(memory, memoryType);
        else
            free(memory);
    }

    Result SetMemoryCallbacks(AllocCallback alloc, ReallocCallback reallocate, FreeCallback release)
    {
        if ((alloc == nullptr) != (release == nullptr) || (reallocate != nullptr && alloc == nullptr))
            return kErrInvalidParam;
        gAlloc = alloc;
        gRealloc = reallocate;
        gFree = release;
        return kOk;
    }

    void SetOutputDestination(int destination, const char* path)
    {
        gDestination = destination;
        gDestinationPath = path != nullptr ? path : "";
    }

    int GetOutputDestination() { return gDestination; }

    void SetOutputPacedByCaller(bool byCaller) { gPacedByCaller = byCaller; }
    bool IsOutputPacedByCaller() { return gPacedByCaller; }

    const char* OutputDestinationPath() { return gDestinationPath.c_str(); }

    // --- System --------------------------------------------------------------------------------

    SystemImpl::SystemImpl() {}

    SystemImpl::~SystemImpl() {}

    ChannelSlot* SystemImpl::FindSlot(const Channel& channel)
    {
        if (channel.m_System != this || channel.m_Index >= (uint32_t)slotCount)
            return nullptr;
        ChannelSlot& slot = slots[channel.m_Index];
        return slot.inUse && slot.generation == channel.m_Generation ? &slot : nullptr;
    }

    int SystemImpl::FreeSlot() const
    {
        for (int i = 0; i < slotCount; i++)
        {
            if (!slots[i].inUse)
                return i;
        }
        return -1;
    }

    ChannelSlot& SystemImpl::StartSlot(int index, bool paused)
    {
        ChannelSlot& slot = slots[index];
        slot.inUse = true;
        slot.group = master;
        slot.paused = paused;
        return slot;
    }

    Channel SystemImpl::HandleFor(int slot)
    {
        Channel channel;
        channel.m_System = this;
        channel.m_Index = (uint32_t)slot;
        channel.m_Generation = slots[slot].generation;
        return channel;
    }

    void SystemImpl::EndSlot(int index)
    {
        ChannelSlot& slot = slots[index];
        if (!slot.inUse)
            return;
        if (slot.sound != nullptr && slot.sound->streamSlot == index)
            slot.sound->streamSlot = -1;
        if (slot.playedDSP != nullptr)
            slot.playedDSP->playingSlot = -1;
        KitDelete(slot.ownDecoder);
        KitFree(slot.window, kMemoryTypeStreamDecode);
        slot.history.Free();
        const uint32_t generation = slot.generation + 1;
        slot = ChannelSlot();
        slot.generation = generation == 0 ? 1 : generation;
    }

    void SystemImpl::FreeEverything()
    {
        for (int i = 0; i < slotCount; i++)
            EndSlot(i);
        KitFree(slots, kMemoryTypeGeneral);
        slots = nullptr;
        slotCount = 0;
        for (RecordDriverState& record : recordings)
            record = RecordDriverState();
        DeleteAll(sounds, DeleteSound);
        DeleteAll(dsps, DeleteDSP);
        DeleteAll(reverbs, KitDelete<Reverb3DImpl>);
        DeleteAll(groups, DeleteGroup);
        master = nullptr;
        KitFree(scratch, kMemoryTypeMixBuffer);
        KitFree(scratch2, kMemoryTypeMixBuffer);
        KitFree(scratch3, kMemoryTypeMixBuffer);
        scratch3 = nullptr;
        KitFree(reverbSend, kMemoryTypeMixBuffer);
        reverbSend = nullptr;
        if (reverbUnit != nullptr)
            DeleteDSP(reverbUnit);
        reverbUnit = nullptr;
        reverbActive = false;
        KitFree(decodeBuffer, kMemoryTypeStreamDecode);
        scratch = nullptr;
        scratch2 = nullptr;
        decodeBuffer = nullptr;
        decodeBufferBytes = 0;
        captured.clear();
        captured.shrink_to_fit();
    }

    Result System::Create(System** system)
    {
        if (system == nullptr)
            return kErrInvalidParam;
        *system = KitNew<SystemImpl>();
        return *system != nullptr ? kOk : kErrMemory;
    }

    Result System::Release()
    {
        Close();
        KitDelete(Impl(this));
        return kOk;
    }

    Result System::SetOutput(int outputType)
    {
        SystemImpl* s = Impl(this);
        Mutex::AutoLock guard(s->lock);
        if (const Result refused = BeforeInit(s, outputType == kOutputAutoDetect || outputType == kOutputNoSound, "SetOutput"))
            return refused;
        s->outputType = outputType;
        return kOk;
    }

    DUROZ_KIT_GETTER(System, GetOutput, int, outputType)

    Result System::GetNumDrivers(int* count)
    {
        if (count == nullptr)
            return kErrInvalidParam;
        if (const int failure = InjectedFailure("GetNumDrivers"))
            return (Result)failure;
        SystemImpl* s = Impl(this);
        Mutex::AutoLock guard(s->lock);
        *count = s->outputType == kOutputNoSound ? 0 : (int)ConfiguredOutputDrivers().size();
        return kOk;
    }

    Result System::GetDriverInfo(int driver, char* name, int length)
    {
        return AnswerDriverName(ConfiguredOutputDrivers(), driver, name, length);
    }

    DUROZ_KIT_GETTER(System, GetDriver, int, driver)

    Result System::SetDriver(int driver)
    {
        if (const int failure = InjectedFailure("SetDriver"))
            return (Result)failure;
        SystemImpl* s = Impl(this);
        Mutex::AutoLock guard(s->lock);
        if (driver < 0 || driver >= (int)ConfiguredOutputDrivers().size())
            return kErrInvalidParam;
        s->driver = driver;
        return kOk;
    }

    Result System::GetDriverCaps(int driver, int* caps, int* minimumFrequency, int* maximumFrequency, int* speakerMode)
    {
        if (const int failure = InjectedFailure("GetDriverCaps"))
            return (Result)failure;
        SystemImpl* s = Impl(this);
        Mutex::AutoLock guard(s->lock);
        const std::vector<OutputDriverConfig>& drivers = ConfiguredOutputDrivers();
        // Without drivers the no-sound output answers as a plain stereo device.
        OutputDriverConfig none = { "No sound", kCapsOutputFormatPCM16, kSpeakerModeStereo, 8000, 192000 };
        if (s->outputType != kOutputNoSound && (driver < 0 || driver >= (int)drivers.size()))
            return kErrInvalidParam;
        const OutputDriverConfig& d = s->outputType == kOutputNoSound ? none : drivers[(size_t)driver];
        AnswerIfAsked(d.caps, caps);
        AnswerIfAsked(d.minimumFrequency, minimumFrequency);
        AnswerIfAsked(d.maximumFrequency, maximumFrequency);
        AnswerIfAsked(d.speakerMode, speakerMode);
        return kOk;
    }

    Result System::SetSpeakerMode(int speakerMode)
    {
        SystemImpl* s = Impl(this);
        Mutex::AutoLock guard(s->lock);
        if (const Result refused = BeforeInit(s, speakerMode >= 0 && speakerMode < kSpeakerModeCount, nullptr))
            return refused;
        if (IsSpeakerModeRefused(speakerMode))
            return kErrInvalidSpeaker;
        if (const int failure = InjectedFailure("SetSpeakerMode"))
            return (Result)failure;
        s->speakerMode = speakerMode;
        return kOk;
    }

    DUROZ_KIT_GETTER(System, GetSpeakerMode, int, speakerMode)

    Result System::SetDSPBufferSize(uint32_t length, int count)
    {
        SystemImpl* s = Impl(this);
        Mutex::AutoLock guard(s->lock);
        if (const Result refused = BeforeInit(s, length >= 64 && length <= 16384 && count >= 2 && count <= 16, "SetDSPBufferSize"))
            return refused;
        s->dspLength = length;
        s->dspCount = count;
        return kOk;
    }

    Result System::GetDSPBufferSize(uint32_t* length, int* count)
    {
        if (const int failure = InjectedFailure("GetDSPBufferSize"))
            return (Result)failure;
        SystemImpl* s = Impl(this);
        Mutex::AutoLock guard(s->lock);
        AnswerIfAsked(s->dspLength, length);
        AnswerIfAsked(s->dspCount, count);
        return kOk;
    }

    Result System::SetSoftwareFormat(int sampleRate, int format, int outputChannels, int maximumInputChannels, int resampler)
    {
        SystemImpl* s = Impl(this);
        Mutex::AutoLock guard(s->lock);
        const bool valid = sampleRate >= 8000 && sampleRate <= 192000 && format >= kFormatPCM8 && format <= kFormatPCMFloat && outputChannels >= 0 &&
                           outputChannels <= 8 && maximumInputChannels >= 1 && maximumInputChannels <= 16 && resampler >= 0 && resampler <= 3;
        if (const Result refused = BeforeInit(s, valid, "SetSoftwareFormat"))
            return refused;
        s->sampleRate = sampleRate;
        s->softwareFormat = format;
        s->outputChannels = outputChannels;
        s->maximumInputChannels = maximumInputChannels;
        s->resampler = resampler;
        return kOk;
    }

    Result System::GetSoftwareFormat(int* sampleRate, int* format, int* outputChannels, int* maximumInputChannels, int* resampler, int* bits)
    {
        SystemImpl* s = Impl(this);
        Mutex::AutoLock guard(s->lock);
        AnswerIfAsked(s->sampleRate, sampleRate);
        AnswerIfAsked(s->softwareFormat, format);
        AnswerIfAsked(s->outputChannels, outputChannels);
        AnswerIfAsked(s->maximumInputChannels, maximumInputChannels);
        AnswerIfAsked(s->resampler, resampler);
        AnswerIfAsked(FormatBytes(s->softwareFormat) * 8, bits);
        return kOk;
    }

    Result System::Init(int maximumChannels, uint32_t flags, const PlatformOutputData* platformData)
    {
        SystemImpl* s = Impl(this);
        {
            Mutex::AutoLock guard(s->lock);
            if (s->initialised)
                return kErrInitialized;
            if (maximumChannels < 1 || maximumChannels > kMaximumChannels)
                return kErrInvalidParam;
            if (const int failure = InjectedFailure("Init"))
                return (Result)failure;
            if (s->outputType != kOutputNoSound && ConfiguredOutputDrivers().empty())
                return kErrOutputInit;
            s->maximumChannels = maximumChannels;
            s->initFlags = flags;
            s->platformData = platformData != nullptr ? *platformData : PlatformOutputData();
            s->mixChannels = s->outputChannels > 0 ? s->outputChannels : SpeakerModeChannels(s->speakerMode);
            s->slots = static_cast<ChannelSlot*>(KitAlloc(sizeof(ChannelSlot) * (size_t)maximumChannels, kMemoryTypeGeneral));
            for (int i = 0; i < maximumChannels; i++)
                new (&s->slots[i]) ChannelSlot();
            s->slotCount = maximumChannels;
            const size_t block = (size_t)s->dspLength * 16;
            s->scratch = static_cast<float*>(KitAlloc(sizeof(float) * block, kMemoryTypeMixBuffer));
            s->scratch2 = static_cast<float*>(KitAlloc(sizeof(float) * block, kMemoryTypeMixBuffer));
            s->scratch3 = static_cast<float*>(KitAlloc(sizeof(float) * block, kMemoryTypeMixBuffer));
            s->reverbSend = static_cast<float*>(KitAlloc(sizeof(float) * block, kMemoryTypeMixBuffer));
            s->reverbUnit = KitNew<DSPImpl>();
            s->reverbUnit->system = s;
            SetupEffect(*s->reverbUnit, kDSPTypeSFXReverb);
            s->decodeBufferBytes = 4096u * 16u * 4u;
            s->decodeBuffer = static_cast<uint8_t*>(KitAlloc(s->decodeBufferBytes, kMemoryTypeStreamDecode));
            s->master = NewGroup(*s, "master");
            s->groups.push_back(s->master);
            s->clock = 0;
            s->initialised = true;
        }
        Output* output = nullptr;
        const int started = StartOutput(*s, &output);
        Mutex::AutoLock guard(s->lock);
        if (started != kOk)
        {
            s->FreeEverything();
            s->initialised = false;
            return (Result)started;
        }
        s->output = output;
        return kOk;
    }

    Result System::Close()
    {
        SystemImpl* s = Impl(this);
        Output* output = nullptr;
        {
            Mutex::AutoLock guard(s->lock);
            output = s->output;
            s->output = nullptr;
        }
        // The output's thread takes the lock: it stops first.
        if (output != nullptr)
        {
            output->Stop();
            KitDelete(output);
        }
        Mutex::AutoLock guard(s->lock);
        if (!s->initialised)
            return kOk;
        s->FreeEverything();
        s->initialised = false;
        return kOk;
    }

    Result System::Update()
    {
        SystemImpl* s = Impl(this);
        Mutex::AutoLock guard(s->lock);
        return s->initialised ? kOk : kErrUninitialized;
    }

    Result System::SetStreamBufferSize(uint32_t size, int timeUnit)
    {
        if (const int failure = InjectedFailure("SetStreamBufferSize"))
            return (Result)failure;
        SystemImpl* s = Impl(this);
        Mutex::AutoLock guard(s->lock);
        if (size == 0 || (timeUnit != kTimeUnitMS && timeUnit != kTimeUnitPCM && timeUnit != kTimeUnitPCMBytes && timeUnit != kTimeUnitRawBytes))
            return kErrInvalidParam;
        s->streamBufferSize = size;
        s->streamBufferUnit = timeUnit;
        return kOk;
    }

    Result System::SetCallback(SystemCallback callback)
    {
        if (const int failure = InjectedFailure("SetCallback"))
            return (Result)failure;
        return StoreField(Impl(this), &SystemImpl::callback, callback);
    }

    Result System::Set3DRolloffCallback(RolloffCallback callback)
    {
        if (const int failure = InjectedFailure("Set3DRolloffCallback"))
            return (Result)failure;
        return StoreField(Impl(this), &SystemImpl::rolloff, callback);
    }

    Result System::Set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale)
    {
        SystemImpl* s = Impl(this);
        Mutex::AutoLock guard(s->lock);
        if (!Finite(dopplerScale) || !Finite(distanceFactor) || !Finite(rolloffScale) || distanceFactor <= 0.0f || dopplerScale < 0.0f ||
            rolloffScale < 0.0f)
            return kErrInvalidParam;
        s->dopplerScale = dopplerScale;
        s->distanceFactor = distanceFactor;
        s->rolloffScale = rolloffScale;
        return kOk;
    }

    Result System::Get3DSettings(float* dopplerScale, float* distanceFactor, float* rolloffScale)
    {
        SystemImpl* s = Impl(this);
        Mutex::AutoLock guard(s->lock);
        AnswerIfAsked(s->dopplerScale, dopplerScale);
        AnswerIfAsked(s->distanceFactor, distanceFactor);
        AnswerIfAsked(s->rolloffScale, rolloffScale);
        return kOk;
    }

    Result System::Set3DListenerAttributes(int listener, const Vector* position, const Vector* velocity, const Vector* forward, const Vector* up)
    {
        SystemImpl* s = Impl(this);
        Mutex::AutoLock guard(s->lock);
        if (listener != 0)
            return kErrInvalidParam;
        TakeIfGiven(s->listenerPosition, position);
        TakeIfGiven(s->listenerVelocity, velocity);
        TakeIfGiven(s->listenerForward, forward);
        TakeIfGiven(s->listenerUp, up);
        return kOk;
    }

    Result System::Get3DListenerAttributes(int listener, Vector* position, Vector* velocity, Vector* forward, Vector* up)
    {
        SystemImpl* s = Impl(this);
        Mutex::AutoLock guard(s->lock);
        if (listener != 0)
            return kErrInvalidParam;
        AnswerIfAsked(s->listenerPosition, position);
        AnswerIfAsked(s->listenerVelocity, velocity);
        AnswerIfAsked(s->listenerForward, forward);
        AnswerIfAsked(s->listenerUp, up);
        return kOk;
    }

    Result System::GetMasterChannelGroup(ChannelGroup** group)
    {
        if (const int failure = InjectedFailure("GetMasterChannelGroup"))
            return (Result)failure;
        SystemImpl* s = Impl(this);
        Mutex::AutoLock guard(s->lock);
        if (const Result refused = Ready(s, group != nullptr))
            return refused;
        *group = s->master;
        return kOk;
    }

    Result System::CreateChannelGroup(const char* name, ChannelGroup** group)
    {
        if (const int failure = InjectedFailure("CreateChannelGroup"))
            return (Result)failure;
        SystemImpl* s = Impl(this);
        Mutex::AutoLock guard(s->lock);
        if (const Result refused = Ready(s, group != nullptr))
            return refused;
        ChannelGroupImpl* created = NewGroup(*s, name);
        created->parent = s->master;
        s->master->children.push_back(created);
        s->groups.push_back(created);
        *group = created;
        return kOk;
    }

    Result System::CreateStream(const void* nameOrData, uint32_t mode, CreateSoundInfo* info, Sound** sound)
    {
        return CreateSound(nameOrData, (mode & ~(uint32_t)(kModeCreateSample | kModeCreateCompressedSample)) | kModeCreateStream, info, sound);
    }

    Result System::CreateSound(const void* nameOrData, uint32_t mode, CreateSoundInfo* info, Sound** sound)
    {
        const Result result = CreateSoundUnlogged(nameOrData, mode, info, sound);
        RecordCreation(mode, info, result, sound != nullptr ? *sound : nullptr);
        return result;
    }

    Result System::CreateSoundUnlogged(const void* nameOrData, uint32_t mode, CreateSoundInfo* info, Sound** sound)
    {
        SystemImpl* s = Impl(this);
        Mutex::AutoLock guard(s->lock);
        if (sound == nullptr)
            return kErrInvalidParam;
        *sound = nullptr;
        if (!s->initialised)
            return kErrUninitialized;
        if (info != nullptr && info->size != (int)sizeof(CreateSoundInfo))
            return kErrInvalidParam;
        if (const int failure = InjectedFailure("CreateSound"))
            return (Result)failure;
        CreateSoundInfo settings = info != nullptr ? *info : CreateSoundInfo();
        // The platform's hardware decoders and XMA do not exist here.
        if (settings.suggestedSoundType == kSoundTypeAudioQueue || settings.suggestedSoundType == kSoundTypeXMA)
            return kErrFormat;
        const bool stream = (mode & kModeCreateStream) != 0;
        const bool compressed = !stream && (mode & kModeCreateCompressedSample) != 0;

        SoundImpl* created = KitNew<SoundImpl>();
        created->system = s;
        created->info = settings;
        created->userData = settings.userData;
        created->decodeFrames = settings.decodeBufferSize > 0 ? settings.decodeBufferSize : 1024;
        if (created->decodeFrames > 4096)
            created->decodeFrames = 4096;
        int result = kOk;

        if ((mode & kModeOpenUser) != 0)
        {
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
                        memset(created->data, 0, (size_t)created->dataBytes);
                        if (settings.pcmRead != nullptr)
                        {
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
                    const int detected = DetectSoundType(*source);
                    if (settings.suggestedSoundType != kSoundTypeUnknown && (detected == kSoundTypeUnknown || detected == settings.suggestedSoundType))
                        type = settings.suggestedSoundType;
                    else
                        type = detected;
                }
                if (type == kSoundTypeUnknown)
                {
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
                const uint64_t size = source->Size();
                if (size == 0 || size > kMaximumSoundBytes)
                    result = size == 0 ? kErrFormat : kErrMemory;
                else
                {
                    created->encoded = static_cast<uint8_t*>(KitAlloc((size_t)size, kMemoryTypeSampleData));
                    uint32_t got = 0;
                    if (created->encoded == nullptr)
                        result = kErrMemory;
                    else if (source->Seek(0) != kOk || source->Read(created->encoded, (uint32_t)size, &got) != kOk || got != size)
                        result = kErrFileBad;
                    created->encodedBytes = size;
                }
                KitDelete(source);
                source = nullptr;
                if (result == kOk)
                {
                    // Opened once for the format and length.
                    Decoder* probe = nullptr;
                    result = CreateDecoder(type, CreateMemorySource(created->encoded, created->encodedBytes, false), options, &probe);
                    if (result == kOk)
                    {
                        TakeFormat(*created, probe->Format());
                        KitDelete(probe);
                        created->kind = SoundImpl::kCompressedSample;
                        created->format = kFormatCompressed;
                    }
                }
            }
            else if (result == kOk)
            {
                Decoder* decoder = nullptr;
                result = CreateDecoder(type, source, options, &decoder);
                if (result == kOk)
                {
                    TakeFormat(*created, decoder->Format());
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
            if (result == kOk && IsTracker(created->type))
                created->frequency = (float)s->sampleRate;
        }

        if (result != kOk)
        {
            DeleteSound(created);
            return (Result)result;
        }
        uint32_t kept = mode & ~(uint32_t)(kModeCreateSample | kModeCreateCompressedSample | kModeCreateStream);
        if ((kept & (kModeLoopOff | kModeLoopNormal)) == 0)
            kept |= kModeLoopOff;
        if ((kept & (kMode2D | kMode3D)) == 0)
            kept |= kMode2D;
        kept |= created->kind == SoundImpl::kStream ? kModeCreateStream : created->kind == SoundImpl::kCompressedSample ? kModeCreateCompressedSample : kModeCreateSample;
        created->mode = kept;
        s->sounds.push_back(created);
        *sound = created;
        return kOk;
    }

    Result System::PlaySound(Sound* sound, bool paused, Channel* channel)
    {
        SystemImpl* s = Impl(this);
        Mutex::AutoLock guard(s->lock);
        AnswerIfAsked(Channel(), channel);
        if (const Result refused = Ready(s, sound != nullptr && channel != nullptr))
            return refused;
        SoundImpl* played = Impl(sound);
        if (played->system != s)
            return kErrInvalidHandle;
        const int index = s->FreeSlot();
        if (index < 0)
            return kErrChannelAlloc;
        // A stream plays once at a time: a new play takes it from its channel.
        if (played->kind == SoundImpl::kStream)
        {
            if (played->streamSlot >= 0)
                s->EndSlot(played->streamSlot);
            played->decoder->Seek(0);
            played->streamSlot = index;
        }
        ChannelSlot& slot = s->StartSlot(index, paused);
        slot.sound = played;
        slot.frequency = played->frequency;
        slot.priority = played->priority;
        slot.mode = played->mode & (kModeLoopOff | kModeLoopNormal | kMode2D | kMode3D | kMode3DCustomRolloff);
        if (played->kind == SoundImpl::kCompressedSample)
        {
            DecoderOptions options;
            options.mode = played->mode;
            options.info = &played->info;
            options.outputRate = s->sampleRate;
            Decoder* decoder = nullptr;
            const int result = CreateDecoder(played->type, CreateMemorySource(played->encoded, played->encodedBytes, false), options, &decoder);
            if (result != kOk)
            {
                s->EndSlot(index);
                return (Result)result;
            }
            slot.ownDecoder = decoder;
        }
        if (played->kind != SoundImpl::kSample)
        {
            slot.windowCapacity = 8192;
            slot.window = static_cast<float*>(KitAlloc(sizeof(float) * slot.windowCapacity * (size_t)played->channels, kMemoryTypeStreamDecode));
        }
        *channel = s->HandleFor(index);
        return kOk;
    }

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
        DisconnectDSP(unit);
        const int index = s->FreeSlot();
        if (index < 0)
            return kErrChannelAlloc;
        ChannelSlot& slot = s->StartSlot(index, paused);
        slot.playedDSP = unit;
        slot.frequency = (float)s->sampleRate;
        slot.mode = kModeLoopNormal | kMode2D;
        unit->playingSlot = index;
        *channel = s->HandleFor(index);
        return kOk;
    }

    Result System::CreateDSP(const DSPDescription& description, DSP** dsp)
    {
        SystemImpl* s = Impl(this);
        Mutex::AutoLock guard(s->lock);
        if (const Result refused = BeginCreate(s, dsp, "CreateDSP"))
            return refused;
        DSPImpl* unit = KitNew<DSPImpl>();
        unit->system = s;
        unit->read = description.read;
        unit->descriptionUserData = description.userData;
        unit->userData = description.userData;
        CopyName(unit->name, (int)sizeof(unit->name), description.name);
        s->dsps.push_back(unit);
        *dsp = unit;
        return kOk;
    }

    Result System::CreateDSPByType(int type, DSP** dsp)
    {
        SystemImpl* s = Impl(this);
        Mutex::AutoLock guard(s->lock);
        if (const Result refused = BeginCreate(s, dsp, "CreateDSPByType"))
            return refused;
        DSPImpl* unit = KitNew<DSPImpl>();
        unit->system = s;
        if (!SetupEffect(*unit, type))
        {
            DeleteDSP(unit);
            return kErrUnsupported;
        }
        s->dsps.push_back(unit);
        *dsp = unit;
        return kOk;
    }

    Result System::CreateReverb(Reverb3D** reverb)
    {
        SystemImpl* s = Impl(this);
        Mutex::AutoLock guard(s->lock);
        if (const Result refused = BeginCreate(s, reverb, "CreateReverb"))
            return refused;
        Reverb3DImpl* created = KitNew<Reverb3DImpl>();
        created->system = s;
        created->properties = ReverbProperties{ 0, -1, 1.0f, -10000, -10000, 0, 1.0f, 1.0f, 1.0f, -2602, 0.007f, 200, 0.011f, 0.25f, 0.0f, 5000.0f, 250.0f, 0.0f, 0.0f, 0x33f };
        s->reverbs.push_back(created);
        *reverb = created;
        return kOk;
    }

    DUROZ_KIT_GETTER(System, GetDSPClock, uint64_t, clock)

    Result System::GetChannelsPlaying(int* count)
    {
        SystemImpl* s = Impl(this);
        Mutex::AutoLock guard(s->lock);
        if (count == nullptr)
            return kErrInvalidParam;
        int playing = 0;
        for (int i = 0; i < s->slotCount; i++)
            playing += s->slots[i].inUse ? 1 : 0;
        *count = playing;
        return kOk;
    }

    Result System::GetRecordNumDrivers(int* count)
    {
        if (count == nullptr)
            return kErrInvalidParam;
        if (const int failure = InjectedFailure("GetRecordNumDrivers"))
            return (Result)failure;
        *count = (int)ConfiguredRecordDrivers().size();
        return kOk;
    }

    Result System::GetRecordDriverInfo(int driver, char* name, int length)
    {
        return AnswerDriverName(ConfiguredRecordDrivers(), driver, name, length);
    }

    Result System::GetRecordDriverCaps(int driver, int* caps, int* minimumFrequency, int* maximumFrequency)
    {
        if (const int failure = InjectedFailure("GetRecordDriverCaps"))
            return (Result)failure;
        const std::vector<RecordDriverConfig>& drivers = ConfiguredRecordDrivers();
        if (driver < 0 || driver >= (int)drivers.size())
            return kErrInvalidParam;
        const RecordDriverConfig& d = drivers[(size_t)driver];
        AnswerIfAsked(d.caps, caps);
        AnswerIfAsked(d.minimumFrequency, minimumFrequency);
        AnswerIfAsked(d.maximumFrequency, maximumFrequency);
        return kOk;
    }

    Result System::RecordStart(int driver, Sound* sound, bool loop)
    {
        SystemImpl* s = Impl(this);
        Mutex::AutoLock guard(s->lock);
        if (const int failure = InjectedFailure("RecordStart"))
            return (Result)failure;
        if (driver < 0 || driver >= (int)ConfiguredRecordDrivers().size() || driver >= 8 || sound == nullptr)
            return kErrInvalidParam;
        if (!s->initialised)
            return kErrUninitialized;
        SoundImpl* target = Impl(sound);
        if (target->kind != SoundImpl::kSample || target->data == nullptr)
            return kErrInvalidParam;
        RecordDriverState& record = s->recordings[driver];
        record = RecordDriverState();
        record.sound = target;
        record.loop = loop;
        record.recording = true;
        return kOk;
    }

    Result System::RecordStop(int driver)
    {
        SystemImpl* s = Impl(this);
        Mutex::AutoLock guard(s->lock);
        if (driver < 0 || driver >= 8)
            return kErrInvalidParam;
        s->recordings[driver].recording = false;
        return kOk;
    }

    Result System::GetRecordPosition(int driver, uint32_t* position)
    {
        SystemImpl* s = Impl(this);
        Mutex::AutoLock guard(s->lock);
        if (driver < 0 || driver >= 8 || position == nullptr)
            return kErrInvalidParam;
        *position = (uint32_t)s->recordings[driver].position;
        return kOk;
    }

    Result System::IsRecording(int driver, bool* recording)
    {
        SystemImpl* s = Impl(this);
        Mutex::AutoLock guard(s->lock);
        if (driver < 0 || driver >= 8 || recording == nullptr)
            return kErrInvalidParam;
        *recording = s->recordings[driver].recording;
        return kOk;
    }

    DUROZ_KIT_SETTER(System, SetUserData, void*, userData)
    DUROZ_KIT_GETTER(System, GetUserData, void*, userData)

    // --- Sound ---------------------------------------------------------------------------------

    Result Sound::Release()
    {
        SoundImpl* sound = Impl(this);
        SystemImpl* s = sound->system;
        Mutex::AutoLock guard(s->lock);
        for (int i = 0; i < s->slotCount; i++)
        {
            if (s->slots[i].inUse && s->slots[i].sound == sound)
                s->EndSlot(i);
        }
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
        uint64_t value = 0;
        switch (timeUnit)
        {
            case kTimeUnitMS: value = sound->frequency > 0.0f ? (uint64_t)((double)sound->frames * 1000.0 / sound->frequency) : 0; break;
            case kTimeUnitPCM: value = sound->frames; break;
            case kTimeUnitPCMBytes: value = sound->frames * (uint64_t)(FormatBytes(sound->format == kFormatCompressed ? kFormatPCM16 : sound->format) * sound->channels); break;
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
        AnswerIfAsked(sound->frequency, frequency);
        AnswerIfAsked(sound->priority, priority);
        return kOk;
    }

    DUROZ_KIT_GETTER(Sound, GetMode, uint32_t, mode)

    Result Sound::SetMode(uint32_t mode)
    {
        SoundImpl* sound = Impl(this);
        Mutex::AutoLock guard(sound->system->lock);
        if ((mode & kModeLoopOff) != 0 || (mode & kModeLoopNormal) != 0)
            sound->mode = (sound->mode & ~(uint32_t)(kModeLoopOff | kModeLoopNormal)) | (mode & (kModeLoopOff | kModeLoopNormal));
        if ((mode & kMode2D) != 0 || (mode & kMode3D) != 0)
            sound->mode = (sound->mode & ~(uint32_t)(kMode2D | kMode3D)) | ((mode & kMode3D) != 0 ? kMode3D : kMode2D);
        return kOk;
    }

    DUROZ_KIT_SETTER(Sound, SetUserData, void*, userData)
    DUROZ_KIT_GETTER(Sound, GetUserData, void*, userData)

    Result Sound::Lock(uint32_t offset, uint32_t length, void** part1, void** part2, uint32_t* length1, uint32_t* length2)
    {
        SoundImpl* sound = Impl(this);
        Mutex::AutoLock guard(sound->system->lock);
        if (part1 == nullptr || part2 == nullptr || length1 == nullptr || length2 == nullptr)
            return kErrInvalidParam;
        *part1 = *part2 = nullptr;
        *length1 = *length2 = 0;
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
            const uint64_t rest = length - first;
            *part2 = sound->data;
            *length2 = (uint32_t)(rest < offset ? rest : offset);
        }
        if (const uint32_t extra = TakeForcedLockOverrun())
        {
            *part2 = sound->data;
            const uint64_t wanted = (uint64_t)(length - *length1) + extra;
            *length2 = (uint32_t)(wanted < sound->dataBytes ? wanted : sound->dataBytes);
        }
        sound->locked = true;
        return kOk;
    }

    Result Sound::Unlock(void*, void*, uint32_t, uint32_t)
    {
        SoundImpl* sound = Impl(this);
        Mutex::AutoLock guard(sound->system->lock);
        if (!sound->locked)
            return kErrBadCommand;
        sound->locked = false;
        return kOk;
    }

    Result Sound::GetSystemObject(System** system)
    {
        if (system == nullptr)
            return kErrInvalidParam;
        *system = Impl(this)->system;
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
#define DUROZ_KIT_CHANNEL_SETTER(Method, Type, field) \
    Result Channel::Method(Type value) { DUROZ_KIT_CHANNEL_SLOT(); slot->field = value; return kOk; }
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
        if (priority < 0 || priority > 256)
            return kErrInvalidParam;
        slot->priority = priority;
        return kOk;
    }

    DUROZ_KIT_CHANNEL_SETTER(SetMute, bool, mute)

    Result Channel::SetMode(uint32_t mode)
    {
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
        if (slot->sound == nullptr)
            return kErrBadCommand;
        SoundImpl* sound = slot->sound;
        uint64_t frame = 0;
        if (timeUnit == kTimeUnitPCM)
            frame = position;
        else if (timeUnit == kTimeUnitMS)
            frame = (uint64_t)((double)position * sound->frequency / 1000.0);
        else if (timeUnit == kTimeUnitPCMBytes && sound->channels > 0 && FormatBytes(sound->format) > 0)
            frame = position / (uint64_t)(FormatBytes(sound->format) * sound->channels);
        else
            return kErrInvalidParam;
        if (sound->frames > 0 && frame >= sound->frames)
            frame = sound->frames > 0 ? sound->frames - 1 : 0;
        if (sound->kind == SoundImpl::kSample)
        {
            slot->position = (double)frame;
            return kOk;
        }
        Decoder* decoder = slot->ownDecoder != nullptr ? slot->ownDecoder : sound->decoder;
        const int result = decoder->Seek(frame);
        if (result != kOk)
            return (Result)result;
        slot->position = (double)frame;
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
        AnswerIfAsked(nullptr, data);
        DUROZ_KIT_CHANNEL_SLOT();
        return Answer(slot->userData, data);
    }

    DUROZ_KIT_CHANNEL_GETTER(GetCurrentSound, Sound*, sound)

    Result Channel::GetWaveData(float* values, int count, int channelOffset)
    {
        DUROZ_KIT_CHANNEL_SLOT();
        return (Result)ReadWaveData(slot->history, s->mixChannels, values, count, channelOffset);
    }

    Result Channel::GetSpectrum(float* values, int count, int channelOffset, int window)
    {
        DUROZ_KIT_CHANNEL_SLOT();
        return (Result)ComputeSpectrum(slot->history, s->mixChannels, values, count, channelOffset, window);
    }

#undef DUROZ_KIT_CHANNEL_GETTER
#undef DUROZ_KIT_CHANNEL_SETTER
#undef DUROZ_KIT_CHANNEL_SLOT

    // --- Channel groups ------------------------------------------------------------------------

    Result ChannelGroup::Release()
    {
        ChannelGroupImpl* group = Impl(this);
        SystemImpl* s = group->system;
        Mutex::AutoLock guard(s->lock);
        if (group == s->master)
            return kErrInvalidParam;
        for (ChannelGroupImpl* child : KitVector<ChannelGroupImpl*>(group->children))
        {
            Unparent(child);
            child->parent = s->master;
            s->master->children.push_back(child);
        }
        for (int i = 0; i < s->slotCount; i++)
        {
            if (s->slots[i].inUse && s->slots[i].group == group)
                s->slots[i].group = s->master;
        }
        for (DSPImpl* dsp : KitVector<DSPImpl*>(group->dsps))
            DisconnectDSP(dsp);
        Unparent(group);
        EraseFrom(s->groups, group);
        DeleteGroup(group);
        return kOk;
    }

    Result ChannelGroup::AddGroup(ChannelGroup* child)
    {
        ChannelGroupImpl* group = Impl(this);
        Mutex::AutoLock guard(group->system->lock);
        if (child == nullptr)
            return kErrInvalidParam;
        ChannelGroupImpl* added = Impl(child);
        if (added->system != group->system || added == group->system->master || IsAncestor(added, group))
            return kErrInvalidParam;
        Unparent(added);
        added->parent = group;
        group->children.push_back(added);
        return kOk;
    }

    DUROZ_KIT_GETTER(ChannelGroup, GetParentGroup, ChannelGroup*, parent)

    Result ChannelGroup::GetNumGroups(int* count)
    {
        return AnswerListSize(Impl(this), &ChannelGroupImpl::children, count);
    }

    Result ChannelGroup::GetGroup(int index, ChannelGroup** child)
    {
        return AnswerListItem(Impl(this), &ChannelGroupImpl::children, index, child);
    }

    Result ChannelGroup::GetName(char* name, int length)
    {
        ChannelGroupImpl* group = Impl(this);
        Mutex::AutoLock guard(group->system->lock);
        CopyName(name, length, group->name);
        return kOk;
    }

    Result ChannelGroup::SetVolume(float volume)
    {
        ChannelGroupImpl* group = Impl(this);
        Mutex::AutoLock guard(group->system->lock);
        return StoreClamped(group->volume, volume, 0.0f, std::numeric_limits<float>::infinity());
    }

    DUROZ_KIT_GETTER(ChannelGroup, GetVolume, float, volume)
    DUROZ_KIT_SETTER(ChannelGroup, SetMute, bool, mute)
    DUROZ_KIT_SETTER(ChannelGroup, SetPaused, bool, paused)

    Result ChannelGroup::AddDSP(DSP* dsp)
    {
        ChannelGroupImpl* group = Impl(this);
        Mutex::AutoLock guard(group->system->lock);
        if (dsp == nullptr)
            return kErrInvalidParam;
        DSPImpl* unit = Impl(dsp);
        if (unit->system != group->system)
            return kErrInvalidHandle;
        if (unit->group != nullptr || unit->playingSlot >= 0)
            return kErrDSPConnection;
        unit->group = group;
        group->dsps.push_back(unit);
        return kOk;
    }

    Result ChannelGroup::GetNumDSPs(int* count)
    {
        return AnswerListSize(Impl(this), &ChannelGroupImpl::dsps, count);
    }

    Result ChannelGroup::GetDSP(int index, DSP** dsp)
    {
        return AnswerListItem(Impl(this), &ChannelGroupImpl::dsps, index, dsp);
    }

    Result ChannelGroup::GetNumChannels(int* count)
    {
        ChannelGroupImpl* group = Impl(this);
        SystemImpl* s = group->system;
        Mutex::AutoLock guard(s->lock);
        if (count == nullptr)
            return kErrInvalidParam;
        int channels = 0;
        for (int i = 0; i < s->slotCount; i++)
            channels += s->slots[i].inUse && s->slots[i].group == group ? 1 : 0;
        *count = channels;
        return kOk;
    }

    Result ChannelGroup::GetWaveData(float* values, int count, int channelOffset)
    {
        ChannelGroupImpl* group = Impl(this);
        Mutex::AutoLock guard(group->system->lock);
        return (Result)ReadWaveData(group->history, group->system->mixChannels, values, count, channelOffset);
    }

    Result ChannelGroup::GetSpectrum(float* values, int count, int channelOffset, int window)
    {
        ChannelGroupImpl* group = Impl(this);
        Mutex::AutoLock guard(group->system->lock);
        return (Result)ComputeSpectrum(group->history, group->system->mixChannels, values, count, channelOffset, window);
    }

    // --- DSP units -----------------------------------------------------------------------------

    Result DSP::Release()
    {
        DSPImpl* dsp = Impl(this);
        SystemImpl* s = dsp->system;
        Mutex::AutoLock guard(s->lock);
        if (dsp->playingSlot >= 0)
            s->EndSlot(dsp->playingSlot);
        DisconnectDSP(dsp);
        EraseFrom(s->dsps, dsp);
        DeleteDSP(dsp);
        return kOk;
    }

    Result DSP::Remove()
    {
        DSPImpl* dsp = Impl(this);
        Mutex::AutoLock guard(dsp->system->lock);
        DisconnectDSP(dsp);
        return kOk;
    }

    DUROZ_KIT_GETTER(DSP, GetType, int, type)

    Result DSP::SetParameter(int index, float value)
    {
        DSPImpl* dsp = Impl(this);
        Mutex::AutoLock guard(dsp->system->lock);
        if (index < 0 || index >= dsp->parameterCount)
            return kErrInvalidParam;
        if (!Finite(value))
            return kErrInvalidFloat;
        dsp->parameters[index] = ClampEffectParameter(dsp->type, index, value);
        return kOk;
    }

    Result DSP::GetParameter(int index, float* value)
    {
        DSPImpl* dsp = Impl(this);
        Mutex::AutoLock guard(dsp->system->lock);
        if (value == nullptr || index < 0 || index >= dsp->parameterCount)
            return kErrInvalidParam;
        *value = dsp->parameters[index];
        return kOk;
    }

    DUROZ_KIT_GETTER(DSP, GetNumParameters, int, parameterCount)
    DUROZ_KIT_SETTER(DSP, SetBypass, bool, bypass)
    DUROZ_KIT_GETTER(DSP, GetBypass, bool, bypass)
    DUROZ_KIT_SETTER(DSP, SetActive, bool, active)
    DUROZ_KIT_GETTER(DSP, GetActive, bool, active)
    DUROZ_KIT_SETTER(DSP, SetUserData, void*, userData)
    DUROZ_KIT_GETTER(DSP, GetUserData, void*, userData)

    // --- 3D reverbs ------------------------------------------------------------------------------

    Result Reverb3D::Release()
    {
        Reverb3DImpl* reverb = Impl(this);
        SystemImpl* s = reverb->system;
        Mutex::AutoLock guard(s->lock);
        EraseFrom(s->reverbs, reverb);
        KitDelete(reverb);
        return kOk;
    }

    Result Reverb3D::Set3DAttributes(const Vector* position, float minimumDistance, float maximumDistance)
    {
        Reverb3DImpl* reverb = Impl(this);
        Mutex::AutoLock guard(reverb->system->lock);
        if (!Finite(minimumDistance) || !Finite(maximumDistance) || minimumDistance < 0.0f || maximumDistance < minimumDistance)
            return kErrInvalidParam;
        TakeIfGiven(reverb->position, position);
        reverb->minimumDistance = minimumDistance;
        reverb->maximumDistance = maximumDistance;
        return kOk;
    }

    Result Reverb3D::SetProperties(const ReverbProperties& properties)
    {
        Reverb3DImpl* reverb = Impl(this);
        Mutex::AutoLock guard(reverb->system->lock);
        reverb->properties = properties;
        return kOk;
    }

    DUROZ_KIT_GETTER(Reverb3D, GetProperties, ReverbProperties, properties)
    DUROZ_KIT_SETTER(Reverb3D, SetActive, bool, active)
    DUROZ_KIT_GETTER(Reverb3D, GetActive, bool, active)
#undef DUROZ_KIT_SETTER
#undef DUROZ_KIT_GETTER
}
